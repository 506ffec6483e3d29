/*
 * Computes where the caret lands for arrow, word, paragraph and line-end moves, working on visual
 * positions rather than text order alone. A move looks up the line that holds the caret, turns its
 * characters or words into rectangles, picks a side of one of them, and goes on to a neighbouring
 * line when the current one is used up. Lines and character rectangles use line offsets, while the
 * model, the word rectangles and the results use model offsets, so edges must pass through toLine
 * and toModel at the right places. A table counts as a line of one character, and a move that
 * reaches it from a neighbouring line ends inside one of its cells. didStepOut reports that the
 * text had no further place in that direction; no goal position is stored between calls.
 */
#include "editors/text/LWArrowMovementsHelper.h"

#include <algorithm>

#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWTableRenderLine.h"
#include "layout/render/LWTextRenderLine.h"

namespace {

using Record = LWCharacterRectsArray::Record;

// Wraps an edge of this text as a location with no table cell in it.
LWTextLocationEdge plain(LWCharacterEdge edge) { return LWTextLocationEdgeMakeFromCharacterEdge(edge); }

// The word-break roles whose words the moves stop at and the word deletions take, as rows.
struct WordFormingRole {
  // The two flags are separate because ideographs, private characters and object replacements stop
  // a word move but are not taken by a word deletion.
  int32_t role;
  bool forMoves, forDeletion;
};
constexpr WordFormingRole kWordFormingRoles[] = {
    {LWUDBWordBreakDigit, true, true},           {LWUDBWordBreakHebrewLetter, true, true},
    {LWUDBWordBreakGreekLetter, true, true},     {LWUDBWordBreakCyrillicLetter, true, true},
    {LWUDBWordBreakArabicIndicDigit, true, true}, {LWUDBWordBreakLetter, true, true},
    {LWUDBWordBreakAmpersand, true, true},       {LWUDBWordBreakIdeograph, true, false},
    {LWUDBWordBreakPrivateCharacter, true, false}, {LWUDBWordBreakObjectReplacement, true, false},
};
}  // namespace

bool LWIsWordFormingCharacter(char16_t c, bool forDeletion) {
  const int32_t role = LWUDBGetCharacterWordBreakRole(c);
  for (const WordFormingRole& row : kWordFormingRoles)
    if (row.role == role) return forDeletion ? row.forDeletion : row.forMoves;
  // A role without a row forms no word for either purpose.
  return false;
}

namespace {

bool isWordFormingForMoves(char16_t c) { return LWIsWordFormingCharacter(c, false); }

// A rectangle from two edges at their x: the smaller x is the left side; at equal x (no width) the line's
// direction decides, the trailing edge on the left in a right-to-left line.
Record rectFromEdges(LWCharacterEdge leading, float leadingX, LWCharacterEdge trailing, float trailingX, bool rtl) {
  const bool leadingLeft = leadingX < trailingX || (leadingX == trailingX && !rtl);
  return leadingLeft ? Record{leading, leadingX, trailing, trailingX} : Record{trailing, trailingX, leading, leadingX};
}

}  // namespace

// --- Lines ---

uint32_t LWArrowMovementsHelper::Line::modelStart() const {
  // The sum is made in 64 bits and held at 0. With a container offset of 100, a line offset of 20
  // and a correction of 5, the line starts at 115 in the model.
  const uint64_t s = uint64_t(lineOffset) + containerOffset;
  return uint32_t(s >= offsetCorrection ? s - offsetCorrection : 0);
}

uint32_t LWArrowMovementsHelper::Line::modelLength() const {
  // The correction may be negative, so the sum is signed and a result below zero counts as an
  // empty line.
  const int64_t n = int64_t(length) + lengthCorrection;
  return uint32_t(std::max<int64_t>(n, 0));
}

