#pragma once
// The pass that puts pictures taken from PDF files into a written PDF: each picture's first page, copied with
// libqpdf with everything it uses, becomes the content of the form that stands for the picture. It is its own
// translation unit with a plain interface (standard types only), so that the PDF library's headers are compiled on
// their own: they do not build as C++20 with every compiler the project uses.

#include <cstdint>
#include <string>
#include <vector>

namespace pf::pdfpictures {

struct Picture {
  uint32_t form = 0;   // the object of the form (its box [0 0 width height]) that stands for the picture
  std::string bytes;   // the picture's PDF file
  double width = 0, height = 0;
};

// The file with each picture's form drawing the picture's first page over its box (a picture whose file cannot be
// read stays empty); answers an empty string, or what went wrong.
std::string addPictures(const std::string& pdf, const std::vector<Picture>& pictures, std::string& output);

}  // namespace pf::pdfpictures
