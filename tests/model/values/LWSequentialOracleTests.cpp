// An independent reader of the typed-stream form, the npm package node-typedstream (pinned), reads what our writer
// writes and must find the same classes, class versions and values; it also reads the hand-laid fixtures. The
// package is installed on first use into a folder beside the test program; a failed install fails the test.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "ValuesTestSupport.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLPrintInfo.h"
#include "foundation/xml/LWXMLSerializedFileWrapper.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWDeepEquality.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "model/values/LWBool.h"
#include "model/values/LWCaseType.h"
#include "model/values/LWCellBorder.h"
#include "model/values/LWCellVerticalAlignment.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWEncoding.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFloat.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWLanguage.h"
#include "model/values/LWLineNumberingAlignment.h"
#include "model/values/LWLineNumberingChannel.h"
#include "model/values/LWLineNumberingPosition.h"
#include "model/values/LWLineNumberingRestartMode.h"
#include "model/values/LWLineNumberingWhat.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWLineType.h"
#include "model/values/LWListLevel.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWMutableTabGroup.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWNoteSeperatorPlacement.h"
#include "model/values/LWNoteSplittingPermission.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWPageNumberType.h"
#include "model/values/LWPageRangeStartOn.h"
#include "model/values/LWPageStyleType.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWScript.h"
#include "model/values/LWSectionStartOn.h"
#include "model/values/LWSequentialValueClasses.h"
#include "model/values/LWSpreadMode.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWStyleSetLockingState.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "model/values/LWWrapAroundType.h"
#include "model/values/LWZoomMode.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialClassRegistry.h"
#include "platform/foundation/SequentialUnarchiver.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "storage/OldDocumentWriter.h"
#include "support/TestEnvironment.h"

using pf::Ref;
namespace fs = std::filesystem;

namespace {

// Both constants go into the install command, and the version is also looked for in the installed
// manifest. Changing it therefore makes an existing folder count as not installed, and the next
// run installs again.
constexpr const char* kOraclePackage = "node-typedstream";
constexpr const char* kOracleVersion = "1.4.1";

// Wraps the text in single quotes, inside which a shell expands nothing. A quote in the text
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The folder whose node_modules holds the pinned reader; installs it when missing. Empty when it cannot be had.
fs::path oracleFolder(std::string* log) {
  // Found through the running program's own path on Linux, so the folder does not depend on the
  // working directory.
  fs::path folder = fs::canonical("/proc/self/exe").parent_path() / "oracles";
  fs::create_directories(folder);
  fs::path manifest = folder / "node_modules" / kOraclePackage / "package.json";
  // Looks for the version field as plain text instead of parsing the JSON. The closing quote is
  // part of the search, so 1.4.1 does not match 1.4.10.
  auto installed = [&] {
    std::string text = tavren_test::readFile(manifest);
    return text.find(std::string("\"version\": \"") + kOracleVersion + "\"") != std::string::npos;
  };
  // When the right version is already there, returns without starting a shell or waiting for the
  // lock.
  if (fs::exists(manifest) && installed()) return folder;
  // Under the lock, installs only when no other test program installed it meanwhile.
  std::string install = "grep -qF " + shellQuote(std::string("\"version\": \"") + kOracleVersion + "\"") + " " +
                        shellQuote(manifest.string()) + " 2>/dev/null || npm install --prefix " +
                        shellQuote(folder.string()) +
                        " --no-audit --no-fund --no-save --loglevel=error " + kOraclePackage + "@" + kOracleVersion;
  // flock holds the lock file while sh runs the check and the install. The install text already
  // contains quoted parts and is quoted once more here, because it has to reach sh as a single
  // argument.
  std::string command = "flock " + shellQuote((folder / ".lock").string()) + " sh -c " + shellQuote(install) + " > " +
                        shellQuote((folder / "install.log").string()) + " 2>&1";
  int status = std::system(command.c_str());
  // The manifest is checked again even after status 0, so the returned folder does hold the wanted
  // version. The status is the raw wait status of std::system: an exit code of 1 is reported as
  // 256.
  if (status != 0 || !fs::exists(manifest) || !installed()) {
    *log = "npm install of " + std::string(kOraclePackage) + "@" + kOracleVersion + " failed (status " +
           std::to_string(status) + "): " + tavren_test::readFile(folder / "install.log");
    // The empty path is the failure signal that the tests assert on, with the install log as their
    // message.
    return {};
  }
  return folder;
}

// What the reader prints for each file, by file name.
std::map<std::string, std::string> readWithOracle(const fs::path& modules, const std::vector<fs::path>& files) {
  // The variable assignment stands before the command, so it is set for the node process alone.
  // One process reads all the files, which avoids a start of node for every case.
  std::string command = "TYPEDSTREAM_MODULES=" + shellQuote(modules.string()) + " node " +
                        shellQuote((tavren_test::sourceDir() / "tests/oracles/typedstream-dump.js").string());
  for (const fs::path& f : files) command += " " + shellQuote(f.string());
  std::map<std::string, std::string> result;
  FILE* pipe = popen(command.c_str(), "r");
  // Without a pipe the map is empty, and the callers' comparisons then fail against empty strings.
  if (!pipe) return result;
  std::string output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  // The exit status is not looked at; a reader that stops early shows up as missing entries in the
  // map.
  pclose(pipe);
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // Splits at the first ": ", since the printed value may contain more of them, as in
    // NSString("a"): NSString("b"). File names must therefore not contain that pair. Lines without
    // it are dropped, and each result has to fit on one line.
    size_t colon = line.find(": ");
    if (colon != std::string::npos) result[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return result;
}

// The name is both the stem of the file written for the case and the key of the reader's answer,
// so two cases with one name would overwrite each other. It also labels failures.
struct Case {
  std::string name;
  Ref<pf::Object> value;
  std::string expected;
};

// Builds the reader's text for a direct subclass of NSObject: LWFloat, 0 and f=12.75 give "LWFloat
// v0 < NSObject v0(f=12.75)". Each group is a type code and its value, joined by "; " in the order
// of writing. Deeper class chains are spelled out where they are needed.
std::string object(const std::string& name, int32_t version, const std::string& groups) {
  return name + " v" + std::to_string(version) + " < NSObject v0(" + groups + ")";
}
// Stands in the expected texts wherever an object slot holds no string, since a null object is
// archived in its place.
const std::string kNull = object("NSNull", 0, "");

// Two digits per byte, high half first, so a zero byte is written as 00 and the length stays twice
// that of the data.
std::string hexOf(const pf::Data& data) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < data.length(); i++) {
    out += digits[data.bytes()[i] >> 4];
    out += digits[data.bytes()[i] & 15];
  }
  return out;
}

