/*
 * Edits the format of a cross-reference as one line of text in which the non-text elements stand
 * as drawn tokens. A token is a single object replacement character whose character format carries
 * an index into elements_ and a title to draw; runs of free text carry an index too, which brings
 * their attributes back. setFormat() fills the line and format() walks it to build a new format,
 * so the document is the truth about order and elements_ is just the store behind the indexes.
 * Clicking a previous-number token offers its levels, and double-clicking a page-number token
 * opens a panel for texts that depend on where the target lies. Both end in replaceToken(), which
 * swaps the character for one with a new element.
 */
#include "views/LWXrefFormatEditor.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include "model/references/LWReference.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The layout hands characters of this object type to the handler registered for it in the editor's
// constructor.
constexpr int kTokenObjectType = QTextFormat::UserObject + 1;
// The index into the editor's elements of the element a token or a run of text was made from (-1 or absent: none).
constexpr int kElementIndexProperty = QTextFormat::UserProperty + 1;
// The title is stored in the format because the painter is given a format and no access to the
// editor's elements.
constexpr int kTokenTitleProperty = QTextFormat::UserProperty + 2;

// The property has to be tested for first: intProperty() gives 0 for a missing one, and 0 is a
// valid index, that of the first element.
int elementIndexOf(const QTextCharFormat& format) {
  return format.hasProperty(kElementIndexProperty) ? format.intProperty(kElementIndexProperty) : -1;
}

// A token's title: the element's menu title, with the level of a previous-number element.
QString tokenTitle(const LWReferenceFormatElement& element) {
  QString title = toQString(element.menuTitle());
  // The level is stored from 0 and shown from 1, so a stored 2 puts " 3" after the title. Without
  // a stored level the title stays bare.
  if (element.type() == LWReferenceFormatElement::kAutotitlePreviousNumber && element.contents()) {
    if (auto* level = element.contents()->objectForKeyOfClass<pf::Number>("previous-level-index"))
      title += " " + QString::number(level->intValue() + 1);
  }
  return title;
}

constexpr qreal kTokenPadding = 4;

}  // namespace

// ---- Tokens ----------------------------------------------------------------------------------------------------

QSizeF LWXrefFormatTokenPainter::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
  // What the token's own format doesn't say about the font comes from the document. drawObject()
  // resolves it the same way, or the text wouldn't fit the size measured here.
  const QFontMetricsF metrics(format.toCharFormat().font().resolve(document->defaultFont()));
  const QString title = format.stringProperty(kTokenTitleProperty);
  // The padding counts on both sides: a title 50 wide makes a token of 50 + 2 * 4 = 58.
  return QSizeF(metrics.horizontalAdvance(title) + 2 * kTokenPadding, metrics.height());
}

void LWXrefFormatTokenPainter::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int,
                                          const QTextFormat& format) {
  // The layout goes on painting with the same painter, so pen, brush, font and render hint are put
  // back at the end.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QColor(0x5b, 0x7f, 0xb8));
  painter->setBrush(QColor(0xdd, 0xe8, 0xf7));
  // Moving the edges in by half a pixel centres the one-pixel outline on whole pixels and keeps it
  // inside the token's rectangle.
  painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  painter->setPen(QColor(0x1c, 0x2e, 0x4a));
  painter->setFont(format.toCharFormat().font().resolve(document->defaultFont()));
  painter->drawText(rect, Qt::AlignCenter, format.stringProperty(kTokenTitleProperty));
  painter->restore();
}

// ---- Conditional texts panel -----------------------------------------------------------------------------------

const std::array<const char*, LWConditionalReferenceFormatElementEditor::kConditionCount>
    LWConditionalReferenceFormatElementEditor::kConditionKeys = {
        "above", "below", "above-same-page", "below-same-page", "next-page", "previous-page", "opposite-page"};

namespace {
// Runs parallel to kConditionKeys, the same index meaning the same condition. A change of order in
// one has to be made in the other, or texts would be stored under the wrong condition.
const char* const kConditionTitles[LWConditionalReferenceFormatElementEditor::kConditionCount] = {
    "Above", "Below", "Above on the same page", "Below on the same page", "On the next page",
    "On the previous page", "On the opposite page"};
}  // namespace

