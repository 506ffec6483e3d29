/*
 * Holds the table that turns a control word into the numbers a reader switches on, and a second
 * one from underline codes to line settings. The rows are grouped by subject, not sorted; a lookup
 * goes through an index of row pointers sorted by word, built at the first call, so a new row can
 * go anywhere in the table. An underline takes two steps: the word's row gives an extra number,
 * and that number finds the row with line type, stroke and weight. The pointers handed out lead
 * into static tables, so callers may keep them and do not free them.
 */
#include "interchange/rtf/LWRTFControlWords.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

// Destination rows carry their code in value and nothing in extra. Several words share code 0, so
// the code alone does not tell which word was read.
#define D(w, v) {w, kRTFDestination, v, 0}
// Special rows carry a UTF-16 unit in a signed 16-bit field, hence the casts on units from 0x8000
// up. 0xF800 is stored as -2048 and has to be cast back to char16_t to be that unit again.
#define S(w, v) {w, kRTFSpecial, v, 0}

// Words that set one property share kind and value and differ in extra: ql, qc, qr and qj are
// paragraph value 2 with extra 0, 1, 2 and 3. Rows may also agree in full, as qj and qd do, and
// then a reader cannot tell them apart by their numbers. A word must stand in the table once,
// because the sort does not keep the order of equal words and it would be open which of two rows a
// lookup returns.
constexpr LWRTFControlWord kRows[] = {
    {"rtf", kRTFDocument, 0, 0}, {"ansicpg", kRTFDocument, 1, 0}, {"mac", kRTFDocument, 2, 0},
    {"cocoartf", kRTFDocument, 3, 0}, {"revisions", kRTFDocument, 4, 0}, {"deflang", kRTFDocument, 5, 0},
    {"sect", kRTFSection, 0, 0}, {"sectd", kRTFSection, 2, 0}, {"sbkcol", kRTFSection, 1, 0},
    {"sbkpage", kRTFSection, 1, 1}, {"sbkeven", kRTFSection, 1, 3}, {"sbkodd", kRTFSection, 1, 2},
    {"sbknone", kRTFSection, 1, 0}, {"cols", kRTFSection, 3, 0}, {"colsx", kRTFSection, 4, 0},
    {"linebetcol", kRTFSection, 5, 0}, {"rtlsect", kRTFSection, 6, 1}, {"ltrsect", kRTFSection, 6, 0},
    {"titlepg", kRTFSection, 7, 0}, {"lndscpsxn", kRTFSection, 9, 0}, {"marglsxn", kRTFSection, 8, 1},
    {"margrsxn", kRTFSection, 8, 2}, {"margtsxn", kRTFSection, 8, 3}, {"margbsxn", kRTFSection, 8, 4},
    {"linemod", kRTFSection, 10, 0}, {"linex", kRTFSection, 11, 0}, {"linestarts", kRTFSection, 12, 0},
    {"linerestart", kRTFSection, 13, 1}, {"lineppage", kRTFSection, 13, 0}, {"linecont", kRTFSection, 13, 2},
    D("revtbl", 8), D("colortbl", 7),
    {"red", kRTFColor, 0, 0}, {"green", kRTFColor, 1, 0}, {"blue", kRTFColor, 2, 0},
    {"deff", kRTFCharacter, 13, 0}, D("fonttbl", 4),
    {"fnil", kRTFCharacter, 2, 0}, {"froman", kRTFCharacter, 2, 1}, {"fswiss", kRTFCharacter, 2, 2},
    {"fmodern", kRTFCharacter, 2, 3}, {"fscript", kRTFCharacter, 2, 4}, {"fdecor", kRTFCharacter, 2, 5},
    {"ftech", kRTFCharacter, 2, 6}, {"fbidi", kRTFCharacter, 2, 7}, {"fcharset", kRTFCharacter, 3, 0},
    {"f", kRTFCharacter, 0, 0}, {"plain", kRTFCharacter, 1, 0}, {"fs", kRTFCharacter, 14, 0},
    {"b", kRTFCharacter, 4, 0}, {"i", kRTFCharacter, 5, 0},
    {"ul", kRTFCharacter, 6, 1}, {"uld", kRTFCharacter, 6, 2}, {"uldash", kRTFCharacter, 6, 3},
    {"uldashd", kRTFCharacter, 6, 4}, {"uldashdd", kRTFCharacter, 6, 5}, {"uldb", kRTFCharacter, 6, 6},
    {"ulhwave", kRTFCharacter, 6, 1}, {"ulldash", kRTFCharacter, 6, 13}, {"ulth", kRTFCharacter, 6, 7},
    {"ulthd", kRTFCharacter, 6, 8}, {"ulthdash", kRTFCharacter, 6, 9}, {"ulthdashd", kRTFCharacter, 6, 10},
    {"ulthdashdd", kRTFCharacter, 6, 11}, {"ulthldash", kRTFCharacter, 6, 12}, {"ululdbwave", kRTFCharacter, 6, 1},
    {"ulw", kRTFCharacter, 6, 1}, {"ulwave", kRTFCharacter, 6, 1}, {"ulnone", kRTFCharacter, 7, 0},
    {"strike", kRTFCharacter, 8, 0}, {"striked", kRTFCharacter, 8, 1}, {"ulc", kRTFCharacter, 9, 0},
    {"sub", kRTFCharacter, 10, 0}, {"super", kRTFCharacter, 11, 0}, {"nosupersub", kRTFCharacter, 12, 0},
    {"cf", kRTFCharacter, 15, 0}, {"up", kRTFCharacter, 17, 0}, {"dn", kRTFCharacter, 17, 1},
    {"highlight", kRTFCharacter, 16, 0}, {"lang", kRTFCharacter, 18, 0}, {"chcbpat", kRTFCharacter, 19, 0},
    // The associated formatting of right-to-left text, and the words that say which fonts \af names.
    {"ab", kRTFCharacter, 20, 0}, {"ai", kRTFCharacter, 21, 0}, {"af", kRTFCharacter, 22, 0},
    {"afs", kRTFCharacter, 23, 0}, {"alang", kRTFCharacter, 24, 0}, {"rtlch", kRTFCharacter, 25, 0},
    {"ltrch", kRTFCharacter, 25, 0}, {"loch", kRTFCharacter, 25, 0}, {"hich", kRTFCharacter, 25, 1},
    {"dbch", kRTFCharacter, 25, 1},
    {"revised", kRTFRevision, 0, 0}, {"revauth", kRTFRevision, 1, 0}, {"revdttm", kRTFRevision, 2, 0},
    {"deleted", kRTFRevision, 3, 0}, {"revauthdel", kRTFRevision, 4, 0}, {"revdttmdel", kRTFRevision, 5, 0},
    {"pard", kRTFParagraph, 0, 0}, {"rtlpar", kRTFParagraph, 1, 1}, {"ltrpar", kRTFParagraph, 1, 0},
    {"qc", kRTFParagraph, 2, 1}, {"ql", kRTFParagraph, 2, 0}, {"qr", kRTFParagraph, 2, 2},
    {"qj", kRTFParagraph, 2, 3}, {"qd", kRTFParagraph, 2, 3}, {"qnatural", kRTFParagraph, 2, 4},
    {"fi", kRTFParagraph, 3, 0}, {"lin", kRTFParagraph, 4, 0}, {"rin", kRTFParagraph, 5, 0},
    {"ri", kRTFParagraph, 6, 0}, {"li", kRTFParagraph, 7, 0}, {"sb", kRTFParagraph, 11, 0},
    {"sa", kRTFParagraph, 12, 0}, {"sl", kRTFParagraph, 13, 0}, {"slmult", kRTFParagraph, 14, 0},
    {"deftab", kRTFParagraph, 15, 0}, {"tx", kRTFParagraph, 8, 0}, {"tqr", kRTFParagraph, 9, 4},
    {"tqc", kRTFParagraph, 9, 5}, {"tqdec", kRTFParagraph, 9, 6}, {"tldot", kRTFParagraph, 10, 1},
    {"tlmdot", kRTFParagraph, 10, 3}, {"tlhyph", kRTFParagraph, 10, 2}, {"tlul", kRTFParagraph, 10, 5},
    {"tlth", kRTFParagraph, 10, 5}, {"tleq", kRTFParagraph, 10, 5},
    {"pagebb", kRTFParagraph, 16, 0}, {"outlinelevel", kRTFParagraph, 17, 0}, {"s", kRTFParagraph, 18, 0},
    {"itap", kRTFParagraph, 19, 0}, {"keep", kRTFParagraph, 21, 0}, {"keepn", kRTFParagraph, 21, 1},
    {"cs", kRTFCharacter, 26, 0},
    // Old paragraph numbering inside "\pn".
    {"pnlvlbody", kRTFParagraph, 20, 0}, {"pnlvlblt", kRTFParagraph, 20, 1}, {"pnlvl", kRTFParagraph, 20, 2},
    {"pndec", kRTFParagraph, 20, 3}, {"pnucltr", kRTFParagraph, 20, 4}, {"pnlcltr", kRTFParagraph, 20, 5},
    {"pnucrm", kRTFParagraph, 20, 6}, {"pnlcrm", kRTFParagraph, 20, 7}, {"pnstart", kRTFParagraph, 20, 8},
    {"paperw", kRTFPage, 0, 0}, {"paperh", kRTFPage, 1, 0}, {"margl", kRTFPage, 2, 0}, {"margr", kRTFPage, 3, 0},
    {"margt", kRTFPage, 4, 0}, {"margb", kRTFPage, 5, 0}, {"facingp", kRTFFacingPages, 0, 0},
    D("author", 32), D("buptim", 0), D("comment", 0), D("creatim", 0), D("doccomm", 0), D("footer", 10),
    D("footerf", 12), D("footerl", 14), D("footerr", 16), D("footnote", 2), D("ftnalt", 3), D("ftncn", 0),
    D("ftnsep", 0), D("ftnsepc", 0), D("header", 9), D("headerf", 11), D("headerl", 13), D("headerr", 15),
    D("info", 33), D("keywords", 36), D("operator", 0), D("printim", 0), D("private1", 0), D("revtim", 0),
    D("rxe", 0), D("stylesheet", 34), D("subject", 35), D("tc", 0), D("title", 31), D("txe", 0), D("xe", 0),
    D("pntext", 25), D("pntxta", 30), D("pntxtb", 29), D("pn", 28),
    D("nesttableprops", 27), D("nonesttables", 0), D("field", 17), D("fldinst", 18), D("fldrslt", 19),
    D("shp", 20), D("shpinst", 21), D("shprslt", 0), D("sp", 22), D("sn", 23), D("sv", 24), D("listtext", 25),
    D("bkmkstart", 26), D("bkmkend", 0), D("shppict", 6), D("nonshppict", 0), D("pict", 5),
    {"pngblip", kRTFPicture, 0, 1}, {"jpegblip", kRTFPicture, 0, 2}, {"macpict", kRTFPicture, 0, 3},
    {"emfblip", kRTFPicture, 0, 4}, {"wmetafile", kRTFPicture, 0, 5},
    {"picscalex", kRTFPicture, 1, 0}, {"picscaley", kRTFPicture, 2, 0}, {"piccropt", kRTFPicture, 3, 0},
    {"piccropb", kRTFPicture, 4, 0}, {"piccropl", kRTFPicture, 5, 0}, {"piccropr", kRTFPicture, 6, 0},
    {"picwgoal", kRTFPicture, 7, 0}, {"pichgoal", kRTFPicture, 8, 0},
    {"shpleft", kRTFPicture, 9, 0}, {"shpright", kRTFPicture, 10, 0}, {"shptop", kRTFPicture, 11, 0},
    {"shpbottom", kRTFPicture, 12, 0},
    {"trowd", kRTFTable, 0, 0}, {"intbl", kRTFTable, 0, 0}, {"row", kRTFTable, 1, 0}, {"cell", kRTFTable, 2, 0},
    {"cellx", kRTFTable, 4, 0}, {"rtlrow", kRTFTable, 3, 1}, {"ltrrow", kRTFTable, 3, 0},
    {"trleft", kRTFTable, 5, 0}, {"clbrdrt", kRTFTable, 6, 1}, {"clbrdrb", kRTFTable, 6, 2},
    {"clbrdrl", kRTFTable, 6, 3}, {"clbrdrr", kRTFTable, 6, 4}, {"cldgll", kRTFTable, 6, 5},
    {"cldglu", kRTFTable, 6, 6}, {"brdrw", kRTFBorder, 0, 0}, {"brdrcf", kRTFBorder, 1, 0},
    {"clvmgf", kRTFTable, 7, 1}, {"clvmrg", kRTFTable, 7, 2}, {"nestcell", kRTFTable, 8, 0},
    {"nestrow", kRTFTable, 9, 0},
    S("{", 123), S("}", 125), S("\\", 92), S("par", 13), S("\n", 13), S("\r", 13), S("tab", 9),
    S("ldblquote", 0x201C), S("rdblquote", 0x201D), S("page", 12), S("line", 0x2028), S("bullet", 0x2022),
    S("endash", 0x2013), S("emdash", 0x2014), S("lquote", 0x2018), S("rquote", 0x2019), S("~", 0x00A0),
    S("-", 0x00AD), S("_", 0x2011), S("zwbo", 0x200B), S("zwj", 0x200D), S("zwnj", 0x200C),
    S("chpgn", static_cast<int16_t>(0xF800)), S("column", static_cast<int16_t>(0xF503)), S("chftn", static_cast<int16_t>(0xF600)),
    {"ftnrstpg", kRTFNoteNumbering, 1, 0}, {"ftnrestart", kRTFNoteNumbering, 2, 0},
    {"aftnrestart", kRTFNoteNumbering, 2, 1}, {"ftnstart", kRTFNoteNumbering, 3, 0},
    {"aftnstart", kRTFNoteNumbering, 3, 1}, {"ftnnar", kRTFNoteNumbering, 4, 0},
    {"ftnnalc", kRTFNoteNumbering, 4, 4}, {"ftnnauc", kRTFNoteNumbering, 4, 5},
    {"ftnnrlc", kRTFNoteNumbering, 4, 2}, {"ftnnruc", kRTFNoteNumbering, 4, 3},
    {"ftnnchi", kRTFNoteNumbering, 4, 6}, {"aftnnar", kRTFNoteNumbering, 5, 0},
    {"aftnnalc", kRTFNoteNumbering, 5, 4}, {"aftnnauc", kRTFNoteNumbering, 5, 5},
    {"aftnnrlc", kRTFNoteNumbering, 5, 2}, {"aftnnruc", kRTFNoteNumbering, 5, 3},
    {"aftnnchi", kRTFNoteNumbering, 5, 6}, {"ftnrstcont", kRTFNoteNumbering, 6, 0},
    {"aftnrstcont", kRTFNoteNumbering, 6, 1},
};