uint32_t LWArrowMovementsHelper::Line::toLineOffset(uint32_t modelOffset) const {
  // The reverse of toModelOffset as long as neither is held at 0: model offset 115 with container
  // offset 100 and correction 5 gives 20 again.
  const int64_t l = int64_t(modelOffset) + offsetCorrection - containerOffset;
  return uint32_t(std::max<int64_t>(l, 0));
}

uint32_t LWArrowMovementsHelper::Line::toModelOffset(uint32_t offset) const {
  const int64_t m = int64_t(offset) + containerOffset - offsetCorrection;
  return uint32_t(std::max<int64_t>(m, 0));
}

uint32_t LWArrowMovementsHelper::textLength() const {
  // Without an owner or a model the length is 0, which the moves' end-of-text tests treat as
  // having reached the end.
  LWPlainStringModel* model = owner_ ? owner_->plainStringModel() : nullptr;
  return model ? model->length() : 0;
}

LWArrowMovementsHelper::Line LWArrowMovementsHelper::lineAtOffset(uint32_t offset) const {
  Line line;
  if (!owner_) return line;
  LWContainerLine found = owner_->getLineAtOffset(offset, line.containerOffset, line.offsetCorrection,
                                                  line.lengthCorrection);
  // Callers recognise a failed lookup by the null line member, so the other fields must not be
  // relied on then.
  if (!found) return line;
  line.line = found.line;
  line.lineOffset = found.lineOffset;
  line.length = found.line->logicalLength();
  // At most one of table and strike gets set. A text line without a strike still counts as found
  // but yields no rectangles, which is why callers test the count separately.
  if (auto* band = dynamic_cast<LWTableRenderLine*>(found.line)) {
    line.table = band;
    line.rtl = band->lineIsRTL();
  } else {
    line.strike = LWLineStrikeOfLine(found.line);
    if (line.strike) {
      // The strike is laid out before its direction is read here and before its edge positions are
      // read by the rectangle builders.
      line.strike->layout();
      line.rtl = line.strike->lineIsRTL();
    }
  }
  return line;
}

LWArrowMovementsHelper::Line LWArrowMovementsHelper::previousLine(const Line& line) const {
  const uint32_t start = line.modelStart();
  // The character just before the line's start belongs to the line above; the first line has none,
  // and an empty Line comes back.
  return start ? lineAtOffset(start - 1) : Line{};
}

// --- Geometry ---

pf::Ref<LWCharacterRectsArray> LWArrowMovementsHelper::getCharacterRectsForLine(const Line& line) const {
  std::vector<Record> records;
  if (line.strike) {
    const std::vector<LWLineStrike::CharacterEdgeX> x = line.strike->characterEdgePositions();
    // The smaller of the two counts is used, so a strike with fewer positions than the line has
    // characters is not read past its end.
    const uint32_t n = std::min<uint32_t>(line.length, uint32_t(x.size()));
    records.reserve(n);
    for (uint32_t i = 0; i < n; i++) {
      const uint32_t at = line.lineOffset + i;
      // The character at offset 7 has the leading edge {7, true} and the trailing edge {8, false}.
      // These are line offsets, so a caret edge must go through toLine before it is looked up
      // here.
      records.push_back(rectFromEdges({at, true}, x[i].leading, {at + 1, false}, x[i].trailing, line.rtl));
    }
  } else if (line.table) {
    // The band is one character as wide as its table.
    const float width = line.table->renderedTable()->size().width;
    const uint32_t at = line.lineOffset;
    records.push_back(line.rtl ? Record{{at + 1, false}, 0, {at, true}, width}
                               : Record{{at, true}, 0, {at + 1, false}, width});
  }
  return pf::make<LWCharacterRectsArray>(std::move(records));
}