LWConditionalReferenceFormatElementEditor::LWConditionalReferenceFormatElementEditor(QWidget* parent)
    : QDialog(parent) {
  setObjectName("ConditionalReferenceFormatElementEditor");
  setWindowTitle(localized("Conditional Texts"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  default_ = new QLineEdit(this);
  default_->setObjectName("default_field");
  default_->setAccessibleName(localized("Default"));
  form->addRow(localized("Default"), default_);
  for (int i = 0; i < kConditionCount; i++) {
    auto* box = new QCheckBox(localized(kConditionTitles[i]), this);
    // The child names are built from the keys, for example "next-page_checkbox" and
    // "next-page_field".
    box->setObjectName(QString::fromLatin1(kConditionKeys[size_t(i)]) + "_checkbox");
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(kConditionKeys[size_t(i)]) + "_field");
    field->setAccessibleName(box->text());
    checkboxes_[size_t(i)] = box;
    fields_[size_t(i)] = field;
    form->addRow(box, field);
    // The index is captured by value, so each box keeps its own row after the loop has ended.
    connect(box, &QCheckBox::toggled, this, [this, i] { adjustFieldToCheckbox(i); });
  }
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName("okButton");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void LWConditionalReferenceFormatElementEditor::adjustToElement(const LWReferenceFormatElement& element) {
  // The const is cast away just to hold a reference. The element itself isn't changed:
  // elementWithNewContents() asks it for a changed one.
  element_ = pf::Ref<LWReferenceFormatElement>(const_cast<LWReferenceFormatElement*>(&element));
  const pf::Dictionary* contents = element.contents();
  default_->setText(contents ? toQString(contents->stringForKey("default")) : QString());
  for (int i = 0; i < kConditionCount; i++) {
    // A condition counts as set when its key is present, even with an empty text; the check box
    // shows presence, not content.
    const bool has = contents && contents->objectForKeyOfClass<pf::StringObject>(kConditionKeys[size_t(i)]);
    // Without the blocker setChecked() would run adjustFieldToCheckbox(), which clears the field
    // and moves the focus while the panel is still being filled.
    const QSignalBlocker blocker(checkboxes_[size_t(i)]);
    checkboxes_[size_t(i)]->setChecked(has);
    fields_[size_t(i)]->setEnabled(has);
    fields_[size_t(i)]->setText(has ? toQString(contents->stringForKey(kConditionKeys[size_t(i)]))
                                    : localized("<use default>"));
  }
}

void LWConditionalReferenceFormatElementEditor::adjustFieldToCheckbox(int index) {
  QLineEdit* field = fields_[size_t(index)];
  if (checkboxes_[size_t(index)]->isChecked()) {
    // The field holds the "<use default>" hint until now; it is cleared so that the hint isn't
    // saved as the condition's text.
    field->clear();
    field->setEnabled(true);
    field->setFocus(Qt::OtherFocusReason);
  } else {
    // Unchecking replaces what was typed with the hint, so checking the box again starts from an
    // empty field.
    field->setText(localized("<use default>"));
    field->setEnabled(false);
  }
}

// Builds the contents anew from the controls. Null if adjustToElement() wasn't called before.
pf::Ref<LWReferenceFormatElement> LWConditionalReferenceFormatElementEditor::elementWithNewContents() const {
  if (!element_) return nullptr;
  auto contents = pf::make<pf::MutableDictionary>();
  // The default is written even when it is empty, unlike the conditions.
  contents->setObject(pf::make<pf::StringObject>(fromQString(default_->text())), "default");
  for (int i = 0; i < kConditionCount; i++) {
    // An unchecked condition is left out instead of stored as empty. That keeps "use the default"
    // apart from "show nothing", and adjustToElement() reads it back the same way.
    if (checkboxes_[size_t(i)]->isChecked())
      contents->setObject(pf::make<pf::StringObject>(fromQString(fields_[size_t(i)]->text())),
                          kConditionKeys[size_t(i)]);
  }
  return element_->elementByChangingContents(contents.get());
}

// ---- Format field ----------------------------------------------------------------------------------------------

LWXrefFormatEditor::LWXrefFormatEditor(QWidget* parent) : QTextEdit(parent) {
  setObjectName("format_editor");
  setAccessibleName(localized("Format"));
  // No wrapping and no scroll bars make the text edit behave like a line edit; Tab goes on to the
  // next control instead of into the text.
  setLineWrapMode(QTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  setAcceptRichText(false);
  // The painter is made with the editor as its parent and so lives as long as the field that draws
  // with it.
  document()->documentLayout()->registerHandler(kTokenObjectType, new LWXrefFormatTokenPainter(this));
  // Text typed after a token is text, not another token.
  connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
    if (!textCursor().hasSelection() && currentCharFormat().objectType() == kTokenObjectType)
      setCurrentCharFormat(QTextCharFormat());
  });
  // The height is fixed at one line, from the font and margins as they are at this moment.
  setFixedHeight(sizeHint().height());
  setParagraphDirection(direction_);
}

QSize LWXrefFormatEditor::sizeHint() const {
  // One text line with the document margin and the frame above and below, and 2 to spare. A font
  // height of 16, a margin of 4 and a frame of 1 give 16 + 8 + 2 + 2 = 28.
  const int line = fontMetrics().height() + 2 * int(document()->documentMargin()) + 2 * frameWidth() + 2;
  return QSize(fontMetrics().averageCharWidth() * 60, line);
}

QSize LWXrefFormatEditor::minimumSizeHint() const { return QSize(fontMetrics().averageCharWidth() * 12, sizeHint().height()); }

void LWXrefFormatEditor::insertToken(QTextCursor& cursor, pf::Ref<LWReferenceFormatElement> element) {
  QTextCharFormat format;
  format.setObjectType(kTokenObjectType);
  // The index is the size before the element is added, so it is the place the element gets two
  // lines down; the two steps can't be swapped.
  format.setProperty(kElementIndexProperty, int(elements_.size()));
  format.setProperty(kTokenTitleProperty, tokenTitle(*element));
  // Elements are added and not removed when a token is deleted. The indexes in the other tokens
  // stay right, and a deletion that is undone finds its element again.
  elements_.push_back(std::move(element));
  cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

void LWXrefFormatEditor::setFormat(const LWReferenceFormat& format) {
  clear();
  // Old indexes have no meaning after this, which is why the text is cleared along with the list.
  elements_.clear();
  formatName_ = format.formatName();
  QTextCursor cursor(document());
  for (const pf::Ref<LWReferenceFormatElement>& element : format.elements()) {
    if (!element) continue;
    if (element->type() == LWReferenceFormatElement::kFreeText) {
      // The run remembers its element, so that its character attributes come back.
      QTextCharFormat run;
      run.setProperty(kElementIndexProperty, int(elements_.size()));
      elements_.push_back(element);
      QString text = element->contents() ? toQString(element->contents()->stringForKey("default")) : QString();
      // A replacement character inside free text would look like a token to format(), and a line
      // break would make a second line; both become spaces.
      text.replace(QChar::ObjectReplacementCharacter, QChar(' '));
      text.replace(QChar('\n'), QChar(' '));
      cursor.insertText(text, run);
    } else {
      insertToken(cursor, element);
    }
  }
  // The block direction is put on the new content too, from the last one chosen.
  setParagraphDirection(direction_);
  moveCursor(QTextCursor::End);
}

// Reads the line from left to right in text order and builds the elements from it. Text is
// collected until a token or the end of a fragment, so "See [A] on [B]" gives the text "See ",
// token A, the text " on " and token B.
pf::Ref<LWReferenceFormat> LWXrefFormatEditor::format() const {
  std::vector<pf::Ref<LWReferenceFormatElement>> elements;
  // Gives null for -1 and for an index past the list, so unmarked text simply has no origin.
  const auto elementAt = [this](int index) -> LWReferenceFormatElement* {
    return index >= 0 && size_t(index) < elements_.size() ? elements_[size_t(index)].get() : nullptr;
  };
  // Adds a stretch of text with the character attributes of the free text it came from. Text
  // without such an origin, as after a token, is added plain.
  const auto addText = [&elements](const QString& text, const LWReferenceFormatElement* origin) {
    if (text.isEmpty()) return;
    const pf::Dictionary* attributes =
        origin && origin->type() == LWReferenceFormatElement::kFreeText ? origin->characterAttributes() : nullptr;
    // An empty dictionary is treated like none, or two plain runs could fail to be joined.
    if (attributes && attributes->count() == 0) attributes = nullptr;
    // Neighbouring runs of the same attributes are one element.
    if (!elements.empty() && elements.back()->type() == LWReferenceFormatElement::kFreeText) {
      const pf::Dictionary* before = elements.back()->isStyled() ? elements.back()->characterAttributes() : nullptr;
      // Joined when both are plain or both have equal attributes: plain "See " followed by plain
      // "page " becomes one element "See page ". The last element is replaced by a new one, so
      // those in elements_ stay as they were.
      if ((!before && !attributes) || (before && attributes && before->isEqual(attributes))) {
        const QString joined = toQString(elements.back()->contents()->stringForKey("default")) + text;
        elements.back() = LWReferenceFormatElement::freeTextElementWithText(fromQString(joined))
                              ->elementByChangingCharacterAttributes(attributes);
        return;
      }
    }
    elements.push_back(
        LWReferenceFormatElement::freeTextElementWithText(fromQString(text))->elementByChangingCharacterAttributes(attributes));
  };
  // The field is meant to hold one line, but every block is read, so that no text is lost if there
  // are more.
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat charFormat = fragment.charFormat();
      LWReferenceFormatElement* origin = elementAt(elementIndexOf(charFormat));
      const bool token = charFormat.objectType() == kTokenObjectType;
      // Text typed beside a token may share its format: only the object characters are tokens.
      QString text;
      // Fragments are split character by character, as neighbours with the same format arrive in
      // one fragment.
      for (const QChar c : fragment.text()) {
        if (c != QChar::ObjectReplacementCharacter) {
          text += c;
          continue;
        }
        // The text before the token is added first, to keep the order. In a fragment with a
        // token's format the origin is the token's element, which has nothing to say about text,
        // so null is passed.
        addText(text, token ? nullptr : origin);
        text.clear();
        // An object character that no element belongs to is dropped from the format.
        if (token && origin) elements.push_back(pf::Ref<LWReferenceFormatElement>(origin));
      }
      addText(text, token ? nullptr : origin);
    }
  }
  return pf::make<LWReferenceFormat>(std::move(elements), formatName_);
}

