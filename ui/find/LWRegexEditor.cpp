/*
 * Implements a one-line editor widget for a search or replacement pattern held as a tree of
 * elements, together with the character formatting that goes with it. Pattern edits build a new
 * tree and hand it to edit(), which saves an undo snapshot and has rebuild() derive the flat
 * string that carets, selections and drawing work on; offsets in that string are turned back into
 * tree positions before a change. Formatting lives in a separate dictionary but shares the undo
 * history. Palettes and style managers treat the field as their front client once it has taken the
 * focus, until it is hidden or destroyed. Display boxes are computed on demand, and boxesValid_
 * must be cleared whenever the string, direction, size or font changes.
 */
#include "ui/find/LWRegexEditor.h"

#include "find/regex/LWRegexPixelFont.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/bidi/LWReorderElements.h"

#include "layout/fonts/LWFontManager.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWMenuUtilities.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "editing/LWDocumentStyleEnvironment.h"
#include "editing/LWEditGlobalDelegate.h"
#include "find/actions/LWFindActionManager.h"
#include "find/regex/LWRegexEditing.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexPosition.h"
#include "find/regex/LWRegexRepresentation.h"
#include "find/regex/LWRegexXML.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "foundation/xml/LWXMLUnarchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWEnum.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/ui/LWMimeDataPasteboard.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/find/LWRegexElementEditor.h"

namespace {

constexpr qreal kMargin = 4;
constexpr qreal kBadgePadding = 3;
// Steps kept in history_, pattern edits and formatting changes counted together; remember() drops
// the oldest beyond this.
constexpr size_t kUndoLimit = 100;

// The sign each element badge shows, by glyph type.
struct BadgeRow {
  int32_t type;
  const char* sign;
};
const BadgeRow BadgeRows[] = {
    {LWRegexInlineGlyph::kOr, "or"},
    {LWRegexInlineGlyph::kGroupStart, "("},
    {LWRegexInlineGlyph::kGroupEnd, ")"},
    {LWRegexInlineGlyph::kNamedGroupStart, "\u2039"},
    {LWRegexInlineGlyph::kNamedGroupEnd, "\u203A"},
    {LWRegexInlineGlyph::kAnyCharacter, "\u2022"},
    {LWRegexInlineGlyph::kDigit, "0-9"},
    {LWRegexInlineGlyph::kWhitespace, "\u2423"},
    {LWRegexInlineGlyph::kLetter, "Aa"},
    {LWRegexInlineGlyph::kAlphanumeric, "A1"},
    {LWRegexInlineGlyph::kRangeStart, "["},
    {LWRegexInlineGlyph::kRangeEnd, "]"},
    {LWRegexInlineGlyph::kSetStart, "{"},
    {LWRegexInlineGlyph::kSetEnd, "}"},
    {LWRegexInlineGlyph::kWordBoundary, "|w"},
    {LWRegexInlineGlyph::kNegatedWordBoundary, "|w"},
    {LWRegexInlineGlyph::kParagraphBoundary, "\u00B6"},
    {LWRegexInlineGlyph::kNegatedParagraphBoundary, "\u00B6"},
    {LWRegexInlineGlyph::kTextStart, "\u21E4"},
    {LWRegexInlineGlyph::kTextEnd, "\u21E5"},
    {LWRegexInlineGlyph::kBackreference, "\\"},
    {LWRegexInlineGlyph::kFoundExpression, "found"},
    {LWRegexInlineGlyph::kRangeSeparator, "\u2013"},
    {LWRegexInlineGlyph::kSetSeparator, ","},
    {LWRegexInlineGlyph::kSpecialCharacter, "U+"},
    {LWRegexInlineGlyph::kAnything, "\u2026"},
    {LWRegexInlineGlyph::kCitation, "cite"},
    {LWRegexInlineGlyph::kHyperlink, "link"},
    {LWRegexInlineGlyph::kAutotitle, "title"},
    {LWRegexInlineGlyph::kBookmark, "mark"},
    {LWRegexInlineGlyph::kReference, "ref"},
};

// A type without a row shows "?", so a new glyph type still gets a visible badge before it has a
// sign here.
const char* signOf(int32_t type) {
  for (const BadgeRow& row : BadgeRows)
    if (row.type == type) return row.sign;
  return "?";
}

// A max of 0 stands for no upper limit. So 0 and 0 give "*", 2 and 0 give "{2,}", and 2 and 5 give
// "{2,5}". A count of exactly one returns before the trailing "?" for non-greedy matching is
// considered, so it shows nothing in either mode.
QString repetition(uint32_t min, uint32_t max, bool greedy) {
  QString r;
  if (min == 1 && max == 1) return r;
  if (min == 0 && max == 0) r = "*";
  else if (min == 1 && max == 0) r = "+";
  else if (min == 0 && max == 1) r = "?";
  else r = QString("{%1,%2}").arg(min).arg(max ? QString::number(max) : QString());
  if (!greedy) r += "?";
  return r;
}

// What an element's badge shows in the field's font: its sign (a special character with its code).
QString signLabel(const LWRegexInlineGlyph& glyph) {
  // The code is padded to at least four hexadecimal digits: 0x9 reads "U+0009" and 0x2003 reads
  // "U+2003".
  QString label = QString::fromUtf8(signOf(glyph.type()));
  if (glyph.type() == LWRegexInlineGlyph::kSpecialCharacter)
    label += QString::number(glyph.indexExtra(), 16).toUpper().rightJustified(4, '0');
  return label;
}

// The marks after the sign, drawn with the pixel font: the group's or the backreference's number, the repeat badge,
// the greedy mark, and the negation mark in red.
struct PixelMark {
  std::string text;
  QColor colour;
};
constexpr qreal kMarkGap = 2;
// The order of the marks is their reading order on screen. Unlike the text form made by
// repetition(), which marks the non-greedy case with "?", these marks show "g" for the greedy one.
// Layout and painting both call this with the same glyph and direction, so the width reserved and
// the marks drawn agree.
std::vector<PixelMark> pixelMarks(const LWRegexInlineGlyph& glyph, bool rightToLeft) {
  const QColor ink(0x1B, 0x2E, 0x66);
  std::vector<PixelMark> marks;
  if (glyph.type() == LWRegexInlineGlyph::kGroupStart && glyph.capturingIndex() > 0)
    marks.push_back({std::to_string(glyph.capturingIndex()), ink});
  if (glyph.type() == LWRegexInlineGlyph::kBackreference) marks.push_back({std::to_string(glyph.indexExtra()), ink});
  std::string badge = LWRegexPixelFont::repeatBadge(glyph.minRepeats(), glyph.maxRepeats(), rightToLeft);
  if (!badge.empty()) marks.push_back({std::move(badge), ink});
  if (glyph.greedy()) marks.push_back({"g", ink});
  if (glyph.negated() || glyph.type() == LWRegexInlineGlyph::kNegatedWordBoundary ||
      glyph.type() == LWRegexInlineGlyph::kNegatedParagraphBoundary)
    marks.push_back({"!", QColor(204, 0, 0)});
  return marks;
}
// Counts one gap before each mark and none after the last, matching how drawPixelMarks() advances.
// Marks 5 and 3 wide take 2 + 5 + 2 + 3 = 12.
qreal marksWidth(const std::vector<PixelMark>& marks) {
  qreal width = 0;
  for (const PixelMark& mark : marks) width += kMarkGap + LWRegexPixelFont::widthOfString(mark.text);
  return width;
}

// The picture an element glyph draws, read once from the application's images (a missing one is remembered as
// missing: the badge then shows the element's sign).
const QImage& glyphPicture(const LWRegexInlineGlyph& glyph, bool rightToLeft) {
  // The cache is shared by all fields and is never emptied. The returned reference points into it,
  // and a later call may insert and move the entries, so use the picture before asking for another
  // one.
  static QHash<QString, QImage> pictures;
  const QString name = QString::fromLatin1(LWRegexGlyphPictureName(glyph, rightToLeft));
  auto it = pictures.find(name);
  if (it == pictures.end()) {
    const std::filesystem::path path = pf::resourcesDirectory() / "images" / (name.toStdString() + ".png");
    it = pictures.insert(name, QImage(QString::fromStdString(path.string())));
  }
  return *it;
}

// The marks set one after the other from x on the reading side (leftwards right to left), their top row at top.
void drawPixelMarks(QPainter& painter, const std::vector<PixelMark>& marks, qreal x, qreal top, bool rightToLeft) {
  painter.save();
  // Each cell is exactly one unit square; smoothing would smear cells over their neighbours.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const PixelMark& mark : marks) {
    const int w = LWRegexPixelFont::widthOfString(mark.text);
    // The cells are laid out from a mark's left edge in both directions. Right to left, x
    // therefore jumps over the gap and the whole mark before drawing; left to right it skips the
    // gap here and the mark's width after drawing. With x at 50 and a mark 5 wide, the mark starts
    // at 43 or at 52.
    x += rightToLeft ? -(kMarkGap + w) : kMarkGap;
    for (const LWPixelFontCell& cell : LWRegexPixelFont::cellsOfString(mark.text)) {
      QColor colour = mark.colour;
      colour.setAlphaF(cell.alpha);
      painter.fillRect(QRectF(x + cell.x, top + cell.row, 1, 1), colour);
    }
    if (!rightToLeft) x += w;
  }
  painter.restore();
}

// Used both to measure signs in layoutBoxes() and to draw them in paintEvent(); the two must use
// the same font or signs no longer fit their badges.
QFont badgeFont(const QFont& base) {
  QFont font = base;
  font.setPointSizeF(base.pointSizeF() * 0.8);
  font.setBold(true);
  return font;
}

}  // namespace

