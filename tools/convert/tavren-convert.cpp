// Converts between document files and the interchange formats.
//   tavren-convert [options] IN OUT
// IN is a document (package folder or zipped package) or a file imported as a new document: RTF, ".txt", ".opml",
// and Word, ODT and HTML files through LibreOffice when it is installed (what a file is is decided by its content
// and its extension together). OUT's extension chooses
// what is written: ".rtf" (also ".doc"), ".txt", ".opml", or anything else a zipped document.
// Options:
//   --to rtf|text|opml|document   the output form, whatever OUT's extension
//   --encoding N                   plain text in and out: the encoding number (default 20, UTF-8; 0 is UTF-16)
//   --no-mapping N                 plain text: what a character the encoding lacks becomes (default 2, "?")
//   --no-notes                     plain text: leave notes out
//   --urls                         plain text and OPML content: write hyperlink addresses after their text
//   --content                      OPML: the text after each heading becomes its note
//   --template DOC                 imports: the document whose styles, headings and note streams the new one takes
// Exit status: 0 done, 1 the input could not be read or the output not written, 2 wrong usage, 3 written, but the
// office suite's conversion of the input left part of it out (said on standard error). A SIGTERM, SIGINT or SIGHUP
// while the office suite converts ends the conversion, its processes and its folder before the command ends.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "interchange/LWDocumentImport.h"
#include "interchange/LWExportVariableProvider.h"
#include "interchange/opml/LWOPMLDocumentBuilder.h"
#include "interchange/opml/LWOPMLExporter.h"
#include "interchange/opml/LWOPMLParser.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "foundation/xml/LWXMLParser.h"
#include "layout/layout/LWAutotitleMap.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/FileUtilities.h"
#include "storage/LWTavrenDocumentStorage.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig loses a block while it parses its configuration, once per process; the leak checker of sanitizer
// builds passes over fontconfig's own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

enum class Form { RTF, Text, OPML, Document };

// The document's variables and dates, as the exports show them.
class DocumentVariables final : public LWExportVariableProvider {
 public:
  explicit DocumentVariables(LWTavrenDocumentStorage* document) : document_(document) {}
  pf::String getVariableStringWithIndex(int32_t index) override {
    LWTavrenDocumentInfo* info = document_ ? document_->documentInfo() : nullptr;
    if (!info || index < 0 || uint32_t(index) >= LWTavrenDocumentInfo::kVariableCount) return pf::String("");
    const pf::String value = info->variableWithIndex(uint32_t(index));
    return value.isNull() ? pf::String("") : value;
  }

 private:
  LWTavrenDocumentStorage* document_;
};

bool hasExtension(const std::filesystem::path& p, const char* ext) {
  std::string e = p.extension().string();
  for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return e == ext;
}

// Why a document was refused: the reader's reason (a link, a name that climbs out, a cut entry …) rather than the
// error's general description, without the file name the reason may start with (the path is printed before it).
std::string refusalReason(const pf::Error* error, const std::filesystem::path& path) {
  if (!error) return "cannot be read";
  pf::String reason = error->userInfo() ? error->userInfo()->stringForKey("NSLocalizedFailureReason") : pf::String();
  std::string text = reason.isNull() || reason.isEmpty() ? error->localizedDescription().utf8() : reason.utf8();
  const std::string name = path.filename().string() + ": ";
  if (text.size() > name.size() && text.compare(0, name.size(), name) == 0) text.erase(0, name.size());
  return text;
}

pf::Ref<LWTavrenDocumentStorage> openDocument(const std::filesystem::path& path) {
  std::error_code ec;
  const char* type = nullptr;
  if (std::filesystem::is_directory(path, ec)) {
    type = LWTavrenDocumentStorage::kPackageDocumentType;
  } else if (std::filesystem::is_regular_file(path, ec)) {
    type = LWTavrenDocumentStorage::kZipPackageDocumentType;
  } else {
    const bool exists = std::filesystem::exists(path, ec);
    std::fprintf(stderr, "tavren-convert: %s: %s\n", path.c_str(), exists ? "not a regular file" : "no such document");
    return nullptr;
  }
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  if (!document->readFromPath(path, type, &error)) {
    std::fprintf(stderr, "tavren-convert: %s: %s\n", path.c_str(), refusalReason(error.get(), path).c_str());
    return nullptr;
  }
  return document;
}

// The signal that asked the command to end while the office suite converted; 0 while none did.
volatile std::sig_atomic_t stopSignal = 0;

void stopRequested(int signal) { stopSignal = signal; }