void LWXrefFormatEditor::insertFormatElement(const LWReferenceFormatElement& element) {
  QTextCursor cursor = textCursor();
  // A selection is replaced by the new token, as when typing.
  cursor.removeSelectedText();
  // insertToken() takes a reference it can store, which elementByChangingContents() gives for the
  // const element while the contents stay the same.
  insertToken(cursor, element.elementByChangingContents(element.contents()));
  setTextCursor(cursor);
}

LWReferenceFormatElement* LWXrefFormatEditor::elementAtPosition(int position) const {
  // The count includes the paragraph separator at the end: "ab" counts 3, and the positions that
  // can hold a token are 0 and 1.
  if (position < 0 || position >= document()->characterCount() - 1) return nullptr;
  if (document()->characterAt(position) != QChar::ObjectReplacementCharacter) return nullptr;
  QTextCursor cursor(document());
  cursor.setPosition(position);
  cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
  // The format of a selection's character is the one after its start.
  const QTextCharFormat charFormat = cursor.charFormat();
  // The character alone isn't proof of a token; its format has to say so too, as in format().
  if (charFormat.objectType() != kTokenObjectType) return nullptr;
  const int index = elementIndexOf(charFormat);
  return index >= 0 && size_t(index) < elements_.size() ? elements_[size_t(index)].get() : nullptr;
}