template <class T>
void addEnumerationCase(std::vector<Case>* cases) {
  Ref<pf::Array> instances = T::allInstances();
  // The cast is unchecked, so T must derive from LWEnum, and its list of instances must not be
  // empty because last is dereferenced below.
  auto* last = static_cast<LWEnum*>(instances->lastObject());
  // The class name doubles as the case name. The expected text has three levels, with the number
  // stored by LWEnum, the middle one.
  cases->push_back({T::kClassName, Ref<pf::Object>(last),
                    std::string(T::kClassName) + " v0 < LWEnum v0 < NSObject v0(i=" + std::to_string(last->value()) +
                        ")"});
}

// The fold over the comma operator adds one case for each listed class, from left to right.
template <class... T>
void addEnumerationCases(std::vector<Case>* cases) {
  (addEnumerationCase<T>(cases), ...);
}

}  // namespace

// Archives every case to its own file, lets the independent reader print all files in one run and
// compares its text with the expected form. Then the same files go through the program's own
// unarchiver. The two passes differ in purpose: the first checks the bytes against a foreign
// reader, the second checks that nothing compared is lost.
TEST(LWSequentialOracle, IndependentReaderFindsTheSameClassesAndValues) {
  std::string installLog;
  fs::path oracle = oracleFolder(&installLog);
  ASSERT_FALSE(oracle.empty()) << installLog;
  // Lives until the end of the test, so it covers the font cases both when they are built and when
  // they are read back.
  values_test::TestFontRegistration fonts;

  std::vector<Case> cases;
  // Platform classes. (The reader cannot take integers stored in four bytes, so values stay within 16 bits.)
  cases.push_back({"string", pf::box("h\xC3\xA9llo"), "NSString(\"h\xC3\xA9llo\")"});
  // Each number must keep the type it was made with: 300 stays an int (i), -5 a char (c), 65535 an
  // unsigned short (S), and -2 a short (s).
  cases.push_back({"numbers",
                   pf::make<pf::Array>(std::vector<Ref<pf::Object>>{
                       pf::Number::withInt(300), pf::Number::withChar(-5), pf::Number::withUnsignedShort(65535),
                       pf::Number::withFloat(1.5f), pf::Number::withDouble(0.1), pf::Number::withShort(-2)}),
                   "NSArray[NSNumber(i:300), NSNumber(c:-5), NSNumber(S:65535), NSNumber(f:1.5), NSNumber(d:0.1), "
                   "NSNumber(s:-2)]"});
  // The length is passed explicitly because the first byte is zero, which would end a C string at
  // once.
  cases.push_back({"data", pf::Data::withBytes("\x00\xff", 2), "NSData<00ff>"});
  // A single entry keeps the expected text independent of the order in which a dictionary lists
  // its keys.
  auto dictionary = pf::make<pf::MutableDictionary>();
  dictionary->setObject(pf::box("b"), "a");
  cases.push_back({"dictionary", dictionary, "NSMutableDictionary{NSString(\"a\"): NSString(\"b\")}"});
  cases.push_back({"null", Ref<pf::Object>(pf::Null::shared()), kNull});
  cases.push_back({"date", pf::Date::withTimeIntervalSinceReferenceDate(1.5), "NSDate(1.5)"});
  // An attributed string whose first and last runs share one attribute dictionary: it is written once.
  auto shared = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"k", pf::box("v")}});
  auto other = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"m", pf::box("w")}});
  auto styled = pf::make<pf::MutableAttributedString>();
  // The pieces of 2, 1 and 1 characters become the runs 0+2, 2+1 and 3+1, each printed as start
  // and length.
  for (const auto& [text, attributes] : {std::pair{"ab", shared}, std::pair{"c", other}, std::pair{"d", shared}})
    styled->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(text), attributes));
  // Copied into the immutable class, because the class name is archived and would otherwise be the
  // mutable one.
  cases.push_back({"attributed-string", pf::make<pf::AttributedString>(*styled),
                   "NSAttributedString(\"abcd\"; 0+2{k=\"v\"} 2+1{m=\"w\"} 3+1{k=\"v\"})"});

  // Foundation classes.
  Ref<LWXMLColor> red = LWXMLColor::colorWithCalibratedRed(0.5f, 0.25f, 1, 1);
  // A byte for the kind is followed by one group with all the components. The cases below use
  // three kinds: 1 with four floats, 3 with two and 5 with five. The components are exact in
  // binary, so they print without rounding.
  const std::string redForm = object("NSColor", 0, "c=1; ffff=(0.5, 0.25, 1, 1)");
  cases.push_back({"colour", red, redForm});
  auto settings = pf::make<pf::MutableDictionary>();
  settings->setObject(pf::box("A4"), "NSPaperName");
  cases.push_back({"print-info", LWXMLPrintInfo::printInfoWithSettings(settings.get()),
                   object("NSPrintInfo", 1, "@=NSMutableDictionary{NSString(\"NSPaperName\"): NSString(\"A4\")}")});
  Ref<pf::FileWrapper> folder = pf::FileWrapper::directoryWithFileWrappers();
  folder->addRegularFile(pf::Data::withBytes("<a/>", 4), "main.xml");
  // The expected bytes come from the same serialiser the wrapper uses, so this case checks how the
  // data is framed in the stream and not its contents. It needs the serialiser to give the same
  // bytes for the same folder each time.
  Ref<pf::Data> serialised = LWXMLSerializedFileWrapper::dataWithFileWrapper(*folder);
  std::string elements;
  for (size_t i = 0; i < serialised->length(); ++i) {
    // Bytes are converted to decimal numbers, so a '<' from the file appears as its number if the
    // serialised form holds it.
    elements += (i ? ", " : "") + std::to_string(serialised->bytes()[i]);
  }
  // The length appears twice, as an integer of its own and inside the array type [Nc], so that a
  // reader knows the size first.
  std::string length = std::to_string(serialised->length());
  cases.push_back({"file-wrapper", folder,
                   object("NSFileWrapper", 0, "i=" + length + "; [" + length + "c]=[" + elements + "]")});

  // Attribute values and inline objects.
  addEnumerationCases<LWBackgroundImagePositioning, LWBool, LWCaseType, LWCellVerticalAlignment, LWCharacterDirection,
                      LWCharacterStyleVariation, LWColumnOrder, LWEncoding, LWFillType, LWFrameType,
                      LWImageFittingType, LWKeepLinesType, LWLanguage, LWLineNumberingAlignment,
                      LWLineNumberingChannel, LWLineNumberingPosition, LWLineNumberingRestartMode,
                      LWLineNumberingWhat, LWLineType, LWListLevel, LWListSymbolFormatType, LWMarkerType,
                      LWMeasureUnit, LWNoteIndexingType, LWNotePosition, LWNoteSeperatorPlacement,
                      LWNoteSplittingPermission, LWNoteSymbolFormat, LWNoteSymbolType, LWNumericNotationType,
                      LWPageNumberType, LWPageRangeStartOn, LWPageStyleType, LWParagraphAlignment,
                      LWParagraphDirection, LWScript, LWSectionStartOn, LWSpreadMode, LWStrokeType,
                      LWStyleSetLockingState, LWSupersubType, LWTabLeaderType, LWTabType, LWWrapAroundType,
                      LWZoomMode>(&cases);
  cases.push_back({"float", LWFloat::floatWithNumber(12.75f), object("LWFloat", 0, "f=12.75")});
  cases.push_back({"features", LWOpenTypeFeatures::featuresWithValue(0x1041), object("LWOpenTypeFeatures", 0, "I=4161")});
  // These two spell out the enumeration form because object() covers one level above NSObject, and
  // these classes have LWEnum between.
  auto tabType = [](int v) { return "LWTabType v0 < LWEnum v0 < NSObject v0(i=" + std::to_string(v) + ")"; };
  auto leader = [](int v) { return "LWTabLeaderType v0 < LWEnum v0 < NSObject v0(i=" + std::to_string(v) + ")"; };
  Ref<LWTab> decimal = LWTab::tabWithType(LWTabType::instanceWithSequentialValue(6), 72.5f, u',',
                                          LWTabLeaderType::instanceWithSequentialValue(1), 7);
  Ref<LWTab> regular = LWTab::tabWithType(LWTabType::instanceWithSequentialValue(2), 36, u'.',
                                          LWTabLeaderType::instanceWithSequentialValue(0), 8);
  // A tab stores its type, position, decimal character, leader and last number in this order. The
  // character is stored as its 16-bit code: 44 for the comma, 46 for the full stop.
  const std::string decimalForm = object("LWTab", 1, "@=" + tabType(6) + "; f=72.5; S=44; @=" + leader(1) + "; I=7");
  const std::string regularForm = object("LWTab", 1, "@=" + tabType(2) + "; f=36; S=46; @=" + leader(0) + "; I=8");
  cases.push_back({"tab", decimal, decimalForm});
  auto tabs = pf::make<pf::MutableArray>();
  // The tabs are added by rising position, 36 before 72.5, and the expected texts list them in
  // that order.
  tabs->addObject(regular);
  tabs->addObject(decimal);
  cases.push_back({"tab-group", LWTabGroup::groupWithTabs(tabs.get()),
                   object("LWTabGroup", 0, "@=NSMutableArray[" + regularForm + ", " + decimalForm + "]")});
  // The mutable class adds a level to the chain, while the array is stored by LWTabGroup, and so
  // its form is the same as in the case above.
  cases.push_back({"mutable-tab-group", pf::make<LWMutableTabGroup>(tabs.get()),
                   "LWMutableTabGroup v0 < LWTabGroup v0 < NSObject v0(@=NSMutableArray[" + regularForm + ", " +
                       decimalForm + "])"});
  cases.push_back({"margins", LWParagraphMargins::marginsWithStart(10, -20.5f, 3),
                   object("LWParagraphMargins", 0, "f=10; f=-20.5; f=3")});
  cases.push_back({"line-spacing", pf::make<LWLineSpacing>(1, 14), object("LWLineSpacing", 0, "i=1; f=14")});
  cases.push_back({"background", pf::make<LWBackgroundColor>(red, true),
                   object("LWBackgroundColor", 0, "@=" + redForm + "; c=1")});
  cases.push_back({"cell-border",
                   LWCellBorder::cellBorderWithBorderType(1, 2.5f,
                                                          LWXMLColor::colorWithDeviceCyan(0.125f, 0.25f, 0.5f, 0.75f, 1)),
                   object("LWCellBorder", 0,
                          "i=1; f=2.5; @=" + object("NSColor", 0, "c=5; fffff=(0.125, 0.25, 0.5, 0.75, 1)"))});
  cases.push_back({"font", LWCharacterFont::characterFontWithFamily("Ezra SIL", "Bold"),
                   object("LWCharacterFont", 0, "@=NSString(\"Ezra SIL\"); @=NSString(\"Bold\")")});
  // An empty pf::String as family is archived as the null object and not as an empty NSString.
  cases.push_back({"generic-font", LWCharacterFont::characterFontWithFamily(pf::String(), "Italic"),
                   object("LWCharacterFont", 0, "@=" + kNull + "; @=NSString(\"Italic\")")});
  Ref<LWImageData> png = LWImageData::imageDataWithData(pf::Data::withBytes("\x89PNG", 4), "png");
  const std::string pngForm = object("LWImageData", 0, "@=NSData<89504e47>; @=NSString(\"png\"); @=" + kNull);
  cases.push_back({"image-data", png, pngForm});
  // The expected text has no group for the 0 after the image, nor for the arguments after -2.5.
  // These are not stored in this form, so another value there would not come back from the
  // archive.
  cases.push_back({"inline-image",
                   pf::make<LWInlineImage>(png, 0, LWImageFittingType::instanceWithSequentialValue(1),
                                           pf::Size{120, 80.5f}, pf::Size{0.5f, 0.25f}, pf::Point{-3, 4},
                                           LWFrameType::instanceWithSequentialValue(1), 2.5f,
                                           LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1),
                                           LWFillType::instanceWithSequentialValue(1),
                                           LWXMLColor::colorWithCalibratedWhite(1, 1), true, false, -2.5f,
                                           pf::String(), pf::String(),
                                           LWWrapAroundType::instanceWithSequentialValue(0), 1, 1),
                   object("LWInlineImage", 4,
                          "@=" + pngForm + "; i=1; f=120; f=80.5; f=0.5; f=0.25; f=-3; f=4; i=1; f=2.5; @=" +
                              object("NSColor", 0, "c=1; ffff=(1, 0, 0, 1)") + "; @=" +
                              object("NSColor", 0, "c=3; ff=(1, 1)") + "; c=1; c=0; f=-2.5")});

  // Must outlive both passes, since the files are read again after the independent reader has
  // finished.
  tavren_test::TempDir dir;
  std::vector<fs::path> files;
  for (const Case& c : cases) {
    std::string reason;
    Ref<pf::Data> data =
        pf::SequentialArchiver::archivedDataWithRootObject(c.value.get(), LWSequentialValueClasses::registry(), &reason);
    // Stops the test instead of skipping the case, because files and cases are matched by index
    // further down and have to stay the same length.
    ASSERT_TRUE(data) << c.name << ": " << reason;
    fs::path file = dir / (c.name + ".typedstream");
    // Built from pointer and length, so zero bytes in the archive are kept.
    tavren_test::writeFile(file, std::string(reinterpret_cast<const char*>(data->bytes()), data->length()));
    files.push_back(file);
  }
  std::map<std::string, std::string> read = readWithOracle(oracle / "node_modules", files);
  for (const Case& c : cases) {
    // Indexing the map yields an empty string for a file the reader did not report, so that case
    // fails and the others are still compared.
    EXPECT_EQ(read[c.name + ".typedstream"], c.expected) << c.name;
  }

  // Our own reader reads every one of them back to an equal value (enumerations to their shared instance).
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string bytes = tavren_test::readFile(files[i]);
    std::string reason;
    Ref<pf::Object> back = pf::SequentialUnarchiver::unarchiveObjectWithData(
        *pf::Data::withBytes(bytes.data(), bytes.size()), LWSequentialValueClasses::registry(), &reason);
    ASSERT_TRUE(back) << cases[i].name << ": " << reason;
    const pf::Object* value = cases[i].value.get();
    // The branches go from the strictest comparison to the most general. An enumeration must be
    // the very same object, a file wrapper is compared by contents, a deep-comparing class through
    // LWIsDeeplyEqual, and the rest through isEqual.
    if (dynamic_cast<const LWEnum*>(value)) {
      EXPECT_EQ(back.get(), value) << cases[i].name;
    } else if (auto* wrapper = dynamic_cast<const pf::FileWrapper*>(value)) {
      auto* backWrapper = dynamic_cast<pf::FileWrapper*>(back.get());
      EXPECT_TRUE(backWrapper && backWrapper->hasSameContents(*wrapper)) << cases[i].name;
    } else if (dynamic_cast<const LWDeepComparing*>(value)) {
      EXPECT_TRUE(LWIsDeeplyEqual(back.get(), value, false)) << cases[i].name;
    } else {
      EXPECT_TRUE(back->isEqual(value)) << cases[i].name;
    }
  }
}

