#!/usr/bin/env python3
"""Builds the character database tables (ranges, records, string pool) from the Unicode Character Database files.

Usage: generate_character_database.py <UCD folder> <output .cpp>

Every code point gets one record of ten fields in the database's own value sets. Only code points whose record
differs from the default record are written, as runs of equal records. Characters of the supplementary planes are
recorded only when they carry something the text engine acts on (a case mapping, a decomposition, a joining type,
a mark, a digit, a right-to-left or numeric bidi class, an ideograph); their symbols and emoji keep the default record.
"""

import os
import sys

# --------------------------------------------------------------------------------------------------------------------
# Reading the UCD files
# --------------------------------------------------------------------------------------------------------------------


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def code_range(text):
    if ".." in text:
        first, last = text.split("..")
        return int(first, 16), int(last, 16)
    return int(text, 16), int(text, 16)


def read_unicode_data(path):
    """Answers {code point: (general category, bidi class, decomposition, simple uppercase)}."""
    chars = {}
    range_start = None
    for fields in data_lines(path):
        cp = int(fields[0], 16)
        name, gc, bidi, decomposition, upper = fields[1], fields[2], fields[4], fields[5], fields[12]
        if name.endswith(", First>"):
            range_start = cp
            continue
        if name.endswith(", Last>"):
            for c in range(range_start, cp + 1):
                chars[c] = (gc, bidi, "", "")
            range_start = None
            continue
        chars[cp] = (gc, bidi, decomposition, upper)
    return chars


def read_combining_classes(path):
    """Answers {code point: canonical combining class} for the classes other than 0."""
    classes = {}
    for fields in data_lines(path):
        ccc = int(fields[3])
        if ccc:
            classes[int(fields[0], 16)] = ccc
    return classes


def read_compositions(ucd):
    """The canonical compositions of pairs: [(first, second, composite)] sorted by the pair, from the canonical
    two-character decompositions of UnicodeData.txt less the full composition exclusions."""
    excluded = set()
    for fields in data_lines(os.path.join(ucd, "DerivedNormalizationProps.txt")):
        if fields[1] == "Full_Composition_Exclusion":
            first, last = code_range(fields[0])
            excluded.update(range(first, last + 1))
    pairs = []
    for fields in data_lines(os.path.join(ucd, "UnicodeData.txt")):
        cp, decomposition = int(fields[0], 16), fields[5]
        parts = decomposition.split()
        if len(parts) != 2 or parts[0].startswith("<") or cp in excluded:
            continue
        pairs.append((int(parts[0], 16), int(parts[1], 16), cp))
    return sorted(pairs)


def read_property_file(path):
    values = {}
    for fields in data_lines(path):
        first, last = code_range(fields[0])
        for c in range(first, last + 1):
            values[c] = fields[1]
    return values


def read_case_folding(path):
    """Full case folding: the F mapping where there is one, else the C mapping. A character whose full folding is a
    string and whose simple (S) folding is one character folding to that same string folds to that character
    instead (capital sharp s to sharp s): the folded forms stay equivalent and a folded word keeps its length."""
    common, full, simple = {}, {}, {}
    for fields in data_lines(path):
        cp, status, mapping = int(fields[0], 16), fields[1], [int(x, 16) for x in fields[2].split()]
        if status == "C":
            common[cp] = mapping
        elif status == "F":
            full[cp] = mapping
        elif status == "S":
            simple[cp] = mapping
    folding = dict(common)
    folding.update(full)
    for cp, mapping in simple.items():
        if len(mapping) == 1 and cp in full and full.get(mapping[0]) == full[cp]:
            folding[cp] = mapping
    return folding


def read_special_uppercase(path):
    """Unconditional uppercase mappings of SpecialCasing.txt."""
    upper = {}
    for fields in data_lines(path):
        if len(fields) > 4 and fields[4]:
            continue  # conditional (language or context)
        cp = int(fields[0], 16)
        upper[cp] = [int(x, 16) for x in fields[3].split()]
    return upper


# --------------------------------------------------------------------------------------------------------------------
# Value sets
# --------------------------------------------------------------------------------------------------------------------


def within(cp, ranges):
    for first, last in ranges:
        if first <= cp <= last:
            return True
    return False