pf::Ref<LWCharacterRectsArray> LWArrowMovementsHelper::getLineWordCharacterRectsAtOffset(uint32_t offset) const {
  std::vector<Record> records;
  LWPlainStringModel* model = owner_ ? owner_->plainStringModel() : nullptr;
  const Line line = lineAtOffset(offset);
  if (model && line.strike) {
    const std::vector<LWLineStrike::CharacterEdgeX> x = line.strike->characterEdgePositions();
    // Unlike the character rectangles, the words are gathered and recorded in model offsets;
    // characterX converts back only to find an x.
    const uint32_t start = line.modelStart(), end = std::min(line.modelEnd(), model->length());
    // The x of a character of the line (a model offset), when the line shows it.
    auto characterX = [&](uint32_t m) -> const LWLineStrike::CharacterEdgeX* {
      // Null covers both a model offset before the line and one past the positions the strike
      // gave, and the word is then left out.
      const uint32_t i = line.toLineOffset(m);
      return i >= line.lineOffset && i - line.lineOffset < x.size() ? &x[i - line.lineOffset] : nullptr;
    };
    for (uint32_t at = start; at < end;) {
      const pf::Range word = model->getWordRangeAtOffset(at);
      // An empty word range would give no progress, so the scan ends there.
      if (word.length == 0) break;
      const uint32_t wordEnd = word.location + word.length;
      // The first character decides for the whole range, so runs of spaces or punctuation get no
      // rectangle.
      if (isWordFormingForMoves(model->getCharacterAtIndex(word.location))) {
        // A word that crosses a line break is cut to this line: word 95 to 110 on a line from 100
        // to 140 counts as 100 to 110.
        const uint32_t a = std::max(word.location, start), b = std::min(wordEnd, end);
        const LWLineStrike::CharacterEdgeX* first = a < b ? characterX(a) : nullptr;
        const LWLineStrike::CharacterEdgeX* last = a < b ? characterX(b - 1) : nullptr;
        if (first && last) {
          // The side with the larger x is the right one: a right-to-left word has its end on the left.
          const LWCharacterEdge s{a, true}, e{b, false};
          records.push_back(last->trailing > first->leading ? Record{s, first->leading, e, last->trailing}
                                                             : Record{e, last->trailing, s, first->leading});
        }
      }
      // Moves on by at least one character even if the word found ends at or before the current
      // offset, so the loop ends.
      at = std::max(wordEnd, at + 1);
    }
  }
  return pf::make<LWCharacterRectsArray>(std::move(records));
}

LWTextLocationEdge LWArrowMovementsHelper::getTextLocationEdgeForMovement(int32_t direction, const Line& tableLine,
                                                                          float position, bool goingForward) const {
  // The line passed in must be a table line, since its table is used without a test.
  const LWRenderedTable& table = *tableLine.table->renderedTable();
  // The table's coordinates grow upwards: a move going forward enters at its top row, one going backward at its
  // bottom row; from the left at the leftmost column, from the right at the rightmost.
  const pf::Point origin = table.gridOrigin();
  const pf::Size pixels = table.grid() ? table.grid()->pixelSize() : table.size();
  const float y = goingForward ? origin.y + pixels.height : 0;
  // Only vertical moves use the position given; the horizontal callers pass 0, and the side
  // entered follows from the direction.
  const float x = direction == kUp || direction == kDown ? position
                  : direction == kRight                  ? 0
                                                         : origin.x + pixels.width;
  const LWTableHitTestResult hit = table.hitTestTable({x, y}, true);
  const uint64_t sum = uint64_t(tableLine.containerOffset) + tableLine.lineOffset;
  // The table's place in the text, in model offsets; the cell index and the offset in the cell are
  // added to it as a path.
  const uint32_t root = uint32_t(sum >= tableLine.offsetCorrection ? sum - tableLine.offsetCorrection : sum);
  uint32_t cellIndex = hit.cellIndex, inCell = 0;
  if (cellIndex >= table.cells().size()) {
    cellIndex = 0;  // a table without cells: its first cell's start
  } else if (!goingForward) {
    const uint32_t length = table.cells()[cellIndex]->logicalLength();
    // Going backward lands before the cell's last character: a cell of length 8 gives 7, an empty
    // one 0. Going forward keeps 0, the cell's start.
    inCell = length ? length - 1 : 0;
  }
  return LWTextLocationEdgeMake(LWTextLocationMakeTable(root, cellIndex, inCell), true);
}

