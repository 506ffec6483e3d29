#!/usr/bin/env python3
"""How many of a document's words a PDF gives back to pdftotext, per script (Hebrew, Arabic, English), in its raw
mode (content order) and its plain one (reading order), with and without the marks (points, vowels).

    pdf_text_recall.py DOCUMENT-PACKAGE/main.xml FILE.pdf

The words are those of the runs of generate_realistic_document.py's character styles; a note's number that the PDF
joins to the word before it counts as that word."""
import collections
import re
import subprocess
import sys
import unicodedata


def script_words(xml):
    expected = {"en": collections.Counter(), "he": collections.Counter(), "ar": collections.Counter()}
    for language, text in re.findall(r"<c style='cs-h?(en|he|ar)'>([^<]*)</c>", xml):
        for word in text.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&").split():
            word = word.strip(".")
            if word:
                expected[language][word] += 1
    return expected


def bare(word):
    return "".join(c for c in word if not unicodedata.combining(c))


def main():
    expected = script_words(open(sys.argv[1], encoding="utf-8").read())
    for mode in (["-raw"], []):
        out = subprocess.run(["pdftotext"] + mode + [sys.argv[2], "-"], capture_output=True, text=True).stdout
        out = re.sub("[\u202a-\u202e\u200e\u200f]", " ", out)
        got = collections.Counter()
        for word in out.split():
            word = re.sub(r"\.\d+$", "", word).strip(".")
            if word:
                got[word] += 1
        got_bare = collections.Counter()
        for word, count in got.items():
            got_bare[bare(word)] += count
        for language in ("he", "ar", "en"):
            words = expected[language]
            total = sum(words.values()) or 1
            hit = sum(min(c, got[w]) for w, c in words.items())
            words_bare = collections.Counter()
            for word, count in words.items():
                words_bare[bare(word)] += count
            hit_bare = sum(min(c, got_bare[w]) for w, c in words_bare.items())
            print(f"  text {'raw' if mode else 'plain'} {language}: {100 * hit / total:.1f} % of {total} words "
                  f"({100 * hit_bare / total:.1f} % without marks)")


if __name__ == "__main__":
    main()