// Puts the whole state of an element into one string: the not sign, the element's sign, its
// number, then its repetition. A negated group start with number 2 that repeats greedily from one
// time without limit gives "¬(2+". The negated boundary types get the not sign from their type,
// even when negated() is false.
QString LWRegexEditor::badgeLabel(const LWRegexInlineGlyph& glyph) {
  QString label;
  const bool negatable = glyph.type() == LWRegexInlineGlyph::kNegatedWordBoundary ||
                         glyph.type() == LWRegexInlineGlyph::kNegatedParagraphBoundary;
  if (glyph.negated() || negatable) label += QChar(0x00AC);
  label += signLabel(glyph);
  if (glyph.type() == LWRegexInlineGlyph::kBackreference) label += QString::number(glyph.indexExtra());
  if (glyph.type() == LWRegexInlineGlyph::kGroupStart && glyph.capturingIndex() > 0)
    label += QString::number(glyph.capturingIndex());
  label += repetition(glyph.minRepeats(), glyph.maxRepeats(), glyph.greedy());
  return label;
}

LWRegexEditor::LWRegexEditor(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Without this attribute Qt sends no input method events, and inputMethodEvent() would never
  // receive composed text.
  setAttribute(Qt::WA_InputMethodEnabled);
  setCursor(Qt::IBeamCursor);
  setAcceptDrops(true);
  // This creates characterAttributes_, which the other methods use without a null check, so it
  // must come before anything that reads the formatting. The non-undoable form is needed because
  // there is no earlier state to remember.
  clearAllAttributes(false);
  setRegex(nullptr);
  installAccessibility();
  // Connected after the first setRegex(), so the signals sent while the field is being built don't
  // reach the accessibility code.
  connect(this, &LWRegexEditor::selectionChanged, this, &LWRegexEditor::notifyAccessibility);
  connect(this, &LWRegexEditor::regexChanged, this, &LWRegexEditor::notifyAccessibility);
}

// The managers were given this object's address as their front client, so it must be withdrawn
// before the object goes.
LWRegexEditor::~LWRegexEditor() { resignAllManagers(); }

// --- The palettes and style managers --------------------------------------------------------------------------------

void LWRegexEditor::registerWithManagers() {
  LWMarkingsPalette::sharedPalette().registerFrontClient(this);
  LWCharacterPalette::sharedPalette().registerFrontClient(this);
  LWCharacterStyleUI* styles = LWCurrentCharacterStyleUI();
  // The application's style manager can differ from the one registered with earlier. The old one
  // is resigned from first, so that it doesn't keep this field as its client after
  // registeredStyleUIBorrowed_ has been overwritten.
  if (registeredStyleUIBorrowed_ && registeredStyleUIBorrowed_ != styles)
    registeredStyleUIBorrowed_->resignFrontClient(static_cast<LWCharacterStyleUIClient*>(this));
  registeredStyleUIBorrowed_ = styles;
  if (styles) styles->registerFrontClient(static_cast<LWCharacterStyleUIClient*>(this));
  // Asks for the style set manager only if it exists already; registering a field doesn't bring it
  // into being.
  if (LWStyleSetManager* sets = LWStyleSetManager::sharedManagerIfMade())
    sets->registerFrontClient(static_cast<LWStyleSetManagerClient*>(this));
}

void LWRegexEditor::resignAllManagers() {
  LWMarkingsPalette::sharedPalette().resignFrontClient(this);
  LWCharacterPalette::sharedPalette().resignFrontClient(this);
  // Resigns from the manager remembered at registration, not from the current one, which may be
  // another by now.
  if (registeredStyleUIBorrowed_)
    registeredStyleUIBorrowed_->resignFrontClient(static_cast<LWCharacterStyleUIClient*>(this));
  // Also stops adjustAllManagers() and setTheStyleSet() from notifying a manager the field no
  // longer belongs to. The next focus or context menu registers again.
  registeredStyleUIBorrowed_ = nullptr;
  if (LWStyleSetManager* sets = LWStyleSetManager::sharedManagerIfMade())
    sets->resignFrontClient(static_cast<LWStyleSetManagerClient*>(this));
}

// Runs after the formatting has changed, so that the panels read the new values back from the
// field. It may run while the field isn't registered: the style manager is then skipped, while the
// palettes and the style set manager are told which client is meant.
void LWRegexEditor::adjustAllManagers() {
  LWMarkingsPalette::sharedPalette().adjustForClient(this);
  LWCharacterPalette::sharedPalette().adjustForClient(this);
  if (LWStyleSetManager* sets = LWStyleSetManager::sharedManagerIfMade())
    sets->adjustForClient(static_cast<LWStyleSetManagerClient*>(this));
  if (registeredStyleUIBorrowed_)
    registeredStyleUIBorrowed_->selectedStylesChanged(static_cast<LWCharacterStyleUIClient*>(this));
}

// A chosen style counts as private when the field's style set doesn't contain it, which includes
// the case of having no style set at all. The result is an empty array, never null, when there is
// nothing to report.
pf::Ref<pf::Array> LWRegexEditor::getPrivateCharacterStyles() {
  auto* style = dynamic_cast<LWStyle*>(characterAttributes_->objectForKey(kCharacterStyleKey));
  if (style && !(styleSet_ && styleSet_->containsStyle(style)))
    return pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::Ref<pf::Object>(style)});
  return pf::make<pf::Array>();
}

// Each array describes a selection with one uniform value, because the formatting belongs to the
// whole field and not to parts of its text. The shared null object stands for "no requirement".
// Both out parameters may be null, and the overridden list is always empty.
pf::Ref<pf::Array> LWRegexEditor::getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden,
                                                             pf::Ref<pf::Array>* variations) {
  auto valueOf = [this](const pf::String& key) {
    pf::Object* value = characterAttributes_->objectForKey(key);
    return value ? pf::Ref<pf::Object>(value) : pf::Ref<pf::Object>(pf::Null::shared());
  };
  if (overridden) *overridden = pf::make<pf::Array>();
  if (variations) *variations = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{valueOf(kCharacterStyleVariationKey)});
  return pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{valueOf(kCharacterStyleKey)});
}

pf::String LWRegexEditor::nullCharacterStyleName() { return fromQString(localized("<any character style>")); }

// Goes through setCharacterAttribute(), so choosing a style is an undo step and, for a real style,
// resets the other overrides. The second argument has no effect here.
void LWRegexEditor::setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool) {
  setCharacterAttribute(style, kCharacterStyleKey);
}

void LWRegexEditor::setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>& variation) {
  setCharacterAttribute(variation, kCharacterStyleVariationKey);
}

// A null pointer means that any language will do; it is stored as the null object so that the key
// stays present.
void LWRegexEditor::setCurrentTextLanguage(LWTextLanguage* language) {
  setCharacterAttribute(language ? pf::Ref<pf::Object>(language) : pf::Ref<pf::Object>(pf::Null::shared()),
                        kTextLanguageKey);
}

LWTextLanguage* LWRegexEditor::currentTextLanugage() {
  return dynamic_cast<LWTextLanguage*>(characterAttributes_->objectForKey(kTextLanguageKey));
}

// Replaces the whole pattern without adding an undo step, unlike edit(). A null argument gives an
// empty root group, so regex_ is never null afterwards. The caret goes to the end, and the signals
// come last, when tree, string and caret agree.
void LWRegexEditor::setRegex(pf::Ref<LWRegexGroup> regex) {
  regex_ = regex ? std::move(regex) : LWRegexGroup::groupWithElements({}, "", false, true, false, 1, 1, true);
  rebuild();
  anchor_ = caret_ = representation_->length();
  update();
  emit regexChanged();
  emit selectionChanged();
}

pf::String LWRegexEditor::plainTextRepresentation() const { return regex_->plainTextRepresentation(true); }

// Must follow every assignment to regex_, since the flat string isn't updated by itself. It leaves
// anchor_ and caret_ alone, and these may now lie beyond the end of the new string, so callers set
// them right afterwards.
void LWRegexEditor::rebuild() {
  int32_t counter = 0;
  representation_ = LWRegexTavrenStringRepresentation(*regex_, true, &counter);
  boxesValid_ = false;
}

// The anchor stays where selecting began and may lie after the caret. Anchor 5 and caret 2 give
// location 2 and length 3.
pf::Range LWRegexEditor::selectedRange() const {
  const uint32_t from = std::min(anchor_, caret_);
  return pf::Range{from, std::max(anchor_, caret_) - from};
}

// Clamps both ends to the string: with a length of 10, the range at 8 of length 5 becomes 8 to 10.
// The caret ends up at the range's end, so a following Shift+arrow moves that side.
void LWRegexEditor::setSelectedRange(pf::Range range) {
  const uint32_t length = representation_->length();
  anchor_ = std::min(range.location, length);
  caret_ = std::min(length, anchor_ + range.length);
  update();
  emit selectionChanged();
}

void LWRegexEditor::selectAll() { setSelectedRange(pf::Range{0, representation_->length()}); }

// Direction affects only display and key handling; the tree, the string and the offsets stay as
// they are.
void LWRegexEditor::setRightToLeft(bool rtl) {
  rightToLeft_ = rtl;
  boxesValid_ = false;
  update();
}

// The raw selection can cut through an element that takes several characters of the string.
// Operations on the tree use this range, snapped to whole elements.
pf::Range LWRegexEditor::quantizedSelection() const {
  return LWRegexQuantizeStringRepresentationRange(*regex_, selectedRange());
}

