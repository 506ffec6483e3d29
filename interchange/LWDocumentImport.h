#pragma once
// Foreign files opened as new documents: RTF, plain text and OPML are read by our own readers; Word, HTML and
// ODT files are first converted to RTF by the office suite run headless (when it is installed), then read as RTF.
// A template document gives the new document its styles, headings and note streams; without one the document
// starts from an empty style set that the readers fill with the styles they make.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWTavrenDocumentStorage;

// The kinds of file the import knows.
enum class LWImportKind { Unknown, RTF, PlainText, OPML, Converted };

struct LWImportOptions {
  // What the file is; Unknown: decided from the file (LWImportTypeOfFile).
  LWImportKind kind = LWImportKind::Unknown;
  // The template document (may be null).
  LWTavrenDocumentStorage* templateDocument = nullptr;
  // Plain text: the encoding number of the file (20 is UTF-8).
  int32_t plainTextEncoding = 20;
  // Plain text: the direction of every paragraph (0 left to right, 1 right to left; -1 the template's).
  int32_t plainTextDirection = -1;
  // RTF: the encoding forced on every text byte (65535: the file's own).
  int32_t forcedRTFEncoding = 65535;
  // How long the office suite may take to convert one file.
  int32_t conversionTimeLimitSeconds = 120;
  // RTF: the font-matching panel is never shown (text pasted or dropped).
  bool blockFontMatchingPanel = false;
  // What the person opened, as the font-matching panel names it ("Word document"); empty: the RTF is the file
  // itself, or (for a converted file) the kind its extension gives.
  pf::String sourceKind;
};

// The kind of an office file, as a person names it: "Word document", "OpenDocument text", "HTML file"; null for
// other extensions.
pf::String LWImportSourceKindOfPath(const std::filesystem::path& path);

// The largest file an import reads, checked before any work: what a document's text may hold when it is saved.
uint64_t LWMaximumImportSize();

// The kind a file's extension names.
LWImportKind LWImportKindOfPath(const std::filesystem::path& path);
// The type identifier of a file the import reads, decided by its content and its extension together: a zip is a
// zipped document when its directory lists main.xml or main.xml.gz (zippedDocument set, the empty string
// answered), a Word or ODT document when it lists their manifests, else what its extension says; a file that
// starts "{\rtf" is RTF under any extension but ".txt" (the RTF export is also saved as ".doc"); an OLE compound
// file is a Word document; anything else is what its extension names. The empty string: not a file to import.
// Types: "public.rtf", "public.plain-text", "org.opml.opml", "public.html",
// "org.openxmlformats.wordprocessingml.document", "org.oasis-open.opendocument.text", "com.microsoft.word.doc".
pf::String LWImportTypeOfFile(const std::filesystem::path& path, bool* zippedDocument = nullptr);
// The kind of a type identifier (also "com.brisko.opml", the File menu's name for OPML); Unknown for the types of the
// system's own documents and every other.
LWImportKind LWImportKindOfType(const pf::String& type);
inline LWImportKind LWImportKindOfFile(const std::filesystem::path& path) {
  return LWImportKindOfType(LWImportTypeOfFile(path));
}

// A new document of the file; null with a message (for the person who asked) when it cannot be read.
pf::Ref<LWTavrenDocumentStorage> LWImportDocumentFromFile(const std::filesystem::path& path,
                                                          const LWImportOptions& options, std::string* message);
// A new document of RTF bytes.
pf::Ref<LWTavrenDocumentStorage> LWImportRTFData(const pf::Data& data, const LWImportOptions& options,
                                                 std::string* message);

// The office suite's command that converts the inputs into outFolder as files of the format (for example "rtf" or
// "txt"), one run for all of them, headless, with a private profile folder made in outFolder: the program's path
// first, then its arguments, to be run without a shell. Empty with a message when the suite is not installed.
std::vector<std::string> LWOfficeSuiteConversionCommand(const std::vector<std::filesystem::path>& inputs,
                                                        const char* format, const std::filesystem::path& outFolder,
                                                        std::string* message);
// The format the office suite converts imports to: RTF through the filter named (LibreOffice's web writer needs
// the name for HTML).
inline const char* const kOfficeSuiteRTFFormat = "rtf:Rich Text Format";
// The messages of a conversion that failed or ran out of time.
inline const char* const kOfficeSuiteConversionFailed = "LibreOffice could not convert the file";
inline const char* const kOfficeSuiteConversionTooLong = "LibreOffice took too long to convert the file";

// Runs that command and waits for it (a tool's conversion; the application runs it in a process it follows without
// waiting), with a time limit that ends the suite's whole process group. False with a message when the suite is
// not installed, fails or runs out of time.
bool LWConvertWithOfficeSuite(const std::vector<std::filesystem::path>& inputs, const char* format,
                              const std::filesystem::path& outFolder, int32_t timeLimitSeconds, std::string* message);
