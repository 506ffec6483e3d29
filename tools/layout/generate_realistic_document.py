#!/usr/bin/env python3
"""Writes a long mixed Hebrew, Arabic and English document with a real vocabulary, twice: as a document package
(main.xml and its Images folder, in the document file format) and as a XeLaTeX source with the bidi package that
sets the same content in the same fonts, so that the two can be timed side by side.

Words come from Debian's Hunspell word lists (hunspell-he, hunspell-ar, hunspell-en-us); a share of the Hebrew words
is pointed and a share of the Arabic words vowelled. Paragraphs take English, Hebrew and Arabic in turn, each with
words of the other two languages in it; a heading every 25th paragraph, a footnote every third, a table every 50th
and a picture every 200th (one picture, used again and again). English is set in DejaVu Sans, Hebrew in Ezra SIL,
Arabic in Amiri. The same seed always gives the same document. With --references the headings are titles that
cross-references point to: a contents list at the start refers to every one, and every tenth paragraph ends with a
reference to the title before it or, every second time, the one after it (in the XeLaTeX source: labels and
\pageref).

    generate_realistic_document.py --paragraphs 4000 --out DIR   writes DIR/doc.tavren/ and DIR/doc.tex
"""

import argparse
import os
import random
import struct
import zlib

DICTIONARIES = {
    "en": "/usr/share/hunspell/en_US.dic",
    "he": "/usr/share/hunspell/he_IL.dic",
    "ar": "/usr/share/hunspell/ar.dic",
}
FONTS = {"en": ("DejaVu Sans", "Book"), "he": ("Ezra SIL", "Regular"), "ar": ("Amiri", "Regular")}
RTL = {"en": False, "he": True, "ar": True}
HEBREW_POINTS = [chr(c) for c in range(0x05B0, 0x05BA)] + ["\u05BC", "\u05C1", "\u05C2"]
ARABIC_VOWELS = [chr(c) for c in range(0x064B, 0x0653)]


def letters_of(language, word):
    if language == "he":
        return all(0x05D0 <= ord(c) <= 0x05EA for c in word)
    if language == "ar":
        return all(0x0621 <= ord(c) <= 0x064A for c in word)
    return word.isascii() and word.isalpha()


def vocabulary(language, limit=40000):
    words = []
    with open(DICTIONARIES[language], encoding="utf-8", errors="replace") as f:
        next(f, None)
        for line in f:
            word = line.split("/")[0].split("\t")[0].strip()
            if 2 <= len(word) <= 12 and letters_of(language, word):
                words.append(word)
    words = sorted(set(words))
    random.Random(7).shuffle(words)
    return words[:limit]


def pointed(language, word, rng):
    """The word with a mark on most of its letters (Hebrew points, Arabic vowels)."""
    marks = HEBREW_POINTS if language == "he" else ARABIC_VOWELS
    out = []
    for c in word:
        out.append(c)
        if rng.random() < 0.7:
            out.append(rng.choice(marks))
    return "".join(out)