// The tree is kept by reference, which is right only while edits put a new tree into regex_ and
// don't alter the old one in place. The attributes must be copied, because replaceAttributes()
// empties and refills the same dictionary. Call this before the change.
void LWRegexEditor::remember() {
  history_.push_back({regex_, pf::Ref<pf::Dictionary>(characterAttributes_->mutableCopy())});
  if (history_.size() > kUndoLimit) history_.erase(history_.begin());
}

// The way in for edits of the pattern that can be undone. A null tree, the result of an operation
// that couldn't be done, leaves field and history untouched. The old tree has to be remembered
// before regex_ is overwritten, and the caret is clamped only after rebuild() knows the new
// length.
void LWRegexEditor::edit(pf::Ref<LWRegexGroup> regex, uint32_t caret) {
  if (!regex) return;
  remember();
  regex_ = std::move(regex);
  rebuild();
  anchor_ = caret_ = std::min(caret, representation_->length());
  update();
  emit regexChanged();
  emit selectionChanged();
}

void LWRegexEditor::undo() {
  if (history_.empty()) {
    QApplication::beep();
    return;
  }
  Snapshot last = history_.back();
  history_.pop_back();
  // Compares identity, not content: a formatting step saved the very tree still in use, so undoing
  // it leaves pattern and caret alone. A step that did change the tree puts the caret at the end,
  // since snapshots hold no caret.
  const bool treeChanged = last.regex != regex_;
  // Uses replaceAttributes() and not setCharacterAttributes(), which would record the undo itself
  // as a new step.
  if (!last.attributes->isEqualToDictionary(*characterAttributes_)) replaceAttributes(*last.attributes);
  if (!treeChanged) return;
  regex_ = last.regex;
  rebuild();
  anchor_ = caret_ = representation_->length();
  update();
  emit regexChanged();
  emit selectionChanged();
}

// --- Formatting ------------------------------------------------------------------------------------------------------

namespace {

// A missing entry and the shared null object mean the same, so callers needn't care whether a
// dictionary lists all keys.
bool isNullObject(const pf::Object* value) { return !value || value == pf::Null::shared(); }

// Font entries are opened with this font, which has neither family nor face, where other entries
// get the null object. isOpen() accepts both forms.
pf::Ref<pf::Object> nullFont() {
  return LWCharacterFont::characterFontWithFamily(pf::String(), pf::String());
}

bool isFontKey(const pf::String& key) { return key == kCharacterMainFontKey || key == kCharacterSecondaryFontKey; }

// A value with no requirement: the null object, or a font without family and face.
bool isOpen(const pf::Object* value) {
  if (isNullObject(value)) return true;
  auto* font = dynamic_cast<const LWCharacterFont*>(value);
  return font && font->isNullFont();
}

QString text(const pf::String& s) { return toQString(s); }

// The words a value is shown with in the summary.
QString describe(const pf::Object* value) {
  if (auto* e = dynamic_cast<const LWEnum*>(value)) return text(e->stringDescription());
  if (auto* language = dynamic_cast<const LWTextLanguage*>(value)) return text(language->name());
  if (auto* style = dynamic_cast<const LWStyle*>(value)) return text(style->styleName());
  if (auto* number = dynamic_cast<const pf::Number*>(value)) return QString::number(number->doubleValue());
  return value ? text(value->description()) : QString();
}

// The placeholders are filled in by text replacement after translation, so a translated string
// must keep them exactly as written. An absolute weight of 1.5 reads " Weight: 1.50 pt", one equal
// to 0.05f reads as hairline, and a relative 5 reads "5.00%". The leading space lets the caller
// join parts with a bare comma.
QString weightText(const pf::Object* value) {
  auto* weight = dynamic_cast<const LWAbsorelativeFloat*>(value);
  if (!weight) return " " + localized("Weight: %@").replace("%@", describe(value));
  if (weight->isAbsolute() && weight->value() == 0.05f) return localized(" Weight: Hairline");
  if (weight->isAbsolute()) return localized(" Weight: %.2f pt").replace("%.2f", QString::number(weight->value(), 'f', 2));
  return localized(" Weight: %.2f%%").replace("%.2f%%", QString::number(weight->value(), 'f', 2) + "%");
}

// " Family: …", " Face: …" or ": family face" of a font, empty for a null font.
QString fontText(const LWCharacterFont* font) {
  if (!font || font->isNullFont()) return QString();
  if (!font->family().isNull() && !font->face().isNull())
    return QString(": %1 %2").arg(text(font->family()), text(font->face()));
  if (!font->family().isNull()) return localized(" Family: %@").replace("%@", text(font->family()));
  return localized(" Face: %@").replace("%@", text(font->face()));
}

}  // namespace

// The presence of a key says nothing, since clearing stores an open value under every key; the
// values have to be looked at.
bool LWRegexEditor::hasFormatting() const {
  for (const auto& [key, value] : *characterAttributes_)
    if (!isOpen(value.get())) return true;
  return false;
}

// Leaves out the character style but keeps the style variation, which counts as an override here.
// Open values are dropped, so an empty dictionary means that nothing is required beyond a possible
// style.
pf::Ref<pf::Dictionary> LWRegexEditor::activeCharacterOverrides() const {
  auto overrides = pf::make<pf::MutableDictionary>();
  for (const auto& [key, value] : *characterAttributes_)
    if (key != kCharacterStyleKey && !isOpen(value.get())) overrides->setObject(value, key);
  return overrides;
}

// Changes the dictionary in place and records no undo step. The argument must not be
// characterAttributes_ itself, which is emptied before the new entries are read; callers pass a
// copy or a snapshot. The palettes are adjusted last, when the new values can be read.
void LWRegexEditor::replaceAttributes(const pf::Dictionary& attributes) {
  characterAttributes_->removeAllObjects();
  characterAttributes_->addEntriesFromDictionary(attributes);
  setToolTip(attributesSummery());
  emit attributesChanged(hasFormatting());
  adjustAllManagers();
}

pf::Ref<pf::Array> LWRegexEditor::selectedMarkings() {
  // No requirement is the first entry's "any or no marker"; "any marker" is none of the palette's rows.
  pf::Object* marker = characterAttributes_->objectForKey(kMarkerKey);
  pf::Ref<pf::Object> shown = isNullObject(marker) ? pf::Ref<pf::Object>(pf::Null::shared()) : pf::Ref<pf::Object>(marker);
  return pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{shown});
}

void LWRegexEditor::applyMarker(LWMarkerType* markerType) {
  setCharacterAttribute(markerType ? pf::Ref<pf::Object>(markerType) : pf::Ref<pf::Object>(pf::Null::shared()),
                        kMarkerKey);
}

// --- The field as a client of the character palette -------------------------------------------------------------------

pf::Ref<LWAppliedCharacterAttributes> LWRegexEditor::getCurrentCharacterAttributes() {
  return LWAppliedCharacterAttributes::appliedAttributesWithAttributes(characterAttributes_.get(), true);
}

void LWRegexEditor::setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) {
  setCharacterAttribute(value, key);
}

namespace {

// A font of the formatting given another family (the null string: no family), its face kept as far as the family has
// it.
pf::Ref<LWCharacterFont> convertOldFontToFamily(LWCharacterFont* font, const pf::String& family) {
  // A null font and a font without a face both give a null face here, which the cases below carry
  // through as "any face".
  const pf::String face = font ? font->face() : pf::String();
  // Without a family, a face name that belongs to one family would mean little, so it is turned
  // into its generic name.
  if (family.isNull())
    return LWCharacterFont::characterFontWithFamily(
        pf::String(), face.isNull() ? pf::String() : LWCharacterFont::faceNameToGenericFaceName(face));
  // With an old family and a face, the font manager's code can carry the face over from one family
  // to the other.
  if (font && !font->family().isNull() && !face.isNull()) return LWCharacterFont::convertCharacterFontToFamily(font, family);
  // With no old family, the face is taken as a generic name and looked up among the faces of the
  // new family. No face at all gives a font that requires the family only.
  return LWCharacterFont::characterFontWithFamily(
      family, face.isNull() ? pf::String() : LWFontManager::fontManager().convertGenericFaceName(face, family));
}

}  // namespace

// Only the main font's entry is rewritten, as one undo step; when the conversion yields no font,
// the formatting stays as it was.
void LWRegexEditor::setMainFontFamily(const pf::String& family) {
  auto* font = dynamic_cast<LWCharacterFont*>(characterAttributes_->objectForKey(kCharacterMainFontKey));
  if (pf::Ref<LWCharacterFont> converted = convertOldFontToFamily(font, family)) setCharacterAttribute(converted, kCharacterMainFontKey);
}

void LWRegexEditor::setSecondaryFontFamily(const pf::String& family) {
  auto* font = dynamic_cast<LWCharacterFont*>(characterAttributes_->objectForKey(kCharacterSecondaryFontKey));
  if (pf::Ref<LWCharacterFont> converted = convertOldFontToFamily(font, family))
    setCharacterAttribute(converted, kCharacterSecondaryFontKey);
}

// Each call is one undo step, so a change of several entries must be gathered into one dictionary
// first, as pasteCharacterAttributes() does.
void LWRegexEditor::setCharacterAttributes(const pf::Dictionary& attributes) {
  remember();
  replaceAttributes(attributes);
}

