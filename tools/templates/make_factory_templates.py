#!/usr/bin/env python3
"""Writes the factory templates beside the blank one: a letter, a report and a book (chapters with footnotes), each
in English, Hebrew and Arabic, and the info.xml that lists them. Each is the blank template's package with title and
heading styles added to its style set, its text in the variant's language and direction, and the body style's
language set to it (so spelling and hyphenation follow). Run from the source tree:
    tools/templates/make_factory_templates.py resources/factory_templates
"""
import os
import re
import sys
import uuid
from xml.sax.saxutils import escape

LANGUAGES = {
    "en": {"name": "English", "dir": "ltr", "language": None},
    "he": {"name": "Hebrew", "dir": "rtl",
           "language": "<text-language ref='tl-1' unique-id='he' name='Hebrew' open-type-language-tag='IWR ' spelling-language='he'/>"},
    "ar": {"name": "Arabic", "dir": "rtl",
           "language": "<text-language ref='tl-1' unique-id='ar' name='Arabic' open-type-language-tag='ARA ' spelling-language='ar'/>"},
}


# The numbered list every template's style set holds (a style set needs at least one style of every kind); its
# numbers take the body character style.
LIST_LEVEL = ("<level-attributes><margin-pos value='42'/><indent-pos value='42'/><symbol-pos value='18'/>"
              "<symbol-type value='arabic'/><symbol-format-type value='add-dot'/><symbol-character-attributes>"
              "<character-style>cs-0</character-style><character-style-variation value='base'/>"
              "</symbol-character-attributes></level-attributes>")
LIST_STYLE = ("<list-style ref='ls-0'><name>Numbered List</name>"
              "<unique-id>LWLS-b6ddb617-0b29-4fac-b56c-c3313e6e7f9a</unique-id><levels>%s</levels></list-style>"
              % (LIST_LEVEL * 9))


def with_list_style(xml):
    """The package with the numbered list added to its style set when the set has no list style."""
    if "<list-styles/>" not in xml:
        return xml
    assert "<page-style ref='pgs-0'>" in xml, "the template has no page style to place the list style before"
    xml = xml.replace("<page-style ref='pgs-0'>", LIST_STYLE + "<page-style ref='pgs-0'>", 1)
    return xml.replace("<list-styles/>", "<list-styles><style>ls-0</style></list-styles>", 1)