HEBREW = [(0x0590, 0x05FF), (0xFB18, 0xFB4F)]
ARABIC = [(0x0600, 0x06FF), (0xFB50, 0xFDFF), (0xFE70, 0xFEFE)]
SYRIAC = [(0x0700, 0x074F)]
THAANA = [(0x0780, 0x07BF)]
GREEK = [(0x0370, 0x03FF), (0x1F00, 0x1FFF)]
CYRILLIC = [(0x0400, 0x04FF)]
ETHIOPIC = [(0x1200, 0x137F)]
GEORGIAN = [(0x10A0, 0x10FF)]
KANA = [(0x3040, 0x30FF), (0x31F0, 0x31FF), (0xFF66, 0xFF9F), (0x1B000, 0x1B16F)]
CJK_SYMBOLS = [(0x3000, 0x303F), (0xFE10, 0xFE1F), (0xFE30, 0xFE4F)]
FULL_WIDTH_PUNCTUATION = [(0xFF01, 0xFF0F), (0xFF1A, 0xFF20), (0xFF3B, 0xFF40), (0xFF5B, 0xFF65)]
IDEOGRAPHS = [(0x3400, 0x9FFF), (0xF900, 0xFAFF)]
EAST_ASIAN_SCRIPT = [(0x3040, 0x30FF)] + IDEOGRAPHS + CJK_SYMBOLS + FULL_WIDTH_PUNCTUATION
# Where line breaking treats ideographs and CJK punctuation as such.
CJK_AREA = [(0x2E80, 0x2FFF), (0x3000, 0x303F), (0x3100, 0x31EF), (0x3200, 0x4DBF), (0x4E00, 0x9FFF),
            (0xA000, 0xA4CF), (0xF900, 0xFAFF), (0xFE10, 0xFE1F), (0xFE30, 0xFE4F), (0xFF00, 0xFFEF),
            (0x20000, 0x3FFFD)]
UNIFIED_IDEOGRAPHS = IDEOGRAPHS + [(0x20000, 0x3FFFD)]

# The system's own private-use characters.
SELECTION_SENTINELS = [(0xF300, 0xF302)]
BREAK_CHARACTERS = [(0xF500, 0xF503)]
OBJECT_CHARACTERS = [(0xF400, 0xF400), (0xF600, 0xF600), (0xF6FA, 0xF6FF), (0xF701, 0xF702), (0xF7EC, 0xF800),
                     (0xF300, 0xF302), (0xF500, 0xF503), (0xF41C, 0xF41D)]

SCRIPT_RANGES = [
    (1, HEBREW), (3, GREEK), (4, CYRILLIC), (5, ARABIC), (6, EAST_ASIAN_SCRIPT), (7, SYRIAC), (8, THAANA),
    (9, ETHIOPIC), (10, GEORGIAN),
]

WHITESPACE = {0x09, 0x0C, 0x0D, 0x20, 0xA0, 0x2002, 0x2003, 0x2009, 0x200A, 0x200B, 0x2028, 0x202F, 0x3000,
              0xF500, 0xF501, 0xF502, 0xF503, 0xFEFF}
DASHES = set(range(0x2012, 0x2016))


def script_of(cp):
    if (0x41 <= cp <= 0x5A) or (0x61 <= cp <= 0x7A) or cp in (0x26, 0x40, 0x5E, 0x5F):
        return 2
    if 0xC0 <= cp <= 0x233 and cp not in (0xD7, 0x220, 0x221):
        return 2
    for script, ranges in SCRIPT_RANGES:
        if within(cp, ranges):
            return script
    return 0


UCD_BIDI = {"L": 0, "LRE": 1, "LRO": 2, "R": 3, "AL": 4, "RLE": 5, "RLO": 6, "PDF": 7, "EN": 8, "ES": 9, "ET": 10,
            "AN": 11, "CS": 12, "NSM": 13, "BN": 14, "WS": 17, "ON": 18, "B": 18, "S": 18,
            "LRI": 18, "RLI": 18, "FSI": 18, "PDI": 18}


