/*
 * Reads and writes a column as its bare rectangle, through two helpers that the page model shares.
 */
#include "model/oldformat/LWColumnModel.h"

#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/SequentialUnarchiver.h"

// The type string describes four consecutive floats, so the buffer must hold exactly four, in the
// order x, y, width, height that the encoder also uses.
pf::Rect LWDecodeSequentialRect(pf::SequentialUnarchiver& coder) {
  float r[4] = {0, 0, 0, 0};
  coder.decodeValueOfObjCType(kLWSequentialRectType, r);
  return pf::Rect(r[0], r[1], r[2], r[3]);
}

void LWEncodeSequentialRect(pf::SequentialArchiver& coder, pf::Rect rect) {
  const float r[4] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
  coder.encodeValueOfObjCType(kLWSequentialRectType, r);
}

pf::Ref<pf::Object> LWColumnModel::initWithCoder(pf::SequentialUnarchiver& coder, int32_t) {
  return pf::make<LWColumnModel>(LWDecodeSequentialRect(coder));
}

void LWColumnModel::encodeWithCoder(pf::SequentialArchiver& coder) const { LWEncodeSequentialRect(coder, columnRect_); }
