#pragma once
// What the import reads of a Word, ODT or HTML file itself before the office suite converts it, and what it does
// with the suite's RTF after.
//
// Before: a zipped file's directory is checked against the import's budget (entries, what the entries declare they
// expand to, markup and everything), so that a small file that expands to gigabytes is refused before anything
// is expanded; the paragraphs and table rows the file holds are counted; and the bookmarks of a Word or ODT file
// are given to the suite as marker text in a copy of the file (the suite's RTF writer spends time on every
// bookmark for every paragraph, so that a few thousand bookmarks make a conversion of minutes; as text they cost
// nothing). After: the marker text becomes the RTF's bookmarks again, and the paragraphs and rows of the RTF are
// counted, so that a conversion that lost part of the file says so.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class LWOfficeSourceKind { Word, ODT, FlatODT, HTML, Other };

struct LWOfficeCounts {
  uint64_t paragraphs = 0;
  uint64_t rows = 0;
};

struct LWOfficeInput {
  LWOfficeSourceKind kind = LWOfficeSourceKind::Other;
  // What the suite converts: the source itself, or the copy with marker text written into the folder.
  std::filesystem::path file;
  // The letters every marker starts with, unique to one conversion; a marker is they, the bookmark's index in
  // decimal and "z". Empty when no bookmark stands as text.
  std::string marker;
  std::vector<std::string> bookmarks;
  // What the source holds; a count is compared only where it was made.
  LWOfficeCounts declared;
  bool paragraphsCounted = false;
  bool rowsCounted = false;
};

// The kind of a file the suite converts, by the import's type identifier.
LWOfficeSourceKind LWOfficeSourceKindOfType(const std::string& type, const std::filesystem::path& path);

// Prepares source for the suite: checks its budget, counts it, writes the copy with marker text into folder when
// it has bookmarks to carry. False with a message (for the person who asked) when the file is refused.
bool LWPrepareOfficeInput(const std::filesystem::path& source, LWOfficeSourceKind kind,
                          const std::filesystem::path& folder, LWOfficeInput* input, std::string* message);

// The suite's RTF with every marker the first time it stands turned into a bookmark group (later ones are left
// out); the paragraphs and rows the RTF holds are counted into found.
std::string LWRestoreOfficeBookmarks(std::string_view rtf, const LWOfficeInput& input, LWOfficeCounts* found);

// What the RTF holds less of than the source, in a sentence ("The conversion holds 1,601 of the 20,000 table rows
// of the file: the rest is missing."); empty when nothing is missing.
std::string LWOfficeShortfall(const LWOfficeInput& input, const LWOfficeCounts& found);
