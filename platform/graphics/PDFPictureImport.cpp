/*
 * Fills placeholder forms in a finished PDF with the first pages of other PDF files, using
 * libqpdf. For each picture, addPictures opens its file, turns the first page into a form, copies
 * that into the document and rewrites the placeholder's content to draw it scaled to the wanted
 * size. placedBox supplies the area to scale from. A failure inside one picture is caught there
 * and the loop goes on, whereas a failure in reading or writing the main document ends the call
 * with its message.
 */
#include "platform/graphics/PDFPictureImport.h"

// Only the shared-pointer interfaces of libqpdf are used.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <sstream>

namespace pf::pdfpictures {

namespace {

// The box a form covers once its matrix has placed it: [x0 y0 x1 y1].
bool placedBox(QPDFObjectHandle form, double box[4]) {
  QPDFObjectHandle bbox = form.getDict().getKey("/BBox");
  if (!bbox.isArray() || bbox.getArrayNItems() != 4) return false;
  double b[4];
  for (int i = 0; i < 4; ++i) {
    QPDFObjectHandle item = bbox.getArrayItem(i);
    if (!item.isNumber()) return false;
    b[i] = item.getNumericValue();
  }
  // Starts as the identity, which is what a form without a usable matrix gets.
  double m[6] = {1, 0, 0, 1, 0, 0};
  QPDFObjectHandle matrix = form.getDict().getKey("/Matrix");
  if (matrix.isArray() && matrix.getArrayNItems() == 6)
    for (int i = 0; i < 6; ++i)
      if (matrix.getArrayItem(i).isNumber()) m[i] = matrix.getArrayItem(i).getNumericValue();
  // An inside-out box, so that the first corner replaces all four values.
  box[0] = box[1] = HUGE_VAL;
  box[2] = box[3] = -HUGE_VAL;
  // All four corners are placed, since a rotation can make any of them the outermost. With the
  // matrix [0 1 -1 0 0 0] the box [0 0 200 100] becomes [-100 0 0 200].
  for (double x : {b[0], b[2]})
    for (double y : {b[1], b[3]}) {
      const double px = m[0] * x + m[2] * y + m[4], py = m[1] * x + m[3] * y + m[5];
      box[0] = std::min(box[0], px), box[1] = std::min(box[1], py);
      box[2] = std::max(box[2], px), box[3] = std::max(box[3], py);
    }
  // The caller divides by the width and height, so an empty box is refused. An infinite or NaN
  // edge makes the sum non-finite and is refused too.
  return box[2] > box[0] && box[3] > box[1] && std::isfinite(box[0] + box[1] + box[2] + box[3]);
}

}  // namespace

std::string addPictures(const std::string& pdf, const std::vector<Picture>& pictures, std::string& output) {
  try {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("document", pdf.data(), pdf.size());
    // The pictures' files are read until the whole is written: their streams are copied from them then.
    std::vector<std::unique_ptr<QPDF>> sources;
    for (const Picture& picture : pictures) {
      auto& source = sources.emplace_back(std::make_unique<QPDF>());
      source->setSuppressWarnings(true);
      try {
        source->processMemoryFile("picture", picture.bytes.data(), picture.bytes.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*source).getAllPages();
        if (pages.empty()) continue;
        QPDFObjectHandle form = pages.front().getFormXObjectForPage();
        double box[4] = {0, 0, 0, 0};
        if (!placedBox(form, box)) continue;
        QPDFObjectHandle copied = document.copyForeignObject(form);
        // The placeholder is looked up by its object number with generation 0.
        QPDFObjectHandle holder = document.getObjectByID(int(picture.form), 0);
        if (!holder.isStream()) continue;
        // The page's placed box over the holder's.
        const double sx = picture.width / (box[2] - box[0]), sy = picture.height / (box[3] - box[1]);
        std::ostringstream content;
        // Fixed notation keeps exponents, which PDF numbers do not have, out of the content.
        content << std::fixed;
        content.precision(6);
        // Scales and then moves the box's lower corner to the origin. A placed box [10 20 210 120]
        // for a picture of 100 by 50 gives the scales 0.5 and 0.5 and the offsets -5 and -10, so
        // (210, 120) lands on (100, 50).
        content << "q " << sx << " 0 0 " << sy << " " << -box[0] * sx << " " << -box[1] * sy << " cm /Picture Do Q";
        // The null filter and parameters mark the new data as uncompressed.
        holder.replaceStreamData(content.str(), QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        QPDFObjectHandle objects = QPDFObjectHandle::newDictionary();
        objects.replaceKey("/Picture", copied);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", objects);
        // The name /Picture in the content is looked up here, so the two must agree.
        holder.getDict().replaceKey("/Resources", resources);
      } catch (const std::exception&) {
        // A picture that cannot be read stays empty.
      }
    }
    QPDFWriter writer(document);
    writer.setOutputMemory();
    // The written streams are already compressed: copy them as they are.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    // Assigned after the writing has succeeded; on an error output keeps what it held.
    output.assign(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    return {};
  } catch (const std::exception& e) {
    return e.what();
  }
}

}  // namespace pf::pdfpictures