def bidi_of(cp, gc, ucd_bidi):
    if cp == 0:
        return 17
    if gc == "Cc":
        return 18
    if cp == 0x200F:
        return 3
    if within(cp, HEBREW):
        return 19
    if within(cp, ARABIC):
        if 0x0660 <= cp <= 0x0669 or cp in (0x066B, 0x066C):
            return 11
        if 0x06F0 <= cp <= 0x06F9:
            return 8
        if cp == 0x066A:
            return 10
        return 4
    if within(cp, SYRIAC + THAANA) and ucd_bidi == "AL":
        return 3
    if 0x30 <= cp <= 0x39 or 0xBC <= cp <= 0xBE:
        return 8
    if cp in (0x2B, 0x3D, 0xD7, 0x2260):
        return 9
    if cp in (0x25, 0xAC, 0xB0, 0xB1, 0xB2, 0xB3, 0x2126, 0x212B, 0x2213):
        return 10
    if cp in (0x2C, 0x2E, 0x2F, 0x3A):
        return 12
    if 0x0300 <= cp <= 0x036F:
        return 13
    if cp in (0x200C, 0x200D):
        return 14
    if cp in (0x20, 0xA0, 0x2002, 0x2003, 0x2009, 0x200A, 0x200B, 0x202F, 0x3000, 0xFEFF):
        return 17
    if cp == 0x2D:
        return 20
    if cp in (0x28, 0x3C, 0x5B, 0x7B):
        return 21
    if cp in (0x29, 0x3E, 0x5D, 0x7D):
        return 22
    if 0x21 <= cp <= 0x7E and ucd_bidi != "L":
        return 18  # the other ASCII punctuation
    if (0x2010 <= cp <= 0x2027 or 0x2030 <= cp <= 0x205E) and ucd_bidi in ("ET", "CS", "ES"):
        return 18  # general punctuation
    if within(cp, OBJECT_CHARACTERS):
        return 18
    return UCD_BIDI[ucd_bidi]


# The line-break classes, exactly as the line-break machine's table gives them; every other code point is class 0.
LINE_BREAK_CLASSES = {
    1: [(0x0009, 0x0009), (0x0020, 0x0020), (0x2002, 0x2003), (0x2009, 0x200B), (0x3000, 0x3000), (0xF500, 0xF500)],
    2: [(0x0030, 0x0039), (0x00BC, 0x00BE), (0x0660, 0x066C), (0x06F0, 0x06F9)],
    3: [(c, c) for c in (0x0028, 0x003C, 0x005B, 0x007B, 0x2985, 0x2997, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010,
                         0x3014, 0x3016, 0x3018, 0x301A, 0xFE35, 0xFE37, 0xFE39, 0xFE3B, 0xFE3D, 0xFE3F, 0xFE41,
                         0xFE43, 0xFF08, 0xFF3B, 0xFF5B, 0xFF5F, 0xFF62)],
    4: [(c, c) for c in (0x0029, 0x003E, 0x005D, 0x007D, 0x2986, 0x2998, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,
                         0x3015, 0x3017, 0x3019, 0x301B, 0xFE36, 0xFE38, 0xFE3A, 0xFE3C, 0xFE3E, 0xFE40, 0xFE42,
                         0xFE44, 0xFF09, 0xFF3D, 0xFF5D, 0xFF60, 0xFF63)],
    5: [(0x0021, 0x0021), (0x003F, 0x003F), (0x2047, 0x2049), (0xFF01, 0xFF01), (0xFF1F, 0xFF1F)],
    6: [(0x002D, 0x002D), (0xFF0D, 0xFF0D)],
    7: [(0x2012, 0x2015), (0xFE31, 0xFE32)],
    8: [(0x002F, 0x002F), (0xFF0F, 0xFF0F), (0xFF3C, 0xFF3C)],
    9: [(0x3400, 0x9FFF), (0xF900, 0xFAFF)],
    10: [(0x3040, 0x3040), (0x3042, 0x3042), (0x3044, 0x3044), (0x3046, 0x3046), (0x3048, 0x3048),
         (0x304A, 0x3062), (0x3064, 0x3082), (0x3084, 0x3084), (0x3086, 0x3086), (0x3088, 0x308D),
         (0x308F, 0x3094), (0x3097, 0x3098), (0x309F, 0x309F), (0x30A2, 0x30A2), (0x30A4, 0x30A4),
         (0x30A6, 0x30A6), (0x30A8, 0x30A8), (0x30AA, 0x30C2), (0x30C4, 0x30E2), (0x30E4, 0x30E4),
         (0x30E6, 0x30E6), (0x30E8, 0x30ED), (0x30EF, 0x30F4), (0x30F7, 0x30FA), (0x30FF, 0x30FF)],
    11: [(0x203C, 0x203C), (0x301C, 0x301C), (0x3033, 0x3035), (0x303B, 0x303C), (0x3041, 0x3041),
         (0x3043, 0x3043), (0x3045, 0x3045), (0x3047, 0x3047), (0x3049, 0x3049), (0x3063, 0x3063),
         (0x3083, 0x3083), (0x3085, 0x3085), (0x3087, 0x3087), (0x308E, 0x308E), (0x3095, 0x3096),
         (0x3099, 0x309E), (0x30A0, 0x30A1), (0x30A3, 0x30A3), (0x30A5, 0x30A5), (0x30A7, 0x30A7),
         (0x30A9, 0x30A9), (0x30C3, 0x30C3), (0x30E3, 0x30E3), (0x30E5, 0x30E5), (0x30E7, 0x30E7),
         (0x30EE, 0x30EE), (0x30F5, 0x30F6), (0x30FB, 0x30FE), (0xFE54, 0xFE55), (0xFF67, 0xFF70),
         (0xFF9E, 0xFF9F)],
    12: [(0x002C, 0x002C), (0x002E, 0x002E), (0x003A, 0x003B), (0x00B5, 0x00B5), (0x00BA, 0x00BA),
         (0x2026, 0x2026), (0x22EF, 0x22EF), (0x3001, 0x3003), (0x3005, 0x3005), (0xF600, 0xF600),
         (0xFE45, 0xFE46), (0xFF0C, 0xFF0C), (0xFF0E, 0xFF0E), (0xFF1A, 0xFF1B), (0xFF61, 0xFF61),
         (0xFF64, 0xFF65)],
    13: [(0x00A0, 0x00A0), (0x202F, 0x202F), (0xFEFF, 0xFEFF)],
}
LINE_BREAK_OF = {cp: klass for klass, ranges in LINE_BREAK_CLASSES.items()
                 for first, last in ranges for cp in range(first, last + 1)}