// --- One character ---

LWTextLocationEdge LWArrowMovementsHelper::moveCharacterEdgeRight(LWCharacterEdge edge, bool& didStepOut) const {
  return moveOneCharacter(edge, true, didStepOut);
}

LWTextLocationEdge LWArrowMovementsHelper::moveCharacterEdgeLeft(LWCharacterEdge edge, bool& didStepOut) const {
  return moveOneCharacter(edge, false, didStepOut);
}

LWTextLocationEdge LWArrowMovementsHelper::moveOneCharacter(LWCharacterEdge edge, bool right, bool& didStepOut) const {
  didStepOut = false;
  const Line line = lineAtOffset(LWCharacterEdgeGetRealOffset(edge));
  if (!line.line) return plain(edge);
  const pf::Ref<LWCharacterRectsArray> rects = getCharacterRectsForLine(line);
  // The rectangles hold line offsets, so the caret is converted first and every result taken from
  // them is converted back with toModel.
  const LWCharacterEdge here = line.toLine(edge);
  const uint32_t k = rects->indexForEdge(here), n = rects->count();
  if (k == pf::NotFound) return plain(edge);
  // Counted in the move's direction: the j-th rectangle from the side the move goes away from, its far side the
  // one the move goes towards.
  auto at = [&](uint32_t j) -> const Record& { return rects->rectAtIndex(right ? j : n - 1 - j); };
  auto far = [&](const Record& r) { return right ? r.right : r.left; };
  auto near = [&](const Record& r) { return right ? r.left : r.right; };
  // Counting from the side the move leaves lets one set of tests serve both directions: with 5
  // rectangles, a left move from index 4 has j = 0.
  const uint32_t j = right ? k : n - 1 - k;
  const bool onFarSide = LWCharacterEdgesEqual(far(rects->rectAtIndex(k)), here);
  // A line read in the move's direction ends in the character that ends it: the caret never rests beyond it.
  const bool readsForward = right != line.rtl;
  // Three ways off the line: reading forward from just before its last character, reading forward
  // from within that character, or standing on the far side of the last rectangle in either
  // reading direction. The last case also keeps j + 1 below in range.
  const bool leaves = (readsForward && n > 1 && j == n - 2 && onFarSide) || (readsForward && j == n - 1) ||
                      (onFarSide && j == n - 1);
  // From a rectangle's near side the caret crosses that rectangle; from its far side it crosses
  // the next one.
  if (!leaves) return plain(line.toModel(onFarSide ? far(at(j + 1)) : far(at(j))));
  const int32_t direction = right ? kRight : kLeft;
  if (readsForward) {
    // On to the start of the next line.
    const uint32_t next = line.modelEnd();
    // The text's last character is not passed: in a text of length 50, a next line starting at 49
    // means the caret stops at 49 and steps out.
    if (uint64_t(next) + 1 >= textLength()) {
      didStepOut = true;
      return plain({next, true});
    }
    const Line below = lineAtOffset(next);
    if (below.table) return getTextLocationEdgeForMovement(direction, below, 0, true);
    const pf::Ref<LWCharacterRectsArray> r = getCharacterRectsForLine(below);
    if (!r->count()) return plain({next, true});
    // The next line is entered at the side the move comes from, so a right move starts at its left
    // end whatever that line's direction.
    return plain(below.toModel(near(r->rectAtIndex(right ? 0 : r->count() - 1))));
  }
  // Back to the end of the previous line.
  if (line.modelStart() == 0) {
    // At the start of the text the caret stays where it is, whereas the forward case above places
    // it at the end.
    didStepOut = true;
    return plain(edge);
  }
  const Line above = previousLine(line);
  if (above.table) return getTextLocationEdgeForMovement(direction, above, 0, false);
  const pf::Ref<LWCharacterRectsArray> r = getCharacterRectsForLine(above);
  if (!r->count()) return plain({line.modelStart(), true});
  // Takes the far side of the first rectangle met, not its near side. When both lines read alike,
  // that rectangle is the character ending the line above, and the caret lands before it.
  return plain(above.toModel(far(r->rectAtIndex(right ? 0 : r->count() - 1))));
}

