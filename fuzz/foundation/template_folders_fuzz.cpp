// The template folders from outside: the input, split at NUL bytes, is first the factory templates' "info.xml",
// then entries made in the user's "Templates" folder. An entry's first byte picks what it is (a file, a folder, a
// link to the folder above, a link to a folder outside holding a template), the text up to its first newline is its
// path below "Templates" (names the file system takes; ".." and absolute paths are not made), the rest a file's
// bytes. Every entry's text is also looked up as a stored template name.
//
// Whatever the input: the readers finish within their budgets, every template found and every file a name
// resolves to lies inside its folder, and a description read is UTF-8.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/resources/LWTemplateFolders.h"
#include "platform/foundation/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaximumTemplates = 16;
constexpr int kMaximumDepth = 3;

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "template_folders_fuzz: %s\n", what);
  std::abort();
}

const fs::path& root() {
  static const fs::path made = [] {
    char name[] = "/tmp/template-folders-fuzz-XXXXXX";
    check(mkdtemp(name) != nullptr, "no temporary folder");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(root(), ec);
    });
    return fs::weakly_canonical(fs::path(name));
  }();
  return made;
}

bool inside(const fs::path& folder, const fs::path& path) {
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(path, ec);
  if (ec) return false;
  auto b = folder.begin(), t = target.begin();
  for (; b != folder.end(); ++b, ++t)
    if (t == target.end() || *b != *t) return false;
  return true;
}

// The entry's path below folder when every name in it is one the harness makes (no "..", ".", empty or absolute).
fs::path entryPath(const fs::path& folder, const std::string& text) {
  if (text.empty() || text.size() > 200 || text.front() == '/') return {};
  fs::path path = folder;
  int depth = 0;
  for (const fs::path& part : fs::path(text)) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos || ++depth > 6)
      return {};
    path /= part;
  }
  return path;
}

void make(const fs::path& templates, const fs::path& outside, const std::string& entry) {
  if (entry.empty()) return;
  const std::string rest = entry.substr(1);
  const size_t newline = rest.find('\n');
  const fs::path path = entryPath(templates, rest.substr(0, newline));
  if (path.empty()) return;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  switch (uint8_t(entry[0]) % 4) {
    case 0: {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      if (newline != std::string::npos) out << rest.substr(newline + 1);
      break;
    }
    case 1:
      fs::create_directories(path, ec);
      break;
    case 2:
      fs::create_directory_symlink("..", path, ec);
      break;
    default:
      fs::create_directory_symlink(outside, path, ec);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::LogCapture quiet;
  const fs::path templates = root() / "Templates", factory = root() / "factory", outside = root() / "outside";
  std::error_code ec;
  for (const fs::path& f : {templates, factory, outside}) {
    fs::remove_all(f, ec);
    fs::create_directories(f);
  }
  std::ofstream(outside / "Escaped.ttem") << "outside";
  std::ofstream(factory / "Known.tavtem") << "factory";

  std::vector<std::string> chunks(1);
  for (size_t i = 0; i < size && chunks.size() <= 64; i++) {
    if (data[i] == 0)
      chunks.emplace_back();
    else
      chunks.back().push_back(char(data[i]));
  }

  // The factory templates and the files their names give.
  pf::String failure;
  const auto folders = LWFactoryTemplateFoldersWithData(pf::Data::withBytes(chunks[0].data(), chunks[0].size()),
                                                        &failure);
  if (folders) {
    for (const LWFactoryTemplateFolder& folder : *folders) {
      check(!folder.identifier.isNull() && !folder.name.isNull(), "a folder without an identifier or a name");
      for (const LWFactoryTemplate& t : folder.templates) {
        check(!t.identifier.isNull(), "a template without an identifier");
        if (t.fileName.isNull()) continue;
        const fs::path path = LWTemplatePathInside(factory, t.fileName.utf8());
        check(path.empty() || inside(factory, path), "a factory template's file lies outside its folder");
      }
    }
  }

  // The user's folders.
  for (size_t i = 1; i < chunks.size(); i++) make(templates, outside, chunks[i]);
  size_t found = 0;
  for (const LWUserTemplateFolder& folder : LWScanUserTemplateFolders(templates, kMaximumTemplates, kMaximumDepth)) {
    check(!folder.relativePaths.empty(), "a category folder listed without a template");
    for (const std::string& relative : folder.relativePaths) {
      found++;
      check(relative.find(':') == std::string::npos, "a listed template's name holds a colon");
      const fs::path path = LWUserTemplatePath(templates, relative);
      check(!path.empty() && inside(templates, path), "a listed template does not resolve inside the folder");
      const pf::String description = LWTemplatePackageDescription(path);
      check(description.isNull() || pf::String::fromUTF8(description.utf8()).utf8() == description.utf8(),
            "a description that is not UTF-8");
    }
  }
  check(found <= kMaximumTemplates, "more templates listed than the budget");

  // Stored names: each entry's text resolves inside its folder or to nothing.
  for (size_t i = 1; i < chunks.size(); i++) {
    const std::string name = chunks[i].substr(chunks[i].empty() ? 0 : 1, chunks[i].find('\n') - 1);
    const fs::path user = LWUserTemplatePath(templates, name);
    check(user.empty() || inside(templates, user), "a stored name resolves outside the templates folder");
    const fs::path shipped = LWTemplatePathInside(factory, name);
    check(shipped.empty() || inside(factory, shipped), "a stored name resolves outside the factory folder");
  }
  return 0;
}