// Expects a token at the position; callers check that first, as whatever character stands there is
// removed. The new element gets a new index, and the old one stays in the list unused.
void LWXrefFormatEditor::replaceToken(int position, pf::Ref<LWReferenceFormatElement> element) {
  QTextCursor cursor(document());
  cursor.setPosition(position);
  cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  insertToken(cursor, std::move(element));
  // The new token is selected again, so that a further level can be set on it at once.
  cursor.setPosition(position);
  cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void LWXrefFormatEditor::setPreviousElementLevel(int levelIndex) {
  const QTextCursor cursor = textCursor();
  // Acts on a selection of exactly one character, the way mousePressEvent() leaves a token
  // selected before its menu opens.
  if (cursor.selectionEnd() - cursor.selectionStart() != 1) return;
  LWReferenceFormatElement* element = elementAtPosition(cursor.selectionStart());
  if (!element || element->type() != LWReferenceFormatElement::kAutotitlePreviousNumber) return;
  // The level counts from 0. The new contents hold this key and nothing else.
  pf::Dictionary contents{{"previous-level-index", pf::Number::withInt(levelIndex)}};
  replaceToken(cursor.selectionStart(), element->elementByChangingContents(&contents));
}

void LWXrefFormatEditor::setParagraphDirection(Qt::LayoutDirection direction) {
  direction_ = direction;
  QTextOption option = document()->defaultTextOption();
  option.setTextDirection(direction);
  // The alignment follows the direction, so right-to-left text starts at the right edge.
  option.setAlignment(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
  document()->setDefaultTextOption(option);
  setLayoutDirection(direction);
  // The line's direction is set, never guessed from its first letter.
  QTextBlockFormat block;
  block.setLayoutDirection(direction);
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  // Merging changes the direction and leaves the block's other settings alone.
  all.mergeBlockFormat(block);
}

// Finds the token drawn under a point, or -1. A cursor position is a gap between characters, so
// the nearest one may lie on either side of the token.
int LWXrefFormatEditor::tokenAt(const QPoint& point) const {
  const int near = cursorForPosition(point).position();
  // For a token at 4, a click on its first half gives 4 and one on its second half gives 5, where
  // 5 - 1 leads back to it.
  for (int position : {near, near - 1}) {
    if (!elementAtPosition(position)) continue;
    QTextCursor start(document()), end(document());
    start.setPosition(position);
    end.setPosition(position + 1);
    // In right-to-left text the end lies left of the start, hence the smaller and larger of the
    // two. The test keeps a click in the empty space beside the last token from counting as a hit.
    const int a = cursorRect(start).left(), b = cursorRect(end).left();
    if (point.x() >= std::min(a, b) && point.x() <= std::max(a, b)) return position;
  }
  return -1;
}

void LWXrefFormatEditor::mousePressEvent(QMouseEvent* event) {
  const int position = event->button() == Qt::LeftButton ? tokenAt(event->position().toPoint()) : -1;
  LWReferenceFormatElement* element = position >= 0 ? elementAtPosition(position) : nullptr;
  // Other tokens, plain text and other buttons keep the usual behaviour of a text edit.
  if (!element || element->type() != LWReferenceFormatElement::kAutotitlePreviousNumber) {
    QTextEdit::mousePressEvent(event);
    return;
  }
  // The level menu of a previous-number token: the token selected, levels 1 to 9.
  QTextCursor cursor(document());
  cursor.setPosition(position);
  cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
  // The selection is what setPreviousElementLevel() works on later; without it the choice in the
  // menu would do nothing.
  setTextCursor(cursor);
  auto* menu = new QMenu(this);
  menu->setObjectName("previousLevelMenu");
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu shows 1 to 9 and passes 0 to 8, the form in which the level is stored.
  for (int level = 1; level <= 9; level++)
    menu->addAction(QString::number(level), this, [this, level] { setPreviousElementLevel(level - 1); });
  levelMenu_ = menu;
  // The menu opens without blocking, so the choice arrives after this method has returned; the
  // menu deletes itself when it closes.
  menu->popup(event->globalPosition().toPoint());
  event->accept();
}

void LWXrefFormatEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  const int position = event->button() == Qt::LeftButton ? tokenAt(event->position().toPoint()) : -1;
  LWReferenceFormatElement* element = position >= 0 ? elementAtPosition(position) : nullptr;
  // Page-number tokens are the ones with conditional texts to edit; a double-click elsewhere
  // selects a word as usual.
  if (!element || element->type() != LWReferenceFormatElement::kPageNumber) {
    QTextEdit::mouseDoubleClickEvent(event);
    return;
  }
  auto* panel = new LWConditionalReferenceFormatElementEditor(this);
  // Filled before it is shown; the panel keeps the element it was given and derives the changed
  // one from it.
  panel->adjustToElement(*element);
  panel->setAttribute(Qt::WA_DeleteOnClose);
  panel->setWindowModality(Qt::WindowModal);
  // Held, so that no other token can take its place in memory while the panel is open.
  const pf::Ref<LWReferenceFormatElement> held(element);
  connect(panel, &QDialog::accepted, this, [this, panel, position, held] {
    // The token is looked up again: the field may have changed under the panel, and another token at the place is
    // left alone.
    if (elementAtPosition(position) != held.get()) return;
    // The result is null only if the panel has no element to change; the token then stays.
    if (pf::Ref<LWReferenceFormatElement> changed = panel->elementWithNewContents())
      replaceToken(position, std::move(changed));
  });
  conditionalPanel_ = panel;
  panel->open();
  event->accept();
}

void LWXrefFormatEditor::keyPressEvent(QKeyEvent* event) {
  // One line: Return belongs to the dialog.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // An ignored key event goes on to the parent, where a dialog can press its default button.
    event->ignore();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

// Anything with a plain text form can be pasted or dropped; its formatting is left behind by
// insertFromMimeData().
bool LWXrefFormatEditor::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void LWXrefFormatEditor::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText()) return;
  QString text = source->text();
  // A foreign replacement character has no element behind it and would vanish when the format is
  // read, so it is taken out at once.
  text.remove(QChar::ObjectReplacementCharacter);
  // Each break becomes a space of its own, so "a\r\nb" turns into "a", two spaces and "b", all on
  // one line.
  text.replace(QChar('\r'), QChar(' ')).replace(QChar('\n'), QChar(' ')).replace(QChar::ParagraphSeparator, QChar(' '));
  textCursor().insertText(text);
}