def line_break_of(cp):
    return LINE_BREAK_OF.get(cp, 0)


# East Asian and punctuation kinds that justification and the character flags derive from (the line-break
# classes' numbering, over wider ranges than the line-break table).
def east_asian_kind_of(cp, gc, lb):
    if cp in (0x09, 0x20, 0x1680, 0x2008, 0x2009, 0x200A, 0x200B, 0x205F, 0x3000, 0xF500) or 0x2000 <= cp <= 0x2006:
        return 1
    if cp in (0xA0, 0x2007, 0x202F, 0x2060, 0xFEFF):
        return 13
    if lb == "NU" or 0xBC <= cp <= 0xBE or cp in (0x066B, 0x066C):
        return 2
    if cp in (0x2D, 0xFF0D, 0x2010):
        return 6
    if cp in DASHES or cp in (0xFE31, 0xFE32):
        return 7
    if cp == 0x2F or cp == 0xFF0F:
        return 8
    if cp in (0x21, 0x3F, 0xFF01, 0xFF1F):
        return 5
    if lb == "IS" or cp in (0x2025, 0x2026, 0x3001, 0x3002, 0xFE50, 0xFE51, 0xFE52, 0xFE54, 0xFE55, 0xFF0C, 0xFF0E,
                            0xFF1A, 0xFF1B, 0xFF61, 0xFF64):
        return 12
    if cp in (0x203C, 0x301C) or (lb in ("NS", "CJ") and within(cp, KANA + [(0x3000, 0x303F), (0xFF65, 0xFF65)])):
        return 11
    if cp in (0x28, 0x5B, 0x7B) or (lb == "OP" and within(cp, CJK_AREA)):
        return 3
    if cp in (0x29, 0x5D, 0x7D) or (lb in ("CL", "CP") and within(cp, CJK_AREA)):
        return 4
    if lb == "ID" and within(cp, KANA):
        return 10
    if lb == "ID" and within(cp, CJK_AREA):
        return 9
    return 0


JOINING = {"R": 0, "L": 4, "D": 2, "C": 3, "U": 4, "T": 5}


def joining_of(cp, gc, jt):
    if gc == "Cf" and cp != 0xAD and jt == "T":
        return 4  # format controls do not sit on a base character
    return JOINING[jt]