namespace {

// The formatting with one entry set (null: no requirement). Choosing a style or a variation: every other override
// goes, the other of the two stays.
pf::Ref<pf::MutableDictionary> withAttribute(const pf::Dictionary& attributes, pf::Ref<pf::Object> value,
                                             const pf::String& key) {
  if (!value) value = pf::Ref<pf::Object>(pf::Null::shared());
  pf::Ref<pf::MutableDictionary> next = attributes.mutableCopy();
  // Setting a style or variation back to "no requirement" doesn't enter here, so it leaves the
  // other overrides in place. Choosing a style when size, marker and variation are set opens size
  // and marker and keeps the variation.
  if ((key == kCharacterStyleKey || key == kCharacterStyleVariationKey) && !isNullObject(value.get())) {
    // Walks the original while writing to the copy, so the iteration isn't disturbed by its own
    // changes.
    for (const auto& [k, v] : attributes) {
      if (k == kCharacterStyleKey || k == kCharacterStyleVariationKey || isNullObject(v.get())) continue;
      next->setObject(isFontKey(k) ? nullFont() : pf::Ref<pf::Object>(pf::Null::shared()), k);
    }
  }
  // Set after the loop; the copy already holds the other entries in their final form.
  next->setObject(std::move(value), key);
  return next;
}

}  // namespace

void LWRegexEditor::setCharacterAttribute(pf::Ref<pf::Object> value, const pf::String& key) {
  setCharacterAttributes(*withAttribute(*characterAttributes_, std::move(value), key));
}

// Gives every known key an open value. The undoable form takes the usual path with snapshot,
// signal and palettes. The other form swaps in a new dictionary, updates the tooltip and tells
// nobody, which suits the constructor, where there is no old dictionary to empty.
void LWRegexEditor::clearAllAttributes(bool undoable) {
  auto cleared = pf::make<pf::MutableDictionary>();
  for (const pf::String& key : allCharacterAttributeKeys())
    cleared->setObject(isFontKey(key) ? nullFont() : pf::Ref<pf::Object>(pf::Null::shared()), key);
  if (undoable) return setCharacterAttributes(*cleared);
  characterAttributes_ = cleared;
  setToolTip(attributesSummery());
}

// The check keeps a click on an already clear field from adding an undo step that changes nothing.
void LWRegexEditor::clearFormatting() {
  if (hasFormatting()) clearAllAttributes(true);
}

void LWRegexEditor::setTheStyleSet(pf::Ref<LWStyleSet> styleSet) {
  if (styleSet == styleSet_) return;
  // Stored before the managers are told, because they may ask for the private styles, and that
  // answer depends on the set. The formatting itself isn't touched.
  styleSet_ = std::move(styleSet);
  if (LWStyleSetManager* sets = LWStyleSetManager::sharedManagerIfMade())
    sets->adjustForClient(static_cast<LWStyleSetManagerClient*>(this));
  if (registeredStyleUIBorrowed_)
    registeredStyleUIBorrowed_->privateStylesChanged(static_cast<LWCharacterStyleUIClient*>(this));
}

QString LWRegexEditor::attributesSummery() const {
  if (!hasFormatting()) return localized("no formatting");
  // Returns null for open values as well as missing ones, so the code below can test a plain
  // pointer to decide whether an entry is worth a line.
  auto get = [this](const pf::String& key) -> pf::Object* {
    pf::Object* value = characterAttributes_->objectForKey(key);
    return isOpen(value) ? nullptr : value;
  };
  QStringList lines;
  pf::Object* style = get(kCharacterStyleKey);
  pf::Object* variation = get(kCharacterStyleVariationKey);
  // QString::replace() changes every occurrence, so the quoted placeholder must be filled first;
  // the one left over is the variation's. Style Title with variation Strong gives: Character
  // Style: "Title", Variation: Strong.
  if (style && variation)
    lines << localized("Character Style: \"%@\", Variation: %@").replace("\"%@\"", "\"" + describe(style) + "\"")
                 .replace("%@", describe(variation));
  else if (style)
    lines << localized("Character Style: \"%@\"").replace("%@", describe(style));
  else if (variation)
    lines << localized("Character Style Variation: \"%@\"").replace("%@", describe(variation));
  if (pf::Object* language = get(kTextLanguageKey)) lines << localized("Language: \"%@\"").replace("%@", describe(language));
  if (pf::Object* marker = get(kMarkerKey)) lines << localized("Marker: \"%@\"").replace("%@", describe(marker));

  auto* mainFont = dynamic_cast<LWCharacterFont*>(get(kCharacterMainFontKey));
  pf::Object* size = get(kCharacterMainSizeKey);
  // The comma belongs between font and size and is left out when only the size is set. Family F,
  // face Bold and size 12 give "Main Font: F Bold, Size: 12.000"; size alone gives "Main Font
  // Size: 12.000".
  if (mainFont || size) {
    QString line = localized("Main Font") + fontText(mainFont);
    if (size)
      line += QString(mainFont ? "," : "") + localized(" Size: %.3f").replace("%.3f", QString::number(
                                                                               pf::cast<pf::Number>(size)
                                                                                   ? pf::cast<pf::Number>(size)->doubleValue()
                                                                                   : 0.0,
                                                                               'f', 3));
    lines << line;
  }
  auto* secondFont = dynamic_cast<LWCharacterFont*>(get(kCharacterSecondaryFontKey));
  pf::Object* script = get(kCharacterSecondaryFontScriptKey);
  pf::Object* scale = get(kCharacterSecondaryFontScaleKey);
  if (secondFont || script || scale) {
    QString line = localized("Secondary Font") + fontText(secondFont);
    // Tracks whether something already stands on the line, so that size and script get a comma
    // only after an earlier part.
    bool before = secondFont != nullptr;
    if (auto* number = dynamic_cast<pf::Number*>(scale)) {
      line += QString(before ? "," : "") + localized(" Size: %.1f %%").replace("%.1f %%", QString::number(number->doubleValue(), 'f', 1) + " %");
      before = true;
    }
    if (script) line += QString(before ? "," : "") + localized(" Script: %@").replace("%@", describe(script));
    lines << line;
  }
  if (pf::Object* direction = get(kCharacterDirectionKey))
    lines << localized("Character Direction: %@").replace("%@", describe(direction));
  // Fill and background: a type and a colour.
  auto pair = [&](const pf::String& typeKey, const pf::String& colourKey, const char* both, const char* typeOnly,
                  const char* colourOnly) {
    pf::Object* type = get(typeKey);
    pf::Object* colour = get(colourKey);
    // With both values present, the first placeholder is picked out by the comma that follows it;
    // a plain replacement would put the type in both places.
    if (type && colour)
      lines << localized(both).replace("%@, ", describe(type) + ", ").replace("%@", describe(colour));
    else if (type)
      lines << localized(typeOnly).replace("%@", describe(type));
    else if (colour)
      lines << localized(colourOnly).replace("%@", describe(colour));
  };
  pair(kCharacterFillTypeKey, kCharacterColorKey, "Fill type: %@, Colour: %@", "Fill type: %@", "Fill colour: %@");
  // Stroke and line: their parts, each after the first following a comma.
  auto parts = [&](const char* title, std::initializer_list<std::pair<const pf::String*, const char*>> rows,
                   const pf::String& weightKey) {
    // The parts begin with a space, so joining them with a bare comma reads well: "Stroke Type: T,
    // Weight: 1.00 pt". If no part is set, the title isn't shown either.
    QStringList shown;
    for (const auto& [key, format] : rows)
      if (pf::Object* value = get(*key)) shown << localized(format).replace("%@", describe(value));
    if (pf::Object* weight = get(weightKey)) shown << weightText(weight);
    // The title is added only here, after at least one part is known to exist.
    if (!shown.isEmpty()) lines << localized(title) + shown.join(",");
  };
  parts("Stroke", {{&kCharacterStrokeTypeKey, " Type: %@"}, {&kCharacterStrokeColorKey, " Colour: %@"}},
        kCharacterStrokeWeightKey);
  parts("Line",
        {{&kCharacterLineTypeKey, " Type: %@"}, {&kCharacterLineStrokeTypeKey, " Stroke: %@"},
         {&kCharacterLineStrokeColorKey, " Colour: %@"}},
        kCharacterLineStrokeWeightKey);
  pair(kCharacterBackgroundTypeKey, kCharacterBackgroundColorKey, "Background type: %@, Colour: %@",
       "Background type: %@", "Background colour: %@");
  if (pf::Object* position = get(kCharacterSupersubKey))
    lines << localized("Position: %@").replace("%@", describe(position));
  if (auto* shift = dynamic_cast<pf::Number*>(get(kCharacterBaselineShiftKey)))
    lines << localized("Baseline Shift: %.0f pt").replace("%.0f", QString::number(shift->doubleValue(), 'f', 0));
  if (pf::Object* caseType = get(kCharacterCaseTypeKey)) lines << localized("Case: %@").replace("%@", describe(caseType));
  return lines.join("\n");
}

// Merges the pasted attributes into the current ones instead of replacing them: keys absent from
// the data keep their value. Null data is ignored quietly, while data that doesn't unarchive to a
// dictionary beeps.
void LWRegexEditor::pasteCharacterAttributes(const pf::Data* data) {
  if (!data) return;
  // The style set's environment is handed to the unarchiver for reading styles; it is null when
  // the field has no style set.
  pf::Ref<LWDocumentStyleEnvironment> environment =
      styleSet_ ? LWDocumentStyleEnvironment::styleEnvironmentWithStyleSet(styleSet_) : nullptr;
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapperData<LWTavrenXMLUnarchiver>(
      *data,
      LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                         character_xmlToInternalMapping()),
      environment.get());
  auto* pasted = dynamic_cast<pf::Dictionary*>(root.get());
  if (!pasted) return QApplication::beep();
  const std::vector<pf::String> unsupported = allCharacterOverridesUnsupportedByRegex();
  // The style and variation come first (choosing them clears the rest), the overrides after them; the whole paste
  // is one step.
  pf::Ref<pf::MutableDictionary> next = characterAttributes_->mutableCopy();
  for (const pf::String& key : allCharacterAttributeKeys()) {
    // Attributes a pattern can't ask for are passed over one by one, so the rest of the paste
    // still takes effect.
    if (std::find(unsupported.begin(), unsupported.end(), key) != unsupported.end()) continue;
    if (pf::Object* value = pasted->objectForKey(key)) next = withAttribute(*next, pf::Ref<pf::Object>(value), key);
  }
  // Pasting what the field already has adds no undo step.
  if (!next->isEqualToDictionary(*characterAttributes_)) setCharacterAttributes(*next);
}