# The text of each template: (paragraph style, character style, text, footnote or None), per language.
TEXT = {
    "letter": {
        "en": [("ps-0", "cs-0", "Your Name, Street and Number, City", None),
               ("ps-0", "cs-0", "1 January 2027", None),
               ("ps-0", "cs-0", "Recipient's Name, Street and Number, City", None),
               ("ps-2", "cs-1", "Subject of the letter", None),
               ("ps-0", "cs-0", "Dear Recipient,", None),
               ("ps-0", "cs-0", "Write the body of the letter here. Each paragraph of the letter takes the Normal style.", None),
               ("ps-0", "cs-0", "Yours sincerely,", None),
               ("ps-0", "cs-0", "Your Name", None)],
        "he": [("ps-0", "cs-0", "שמך, רחוב ומספר, עיר", None),
               ("ps-0", "cs-0", "1 בינואר 2027", None),
               ("ps-0", "cs-0", "שם הנמען, רחוב ומספר, עיר", None),
               ("ps-2", "cs-1", "הנדון: נושא המכתב", None),
               ("ps-0", "cs-0", "לכבוד הנמען,", None),
               ("ps-0", "cs-0", "כתבו כאן את גוף המכתב. כל פסקה במכתב מקבלת את הסגנון הרגיל.", None),
               ("ps-0", "cs-0", "בברכה,", None),
               ("ps-0", "cs-0", "שמך", None)],
        "ar": [("ps-0", "cs-0", "اسمك، الشارع والرقم، المدينة", None),
               ("ps-0", "cs-0", "١ يناير ٢٠٢٧", None),
               ("ps-0", "cs-0", "اسم المرسل إليه، الشارع والرقم، المدينة", None),
               ("ps-2", "cs-1", "الموضوع: موضوع الرسالة", None),
               ("ps-0", "cs-0", "حضرة المرسل إليه المحترم،", None),
               ("ps-0", "cs-0", "اكتب نص الرسالة هنا. كل فقرة من الرسالة تأخذ النمط العادي.", None),
               ("ps-0", "cs-0", "مع خالص التحية،", None),
               ("ps-0", "cs-0", "اسمك", None)],
    },
    "report": {
        "en": [("ps-1", "cs-2", "Report Title", None),
               ("ps-0", "cs-0", "Author, Department, Date", None),
               ("ps-2", "cs-1", "1. Summary", None),
               ("ps-0", "cs-0", "State the purpose of the report and its main finding in a few sentences.", "Sources are cited in footnotes like this one."),
               ("ps-2", "cs-1", "2. Findings", None),
               ("ps-0", "cs-0", "Describe what was found, one subject to a paragraph.", None),
               ("ps-2", "cs-1", "3. Recommendations", None),
               ("ps-0", "cs-0", "List what should be done next and by whom.", None)],
        "he": [("ps-1", "cs-2", "כותרת הדוח", None),
               ("ps-0", "cs-0", "מחבר, מחלקה, תאריך", None),
               ("ps-2", "cs-1", "1. תקציר", None),
               ("ps-0", "cs-0", "תארו את מטרת הדוח ואת הממצא העיקרי שלו בכמה משפטים.", "המקורות מצוינים בהערות שוליים כמו זו."),
               ("ps-2", "cs-1", "2. ממצאים", None),
               ("ps-0", "cs-0", "תארו את מה שנמצא, נושא אחד בכל פסקה.", None),
               ("ps-2", "cs-1", "3. המלצות", None),
               ("ps-0", "cs-0", "פרטו מה יש לעשות בהמשך ומי יעשה זאת.", None)],
        "ar": [("ps-1", "cs-2", "عنوان التقرير", None),
               ("ps-0", "cs-0", "المؤلف، القسم، التاريخ", None),
               ("ps-2", "cs-1", "١. ملخص", None),
               ("ps-0", "cs-0", "اذكر الغرض من التقرير ونتيجته الرئيسية في بضع جمل.", "تذكر المصادر في حواشٍ مثل هذه."),
               ("ps-2", "cs-1", "٢. النتائج", None),
               ("ps-0", "cs-0", "صف ما تم التوصل إليه، موضوعًا واحدًا في كل فقرة.", None),
               ("ps-2", "cs-1", "٣. التوصيات", None),
               ("ps-0", "cs-0", "اذكر ما ينبغي عمله بعد ذلك ومن يقوم به.", None)],
    },
    "book": {
        "en": [("ps-1", "cs-2", "Book Title", None),
               ("ps-0", "cs-0", "Author", None),
               ("ps-2", "cs-1", "Chapter One", None),
               ("ps-0", "cs-0", "The first chapter begins here. Replace this paragraph with the opening of the book.", "A footnote explains a point without interrupting the text."),
               ("ps-0", "cs-0", "Each further paragraph of the chapter takes the Normal style.", None),
               ("ps-2", "cs-1", "Chapter Two", None),
               ("ps-0", "cs-0", "The second chapter continues the story.", "Footnotes are numbered through the whole book.")],
        "he": [("ps-1", "cs-2", "שם הספר", None),
               ("ps-0", "cs-0", "המחבר", None),
               ("ps-2", "cs-1", "פרק ראשון", None),
               ("ps-0", "cs-0", "הפרק הראשון מתחיל כאן. החליפו פסקה זו בפתיחת הספר.", "הערת שוליים מבארת עניין בלי לקטוע את הטקסט."),
               ("ps-0", "cs-0", "כל פסקה נוספת בפרק מקבלת את הסגנון הרגיל.", None),
               ("ps-2", "cs-1", "פרק שני", None),
               ("ps-0", "cs-0", "הפרק השני ממשיך את הסיפור.", "הערות השוליים ממוספרות לאורך כל הספר.")],
        "ar": [("ps-1", "cs-2", "عنوان الكتاب", None),
               ("ps-0", "cs-0", "المؤلف", None),
               ("ps-2", "cs-1", "الفصل الأول", None),
               ("ps-0", "cs-0", "يبدأ الفصل الأول هنا. استبدل هذه الفقرة بافتتاحية الكتاب.", "توضح الحاشية أمرًا دون أن تقطع النص."),
               ("ps-0", "cs-0", "كل فقرة أخرى من الفصل تأخذ النمط العادي.", None),
               ("ps-2", "cs-1", "الفصل الثاني", None),
               ("ps-0", "cs-0", "يتابع الفصل الثاني القصة.", "ترقم الحواشي على امتداد الكتاب كله.")],
    },
}

FOLDERS = [("letters", "Letters", "letter", "Letter",
            "A letter with the sender's and the recipient's addresses, a subject line and a closing."),
           ("reports", "Reports", "report", "Report",
            "A report with a title, numbered section headings and footnotes."),
           ("books", "Books", "book", "Book", "A book with a title page and chapters with footnotes.")]


