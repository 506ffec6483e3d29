// Compiles a Liang pattern file (the plain form of Debian's hyphen-* packages, or TeX's \patterns and
// \hyphenation blocks) into a .thyphen dictionary.
//
//   compile_hyphenation_patterns INPUT OUTPUT --title T [--version V] [--description D] [--credit C] [--prefix]
//
// The patterns are compiled by LWPatternTableCompiler, for longest-suffix matching unless --prefix asks for prefix
// matching (see there); \hyphenation words go through the exception compiler.
//
// Of the non-standard extensions, replacement rules (a '/' in a pattern) and the compound level before NEXTLEVEL are
// skipped with a log line; NOHYPHEN and the compound minimums are ignored with a log line. LEFTHYPHENMIN and
// RIGHTHYPHENMIN give the dictionary's minimums (2 when absent).

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "layout/hyphenation/LWExceptionTableCompiler.h"
#include "layout/hyphenation/LWPatternTableCompiler.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"

namespace {

struct Options {
  std::string input, output, title, version = "1.0", description, credit;
  bool prefix = false;
};

int fail(const std::string& message) {
  std::fprintf(stderr, "compile_hyphenation_patterns: %s\n", message.c_str());
  return 1;
}

std::u16string decodeLine(const std::string& line, bool utf8) {
  if (!utf8) {
    std::u16string out;
    for (unsigned char c : line) out += static_cast<char16_t>(c);
    return out;
  }
  pf::String s = pf::String::fromUTF8(line);
  if (s.isNull()) return {};
  return std::u16string(s.view());
}

bool isSpace(char16_t c) { return c <= u' '; }

std::vector<std::u16string> tokens(const std::u16string& line) {
  std::vector<std::u16string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) i++;
    size_t start = i;
    while (i < line.size() && !isSpace(line[i])) i++;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  LWUDB_Initialize();
  Options o;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (a == "--title" ? !value(o.title) : a == "--version" ? !value(o.version)
        : a == "--description" ? !value(o.description) : a == "--credit" ? !value(o.credit) : false)
      return fail("missing value after " + a);
    if (a == "--prefix") o.prefix = true;
    else if (a.rfind("--", 0) != 0) positional.push_back(a);
  }
  if (positional.size() != 2 || o.title.empty())
    return fail("usage: INPUT OUTPUT --title T [--version V] [--description D] [--credit C] [--prefix]");
  o.input = positional[0];
  o.output = positional[1];

  std::ifstream in(o.input, std::ios::binary);
  if (!in) return fail("cannot read " + o.input);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    lines.push_back(line);
  }
  if (lines.empty()) return fail("empty pattern file");

  // The first line names the character set, unless the file is in TeX's form.
  bool tex = false;
  for (const std::string& l : lines)
    if (l.find("\\patterns") != std::string::npos) tex = true;
  bool utf8 = true;
  size_t first = 0;
  if (!tex) {
    const std::string& cs = lines[0];
    if (cs == "UTF-8") utf8 = true;
    else if (cs == "ISO8859-1" || cs == "ISO-8859-1") utf8 = false;
    else return fail("unsupported character set: " + cs);
    first = 1;
  }

  std::vector<pf::String> exceptions;
  int leftMin = 0, rightMin = 0;
  size_t replacements = 0, compoundLevel = 0;
  enum { None, Patterns, Hyphenation } block = tex ? None : Patterns;

  auto compiler = pf::make<LWPatternTableCompiler>();
  auto addPattern = [&](const std::u16string& token) {
    if (token.find(u'/') != std::u16string::npos) replacements++;
    else compiler->addPattern(token);
  };

  for (size_t li = first; li < lines.size(); li++) {
    std::u16string line = decodeLine(lines[li], utf8);
    if (line.empty() && !lines[li].empty()) return fail("invalid text on line " + std::to_string(li + 1));
    if (tex) {
      // Comments run from % to the line end; blocks open with \patterns{ or \hyphenation{ and close with }.
      size_t pct = line.find(u'%');
      if (pct != std::u16string::npos) line.resize(pct);
      for (std::u16string t : tokens(line)) {
        if (t.rfind(u"\\patterns{", 0) == 0) { block = Patterns; t = t.substr(10); }
        else if (t.rfind(u"\\hyphenation{", 0) == 0) { block = Hyphenation; t = t.substr(13); }
        bool closes = !t.empty() && t.back() == u'}';
        if (closes) t.pop_back();
        if (!t.empty()) {
          if (block == Patterns) addPattern(t);
          else if (block == Hyphenation) exceptions.push_back(pf::String::fromUTF16(t.data(), t.size()));
        }
        if (closes) block = None;
      }
      continue;
    }
    if (line.empty() || line[0] == u'%' || line[0] == u'#') continue;
    std::string ascii = lines[li];
    auto keyword = [&](const char* k) { return ascii.rfind(k, 0) == 0; };
    if (keyword("NEXTLEVEL")) {
      // What comes before is the compound level; only the level of ordinary patterns is kept.
      compoundLevel += compiler->numberOfPatterns();
      compiler->removeAllPatterns();
      continue;
    }
    if (keyword("LEFTHYPHENMIN")) { leftMin = std::atoi(ascii.c_str() + 13); continue; }
    if (keyword("RIGHTHYPHENMIN")) { rightMin = std::atoi(ascii.c_str() + 14); continue; }
    if (keyword("COMPOUNDLEFTHYPHENMIN") || keyword("COMPOUNDRIGHTHYPHENMIN") || keyword("NOHYPHEN")) {
      std::fprintf(stderr, "compile_hyphenation_patterns: %s: ignored %s\n", o.input.c_str(), ascii.c_str());
      continue;
    }
    // As in the plain form's other readers, only the first word of a line counts.
    std::vector<std::u16string> t = tokens(line);
    if (!t.empty()) addPattern(t[0]);
  }
  if (replacements)
    std::fprintf(stderr, "compile_hyphenation_patterns: %s: skipped %zu replacement rules\n", o.input.c_str(),
                 replacements);
  if (compoundLevel)
    std::fprintf(stderr,
                 "compile_hyphenation_patterns: %s: skipped %zu patterns of the compound level before NEXTLEVEL\n",
                 o.input.c_str(), compoundLevel);
  if (compiler->numberOfPatterns() == 0) return fail("no patterns in " + o.input);

  size_t patternCount = compiler->numberOfPatterns();
  pf::Ref<LWUnicharStateTable> table = compiler->compile(!o.prefix);
  if (!LWUnicharStateTableValidate(table->stateTable(), table->stateTableSize(), LWStateTableKind::Patterns))
    return fail("the compiled pattern table does not validate");

  if (leftMin <= 0) leftMin = 2;
  if (rightMin <= 0) rightMin = 2;
  pf::Ref<LWUnicharStateTable> exceptionTable;
  if (!exceptions.empty()) {
    auto exceptionCompiler = pf::make<LWExceptionTableCompiler>();
    std::vector<pf::String> folded;
    for (const pf::String& e : exceptions) {
      std::u16string u(e.view());
      for (char16_t& c : u) c = LWHyphenationFoldUnit(c);
      folded.push_back(pf::String::fromUTF16(u.data(), u.size()));
    }
    exceptionCompiler->setStrings(folded);
    exceptionTable = exceptionCompiler->compile();
  }
  LWPatternTableCompiler::DictionaryFields fields;
  fields.title = pf::String::fromUTF8(o.title);
  fields.version = pf::String::fromUTF8(o.version);
  fields.description = pf::String::fromUTF8(o.description);
  fields.credit = pf::String::fromUTF8(o.credit);
  fields.patterns = table.get();
  fields.exceptions = exceptionTable.get();
  fields.suffixMatching = !o.prefix;
  fields.wordLengthMinimum = leftMin + rightMin;
  fields.preHyphenMinimum = leftMin;
  fields.postHyphenMinimum = rightMin;
  auto plist = LWPatternTableCompiler::dictionaryPropertyList(fields);
  pf::Ref<pf::Error> error;
  if (!pf::PropertyList::writeToFile(plist.get(), o.output, pf::PropertyList::Format::Binary, &error))
    return fail("cannot write " + o.output);
  std::fprintf(stderr, "compile_hyphenation_patterns: %s: %zu patterns, %zu exceptions, %u nodes\n",
               o.output.c_str(), patternCount, exceptions.size(), table->stateTableSize());
  return 0;
}