// Builds a new menu at each call, with the field as its parent and item states taken from this
// moment. The caller has to dispose of it; otherwise it lives as long as the field.
QMenu* LWRegexEditor::makeContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName("regexEditorMenu");
  QAction* cutItem = menu->addAction(localized("Cut"), this, [this] { cut(); });
  QAction* copyItem = menu->addAction(localized("Copy"), this, [this] { copy(); });
  menu->addAction(localized("Paste"), this, [this] { paste(); });
  // Cut and copy need a selection; paste stays enabled, whatever the pasteboard holds.
  cutItem->setEnabled(hasSelection());
  copyItem->setEnabled(hasSelection());
  menu->addSeparator();
  // The character style manager and the markings palette fill their submenus for their front client, the field.
  registerWithManagers();
  QMenu* styles = menu->addMenu(localized("Character Style"));
  styles->setObjectName("characterStyleMenu");
  // The delegate is optional, and its character style UI may not be a menu builder. In either case
  // the submenu stays empty and is disabled below.
  if (LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet())
    if (auto* builder =
            dynamic_cast<LWContextualMenuBuilder*>(delegate->attributesUI(LWEditGlobalDelegate::UI::characterStyle)))
      builder->buildMenuForFrontClient(styles);
  // Without the application's style manager there is no style to offer.
  styles->setEnabled(!styles->isEmpty());
  QMenu* markers = menu->addMenu(localized("Marker"));
  markers->setObjectName("markerMenu");
  LWMarkingsPalette::sharedPalette().buildMarkerMenuInMenu(*markers);
  QAction* clearItem = menu->addAction(localized("Clear Formatting"), this, [this] { clearFormatting(); });
  clearItem->setObjectName("clearFormatting");
  clearItem->setEnabled(hasFormatting());
  return menu;
}

void LWRegexEditor::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = makeContextMenu();
  // popup() returns while the menu is still open, so the menu must delete itself on closing.
  // Without this, each right click would leave one more child on the field.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// Takes offsets in the flat string and snaps them itself, so callers may pass a raw selection or a
// single character. The path names the group that holds the elements, and positions the run of
// elements inside it. An empty range, or one with no path, does nothing. The caret lands where the
// snapped range began.
void LWRegexEditor::deleteRange(pf::Range range) {
  range = LWRegexQuantizeStringRepresentationRange(*regex_, range);
  if (range.length == 0) return;
  pf::Range positions{};
  pf::Ref<LWRegexPosition> path = LWRegexPositionRangeForStringRepresentationRange(*regex_, range, &positions);
  if (!path) return;
  edit(LWRegexByDeleting(*regex_, *path, positions), range.location);
}

void LWRegexEditor::insertElementAtSelection(pf::Ref<LWRegex> element) {
  if (element) insertElementsAtSelection({std::move(element)}, false);
}

// Typed and pasted text enters as a literal element, so characters such as "*" or "(" are searched
// for and have no operator meaning.
void LWRegexEditor::insertText(const pf::String& text) {
  if (text.isEmpty()) return;
  insertElementAtSelection(LWRegexLiteral::literalWithString(text));
}

// With caret 4 and no selection this asks for the range at 3 of length 1, and deleteRange() snaps
// it to a whole element if that character is part of one. At the start of the field it beeps.
void LWRegexEditor::deleteBackward() {
  if (hasSelection()) return deleteRange(selectedRange());
  if (caret_ == 0) return QApplication::beep();
  deleteRange(pf::Range{caret_ - 1, 1});
}

void LWRegexEditor::deleteForward() {
  if (hasSelection()) return deleteRange(selectedRange());
  if (caret_ >= representation_->length()) return QApplication::beep();
  deleteRange(pf::Range{caret_, 1});
}

// Group and ungroup work on the selection snapped to whole elements of one group; an empty selection beeps.
void LWRegexEditor::editSelection(pf::Ref<LWRegexGroup> (*operation)(const LWRegexGroup&, const LWRegexPosition&,
                                                                      pf::Range)) {
  const pf::Range selection = quantizedSelection();
  pf::Range positions{};
  pf::Ref<LWRegexPosition> path =
      selection.length ? LWRegexPositionRangeForStringRepresentationRange(*regex_, selection, &positions) : nullptr;
  // The path is also null for an empty selection, so both cases beep here. Should the operation
  // itself return null, edit() ignores it.
  if (!path) return QApplication::beep();
  edit(operation(*regex_, *path, positions), selection.location);
}

void LWRegexEditor::groupSelection() { editSelection(LWRegexByGrouping); }

void LWRegexEditor::ungroupSelection() { editSelection(LWRegexByUngrouping); }

// Returns the selected elements as a new group and leaves the field as it is. The result is null
// when nothing is selected or no path fits, and groupOffset is then not written, so callers give
// it a value first.
pf::Ref<LWRegexGroup> LWRegexEditor::extractSelectedRegex(int32_t* groupOffset) const {
  const pf::Range selection = quantizedSelection();
  pf::Range positions{};
  pf::Ref<LWRegexPosition> path =
      selection.length ? LWRegexPositionRangeForStringRepresentationRange(*regex_, selection, &positions) : nullptr;
  if (!path) return nullptr;
  if (groupOffset)
    *groupOffset = int32_t(
        LWRegexCountGroupIndexUpToPosition(*regex_, *path->regexPositionByAddingPosition(positions.location)));
  return LWRegexByExtracting(*regex_, *path, positions);
}

void LWRegexEditor::insertElementsAtSelection(const std::vector<pf::Ref<LWRegex>>& elements, bool select) {
  if (elements.empty()) return;
  // Deletion and insertion are both done on this local tree, and only the final result goes to
  // edit(). Replacing a selection is thus a single undo step, and an early return leaves the field
  // unchanged.
  pf::Ref<LWRegexGroup> root = regex_;
  uint32_t at = caret_;
  const pf::Range selection = quantizedSelection();
  if (selection.length) {
    pf::Range positions{};
    if (pf::Ref<LWRegexPosition> path = LWRegexPositionRangeForStringRepresentationRange(*root, selection, &positions))
      root = LWRegexByDeleting(*root, *path, positions);
    at = selection.location;
  }
  // Looked up in the tree after the deletion, because positions found in regex_ need not exist
  // there.
  pf::Ref<LWRegexPosition> position = LWRegexPositionForStringRepresentationOffset(*root, at);
  if (!position) return;
  const uint32_t before = LWRegexStringRepresentationLength(*root, true);
  pf::Ref<LWRegexGroup> inserted = LWRegexByInserting(*root, elements, *position);
  if (!inserted) return;
  // Measured from the whole trees, not from the elements passed in, since what an insertion adds
  // is known for certain only from the result. A string growing from 6 to 9 puts the caret 3 past
  // the insertion point.
  const uint32_t added = LWRegexStringRepresentationLength(*inserted, true) - before;
  edit(inserted, at + added);
  // Must follow edit(), which collapses the selection to the caret.
  if (select) setSelectedRange(pf::Range{at, added});
}

// --- The pasteboard ------------------------------------------------------------------------------------------------

namespace {

const char* const RegexXMLType = "LWRegexXMLType";
const char* const RegexGroupOffsetType = "LWRegexGroupOffsetType";
// Accepted by paste but absent from draggingTypes(), so formatting alone can't be dropped on the
// field.
const char* const CharacterAttributesType = "LWTavrenCharacterAttributesXML";

}  // namespace

// These are the types declared when copying and also the ones that make a drag acceptable in
// dragEnterEvent().
const std::vector<pf::String>& LWRegexEditor::draggingTypes() {
  static const std::vector<pf::String> types{RegexXMLType, RegexGroupOffsetType, pf::PasteboardTypeString};
  return types;
}

// Writes the same selection in two forms, the pattern as XML for a field like this one and its
// plain text for other programs, plus the count of groups before it. With nothing to extract it
// beeps and returns false before touching the pasteboard.
bool LWRegexEditor::copySelectionToPasteboard(pf::Pasteboard& pasteboard) const {
  int32_t groupOffset = 0;
  pf::Ref<LWRegexGroup> part = extractSelectedRegex(&groupOffset);
  if (!part) {
    QApplication::beep();
    return false;
  }
  pf::Ref<pf::FileWrapper> archive =
      LWXMLArchiver::archivedSingleFileFileWrapperWithRootObject<LWTavrenXMLArchiver>(part.get());
  pasteboard.declareTypes(draggingTypes());
  if (const pf::Data* data = archive ? archive->regularFileContents() : nullptr)
    pasteboard.setData(*data, RegexXMLType);
  pasteboard.setString(part->plainTextRepresentation(true), pf::PasteboardTypeString);
  pasteboard.setString(pf::String::fromUTF8(std::to_string(groupOffset)), RegexGroupOffsetType);
  return true;
}