int usage() {
  std::fprintf(stderr,
               "usage: tavren-convert [--to rtf|text|opml|document] [--encoding N] [--no-mapping N] [--no-notes]\n"
               "                      [--urls] [--content] [--template DOC] IN OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int form = -1;
  int32_t encoding = 20, noMapping = 2;
  bool notes = true, urls = false, content = false;
  const char* templatePath = nullptr;
  std::vector<const char*> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "--to") {
      const char* v = value();
      if (!v) return usage();
      const std::string s = v;
      form = s == "rtf" ? int(Form::RTF) : s == "text" ? int(Form::Text) : s == "opml" ? int(Form::OPML)
             : s == "document" ? int(Form::Document) : -2;
      if (form == -2) return usage();
    } else if (a == "--encoding" || a == "--no-mapping") {
      const char* v = value();
      char* end = nullptr;
      const long n = v ? std::strtol(v, &end, 10) : -1;
      if (!v || *end || n < 0 || n > 45) return usage();
      (a == "--encoding" ? encoding : noMapping) = static_cast<int32_t>(n);
    } else if (a == "--no-notes") {
      notes = false;
    } else if (a == "--urls") {
      urls = true;
    } else if (a == "--content") {
      content = true;
    } else if (a == "--template") {
      if (!(templatePath = value())) return usage();
    } else if (!a.empty() && a[0] == '-') {
      return usage();
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.size() != 2) return usage();
  const std::filesystem::path in = paths[0], out = paths[1];
  if (form < 0)
    form = hasExtension(out, ".rtf") || hasExtension(out, ".doc") ? int(Form::RTF)
           : hasExtension(out, ".txt")                            ? int(Form::Text)
           : hasExtension(out, ".opml")                           ? int(Form::OPML)
                                                                  : int(Form::Document);

  pf::Ref<LWTavrenDocumentStorage> document;
  std::string incomplete;
  // What the input is, by its content and extension together.
  const LWImportKind kind = LWImportKindOfFile(in);
  if (kind != LWImportKind::Unknown) {
    pf::Ref<LWTavrenDocumentStorage> templ;
    if (templatePath && !(templ = openDocument(templatePath))) return 1;
    LWImportOptions options;
    options.kind = kind;
    options.templateDocument = templ.get();
    options.plainTextEncoding = encoding;
    options.stop = &stopSignal;
    // A signal to end the command first ends the office suite's conversion, which then leaves nothing behind; a
    // signal the command was started to ignore stays ignored.
    const int ending[] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction before[3] {};
    struct sigaction stop {};
    stop.sa_handler = stopRequested;
    sigemptyset(&stop.sa_mask);
    for (int i = 0; i < 3; ++i)
      if (sigaction(ending[i], nullptr, &before[i]) == 0 && before[i].sa_handler != SIG_IGN)
        sigaction(ending[i], &stop, nullptr);
    std::string message;
    document = LWImportDocumentFromFile(in, options, &message, &incomplete);
    for (int i = 0; i < 3; ++i) sigaction(ending[i], &before[i], nullptr);
    if (stopSignal) std::raise(stopSignal);
    if (!document) std::fprintf(stderr, "tavren-convert: %s: %s\n", in.c_str(), message.c_str());
    if (!incomplete.empty()) std::fprintf(stderr, "tavren-convert: %s: %s\n", in.c_str(), incomplete.c_str());
  } else {
    document = openDocument(in);
  }
  if (!document) return 1;

  LWEditableTextModel* model = document->textModel();
  DocumentVariables variables(document.get());
  pf::Ref<pf::Data> data;
  pf::Ref<pf::Error> error;
  switch (Form(form)) {
    case Form::Text: {
      auto exporter = pf::make<LWPlainTextExporter>(model->text(), model->autotitleSetup(),
                                                    LWAutotitleMap::kNoDisplayMode, nullptr,
                                                    notes ? model->noteStreamContainer() : nullptr, true, urls);
      data = exporter->producePlainText(&variables, nullptr, encoding, noMapping, true);
      break;
    }
    case Form::OPML: {
      auto exporter = pf::make<LWOPMLExporter>(pf::String::fromUTF8(out.stem().string()), model->text(),
                                               model->autotitleSetup(), LWAutotitleMap::kNoDisplayMode, nullptr,
                                               model->noteStreamContainer(), &variables, content, urls);
      data = exporter->produceOpml(nullptr);
      break;
    }
    case Form::RTF: {
      data = LWRTFExporter::produceDocumentRTF(*document, &variables);
      break;
    }
    case Form::Document: {
      if (!document->writeToPath(out, LWTavrenDocumentStorage::kZipPackageDocumentType, &error)) {
        std::fprintf(stderr, "tavren-convert: %s: cannot be written\n", out.c_str());
        return 1;
      }
      return incomplete.empty() ? 0 : 3;
    }
  }
  if (!data || !pf::writeFileAtomically(out, *data, &error)) {
    std::fprintf(stderr, "tavren-convert: %s: cannot be written\n", out.c_str());
    return 1;
  }
  return incomplete.empty() ? 0 : 3;
}