// --- Lines up and down ---

LWTextLocationEdge LWArrowMovementsHelper::moveCharacterEdgeUp(LWCharacterEdge edge, bool& didStepOut) const {
  didStepOut = false;
  const Line line = lineAtOffset(LWCharacterEdgeGetRealOffset(edge));
  if (!line.line) return plain(edge);
  // The goal is the edge's own x; none is kept from one press to the next.
  const float x = getCharacterRectsForLine(line)->positionForEdge(line.toLine(edge));
  // On the first line an up move still goes to the start of the text, besides reporting the step
  // out.
  if (line.modelStart() == 0) {
    didStepOut = true;
    return plain({0, true});
  }
  const Line above = previousLine(line);
  if (!above.line) return plain({line.modelStart(), true});
  // Entered backward, at the bottom row, in the column under the caret's x.
  if (above.table) return getTextLocationEdgeForMovement(kUp, above, x, false);
  const LWCharacterEdge nearest = getCharacterRectsForLine(above)->edgeForPosition(x);
  // A line without rectangles has no nearest edge; the caret then goes to the start of the line it
  // came from.
  return nearest.fOffset == pf::NotFound ? plain({line.modelStart(), true}) : plain(above.toModel(nearest));
}

LWTextLocationEdge LWArrowMovementsHelper::moveCharacterEdgeDown(LWCharacterEdge edge, bool& didStepOut) const {
  didStepOut = false;
  const Line line = lineAtOffset(LWCharacterEdgeGetRealOffset(edge));
  if (!line.line) return plain(edge);
  const float x = getCharacterRectsForLine(line)->positionForEdge(line.toLine(edge));
  const uint32_t next = line.modelEnd();
  // The same end rule as in moveOneCharacter: the caret stops before the text's last character.
  if (uint64_t(next) + 1 >= textLength()) {
    didStepOut = true;
    return plain({next, true});
  }
  const Line below = lineAtOffset(next);
  if (!below.line) return plain({next, true});
  if (below.table) return getTextLocationEdgeForMovement(kDown, below, x, true);
  const LWCharacterEdge nearest = getCharacterRectsForLine(below)->edgeForPosition(x);
  return nearest.fOffset == pf::NotFound ? plain({next, true}) : plain(below.toModel(nearest));
}

LWTextLocationEdge LWArrowMovementsHelper::moveCharacterEdge(LWCharacterEdge edge, int32_t direction,
                                                             bool& didStepOut) const {
  switch (direction) {
    case kRight: return moveCharacterEdgeRight(edge, didStepOut);
    case kLeft: return moveCharacterEdgeLeft(edge, didStepOut);
    case kUp: return moveCharacterEdgeUp(edge, didStepOut);
    case kDown: return moveCharacterEdgeDown(edge, didStepOut);
    // An unknown direction leaves the caret alone and does not count as stepping out.
    default: didStepOut = false; return plain(edge);
  }
}

// --- Words ---