# The word-break roles, each with the code points the role table gives it. A code point no row names has role 15
# (letters). Rows are tried in this order, so the maqaf's punctuation row comes before the Hebrew block.
WORD_BREAK_ROWS = [
    (0, [(0x0000, 0x001F), (0x2028, 0x2028), (0x200E, 0x200F), (0x202A, 0x202E), (0xF40E, 0xF410),
         (0xF41A, 0xF41B), (0xF501, 0xF503), (0xF600, 0xF600), (0xF6FB, 0xF6FC), (0xF6FF, 0xF701),
         (0xF7EC, 0xF800)]),
    (1, [(0x3040, 0x30FF), (0xFF67, 0xFF70), (0xFF9E, 0xFF9F), (0x203C, 0x203C), (0x301C, 0x301C),
         (0x3033, 0x3035), (0x303B, 0x303C), (0xFE54, 0xFE55), (0x10300, 0x1032F), (0xF400, 0xF400)]),
    (2, [(0x0030, 0x0039), (0x00BC, 0x00BE)]),
    (3, [(0x0020, 0x0020), (0x00A0, 0x00A0), (0x2002, 0x2003), (0x2009, 0x200D), (0x202F, 0x202F),
         (0x3000, 0x3000), (0xFEFF, 0xFEFF), (0xF500, 0xF500)]),
    (4, [(0x0021, 0x0021), (0x0023, 0x0025), (0x002A, 0x002F), (0x003A, 0x003F), (0x005C, 0x005C),
         (0x005E, 0x0060), (0x007C, 0x007C), (0x00A1, 0x00AA), (0x00AC, 0x00AC), (0x00AE, 0x00B4),
         (0x00B6, 0x00B9), (0x00BF, 0x00BF), (0x00D7, 0x00D7), (0x05BE, 0x05BE), (0x2010, 0x2017),
         (0x201D, 0x2027), (0x2029, 0x2029), (0x2030, 0x2038), (0x203B, 0x203B), (0x203D, 0x204D),
         (0x20AA, 0x20AA), (0x20AC, 0x20AC), (0x2122, 0x2122), (0x2126, 0x2126), (0x2213, 0x2213),
         (0x2260, 0x2260), (0x22EF, 0x22EF)]),
    (5, [(0x00AD, 0x00AD), (0xF41C, 0xF41D)]),
    (6, [(0x0028, 0x0028), (0x0040, 0x0040), (0x005B, 0x005B), (0x007B, 0x007B), (0x007E, 0x007E),
         (0xFF20, 0xFF20)]),
    (7, [(0x0029, 0x0029), (0x005D, 0x005D), (0x007D, 0x007D)]),
    (8, [(0x0590, 0x05FF), (0xFB18, 0xFB4F)]),
    (9, [(0x0027, 0x0027), (0x2019, 0x2019), (0xFF07, 0xFF07)]),
    (10, [(0x0022, 0x0022), (0xFF02, 0xFF02)]),
    (11, [(0x00AB, 0x00AB), (0x00BB, 0x00BB), (0x2018, 0x2018), (0x201A, 0x201C), (0x2039, 0x203A)]),
    (12, [(0x0370, 0x03FF), (0x1F00, 0x1FFF)]),
    (13, [(0x0400, 0x04FF)]),
    (14, [(0x0660, 0x0669), (0x06F0, 0x06F9)]),
    (16, [(0x0026, 0x0026)]),
    (17, [(0x3400, 0x9FFF), (0xF900, 0xFAFF)]),
    (18, [(0x0300, 0x036F)]),
    (19, [(0xF6FA, 0xF6FA), (0xF6FD, 0xF6FE), (0xF702, 0xF702)]),
    (20, [(0xFFFC, 0xFFFC)]),
]
# The CJK, vertical-form and full-width blocks: their opening brackets have role 7, their closing brackets and other
# punctuation role 4 (where no row above names them).
CJK_PUNCTUATION_AREA = [(0x3000, 0x303F), (0xFE10, 0xFE1F), (0xFE30, 0xFE4F), (0xFF00, 0xFFEF)]


def word_break_of(cp, gc):
    for role, ranges in WORD_BREAK_ROWS:
        if within(cp, ranges):
            return role
    if within(cp, CJK_PUNCTUATION_AREA) and gc[0] == "P":
        return 7 if gc == "Ps" else 4
    return 15


def justification_of(cp, script, line_break):
    if cp in (0x20, 0xA0, 0x2028, 0x0C, 0x0D, 0x02, 0x03) or within(cp, BREAK_CHARACTERS):
        return 1
    if cp in (0x2014, 0x2026):
        return 4
    if script in (5, 7):
        return 3
    if script == 6 or line_break in (9, 10, 11):
        return 2
    return 0