#undef D
#undef S

// The columns are extra, line type, stroke type and weight. ulthdash has extra 9 in the table
// above, which gives line type 1, stroke 6 and weight 250; uldb has extra 6, which gives line type
// 17 and leaves stroke and weight at 0. The weights fit the exporter's limit of 200 for a relative
// weight: 250 is written back as a thick word, 100 as a normal one. Wave words such as ulw carry
// extra 1, so they share the row of ul.
constexpr LWRTFUnderlineRow kUnderlineRows[] = {
    {1, 1, 0, 0},    {2, 1, 4, 100},  {3, 1, 6, 100},  {4, 1, 7, 100},  {5, 1, 8, 100},  {6, 17, 0, 0},
    {7, 1, 1, 250},  {8, 1, 4, 250},  {9, 1, 6, 250},  {10, 1, 7, 250}, {11, 1, 8, 250}, {12, 1, 9, 250},
    {13, 1, 9, 100},
};

// The static is filled once, even if two threads make the first call together, and is only read
// afterwards. It holds pointers, so the rows themselves are neither copied nor moved.
const std::vector<const LWRTFControlWord*>& sortedRows() {
  static const std::vector<const LWRTFControlWord*> sorted = [] {
    std::vector<const LWRTFControlWord*> v;
    for (const LWRTFControlWord& row : kRows) v.push_back(&row);
    // The lookup below must compare in the same way as this sort; with another order the binary
    // search would miss rows that are there.
    std::sort(v.begin(), v.end(),
              [](const LWRTFControlWord* a, const LWRTFControlWord* b) { return std::strcmp(a->word, b->word) < 0; });
    return v;
  }();
  return sorted;
}

}  // namespace