LWTextLocationEdge LWArrowMovementsHelper::continueWordMove(const Line& line, bool right, bool up, bool& didStepOut,
                                                            bool& restart, LWCharacterEdge& restartEdge) const {
  // With restart left false the returned location is final, as at the text's ends or in a table.
  // With restart true, restartEdge is where the caller must search for a word again.
  restart = false;
  const int32_t direction = right ? kRight : kLeft;
  if (up) {
    if (line.modelStart() == 0) {
      didStepOut = true;
      return plain({0, true});
    }
    const Line above = previousLine(line);
    if (!above.line) return plain({line.modelStart(), true});
    if (above.table) return getTextLocationEdgeForMovement(direction, above, 0, false);
    const pf::Ref<LWCharacterRectsArray> r = getCharacterRectsForLine(above);
    if (!r->count()) return plain({line.modelStart(), true});
    restart = true;
    // A right move resumes at the line's left end and a left move at its right end, even when the
    // line lies above, so that the whole line is searched.
    restartEdge = above.toModel(right ? r->rectAtIndex(0).left : r->rectAtIndex(r->count() - 1).right);
    return plain(restartEdge);
  }
  const uint32_t next = line.modelEnd();
  if (uint64_t(next) + 1 >= textLength()) {
    didStepOut = true;
    return plain({next, true});
  }
  const Line below = lineAtOffset(next);
  if (!below.line) return plain({next, true});
  if (below.table) return getTextLocationEdgeForMovement(direction, below, 0, true);
  const pf::Ref<LWCharacterRectsArray> r = getCharacterRectsForLine(below);
  if (!r->count()) return plain({next, true});
  restart = true;
  restartEdge = below.toModel(right ? r->rectAtIndex(0).left : r->rectAtIndex(r->count() - 1).right);
  return plain(restartEdge);
}

LWTextLocationEdge LWArrowMovementsHelper::moveCharacterEdgeOneWordRight(LWCharacterEdge edge, bool directionHintOn,
                                                                         bool goUp, bool& didStepOut) const {
  return moveOneWord(edge, true, directionHintOn, goUp, didStepOut);
}

LWTextLocationEdge LWArrowMovementsHelper::moveCharacterEdgeOneWordLeft(LWCharacterEdge edge, bool directionHintOn,
                                                                        bool goUp, bool& didStepOut) const {
  return moveOneWord(edge, false, directionHintOn, goUp, didStepOut);
}

LWTextLocationEdge LWArrowMovementsHelper::moveOneWord(LWCharacterEdge edge, bool right, bool directionHintOn,
                                                       bool goUp, bool& didStepOut) const {
  didStepOut = false;
  // A move that finds no word on its line goes on from the near end of another line, in one vertical direction
  // once it has left its first line, so it ends at the text's edge at the latest.
  uint32_t lastStart = pf::NotFound;
  for (;;) {
    const Line line = lineAtOffset(LWCharacterEdgeGetRealOffset(edge));
    // Landing on the line just searched means no progress, so the move stops there instead of
    // looping.
    if (!line.line || line.modelStart() == lastStart) return plain(edge);
    lastStart = line.modelStart();
    const pf::Ref<LWCharacterRectsArray> words = getLineWordCharacterRectsAtOffset(LWCharacterEdgeGetRealOffset(edge));
    LWCharacterEdge result{pf::NotFound, false};
    // The word rectangles are in model offsets, so the edge is looked up as it is; the character
    // rectangles below need toLine.
    const uint32_t k = words->indexForEdge(edge);
    if (k == pf::NotFound) {
      // Between words: the next word's far side beyond the edge's x.
      const float x = getCharacterRectsForLine(line)->positionForEdge(line.toLine(edge));
      // Comparing by x also handles a caret in spaces or punctuation, which have no word rectangle
      // of their own.
      result = right ? words->rightEdgeForPosition(x) : words->leftEdgeForPosition(x);
    } else {
      const LWCharacterRectsArray::Record& w = words->rectAtIndex(k);
      // From a word's near side to its far side, from its far side to the next word's far side.
      if (LWCharacterEdgesEqual(right ? w.left : w.right, edge))
        result = right ? w.right : w.left;
      else if (right && k + 1 < words->count())
        result = words->rectAtIndex(k + 1).right;
      else if (!right && k > 0)
        result = words->rectAtIndex(k - 1).left;
    }
    // A word edge is already a model offset and needs no conversion.
    if (result.fOffset != pf::NotFound) return plain(result);
    // Right goes up in a right-to-left line, left in a left-to-right one.
    const bool up = directionHintOn ? goUp : line.rtl == right;
    bool restart = false;
    LWCharacterEdge from;
    LWTextLocationEdge out = continueWordMove(line, right, up, didStepOut, restart, from);
    if (!restart) return out;
    edge = from;
    // The vertical direction is fixed from here on. Otherwise a right move going down from a
    // left-to-right line into a wordless right-to-left one would turn back up and return to where
    // it started.
    directionHintOn = true;
    goUp = up;
  }
}