void LWRegexEditor::pasteFromPasteboard(const pf::Pasteboard& pasteboard, bool select) {
  // The first type present wins, so a copied pattern is pasted as elements and not as its plain
  // text. When only the group offset is there, nothing is pasted.
  const pf::String type = pasteboard.availableTypeFromArray(
      {RegexXMLType, pf::PasteboardTypeString, CharacterAttributesType, RegexGroupOffsetType});
  if (type == RegexXMLType) {
    pf::Ref<LWRegexGroup> tree = pf::cast<LWRegexGroup>(
        LWFindActionManager::unarchive(pasteboard.dataForType(type), pf::make<LWRegexGroupXMLBuilder>()));
    if (tree && filterPastedRegex) {
      // The count of groups before the copied part, as another program may have written it.
      const std::string offset = pasteboard.stringForType(RegexGroupOffsetType).utf8();
      int32_t groupOffset = 0;
      for (char c : offset) {
        // Stops at the first character that isn't a digit: "12x" gives 12 and an empty string 0.
        // The bound lets one more digit in after 100000, so the value never exceeds 1000009 and
        // can't overflow.
        if (c < '0' || c > '9' || groupOffset > 100000) break;
        groupOffset = groupOffset * 10 + (c - '0');
      }
      tree = filterPastedRegex(tree, groupOffset);
    }
    if (!tree || tree->elements().empty()) return QApplication::beep();
    // Inserts the children of the unarchived root and not the root itself, so a paste doesn't wrap
    // the elements in an extra group.
    insertElementsAtSelection(tree->elements(), select);
  } else if (type == pf::PasteboardTypeString) {
    const pf::String text = pasteboard.stringForType(type);
    if (!text.isEmpty()) insertElementsAtSelection({LWRegexLiteral::literalWithString(text)}, select);
  } else if (type == CharacterAttributesType) {
    pasteCharacterAttributes(pasteboard.dataForType(type).get());
  }
}

void LWRegexEditor::copy() {
  if (!hasSelection()) return QApplication::beep();
  copySelectionToPasteboard(pf::Pasteboard::general());
}

void LWRegexEditor::cut() {
  if (!hasSelection()) return QApplication::beep();
  copy();
  // With a selection present, deleteBackward() removes that selection. Copying and deleting snap
  // it the same way, so what disappears is what was copied.
  deleteBackward();
}

void LWRegexEditor::paste() { pasteFromPasteboard(pf::Pasteboard::general(), false); }

void LWRegexEditor::clear() {
  if (hasSelection()) deleteRange(selectedRange());
}

// --- Drags ------------------------------------------------------------------------------------------------------------

uint32_t LWRegexEditor::snappedOffset(uint32_t offset) const {
  // A caret between whole elements: never inside a group's name or a set's members.
  const pf::Range snapped = LWRegexQuantizeStringRepresentationRange(*regex_, pf::Range{offset, 0});
  return std::min(snapped.location, representation_->length());
}

// Draws the selected part of the widget at 70 percent opacity as the picture under the pointer.
// The area is one rectangle around the selected boxes, so where directions mix it may also take in
// characters between them. An empty area gives a null pixmap, and the drag then goes without a
// picture.
QPixmap LWRegexEditor::selectionImage() const {
  layoutBoxes();
  const pf::Range selection = selectedRange();
  QRectF box;
  for (uint32_t i = selection.location; i < selection.location + selection.length && i < boxes_.size(); ++i)
    box = box.united(boxes_[i].rect);
  if (box.isEmpty()) return QPixmap();
  // grab() isn't a const method because it makes the widget paint itself; no state of the field is
  // meant to change here.
  const QPixmap whole = const_cast<LWRegexEditor*>(this)->grab(box.toAlignedRect());
  QPixmap faded(whole.size());
  // A new pixmap has undefined contents, which would show through the faded picture.
  faded.fill(Qt::transparent);
  QPainter painter(&faded);
  painter.setOpacity(0.7);
  painter.drawPixmap(0, 0, whole);
  return faded;
}

void LWRegexEditor::initiateDrag() {
  auto pasteboard = pf::make<LWMimeDataPasteboard>();
  // If there was nothing to copy, the beep has already sounded and no drag starts.
  if (!copySelectionToPasteboard(*pasteboard)) return;
  auto* drag = new QDrag(this);
  // The drag object takes ownership of the MIME data.
  drag->setMimeData(pasteboard->makeMimeData());
  const QPixmap image = selectionImage();
  if (!image.isNull()) drag->setPixmap(image);
  // Within the field the drop moves the selection itself; other places get a copy.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

void LWRegexEditor::setDropSpotIndicator(uint32_t offset) {
  // Move events arrive far more often than the snapped offset changes; this avoids a repaint for
  // each of them.
  if (dropSpotIndicatorOn_ && dropSpotOffset_ == offset) return;
  dropSpotIndicatorOn_ = true;
  dropSpotOffset_ = offset;
  update();
}

void LWRegexEditor::clearDropSpotIndicator() {
  if (!dropSpotIndicatorOn_) return;
  dropSpotIndicatorOn_ = false;
  update();
}

void LWRegexEditor::dragEnterEvent(QDragEnterEvent* event) {
  dragContainsGoodStuff_ = false;
  clearDropSpotIndicator();
  for (const pf::String& type : LWMimeDataPasteboard::typesOfMimeData(*event->mimeData()))
    if (std::find(draggingTypes().begin(), draggingTypes().end(), type) != draggingTypes().end())
      dragContainsGoodStuff_ = true;
  if (!dragContainsGoodStuff_) return event->ignore();
  // The field takes part in the drag even where it starts over the dragged selection itself (a drag from the field
  // always does): the moves that follow say where a drop may land.
  dragMoveEvent(event);
  event->accept();
}

void LWRegexEditor::dragMoveEvent(QDragMoveEvent* event) {
  if (!dragContainsGoodStuff_) return event->ignore();
  // The offset is snapped before it is judged, so the indicator line stands exactly where a drop
  // would insert.
  const uint32_t offset = snappedOffset(offsetAt(event->position()));
  const Qt::DropAction action = dropActionAt(offset, event->source() == this, event->possibleActions());
  if (action == Qt::IgnoreAction) {
    // Removing the indicator also makes dropEvent() refuse a drop, as it accepts one only while a
    // spot is shown.
    clearDropSpotIndicator();
    return event->ignore();
  }
  setDropSpotIndicator(offset);
  event->setDropAction(action);
  event->accept();
}

// For the field's own drag, the selection and both its edges are refused, since moving there would
// change nothing: location 3 and length 4 rule out offsets 3 to 7. Elsewhere its own drag is a
// move if the source allows one. A drag from another widget can only be a copy, so its source is
// never asked to delete anything.
Qt::DropAction LWRegexEditor::dropActionAt(uint32_t offset, bool fromHere, Qt::DropActions possible) const {
  const pf::Range selection = selectedRange();
  if (fromHere && offset >= selection.location && offset <= selection.location + selection.length)
    return Qt::IgnoreAction;
  if (fromHere && (possible & Qt::MoveAction)) return Qt::MoveAction;
  return (possible & Qt::CopyAction) ? Qt::CopyAction : Qt::IgnoreAction;
}

void LWRegexEditor::dropAt(const pf::Pasteboard& pasteboard, uint32_t offset, bool moveFromHere) {
  if (moveFromHere) {
    // Read before the deletion, because both the range to delete and the correction of the offset
    // depend on it.
    const pf::Range selection = quantizedSelection();
    deleteRange(selection);
    // Offsets behind the removed text shift left by its length: with location 2 and length 3, a
    // drop at 8 becomes 5, while a drop at 1 stays.
    if (offset >= selection.location + selection.length) offset -= selection.length;
  }
  // Collapses the selection first; otherwise the paste would replace what is still selected when a
  // copy is dropped. The pasted part is then selected.
  moveCaret(std::min(offset, representation_->length()), false);
  pasteFromPasteboard(pasteboard, true);
}

void LWRegexEditor::dragLeaveEvent(QDragLeaveEvent*) {
  dragContainsGoodStuff_ = false;
  clearDropSpotIndicator();
}

void LWRegexEditor::dropEvent(QDropEvent* event) {
  // No indicator means that the last move event found no place for a drop.
  if (!dragContainsGoodStuff_ || !dropSpotIndicatorOn_) {
    dragContainsGoodStuff_ = false;
    clearDropSpotIndicator();
    return event->ignore();
  }
  // Uses the offset of the last move event, already snapped, instead of working it out again from
  // the drop's position.
  const uint32_t offset = dropSpotOffset_;
  clearDropSpotIndicator();
  dragContainsGoodStuff_ = false;
  auto pasteboard = pf::make<LWMimeDataPasteboard>(event->mimeData());
  // Must agree with dropActionAt(): a drag from this field that allows moving is carried out as a
  // move, any other as an insertion.
  dropAt(*pasteboard, offset, event->source() == this && (event->possibleActions() & Qt::MoveAction));
  // The source keeps its text either way: a move within the field is done here.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void LWRegexEditor::editElementAtSelection() {
  const pf::Range selection = selectedRange();
  // Taken before the element editor runs, as the string is rebuilt when the edit is applied.
  const uint32_t before = representation_->length();
  pf::Ref<LWRegexPosition> position = LWRegexPositionForStringRepresentationOffset(*regex_, selection.location);
  pf::Ref<LWRegex> element = position ? LWRegexAtPosition(*regex_, *position) : nullptr;
  // A null result from the element editor means no replacement; pattern and history then stay as
  // they were.
  if (element)
    if (pf::Ref<LWRegex> edited = LWRegexElementEditor::editRegex(*element, window()))
      edit(LWRegexByReplacing(*regex_, *position, edited), selection.location);
  // The selection grows or shrinks with the string, so it still covers the element. A selection of
  // 1 in a string that goes from 10 to 12 becomes 3. The sum is signed so that a large shrinkage
  // gives a negative number, clamped below, and doesn't wrap around.
  const int64_t length = int64_t(selection.length) + int64_t(representation_->length()) - int64_t(before);
  setSelectedRange(pf::Range{selection.location, uint32_t(std::max<int64_t>(0, length))});
}

// --- Layout and drawing ----------------------------------------------------------------------------------------------

void LWRegexEditor::layoutBoxes() const {
  // Everything that reads boxes_ calls this first, so repeated caret and hit tests between two
  // changes cost nothing.
  if (boxesValid_) return;
  ++boxLayouts_;
  boxes_.clear();
  const QFontMetricsF text(font());
  const QFontMetricsF badge(badgeFont(font()));
  const qreal height = text.height() + 2 * kBadgePadding;
  const pf::String string = representation_->string();
  // One box is made per UTF-16 unit, so an index in boxes_ is also an offset in the string and a
  // caret position.
  const uint32_t count = string.length();
  // The levels of the bidirectional algorithm in the field's direction: a left-to-right run keeps its reading order
  // inside a right-to-left field; the element characters are neutral and take their neighbours' direction.
  LWUDB_Initialize();
  std::vector<int32_t> classes(count);
  for (uint32_t i = 0; i < count; ++i) {
    char32_t c = string.characterAtIndex(i);
    // A surrogate pair: both units take the class of the character they make.
    if (QChar::isHighSurrogate(c) && i + 1 < count && QChar::isLowSurrogate(string.characterAtIndex(i + 1)))
      c = QChar::surrogateToUcs4(char16_t(c), string.characterAtIndex(i + 1));
    else if (QChar::isLowSurrogate(c) && i > 0 && QChar::isHighSurrogate(string.characterAtIndex(i - 1)))
      c = QChar::surrogateToUcs4(string.characterAtIndex(i - 1), char16_t(c));
    classes[i] = LWUDBGetCharacaterDirection(c);
  }
  std::vector<int16_t> levels(count);
  LWBidiAlgorithm::resolveDirectionsUnicode(rightToLeft_ ? 1 : 0, classes.data(), levels.data(), count);
  std::vector<uint32_t> order(count);
  // After this, order[k] is the string index of the box shown in place k from the left.
  ReorderElements(levels.data(), order.data(), count);

  boxes_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    Box& box = boxes_[i];
    // Odd embedding levels run right to left, even ones left to right. caretX() uses this to
    // choose a box's leading edge.
    box.rightToLeft = levels[i] & 1;
    qreal width;
    if (string.characterAtIndex(i) == kLWRegexGlyphCharacter) {
      auto* glyph = pf::cast<LWRegexInlineGlyph>(representation_->borrowedAttributeAtIndex(kLWRegexCustomInlineKey, i));
      // A glyph character without its attribute still gets a box, 16 wide, in which paintEvent()
      // draws "?".
      if (!glyph) {
        width = 8 + 2 * kBadgePadding + 2;
      } else if (const QImage& picture = glyphPicture(*glyph, rightToLeft_); !picture.isNull()) {
        const std::vector<PixelMark> marks = pixelMarks(*glyph, rightToLeft_);
        // The last 2 leave one unit free on either side of the picture, which drawGlyphPicture()
        // counts on when it places the picture one unit inside the box.
        width = picture.width() + marksWidth(marks) + (marks.empty() ? 0 : kMarkGap) + 2;
      } else {
        // Measured with the badge font and the same marks that paintEvent() draws; the padding and
        // the final 2 cover the pill's inner and outer margins.
        width = badge.horizontalAdvance(signLabel(*glyph)) + marksWidth(pixelMarks(*glyph, rightToLeft_)) +
                2 * kBadgePadding + 2;
      }
      box.badge = true;
    } else {
      width = text.horizontalAdvance(QChar(string.characterAtIndex(i)));
    }
    // Only the width and the vertical place are final here; x depends on the display order and is
    // set below.
    box.rect = QRectF(0, (this->height() - height) / 2, width, height);
  }
  // The boxes in display order from the leading margin: the left one, or the right one in a right-to-left field.
  qreal total = 0;
  for (const Box& box : boxes_) total += box.rect.width();
  // Right to left, the row is placed so that its last box ends at the right margin: a field 200
  // wide with boxes totalling 60 starts at 136 and ends at 196.
  qreal x = rightToLeft_ ? width() - kMargin - total : kMargin;
  for (uint32_t k = 0; k < count; ++k) {
    Box& box = boxes_[order[k]];
    box.rect.moveLeft(x);
    x += box.rect.width();
  }
  boxesValid_ = true;
}