// Finds the first row that does not sort before the word and accepts it on an exact match. For cel
// the search stops at cell, the comparison fails and the result is null. Case counts, and word
// must be a terminated string, since strcmp reads it up to its null.
const LWRTFControlWord* LWRTFLookupControlWord(const char* word) {
  const auto& rows = sortedRows();
  // lower_bound calls this with a row first and the plain word second, so the two parameters
  // differ in type.
  auto it = std::lower_bound(rows.begin(), rows.end(), word, [](const LWRTFControlWord* row, const char* w) {
    return std::strcmp(row->word, w) < 0;
  });
  return it != rows.end() && std::strcmp((*it)->word, word) == 0 ? *it : nullptr;
}

// count is written without a test, so it must point somewhere. The rows are valid from index 0 up
// to count - 1, and no row marks the end.
const LWRTFControlWord* LWRTFControlWordRows(uint32_t* count) {
  *count = static_cast<uint32_t>(std::size(kRows));
  return kRows;
}

// A plain search is enough for 13 rows. Numbers outside 1..13 give null, among them the 0 that
// other words carry, so a caller has to test the result.
const LWRTFUnderlineRow* LWRTFUnderlineRowWithExtra(int32_t extra) {
  for (const LWRTFUnderlineRow& row : kUnderlineRows)
    if (row.extra == extra) return &row;
  return nullptr;
}
