#pragma once
// Foreign files opened as new documents: RTF, plain text and OPML are read by our own readers; Word, HTML and
// ODT files are first converted to RTF by the office suite run headless (when it is installed), then read as RTF.
// A template document gives the new document its styles, headings and note streams; without one the document
// starts from an empty style set that the readers fill with the styles they make.

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "interchange/LWOfficeSuite.h"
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
  // How long the office suite may take to convert one file, and the memory it may use.
  LWOfficeSuiteLimits conversionLimits;
  // Ends the office suite's conversion when it becomes non-zero (a signal the caller caught).
  const volatile std::sig_atomic_t* stop = nullptr;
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
// The type identifier of a file the import reads, decided by its content and its extension together: a zip is
// decided by its own kind's marker, a zipped document when its main.xml holds the system's archive (zippedDocument
// set, the empty string answered), a Word document when it lists its content types ("[Content_Types].xml"), an
// ODT document when its "mimetype" names an OpenDocument type or it lists the manifest, else a zipped document when
// it lists main.xml or main.xml.gz, else what its extension says; a file that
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

// A new document of the file; null with a message (for the person who asked) when it cannot be read. When the
// office suite converted the file and its conversion holds less than the file (table rows, paragraphs), incomplete
// gets the sentence that says so (the document is made all the same).
pf::Ref<LWTavrenDocumentStorage> LWImportDocumentFromFile(const std::filesystem::path& path,
                                                          const LWImportOptions& options, std::string* message,
                                                          std::string* incomplete = nullptr);
// A new document of RTF bytes.
pf::Ref<LWTavrenDocumentStorage> LWImportRTFData(const pf::Data& data, const LWImportOptions& options,
                                                 std::string* message);