// Reads archives that the program's own writer did not produce. The independent reader must print
// the exact text given here, while for the program's own reader it is enough that it returns an
// object.
TEST(LWSequentialOracle, HandLaidFixturesReadTheSameByBothReaders) {
  std::string installLog;
  fs::path oracle = oracleFolder(&installLog);
  ASSERT_FALSE(oracle.empty()) << installLog;
  // Keyed by file name, like the reader's answers. The number of 0.5 is there in big-endian form,
  // so byte order is covered as well, and the array holds the same string text twice.
  const std::map<std::string, std::string> expected = {
      {"string-hello.typedstream", "NSString(\"hello\")"},
      {"number-int.typedstream", "NSNumber(i:300)"},
      {"array-shared.typedstream", "NSArray[NSString(\"a\"), NSString(\"a\"), NSNumber(f:1.5)]"},
      {"dictionary-data.typedstream", "NSDictionary{NSString(\"k\"): NSData<010203>}"},
      {"number-double-big-endian.typedstream", "NSNumber(d:0.5)"},
  };
  std::vector<fs::path> files;
  for (const auto& entry : expected) files.push_back(tavren_test::fixturesDir() / "sequential" / entry.first);
  std::map<std::string, std::string> read = readWithOracle(oracle / "node_modules", files);
  for (const auto& entry : expected) {
    EXPECT_EQ(read[entry.first], entry.second) << entry.first;
    std::string bytes = tavren_test::readFile(tavren_test::fixturesDir() / "sequential" / entry.first);
    std::string reason;
    Ref<pf::Object> ours = pf::SequentialUnarchiver::unarchiveObjectWithData(
        *pf::Data::withBytes(bytes.data(), bytes.size()), pf::SequentialClassRegistry::platformClasses(), &reason);
    EXPECT_TRUE(ours) << entry.first << ": " << reason;
  }
}