qreal LWRegexEditor::caretX(uint32_t offset) const {
  layoutBoxes();
  // Before a character: its leading edge (the left one in a left-to-right run); at the end: the last one's
  // trailing edge.
  if (offset < boxes_.size()) {
    const Box& box = boxes_[offset];
    // Reading starts at a box's right edge in a right-to-left run, so that is where the caret
    // before the character stands.
    return box.rightToLeft ? box.rect.right() : box.rect.left();
  }
  if (!boxes_.empty()) {
    const Box& box = boxes_.back();
    return box.rightToLeft ? box.rect.left() : box.rect.right();
  }
  // An empty field shows the caret at the margin where the first character will appear.
  return rightToLeft_ ? width() - kMargin : kMargin;
}

QSize LWRegexEditor::sizeHint() const {
  const QFontMetricsF text(font());
  // The boxes are the text height plus 6, so the suggested height leaves about 5 units above and
  // below them. The width is a fixed wish and doesn't follow the contents.
  return QSize(320, int(text.height() + 4 * kBadgePadding + 4));
}

void LWRegexEditor::paintEvent(QPaintEvent*) {
  layoutBoxes();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half-unit inset puts the one-unit frame line on whole pixels, so antialiasing doesn't blur
  // it.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.fillRect(frame, palette().base());
  painter.setPen(QPen(hasFocus() ? palette().highlight().color() : palette().mid().color(), hasFocus() ? 2 : 1));
  painter.drawRect(frame);

  const pf::Range selection = selectedRange();
  const pf::String string = representation_->string();
  const QFont badge = badgeFont(font());
  for (uint32_t i = 0; i < boxes_.size(); ++i) {
    const Box& box = boxes_[i];
    // Decided by string index, not by place on screen, so a selection across two direction runs
    // may show as separate patches.
    const bool selected = i >= selection.location && i < selection.location + selection.length;
    if (selected) painter.fillRect(box.rect, palette().highlight());
    if (box.badge) {
      auto* glyph = pf::cast<LWRegexInlineGlyph>(representation_->borrowedAttributeAtIndex(kLWRegexCustomInlineKey, i));
      // The same test as in layoutBoxes(); if the two differed, a picture would be drawn in a box
      // measured for a sign, or the other way round.
      if (glyph && !glyphPicture(*glyph, rightToLeft_).isNull()) {
        drawGlyphPicture(painter, box.rect, *glyph);
        continue;
      }
      const QRectF pill = box.rect.adjusted(1, 2, -1, -2);
      QPainterPath path;
      path.addRoundedRect(pill, 4, 4);
      painter.fillPath(path, selected ? QColor(0xC8, 0xD8, 0xFF) : QColor(0xDD, 0xE8, 0xFF));
      painter.setPen(QPen(QColor(0x4A, 0x6F, 0xC4), 1));
      painter.drawPath(path);
      painter.setFont(badge);
      painter.setPen(QColor(0x1B, 0x2E, 0x66));
      if (!glyph) {
        painter.drawText(pill, Qt::AlignCenter, QString("?"));
      } else {
        // The sign, then its marks on the reading side (to its left in a right-to-left field).
        const std::vector<PixelMark> marks = pixelMarks(*glyph, rightToLeft_);
        const qreal marksW = marksWidth(marks);
        const QRectF inner = pill.adjusted(kBadgePadding - 1, 0, -(kBadgePadding - 1), 0);
        // The sign gives up the width of the marks on the side where they follow it, and is
        // centred in what is left.
        const QRectF signRect = rightToLeft_ ? inner.adjusted(marksW, 0, 0, 0) : inner.adjusted(0, 0, -marksW, 0);
        painter.drawText(signRect, Qt::AlignCenter, signLabel(*glyph));
        // The marks start at the edge where the sign's area ends, rounded to whole units so that
        // the pixel font's cells stay sharp.
        drawPixelMarks(painter, marks, rightToLeft_ ? std::round(signRect.left()) : std::round(signRect.right()),
                       std::round(pill.center().y() - LWRegexPixelFont::kRows / 2.0), rightToLeft_);
      }
      // The characters that follow are drawn with the field's own font, so the badge font mustn't
      // stay set.
      painter.setFont(font());
    } else {
      painter.setPen(selected ? palette().highlightedText().color() : palette().text().color());
      painter.drawText(box.rect, Qt::AlignCenter, QString(QChar(string.characterAtIndex(i))));
      // The contents of a range or a set are drawn between lines above and below.
      if (representation_->borrowedAttributeAtIndex(kLWRegexBackgroundDrawingKey, i)) {
        painter.setPen(QPen(QColor(0x4A, 0x6F, 0xC4), 1));
        painter.drawLine(box.rect.topLeft() + QPointF(0, 2), box.rect.topRight() + QPointF(0, 2));
        painter.drawLine(box.rect.bottomLeft() - QPointF(0, 2), box.rect.bottomRight() - QPointF(0, 2));
      }
    }
  }
  if (dropSpotIndicatorOn_) {
    // Where a drag would drop: a solid line one pixel wide.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(std::floor(caretX(dropSpotOffset_)), 3, 1, height() - 6), Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, true);
  }
  // While something is selected the highlight shows the place, so the caret is drawn only for an
  // empty selection.
  if (hasFocus() && !hasSelection()) {
    const qreal x = caretX(caret_);
    painter.setPen(QPen(palette().text().color(), 1));
    painter.drawLine(QPointF(x, 4), QPointF(x, height() - 4));
  }
}