def flags_of(cp, gc, direction, line_break):
    east_asian_punctuation = within(cp, KANA + CJK_SYMBOLS) or (within(cp, FULL_WIDTH_PUNCTUATION) and gc[0] in "PS")
    no_space = cp in WHITESPACE or gc == "Zs" or cp in DASHES or east_asian_punctuation \
        or cp in (0x22, 0x26, 0x27, 0x2D, 0x2F, 0x3D, 0x7C, 0xAD, 0x05BE)
    flags = 0
    if cp in (0x03, 0x0C, 0x0D, 0xF501, 0xF502, 0xF503):
        flags |= 1
    if not (no_space or cp in (0x28, 0x3C, 0x5B, 0x7B)):
        flags |= 2
    if not (no_space or cp in (0x03, 0x21, 0x29, 0x2C, 0x2E, 0x3A, 0x3B, 0x3E, 0x3F, 0x5D, 0x7D, 0xB5, 0xBA)
            or 0x0300 <= cp <= 0x036F):
        flags |= 4
    if justification_of(cp, 0, 0) == 1 or cp in (0x0A, 0x2029):
        flags |= 8
    if cp in WHITESPACE or cp in (0x0A, 0x2029, 0x2D) or cp in DASHES or direction == 21 or line_break == 3 \
            or gc == "Ps":
        flags |= 16
    if gc == "Nd" or 0xBC <= cp <= 0xBE:
        flags |= 32
    if cp in WHITESPACE:
        flags |= 64
    if (gc[0] in "LM" or gc in ("Nl", "Co", "Cn")) and cp not in WHITESPACE:
        flags |= 128
    return flags


DEFAULT_RECORD = (0, 0, 0, 4, 15, 0, 0, 0, 0, 134)

# --------------------------------------------------------------------------------------------------------------------
# Building the tables
# --------------------------------------------------------------------------------------------------------------------


class Pool:
    def __init__(self):
        self.units = []
        self.index_of = {}

    def add(self, code_points):
        key = tuple(code_points)
        if key not in self.index_of:
            self.index_of[key] = len(self.units)
            self.units.extend(code_points)
            self.units.append(0)
        return 0x80000000 | self.index_of[key]


def mapping_value(cp, mapping, pool):
    """0 for the character itself, the code point for one character, a pool index for several."""
    if not mapping or mapping == [cp]:
        return 0
    if len(mapping) == 1:
        return mapping[0]
    return pool.add(mapping)


def build(ucd):
    chars = read_unicode_data(os.path.join(ucd, "UnicodeData.txt"))
    bidi = read_property_file(os.path.join(ucd, "extracted", "DerivedBidiClass.txt"))
    joining = read_property_file(os.path.join(ucd, "extracted", "DerivedJoiningType.txt"))
    line_break = read_property_file(os.path.join(ucd, "LineBreak.txt"))
    folding = read_case_folding(os.path.join(ucd, "CaseFolding.txt"))
    special_upper = read_special_uppercase(os.path.join(ucd, "SpecialCasing.txt"))

    explicit = set()
    for ranges in (HEBREW, ARABIC, SYRIAC, THAANA, GREEK, CYRILLIC, ETHIOPIC, GEORGIAN, EAST_ASIAN_SCRIPT):
        for first, last in ranges:
            explicit.update(range(first, last + 1))
    explicit.update(LINE_BREAK_OF)
    for _, ranges in WORD_BREAK_ROWS:
        for first, last in ranges:
            explicit.update(range(first, last + 1))
    candidates = sorted(set(chars) | explicit)

    pool = Pool()
    records = {DEFAULT_RECORD: -1}
    record_list = []
    entries = []  # (code point, record index)
    for cp in candidates:
        gc, _, decomposition, simple_upper = chars.get(cp, ("Cn", "", "", ""))
        if gc == "Cs":
            continue
        ucd_bidi = bidi.get(cp, "L")
        jt = joining.get(cp, "U")
        script = script_of(cp)
        direction = bidi_of(cp, gc, ucd_bidi)
        lb = line_break_of(cp)
        kind = east_asian_kind_of(cp, gc, line_break.get(cp, "XX"))
        join = joining_of(cp, gc, jt)
        fold = mapping_value(cp, folding.get(cp), pool)
        decomp_fields = [x for x in decomposition.split() if not x.startswith("<")]
        decomp = mapping_value(cp, [int(x, 16) for x in decomp_fields], pool)
        if cp in special_upper:
            upper_mapping = special_upper[cp]
        else:
            upper_mapping = [int(simple_upper, 16)] if simple_upper else []
        upper = mapping_value(cp, upper_mapping, pool)
        if cp >= 0x10000 and cp not in explicit:
            interesting = fold or decomp or upper or jt != "U" or gc[0] == "M" or gc == "Nd" \
                or ucd_bidi in ("R", "AL", "AN", "EN", "NSM", "BN") or within(cp, UNIFIED_IDEOGRAPHS + KANA)
            if not interesting:
                continue
        record = (script, direction, lb, join, word_break_of(cp, gc), justification_of(cp, script, kind),
                  fold, decomp, upper, flags_of(cp, gc, direction, kind))
        index = records.get(record)
        if index is None:
            index = len(record_list)
            records[record] = index
            record_list.append(record)
        if index >= 0:
            entries.append((cp, index))

    ranges = []
    for cp, index in entries:
        if ranges and ranges[-1][1] == cp and ranges[-1][2] == index:
            ranges[-1][1] = cp + 1
        else:
            ranges.append([cp, cp + 1, index])
    return ranges, record_list, pool.units, read_combining_classes(os.path.join(ucd, "UnicodeData.txt")), \
        read_compositions(ucd)