TEST(LWSequentialOracle, AttributedStringsReadTheSameByBothReaders) {
  std::string installLog;
  fs::path oracle = oracleFolder(&installLog);
  ASSERT_FALSE(oracle.empty()) << installLog;
  // Three runs, the first and last sharing one dictionary (written once, then by its number).
  auto a = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"k", pf::box("v")}});
  // An attribute value of another type than the string above; the reader prints it bare, as n=3,
  // while strings stand in quotes.
  auto b = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{"n", pf::Number::withInt(3)}});
  auto text = pf::make<pf::MutableAttributedString>(pf::String("abcdef"));
  // Ranges are start and length. 0+3, 3+2 and 5+1 cover the six characters without gap or overlap.
  text->setAttributes(a, pf::Range{0, 3});
  text->setAttributes(b, pf::Range{3, 2});
  text->setAttributes(a, pf::Range{5, 1});
  std::string reason;
  Ref<pf::Data> data =
      pf::SequentialArchiver::archivedDataWithRootObject(text.get(), LWTextModel::sequentialClasses(), &reason);
  ASSERT_NE(data, nullptr) << reason;
  tavren_test::TempDir dir;
  const fs::path file = dir.path() / "attributed.typedstream";
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before node opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data->bytes()), data->length());
  std::map<std::string, std::string> read = readWithOracle(oracle / "node_modules", {file});
  // The root is archived as the mutable object it is, so the class name differs from the
  // attributed-string case above.
  EXPECT_EQ(read["attributed.typedstream"],
            "NSMutableAttributedString(\"abcdef\"; 0+3{k=\"v\"} 3+2{n=3} 5+1{k=\"v\"})");
}