class Content:
    """The document as a list of blocks; both writers read it."""

    def __init__(self, paragraphs, seed, references=False):
        rng = random.Random(seed)
        words = {language: vocabulary(language) for language in DICTIONARIES}
        order = ["en", "he", "ar"]
        self.blocks = []

        def sentence(language, count):
            runs = []  # (language, text)
            for i in range(count):
                other = rng.random() < 0.12
                lang = rng.choice([l for l in order if l != language]) if other else language
                word = rng.choice(words[lang])
                if lang != "en" and rng.random() < 0.3:
                    word = pointed(lang, word, rng)
                text = (" " if i else "") + word
                if runs and runs[-1][0] == lang:
                    runs[-1] = (lang, runs[-1][1] + text)
                else:
                    runs.append((lang, text))
            last = runs[-1]
            runs[-1] = (last[0], last[1] + ".")
            return runs

        headings = (paragraphs + 24) // 25
        if references:
            self.blocks.append(("contents", "en", [f"h{h}" for h in range(headings)]))
        for p in range(paragraphs):
            language = order[p % 3]
            if p % 25 == 0:
                self.blocks.append(("heading", language, sentence(language, 3 + rng.randrange(4)),
                                    f"h{p // 25}" if references else None))
            runs = []
            for s in range(2 + rng.randrange(4)):
                if runs:
                    runs.append((language, " "))
                runs += sentence(language, 6 + rng.randrange(12))
            note = sentence(order[(p // 3) % 3], 5 + rng.randrange(10)) if p % 3 == 0 else None
            image = p % 200 == 199
            target = None
            if references and p % 10 == 9:
                title = p // 25 + (1 if p % 20 == 19 else 0)
                target = f"h{title}" if title < headings else None
            self.blocks.append(("paragraph", language, runs, note, image, target))
            if p % 50 == 49:
                cells = [[sentence(order[(r + c) % 3], 2 + rng.randrange(3)) for c in range(3)] for r in range(3)]
                self.blocks.append(("table", language, cells))


def picture_png(width=120, height=80):
    """A small picture: a gradient with a dark frame, as PNG bytes."""
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            edge = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            row += bytes((40, 40, 40) if edge else (255 * x // width, 160, 255 * y // height))
        rows.append(bytes(row))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + \
        chunk(b"IEND", b"")


def xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def write_package(content, folder):
    os.makedirs(os.path.join(folder, "Images"), exist_ok=True)
    with open(os.path.join(folder, "Images", "IMG-0.png"), "wb") as f:
        f.write(picture_png())
    styles = []
    for i, language in enumerate(["en", "he", "ar"]):
        family, face = FONTS[language]
        size = 11 if language == "en" else 13
        styles.append(f"<character-style ref='cs-{language}'><name>{language}</name><variations><variation><main-font>"
                      f"<font-family>{family}</font-family><font-face>{face}</font-face></main-font>"
                      f"<main-font-size value='{size}'/></variation></variations></character-style>")
        bold = "Bold"
        styles.append(f"<character-style ref='cs-h{language}'><name>heading {language}</name><variations><variation>"
                      f"<main-font><font-family>{family}</font-family><font-face>{bold}</font-face></main-font>"
                      f"<main-font-size value='16'/></variation></variations></character-style>")
    pooled = "\n".join(styles) + """
<section-style ref='ss-0'><name>Section</name><column-count value='1'/></section-style>
<paragraph-style ref='ps-0'><name>Normal</name><alignment value='justify'/><line-spacing type='auto' value='1'/><space-below value='4'/></paragraph-style>
<paragraph-style ref='ps-h'><name>Heading</name><alignment value='natural'/><line-spacing type='auto' value='1'/><space-above value='12'/><space-below value='6'/></paragraph-style>
<page-style ref='pgs-0'><name>Page</name><margins-and-orientation><facing-pages value='no'/><landscape-orientation value='no'/><top-margin value='72'/><bottom-margin value='72'/><outer-margin value='72'/><inner-margin value='72'/></margins-and-orientation></page-style>
<note-style ref='ns-0'><name>Footnotes</name><reference-symbol-attributes><note-symbol-type value='arabic'/><note-symbol-fromat value='none'/><note-symbol-char-attributes><position value='superscript'/></note-symbol-char-attributes></reference-symbol-attributes><note-symbol-attributes><note-symbol-type value='arabic'/><note-symbol-fromat value='none'/><note-symbol-char-attributes><character-style>cs-en</character-style><position value='superscript'/></note-symbol-char-attributes></note-symbol-attributes><note-symbol-tab value='yes'/><note-text-attributes><character-style>cs-en</character-style><paragraph-style>ps-0</paragraph-style></note-text-attributes><note-position value='bottom-of-column'/><note-splitting-permission value='anywhere'/><indexing-type value='serial'/><may-separate value='no'/><space-above-separator value='10'/><space-below-separator value='6'/><separator-placment value='left'/><separator-line-type value='solid'/><separator-weight value='0.5'/><separator-coverage value='30'/></note-style>
<note-stream ref='nsm-0'><name>Footnotes</name><unique-id>NS-1</unique-id><shortcut></shortcut><start-at value='1'/><attributes><note-style>ns-0</note-style></attributes></note-stream>"""

    if any(block[0] == "contents" for block in content.blocks):
        pooled += ("\n<reference-format ref='rf-0' name='Page'><elements><element><type>page-number</type><contents>"
                   "<default>#</default></contents></element></elements></reference-format>")

    def reference_xml(target, reference_id):
        return (f"<c style='cs-en'> see page <reference format='rf-0' unique-id='xr-{reference_id}' "
                f"model-string-length='4'><target-id>{target}</target-id></reference></c>")

    def runs_xml(runs, heading=False, note=None, image=False):
        out = []
        for language, text in runs:
            style = f"cs-h{language}" if heading else f"cs-{language}"
            out.append(f"<c style='{style}'>{xml_text(text)}</c>")
        if image:
            out.append("<c style='cs-en'> <image><image-data><image-ref>IMG-0</image-ref><extension-hint>png</extension-hint>"
                       "</image-data><fitting-type value='scale'/><frame-width value='120'/><frame-height value='80'/>"
                       "<scale-x value='1'/><scale-y value='1'/><offset-x value='0'/><offset-y value='0'/>"
                       "<frame-type value='none'/><fill-type value='none'/><constrain-proportions value='yes'/>"
                       "<adjust-line-spacing value='yes'/><vertical-position value='0'/>"
                       "<wrap-around-type value='none'/><alpha value='1'/></image></c>")
        if note:
            direction = "rtl" if RTL[note[0][0]] else "ltr"
            out.append(f"<c style='cs-en'><note stream='nsm-0'><p style='ps-0' dir='{direction}'>{runs_xml(note)}"
                       "</p></note></c>")
        return "".join(out)

    body = []
    table_id = 1
    references = 0
    for block in content.blocks:
        kind, language = block[0], block[1]
        direction = "rtl" if RTL[language] else "ltr"
        if kind == "contents":
            for target in block[2]:
                references += 1
                body.append(f"<p style='ps-0' dir='ltr'><c style='cs-en'>Contents:</c>"
                            f"{reference_xml(target, references)}</p>")
        elif kind == "heading":
            title = runs_xml(block[2], heading=True)
            if block[3]:
                # The run an autotitle stands on is as long as its shown text needs: the title and its end mark.
                length = max(sum(len(text.encode("utf-16-le")) // 2 for _, text in block[2]) + 1, 4)
                title = (f"<c style='cs-h{language}'><autotitle level='0' index='0' model-string-length='{length}' "
                         f"target-id='{block[3]}'>{title}</autotitle></c>")
            body.append(f"<p style='ps-h' dir='{direction}'>{title}</p>")
        elif kind == "paragraph":
            text = runs_xml(block[2], note=block[3], image=block[4])
            if block[5]:
                references += 1
                text += reference_xml(block[5], references)
            body.append(f"<p style='ps-0' dir='{direction}'>{text}</p>")
        else:
            cells = []
            for r, row in enumerate(block[2]):
                for c, cell in enumerate(row):
                    cell_direction = "rtl" if RTL[cell[0][0]] else "ltr"
                    cells.append(f"<cell><grid-rect x='{c}' y='{r}' w='1' h='1'/><contents><p style='ps-0' "
                                 f"dir='{cell_direction}'>{runs_xml(cell)}</p></contents></cell>")
            table = (f"<table><identification value='{table_id}'/><direction value='{direction}'/>"
                     "<leading-space value='0'/><leading-bleed value='1'/><trailing-bleed value='1'/><column-widths>"
                     + "<column-width value='150'/>" * 3 + "</column-widths><rows><row-group><row-heights>"
                     + "<row-height value='20'/>" * 3 + "</row-heights><cells>" + "".join(cells)
                     + "</cells></row-group></rows></table>")
            table_id += 1
            body.append(f"<p style='ps-0' dir='{direction}'><c style='cs-{language}'>{table}</c></p>")
    document = f"""<?xml version="1.0" encoding="UTF-8" ?>
<archive creator='com.brisko.tavren' writer-version='17' compatibility-version='10'>
<pooled-objects>
{pooled}
</pooled-objects>
<root><text-model version='6'><document-text><page-range style='pgs-0'><section style='ss-0'>
{chr(10).join(body)}
</section></page-range></document-text>
<note-streams><streams><stream>nsm-0</stream></streams><height-limit value='50'/><mark-notes-on-screen value='no'/><mark-notes-on-print value='no'/></note-streams>
</text-model></root>
</archive>
"""
    with open(os.path.join(folder, "main.xml"), "w", encoding="utf-8") as f:
        f.write(document)


def tex_text(text):
    for a, b in (("\\", "\\textbackslash{}"), ("&", "\\&"), ("%", "\\%"), ("$", "\\$"), ("#", "\\#"), ("_", "\\_"),
                 ("{", "\\{"), ("}", "\\}"), ("~", "\\textasciitilde{}"), ("^", "\\textasciicircum{}")):
        text = text.replace(a, b)
    return text


def write_tex(content, path, picture):
    def runs_tex(runs, paragraph_language, heading=False):
        out = []
        for language, text in runs:
            font = {"en": "", "he": "\\hebrewfont", "ar": "\\arabicfont"}[language]
            size = "\\fontsize{16}{19}" if heading else "\\fontsize{11}{13.6}" if language == "en" else "\\fontsize{13}{15}"
            inner = "{" + font + size + "\\selectfont" + ("\\bfseries" if heading else "") + " " + tex_text(text) + "}"
            if RTL[language] != RTL[paragraph_language]:
                inner = ("\\RL{" if RTL[language] else "\\LR{") + inner + "}"
            out.append(inner)
        return "".join(out)

    lines = [r"""\documentclass[a4paper,11pt]{article}
\usepackage[margin=1in]{geometry}
\usepackage{graphicx}
\usepackage{fontspec}
\setmainfont{DejaVu Sans}
\newfontfamily\hebrewfont{Ezra SIL}[Script=Hebrew]
\newfontfamily\arabicfont{Amiri}[Script=Arabic]
\usepackage{bidi}
\begin{document}"""]
    for block in content.blocks:
        kind, language = block[0], block[1]
        if kind == "contents":
            lines.extend(f"\\setLR Contents: see page \\pageref{{{target}}}\n" for target in block[2])
            continue
        if kind == "table":
            row_lines = []
            for row in block[2]:
                row_lines.append(" & ".join("\\parbox[t]{140pt}{" + ("\\RLE{" if RTL[cell[0][0]] else "\\LRE{")
                                            + runs_tex(cell, cell[0][0]) + "}}" for cell in row) + " \\\\ \\hline")
            text = "\\begin{tabular}{|l|l|l|}\\hline\n" + "\n".join(row_lines) + "\n\\end{tabular}"
        else:
            text = runs_tex(block[2], language, heading=kind == "heading")
            if kind == "heading" and block[3]:
                text += "\\label{" + block[3] + "}"
            if kind == "paragraph" and block[5]:
                text += "{\\fontsize{11}{13.6}\\selectfont\\LR{ see page \\pageref{" + block[5] + "}}}"
            if kind == "paragraph" and block[4]:
                text += " \\includegraphics[width=120pt,height=80pt]{" + picture + "}"
            if kind == "paragraph" and block[3]:
                note = block[3]
                note_text = runs_tex(note, note[0][0])
                text += "\\footnote{" + ("\\RLE{" if RTL[note[0][0]] else "\\LRE{") + note_text + "}}"
        lines.append(("\\setRL " if RTL[language] else "\\setLR ") + text + "\n")
    lines.append("\\end{document}\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--paragraphs", type=int, default=4000)
    parser.add_argument("--seed", type=int, default=56)
    parser.add_argument("--out", required=True)
    parser.add_argument("--no-tex", action="store_true", help="write the document package only")
    parser.add_argument("--references", action="store_true", help="titles, a contents list and cross-references")
    args = parser.parse_args()
    content = Content(args.paragraphs, args.seed, args.references)
    os.makedirs(args.out, exist_ok=True)
    write_package(content, os.path.join(args.out, "doc.tavren"))
    if not args.no_tex:
        # The picture named from the source's own folder, where xelatex runs.
        write_tex(content, os.path.join(args.out, "doc.tex"), "doc.tavren/Images/IMG-0.png")


if __name__ == "__main__":
    main()