def field_text(value):
    if value & 0x80000000:
        return "int32_t(0x%08Xu)" % value
    return str(value)


def write_source(path, version, ranges, records, pool, classes, compositions):
    out = []
    out.append("// Generated from the Unicode Character Database %s; do not edit." % version)
    out.append('#include "foundation/unicode/LWUnicodeCharacterDatabase.h"')
    out.append("")
    out.append("const uint32_t LWUDBRangeTable[][3] = {")
    for first, end, index in ranges:
        out.append("    {0x%X, 0x%X, %d}," % (first, end, index))
    out.append("};")
    out.append("const uint32_t LWUDBRangeCount = %d;" % len(ranges))
    out.append("")
    out.append("const LWUDBCharacterRecord LWUDBRecordTable[] = {")
    for record in records:
        out.append("    {" + ", ".join(field_text(v) for v in record) + "},")
    out.append("};")
    out.append("const uint32_t LWUDBRecordCount = %d;" % len(records))
    out.append("")
    out.append("const uint32_t LWUDBStringPool[] = {")
    for i in range(0, len(pool), 16):
        out.append("    " + ", ".join("0x%X" % u for u in pool[i:i + 16]) + ",")
    out.append("};")
    out.append("const uint32_t LWUDBStringPoolCount = %d;" % len(pool))
    out.append("")
    out.append("const uint32_t LWUDBCombiningClassTable[][2] = {")
    for cp in sorted(classes):
        out.append("    {0x%X, %d}," % (cp, classes[cp]))
    out.append("};")
    out.append("const uint32_t LWUDBCombiningClassCount = %d;" % len(classes))
    out.append("")
    out.append("const uint32_t LWUDBCompositionTable[][3] = {")
    for first, second, composite in compositions:
        out.append("    {0x%X, 0x%X, 0x%X}," % (first, second, composite))
    out.append("};")
    out.append("const uint32_t LWUDBCompositionCount = %d;" % len(compositions))
    # The Unicode version the tables were made from, kept in the program for inspection.
    out.append('extern const char LWUDBUnicodeVersion[];')
    out.append('const char LWUDBUnicodeVersion[] = "%s";' % version)
    text = "\n".join(out) + "\n"
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, path)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write("usage: generate_character_database.py <UCD folder> <output .cpp>\n")
        return 2
    ucd, output = sys.argv[1], sys.argv[2]
    with open(os.path.join(ucd, "extracted", "DerivedBidiClass.txt"), encoding="utf-8") as f:
        header = f.readline()
    version = header.strip().lstrip("# ").replace("DerivedBidiClass-", "").replace(".txt", "")
    ranges, records, pool, classes, compositions = build(ucd)
    write_source(output, version, ranges, records, pool, classes, compositions)
    return 0


if __name__ == "__main__":
    sys.exit(main())