// Archives a text model with two old page models twice, alone and inside a document, and checks
// both with the independent reader by searching for parts of the text. The program's own
// unarchiver then has to return the same pages.
TEST(LWSequentialOracle, OldDocumentsWithPageModelsReadTheSameByBothReaders) {
  values_test::TestFontRegistration fonts;
  std::string installLog;
  fs::path oracle = oracleFolder(&installLog);
  ASSERT_FALSE(oracle.empty()) << installLog;
  old_document::OldTextModel model;
  model.text = pf::make<pf::AttributedString>(pf::String(u"one\ftwo"), nullptr);
  auto pages = pf::make<pf::MutableArray>();
  pages->addObject(old_document::page(0, pf::Rect(72, 72, 468, 648)));
  // The 9 and the height of 600 set this page apart from the first; both are looked for again at
  // the end.
  pages->addObject(old_document::page(1, pf::Rect(72, 72, 468, 600), nullptr, true, 9));
  model.pageModels = pages;
  Ref<pf::Data> textModel = old_document::archiveTextModel(model);
  Ref<pf::Data> document = old_document::archiveDocument(model);
  tavren_test::TempDir dir;
  // Writes the data and returns its path, so a call can stand directly in the list of files. The
  // stream is closed by then, and both files exist before the reader starts.
  auto write = [&](const char* name, const pf::Data& data) {
    std::ofstream(dir.path() / name, std::ios::binary).write(reinterpret_cast<const char*>(data.bytes()), data.length());
    return dir.path() / name;
  };
  std::map<std::string, std::string> read =
      readWithOracle(oracle / "node_modules", {write("model.typedstream", *textModel), write("document.typedstream", *document)});
  // The document is a dictionary of the archived text model and print settings.
  const std::string& d = read["document.typedstream"];
  EXPECT_NE(d.find("Dictionary{"), std::string::npos) << d;
  // The document holds the text model as nested data, so its hex form must match the separately
  // archived model byte for byte. This depends on both archives of the model being identical.
  EXPECT_NE(d.find("NSString(\"textModel\"): NSData<" + hexOf(*textModel) + ">"), std::string::npos) << d;
  EXPECT_NE(d.find("NSString(\"printInfo\"): NSData<"), std::string::npos) << d;
  // The text model of class version 1 holds the text, the two page models (version 1, with their column models,
  // attributes and restarts), the ignored integer and the direction.
  const std::string& m = read["model.typedstream"];
  // rfind with position 0 can match at the very start alone, so this is a prefix test.
  EXPECT_EQ(m.rfind("LWTextModel v1 < NSObject v0(", 0), 0u) << m;
  // The reader prints the form feed as a backslash and an f, hence the doubled backslash.
  EXPECT_NE(m.find("\"one\\ftwo\""), std::string::npos) << m;
  // Counts the page models by their class header; each search starts one character after the last
  // hit, so no header is counted twice.
  size_t pagesFound = 0;
  for (size_t at = m.find("LWPageModel v1 < NSObject v0("); at != std::string::npos;
       at = m.find("LWPageModel v1 < NSObject v0(", at + 1))
    pagesFound++;
  EXPECT_EQ(pagesFound, 2u) << m;
  EXPECT_NE(m.find("LWColumnModel v0 < NSObject v0("), std::string::npos) << m;
  EXPECT_NE(m.find("pageStyleKey"), std::string::npos) << m;
  // Our own reader finds the same pages.
  std::string reason;
  auto back = pf::cast<LWTextModel>(
      pf::SequentialUnarchiver::unarchiveObjectWithData(*textModel, LWTextModel::sequentialClasses(), &reason));
  ASSERT_NE(back, nullptr) << reason;
  ASSERT_EQ(back->oldPageModels()->count(), 2u);
  // The page belongs to the array held by back, so the plain pointer is valid while back lives.
  auto* second = pf::cast<LWPageModel>(back->oldPageModels()->objectAtIndex(1));
  ASSERT_NE(second, nullptr);
  // The second page must still have its own 9 and 600, which shows that the pages kept their order
  // and values.
  EXPECT_EQ(second->countOrigin(), 9);
  EXPECT_FLOAT_EQ(second->columnRectMinusHeaderAndFooter().size.height, 600);
}