void LWRegexEditor::drawGlyphPicture(QPainter& painter, const QRectF& box, const LWRegexInlineGlyph& glyph) const {
  // The picture on the box's leading side in its own size, its marks after it on the reading side, level with the
  // picture's upper half.
  const QImage& picture = glyphPicture(glyph, rightToLeft_);
  const qreal top = std::round(box.center().y() - picture.height() / 2.0);
  // The leading side is the right one in a right-to-left field. Rounding keeps the picture on
  // whole units, where it is drawn without resampling on a plain display.
  const qreal x = rightToLeft_ ? std::round(box.right() - 1 - picture.width()) : std::round(box.left() + 1);
  painter.drawImage(QPointF(x, top), picture);
  // Right to left, the marks grow leftwards from the picture's left edge; otherwise they grow
  // rightwards from its right edge.
  drawPixelMarks(painter, pixelMarks(glyph, rightToLeft_), rightToLeft_ ? x : x + picture.width(), top + 3,
                 rightToLeft_);
  // A document variable's picture carries its number (1 to 20), in black over the picture's lower middle.
  const uint32_t code = glyph.indexExtra();
  if (glyph.type() == LWRegexInlineGlyph::kSpecialCharacter && code >= 0xF7EC && code <= 0xF7FF) {
    // The codes count down as the numbers go up: 0xF7FF gives 1 and 0xF7EC gives 20.
    const int number = int(0xF800 - code);
    // Two digits start two units further left than one, which keeps the number roughly in the
    // middle of the picture.
    const qreal numberX = x + (number < 10 ? 8 : 6);
    // Its bottom row 6 points above the picture's bottom edge.
    const qreal numberTop = top + picture.height() - 6 - LWRegexPixelFont::kRows;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const LWPixelFontCell& cell : LWRegexPixelFont::cellsOfString(std::to_string(number))) {
      QColor black(Qt::black);
      black.setAlphaF(cell.alpha);
      painter.fillRect(QRectF(numberX + cell.x, numberTop + cell.row, 1, 1), black);
    }
    painter.restore();
  }
}

uint32_t LWRegexEditor::offsetAt(QPointF point) const {
  layoutBoxes();
  // The offset whose caret stands nearest the point: the caret is drawn where the click was, also where two
  // direction runs meet and one x has two offsets.
  uint32_t best = 0;
  // Only the horizontal distance counts, so a click above or below the text still finds an offset.
  qreal bestDistance = std::abs(caretX(0) - point.x());
  // Runs up to and including the box count, because the place after the last character is an
  // offset too. The strict comparison lets the smaller offset win a tie.
  for (uint32_t offset = 1; offset <= boxes_.size(); ++offset)
    if (const qreal distance = std::abs(caretX(offset) - point.x()); distance < bestDistance) {
      best = offset;
      bestDistance = distance;
    }
  return best;
}

// Extending leaves the anchor in place, so the selection spans from it to the new caret; otherwise
// both move together and the selection is dropped. The offset may lie past the end and is clamped.
void LWRegexEditor::moveCaret(uint32_t to, bool extend) {
  caret_ = std::min(to, representation_->length());
  if (!extend) anchor_ = caret_;
  update();
  emit selectionChanged();
}

// --- Events ------------------------------------------------------------------------------------------------------------

void LWRegexEditor::keyPressEvent(QKeyEvent* event) {
  const bool extend = event->modifiers() & Qt::ShiftModifier;
  const uint32_t length = representation_->length();
  // The arrows follow the field's direction: in a right-to-left field the left arrow moves forward
  // through the string.
  const bool forwardKey = (event->key() == Qt::Key_Right) != rightToLeft_;
  if (event->matches(QKeySequence::SelectAll)) return selectAll();
  if (event->matches(QKeySequence::Undo)) return undo();
  if (event->matches(QKeySequence::Copy)) return copy();
  if (event->matches(QKeySequence::Cut)) return cut();
  if (event->matches(QKeySequence::Paste)) return paste();
  switch (event->key()) {
    case Qt::Key_Backspace: return deleteBackward();
    case Qt::Key_Delete: return deleteForward();
    case Qt::Key_Left:
    case Qt::Key_Right:
      // An arrow without Shift collapses a selection to its edge in that direction and doesn't
      // step beyond it.
      if (!extend && hasSelection()) {
        const pf::Range s = selectedRange();
        return moveCaret(forwardKey ? s.location + s.length : s.location, false);
      }
      // The test on caret_ matters because it is unsigned: 0 minus 1 would wrap to a huge offset
      // and land at the end.
      return moveCaret(forwardKey ? std::min(caret_ + 1, length) : (caret_ ? caret_ - 1 : 0), extend);
    case Qt::Key_Home: return moveCaret(0, extend);
    case Qt::Key_End: return moveCaret(length, extend);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    // An ignored key event goes on to the parent widget, so these keys keep their meaning in the
    // surrounding panel.
    case Qt::Key_Backtab: event->ignore(); return;
    default: break;
  }
  const QString text = event->text();
  // Key combinations with Control or Meta can carry text as well, and control characters aren't
  // printable; neither may end up in the pattern.
  if (!text.isEmpty() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && text.at(0).isPrint()) {
    insertText(pf::String(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size())));
    return;
  }
  QWidget::keyPressEvent(event);
}

// Acts on the committed text alone; an event that merely updates the text being composed changes
// nothing in the pattern.
void LWRegexEditor::inputMethodEvent(QInputMethodEvent* event) {
  const QString text = event->commitString();
  if (!text.isEmpty())
    insertText(pf::String(std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size())));
  event->accept();
}

QVariant LWRegexEditor::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Answers for the field itself, so input methods stay available whatever the base class would
  // reply.
  if (query == Qt::ImEnabled) return true;
  return QWidget::inputMethodQuery(query);
}

void LWRegexEditor::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  const uint32_t offset = offsetAt(event->position());
  const pf::Range selection = selectedRange();
  // A press inside the selection may become a drag of it; the caret moves only when it does not.
  pressInSelection_ = event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier) &&
                      selection.length && offset >= selection.location &&
                      offset < selection.location + selection.length;
  // Kept for mouseMoveEvent(), which measures from here whether the pointer has moved far enough
  // for a drag.
  pressPoint_ = event->position();
  // A right click moves neither caret nor selection, so the context menu works on what was
  // selected.
  if (event->button() == Qt::RightButton) return;
  // Shift extends from the existing anchor. The anchor set by a plain press is where a following
  // mouse drag selects from.
  if (!pressInSelection_) moveCaret(offset, event->modifiers() & Qt::ShiftModifier);
}

void LWRegexEditor::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  if (pressInSelection_) {
    // Small movements of the hand are still part of a click; the selection stays until the
    // system's drag distance is reached.
    if ((event->position() - pressPoint_).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared before the drag starts, because the drag runs its own event loop; a later release
    // would otherwise be taken for a click in the selection and move the caret.
    pressInSelection_ = false;
    return initiateDrag();
  }
  moveCaret(offsetAt(event->position()), true);
}

void LWRegexEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click selects the word or element under it and opens the element's inspector.
  const uint32_t offset = std::min(offsetAt(event->position()), representation_->length());
  // The range comes from the tree, so a double click on any character of an element that takes
  // several selects the element as one.
  const pf::Range word = LWRegexWordRangeAtStringRepresentationOffset(*regex_, offset);
  // The release that follows the double click mustn't be taken for a click inside the selection,
  // which would collapse it.
  pressInSelection_ = false;
  if (word.length == 0) return;
  setSelectedRange(word);
  editElementAtSelection();
}

void LWRegexEditor::mouseReleaseEvent(QMouseEvent* event) {
  // The press landed in the selection but no drag came of it, so the caret move put off in
  // mousePressEvent() is made now.
  if (pressInSelection_ && event->button() == Qt::LeftButton) moveCaret(offsetAt(event->position()), false);
  pressInSelection_ = false;
}

bool LWRegexEditor::event(QEvent* event) {
  // The boxes stand centred in the field's height (mirrored from its right edge) and take the font's widths.
  if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    boxesValid_ = false;
  // The field's own editing keys win over the application's shortcuts while it has the focus.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    for (QKeySequence::StandardKey k : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                        QKeySequence::Undo, QKeySequence::SelectAll})
      if (key->matches(k)) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent() then handles.
        event->accept();
        return true;
      }
  }
  return QWidget::event(event);
}

void LWRegexEditor::focusInEvent(QFocusEvent* event) {
  update();
  // The palettes and style managers edit the field's formatting while the field is in front.
  registerWithManagers();
  QWidget::focusInEvent(event);
}

void LWRegexEditor::hideEvent(QHideEvent* event) {
  // A hidden field must not go on receiving changes from the palettes.
  resignAllManagers();
  QWidget::hideEvent(event);
}

// Only the frame and the caret change. The field stays registered with the palettes, because
// clicking in one of them may take the focus away while it is to edit this field's formatting.
void LWRegexEditor::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}
