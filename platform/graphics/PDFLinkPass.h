#pragma once
// The pass that adds named destinations and link annotations to a PDF that Cairo wrote. It is its own translation
// unit with a plain interface (standard types only), so that the PDF library's headers are compiled on their own:
// they do not build as C++20 with every compiler the project uses.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace pf::pdflinks {

struct PageSize {
  double width = 0, height = 0;
};

// Coordinates in page space: points from the page's top-left corner, y downward.
struct Destination {
  std::string name;  // the name's bytes
  size_t page = 0;
  double x = 0, y = 0;
};

struct Link {
  size_t page = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::string destination;  // name bytes, or empty for a URL link
  std::string url;
};

// An entry of the document outline: its title (UTF-8), its depth (0 the top) and the point it shows.
struct OutlineItem {
  int level = 0;
  std::string title;
  size_t page = 0;
  double x = 0, y = 0;
};

// Joins the parts (PDF files) into one whose page i is page order[i].second of part order[i].first (each page
// copied with what it uses), adds the destinations (a name tree under /Names /Dests, sorted by their bytes) and the
// links to its pages, and writes the result to output. The first part gives the document its catalogue and
// information. The outline entries become the document's outline (each under the last entry of a lower level
// before it), shown open. Answers an empty string, or what went wrong.
std::string addDestinationsAndLinks(const std::vector<std::string>& parts,
                                    const std::vector<std::pair<size_t, size_t>>& order,
                                    const std::vector<PageSize>& pages,
                                    const std::vector<Destination>& destinations, const std::vector<Link>& links,
                                    std::string& output, const std::vector<OutlineItem>& outline = {});

}  // namespace pf::pdflinks