def styled(blank, lang):
    """The blank template's pooled objects with the title and heading styles and the variant's language."""
    info = LANGUAGES[lang]
    xml = blank
    cs0 = re.search(r"<character-style ref='cs-0'>.*?</character-style>", xml, re.S).group(0)
    ps0 = re.search(r"<paragraph-style ref='ps-0'>.*?</paragraph-style>", xml, re.S).group(0)

    def character(ref, name, size):
        s = cs0.replace("ref='cs-0'", "ref='%s'" % ref).replace("<name>Body</name>", "<name>%s</name>" % name)
        s = re.sub(r"<unique-id>[^<]*</unique-id>", "<unique-id>LWCS-%s</unique-id>" % uuid.uuid4(), s, count=1)
        s = s.replace("<font-face>Regular</font-face>", "<font-face>Bold</font-face>")
        return s.replace("<main-font-size value='12'/>", "<main-font-size value='%d'/>" % size, 1)

    def paragraph(ref, name, alignment, above, below):
        s = ps0.replace("ref='ps-0'", "ref='%s'" % ref).replace("<name>Normal</name>", "<name>%s</name>" % name)
        s = re.sub(r"<unique-id>[^<]*</unique-id>", "<unique-id>LWPS-%s</unique-id>" % uuid.uuid4(), s, count=1)
        s = s.replace("<alignment value='justify'/>", "<alignment value='%s'/>" % alignment)
        s = s.replace("<space-above value='0'/>", "<space-above value='%d'/>" % above)
        s = s.replace("<space-below value='0'/>", "<space-below value='%d'/>" % below)
        return s.replace("<keep-next-lines-count value='0'/>", "<keep-next-lines-count value='1'/>")

    added = character("cs-1", "Heading", 16) + character("cs-2", "Title", 24)
    xml = xml.replace(cs0, cs0 + added, 1)
    body = ps0.replace("<space-below value='0'/>", "<space-below value='6'/>")
    xml = xml.replace(ps0, body + paragraph("ps-1", "Title", "center", 0, 24) +
                      paragraph("ps-2", "Heading", "start", 18, 6), 1)
    xml = xml.replace("<character-styles><style>cs-0</style></character-styles>",
                      "<character-styles><style>cs-0</style><style>cs-1</style><style>cs-2</style></character-styles>")
    xml = xml.replace("<paragraph-styles><style>ps-0</style></paragraph-styles>",
                      "<paragraph-styles><style>ps-0</style><style>ps-1</style><style>ps-2</style></paragraph-styles>")
    if info["language"]:
        xml = xml.replace("spelling-language=''/>", "spelling-language=''/>" + info["language"], 1)
        xml = xml.replace("<lang>tl-0</lang>", "<lang>tl-1</lang>")
    if info["dir"] == "rtl":
        xml = xml.replace("<binding-direction value='ltr'/>", "<binding-direction value='rtl'/>")
    return xml


def document_text(kind, lang):
    d = LANGUAGES[lang]["dir"]
    paragraphs = []
    for style, char, text, note in TEXT[kind][lang]:
        inner = escape(text)
        if note:
            inner += "<note stream='nsm-0'><p style='ps-0' dir='%s'><c style='cs-0'>%s</c></p></note>" % (d, escape(note))
        paragraphs.append("<p style='%s' dir='%s'><c style='%s'>%s</c></p>" % (style, d, char, inner))
    return "<section style='ss-0' column-order='%s'>%s</section>" % (d, "".join(paragraphs))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "resources/factory_templates"
    blank_path = os.path.join(folder, "default", "default.tavtem", "main.xml")
    blank = with_list_style(open(blank_path, encoding="utf-8").read())
    # The letters, reports and books were made from a blank template of one paragraph style; the blank template now
    # carries the factory style set (tools/styles/tavren-default-template), which these patterns do not fit.
    assert "<paragraph-styles><style>ps-0</style></paragraph-styles>" in blank, \
        "the blank template holds more than one paragraph style: the variants cannot be derived from it"
    with open(blank_path, "w", encoding="utf-8") as out:
        out.write(blank)
    empty = "<section style='ss-0' column-order='ltr'><p style='ps-0' dir='ltr'><c style='cs-0'/></p></section>"
    assert empty in blank, "the blank template's text is not the single empty paragraph"
    entries = []
    for folder_id, folder_name, kind, kind_name, description in FOLDERS:
        templates = []
        for lang, info in LANGUAGES.items():
            name = "%s-%s" % (kind, lang)
            package = os.path.join(folder, folder_id, name + ".tavtem")
            os.makedirs(package, exist_ok=True)
            xml = styled(blank, lang).replace(empty, document_text(kind, lang), 1)
            with open(os.path.join(package, "main.xml"), "w", encoding="utf-8") as out:
                out.write(xml)
            templates.append(
                "      <template>\n        <identifier>%s</identifier>\n        <localized-name>%s (%s)</localized-name>\n"
                "        <localized-description>%s</localized-description>\n        <file-name>%s/%s.tavtem</file-name>\n"
                "      </template>\n" % (name, kind_name, info["name"], escape(description), folder_id, name))
        entries.append("  <folder>\n    <identifier>%s</identifier>\n    <localized-name>%s</localized-name>\n"
                       "    <templates>\n%s    </templates>\n  </folder>\n" % (folder_id, folder_name, "".join(templates)))
    blank_entry = ("  <folder>\n    <identifier>default</identifier>\n    <localized-name>Blank</localized-name>\n"
                   "    <templates>\n      <template>\n        <identifier>default</identifier>\n"
                   "        <localized-name>Blank Document</localized-name>\n"
                   "        <localized-description>An empty page with the standard styles, ready for text in any "
                   "language.</localized-description>\n        <file-name>default/default.tavtem</file-name>\n"
                   "      </template>\n    </templates>\n  </folder>\n")
    with open(os.path.join(folder, "info.xml"), "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="UTF-8"?>\n<factory-templates>\n%s%s</factory-templates>\n'
                  % (blank_entry, "".join(entries)))


if __name__ == "__main__":
    main()