// --- Paragraphs and line ends ---

LWCharacterEdge LWArrowMovementsHelper::moveCharacterEdgeOneParagraphDown(LWCharacterEdge edge,
                                                                          bool& didStepOut) const {
  didStepOut = false;
  LWPlainStringModel* model = owner_ ? owner_->plainStringModel() : nullptr;
  const uint32_t length = model ? model->length() : 0;
  uint32_t at = LWCharacterEdgeGetRealOffset(edge);
  // This also returns when there is no model, since the length is then 0, so the model can be used
  // below without a test.
  if (uint64_t(at) + 1 >= length) {
    didStepOut = true;
    return edge;
  }
  // A caret already before a paragraph's break is moved past it, so that a repeated call reaches
  // the next paragraph's end instead of staying put.
  if (LWUDBCharacterIsParagraphBreak(model->getCharacterAtIndex(at))) at++;
  pf::Range paragraph = model->getParagraphRangeAtOffset(at);
  const uint32_t end = paragraph.location + paragraph.length;
  // The last paragraph's range leaves out the end of the text, which then ends it.
  if (end + 1 == length && !(paragraph.length && LWUDBCharacterIsParagraphBreak(model->getCharacterAtIndex(end - 1))))
    paragraph.length++;
  // The caret goes before the paragraph's last character, normally its break: a range at 10 of
  // length 8 gives 17. An empty range gives its own start.
  return paragraph.length ? LWCharacterEdge{paragraph.location + paragraph.length - 1, true}
                          : LWCharacterEdge{paragraph.location, true};
}

LWCharacterEdge LWArrowMovementsHelper::moveCharacterEdgeOneParagraphUp(LWCharacterEdge edge, bool& didStepOut) const {
  didStepOut = false;
  LWPlainStringModel* model = owner_ ? owner_->plainStringModel() : nullptr;
  if (edge.fOffset == 0 || !model) {
    didStepOut = true;
    return edge;
  }
  // The character before the caret: at a paragraph's start the break of the paragraph before it.
  const uint32_t before = edge.fOffset - 1;
  const bool afterBreak = before < model->length() && LWUDBCharacterIsParagraphBreak(model->getCharacterAtIndex(before));
  // From inside a paragraph this is its own start; from its start, the start of the one before.
  // With a break at 9, a caret at 10 goes to the start of the paragraph that ends there.
  return {model->getParagraphRangeAtOffset(afterBreak ? before : LWCharacterEdgeGetRealOffset(edge)).location, true};
}

LWCharacterEdge LWArrowMovementsHelper::moveCharacterEdgeToLineEdgeRight(LWCharacterEdge edge) const {
  return moveToLineEdge(edge, true);
}

LWCharacterEdge LWArrowMovementsHelper::moveCharacterEdgeToLineEdgeLeft(LWCharacterEdge edge) const {
  return moveToLineEdge(edge, false);
}

LWCharacterEdge LWArrowMovementsHelper::moveToLineEdge(LWCharacterEdge edge, bool right) const {
  const Line line = lineAtOffset(LWCharacterEdgeGetRealOffset(edge));
  const pf::Ref<LWCharacterRectsArray> rects = getCharacterRectsForLine(line);
  // No line, or a line without rectangles, leaves the edge unchanged.
  if (!rects->count()) return edge;
  // Right and left are visual: in a right-to-left line the right end is where the text begins.
  return line.toModel(right ? rects->rectAtIndex(rects->count() - 1).right : rects->rectAtIndex(0).left);
}
