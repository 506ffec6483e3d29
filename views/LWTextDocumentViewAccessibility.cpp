// The document view as assistive technology sees it: an editable, multi-line text area over the text that takes
// typing, read as a person reads the page (LWAccessibleTextReading), with its lines as the layout set them, the
// rectangles of its characters on the pages, the attributes of its runs, the caret at the selection's moving end,
// and the events of every change (text inserted and removed, caret moved, selection changed). The notes of the
// text are its children, each a text of its own. Text queries at any offset, the text's end included, answer at
// once.
#include <QAccessibleWidget>
#include <QMenu>

#include <algorithm>

#include "layout/render/LWStrikeBox.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/ui/AccessibleText.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWAccessibleTextReading.h"
#include "views/LWDocumentBottomBarButton.h"
#include "views/LWDocumentViewOwner.h"
#include "views/LWPageView.h"
#include "views/LWTextDocumentView.h"

// --- The view's side --------------------------------------------------------------------------------------------

const LWAccessibleTextReading& LWTextDocumentView::accessibleText() {
  // Rebuilding is put off until somebody reads, so a run of edits costs one build at the next
  // query. The returned reference stays the same object, but a later rebuild replaces its
  // contents, so offsets taken from it must not be kept across an edit.
  if (accessibleText_->isStale()) buildAccessibleText();
  return *accessibleText_;
}

void LWTextDocumentView::buildAccessibleText() {
  // The owner is asked for its string only when there is text; without an owner an empty reading
  // is built.
  const uint32_t length = owner_ ? owner_->textLength() : 0;
  const std::u16string text = length ? owner_->getStringOfRange({0, length}).u16() : std::u16string();
  // The owner pointer is captured by value, so the callback does not go through the view.
  accessibleText_->build(text, [owner = owner_](uint32_t offset, uint32_t* covered) {
    return owner->accessibleTextOfObjectAt(offset, covered);
  });
}

// The answer counts in the main text's offsets, which is why it is refused while a note, header or
// cell takes typing: the same number would mean another character there.
std::optional<pf::Range> LWTextDocumentView::laidOutLineAt(uint32_t offset) {
  if (!owner_ || !owner_->typingInMainText()) return std::nullopt;
  int32_t page = 0, column = 0;
  LWStrikeBox* frame = findPage(&page, &column, offset);
  if (!frame) return std::nullopt;
  uint32_t correction = 0;
  int32_t lengthCorrection = 0;
  // The two corrections are passed because the call takes them; their values are not used here.
  const LWContainerLine line = frame->lineStrikeAtOffset(offset, correction, lengthCorrection);
  if (!line) return std::nullopt;
  // A line's offset counts from its frame, so the frame's own start is added: a frame starting at
  // 500 with a line at 40 of length 12 gives the range {540, 12}.
  const uint32_t start = frame->logicalOffset() + line.lineOffset;
  return pf::Range{start, line.line->logicalLength()};
}

// The owner is asked what takes typing in a fixed order: a table cell, then a header, footer or
// note, then the main text. A cell comes with the kind, page and note of the part that holds its
// table, so its frames are looked up through that part.
std::optional<pf::Rect> LWTextDocumentView::characterRectOfEditedText(uint32_t offset) {
  if (!owner_) return std::nullopt;
  // A length of 1 asks for the character's own box; length 0 would ask for a caret.
  const pf::Range range{offset, 1};
  std::vector<pf::Rect> rects;
  LWRenderDocumentPart::Kind kind = LWRenderDocumentPart::MainColumn;
  int32_t pageIndex = 0;
  const LWNote* note = nullptr;
  pf::Range selected{0, 0};
  bool leading = true;
  LWTableCellLocation cell{};
  if (owner_->tableCellSelection(kind, pageIndex, note, cell, selected, leading)) {
    // A table can be broken over several frames. The first one that yields a rectangle shows the
    // character, and the search ends there.
    for (const auto& [page, frame] : framesHoldingTable(kind, pageIndex, note, cell.tableOffset)) {
      appendSelectionRectsInCell(*page, *frame, cell, range, true, rects);
      if (!rects.empty()) break;
    }
  } else if (owner_->partSelection(kind, pageIndex, note, selected, leading)) {
    for (const auto& [page, frame] : framesOfPart(kind, pageIndex, note)) {
      appendSelectionRectsInFrame(*page, *frame, range, true, rects);
      if (!rects.empty()) break;
    }
  } else if (owner_->typingInMainText()) {
    if (LWPageView* page = pageViewWithOffset(offset)) rects = selectionRectsOnPage(*page, range, true);
  }
  if (rects.empty()) return std::nullopt;
  // If the range gave several rectangles, the first stands for the character.
  return rects.front();
}

// The point must hit the same text that takes typing, otherwise its offset would be read against
// the wrong text. While a table cell is edited no point is answered, not even one over that cell.
std::optional<uint32_t> LWTextDocumentView::editedTextOffsetAtPoint(pf::Point point) {
  if (!owner_ || pageViews_.empty()) return std::nullopt;
  LWRenderDocumentPart::Kind kind = LWRenderDocumentPart::MainColumn;
  int32_t pageIndex = 0;
  const LWNote* note = nullptr;
  pf::Range selected{0, 0};
  bool leading = true;
  LWTableCellLocation cell{};
  if (owner_->tableCellSelection(kind, pageIndex, note, cell, selected, leading)) return std::nullopt;
  if (owner_->partSelection(kind, pageIndex, note, selected, leading)) {
    LWTextLocationEdge edge{};
    // Container and table details are not needed, so null is passed for both; the last argument
    // makes the hit test ignore elements that are not text.
    const std::optional<LWRenderDocumentPart> part = deepHitTest(point, &edge, nullptr, nullptr, true);
    if (!part || part->kind != kind || edge.location.inTable) return std::nullopt;
    // Headers and footers belong to a page: while the header of page index 2 is edited, a point
    // over the header of page index 3 gives nothing.
    if (part->isHooterType() && part->pageIndex != pageIndex) return std::nullopt;
    return edge.location.rootOffset;
  }
  if (!owner_->typingInMainText()) return std::nullopt;
  LWTextLocationEdge edge{};
  const std::optional<LWRenderDocumentPart> part = deepHitTest(point, &edge, nullptr, nullptr, true);
  if (!part || part->kind != LWRenderDocumentPart::MainColumn) return std::nullopt;
  return edge.location.rootOffset;
}

// --- The accessible interfaces ----------------------------------------------------------------------------------

namespace {

// A note of the text: its reference's number as its name, its text as its own read-only text.
class NoteAccessible final : public QAccessibleInterface, public QAccessibleTextInterface {
 public:
  // The strings are fixed at construction. A changed note is shown by dropping this object and
  // making a new one, which DocumentViewAccessible does when the text has been read again.
  NoteAccessible(QAccessibleInterface* parent, QString name, QString text)
      : parent_(parent), name_(std::move(name)), text_(std::move(text)) {}

  // A note has no life of its own: it counts as valid just as long as the view's interface does.
  bool isValid() const override { return parent_ && parent_->isValid(); }
  // There is no QObject behind a note, so Qt cannot find this interface through one; it has to be
  // registered by hand and is reached by its id.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return parent_ ? parent_->window() : nullptr; }
  QAccessibleInterface* parent() const override { return parent_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return name_;
    if (t == QAccessible::Value) return text_;
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return QRect(); }
  QAccessible::Role role() const override { return QAccessible::Note; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
  }
  // The cast matters: with two base classes the text interface lies at another address than the
  // object, and the caller turns the bare pointer straight back into a text interface.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
  }

  void selection(int, int* s, int* e) const override { *s = *e = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int s, int e) const override {
    // A negative end means the end of the text, and the end is never let before the start. With 10
    // characters, (4, -1) gives characters 4 to 9 and (8, 3) gives an empty string.
    s = std::clamp(s, 0, int(text_.size()));
    e = e < 0 ? int(text_.size()) : std::clamp(e, s, int(text_.size()));
    return text_.mid(s, e - s);
  }
  int characterCount() const override { return int(text_.size()); }
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // Notes report no formatting: an empty run at the offset asked for.
  QString attributes(int o, int* s, int* e) const override {
    *s = *e = o;
    return QString();
  }
  QString textBeforeOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    // The 0 is the caret position, the same as cursorPosition() answers. No line finder is passed,
    // since a note's lines are not looked up in the layout.
    return pf::accessibleTextAround(text_, o, 0, t, pf::AccessibleTextQuery::Before, s, e);
  }
  QString textAfterOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return pf::accessibleTextAround(text_, o, 0, t, pf::AccessibleTextQuery::After, s, e);
  }
  QString textAtOffset(int o, QAccessible::TextBoundaryType t, int* s, int* e) const override {
    return pf::accessibleTextAround(text_, o, 0, t, pf::AccessibleTextQuery::At, s, e);
  }

 private:
  // Not owned. The parent deletes its notes in its destructor, so this pointer does not outlive
  // it.
  QAccessibleInterface* parent_;
  QString name_, text_;
};

// Two kinds of offset meet here: those of the owner's text, and those of the reading, where an
// object may be spoken as several characters. Clients send and receive reading offsets;
// textOffset() and accessibleOffset() convert at each call to the owner or the view.
class DocumentViewAccessible final : public QAccessibleWidget,
                                     public QAccessibleTextInterface,
                                     public QAccessibleEditableTextInterface {
 public:
  explicit DocumentViewAccessible(LWTextDocumentView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}
  // The notes are registered with Qt and point back at this object, so they must go first.
  ~DocumentViewAccessible() override { dropNotes(); }

  // Each interface is a separate base class, so the pointer is cast to that base before it becomes
  // void*.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    LWDocumentViewOwner* owner = view()->owner();
    // Asked afresh each time, so switching editing on or off in the owner shows at the next query.
    if (owner && owner->editingEnabled()) s.editable = true;
    else s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    s.focusable = true;
    return s;
  }

  // The notes of the text, in text order.
  int childCount() const override {
    syncNotes();
    return int(notes_.size());
  }
  QAccessibleInterface* child(int index) const override {
    // Syncing comes before the range check, because a new reading can change the number of notes.
    syncNotes();
    if (index < 0 || size_t(index) >= notes_.size()) return nullptr;
    Note& note = notes_[size_t(index)];
    // An id of 0 marks a note nobody has asked for yet. Its interface is made on first request, so
    // a document with many notes costs nothing until a client walks them.
    if (!note.id) {
      LWDocumentViewOwner* owner = view()->owner();
      uint32_t length = 1;
      const QString number =
          owner ? toQString(owner->accessibleTextOfObjectAt(note.offset, &length)) : QString();
      const QString body = owner ? toQString(owner->accessibleNoteTextAt(note.offset)) : QString();
      auto* iface = new NoteAccessible(const_cast<DocumentViewAccessible*>(this),
                                       number.isEmpty() ? QStringLiteral("Note") : QStringLiteral("Note %1").arg(number),
                                       body);
      // Registering hands the interface over to Qt; the id is kept because it is the handle for
      // finding and deleting it later.
      note.id = QAccessible::registerAccessibleInterface(iface);
    }
    return QAccessible::accessibleInterface(note.id);
  }
  // Notes without an id are skipped, as no client can hold them. The list is deliberately searched
  // as it stands: syncing here could delete the very child being asked about.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (size_t i = 0; i < notes_.size(); ++i)
      if (notes_[i].id && QAccessible::accessibleInterface(notes_[i].id) == child) return int(i);
    return -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    uint32_t anchor = 0, end = 0;
    // There is at most one selection, index 0, and a bare caret is none. The outputs were set to 0
    // beforehand, so an early return leaves an empty range. A backward selection with anchor 12
    // and end 5 is still reported in rising order, from 5 to 12.
    if (selectionIndex != 0 || !ends(anchor, end) || anchor == end) return;
    const LWAccessibleTextReading& text = view()->accessibleText();
    *startOffset = text.accessibleOffset(std::min(anchor, end));
    *endOffset = text.accessibleOffset(std::max(anchor, end));
  }
  int selectionCount() const override {
    uint32_t anchor = 0, end = 0;
    return ends(anchor, end) && anchor != end ? 1 : 0;
  }
  // The selection is the person's; a reader moves no selection here.
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  // The moving end of the selection.
  int cursorPosition() const override {
    uint32_t anchor = 0, end = 0;
    // Without an owner the result is ignored and end stays 0, which puts the caret at the start.
    ends(anchor, end);
    return view()->accessibleText().accessibleOffset(end);
  }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString& all = view()->accessibleText().text();
    // Follows the same rules as a note's text: out-of-range offsets are clamped and a negative end
    // runs to the end of the text.
    startOffset = std::clamp(startOffset, 0, int(all.size()));
    endOffset = endOffset < 0 ? int(all.size()) : std::clamp(endOffset, startOffset, int(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return int(view()->accessibleText().text().size()); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* s, int* e) const override {
    return around(offset, type, pf::AccessibleTextQuery::Before, s, e);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* s, int* e) const override {
    return around(offset, type, pf::AccessibleTextQuery::After, s, e);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* s, int* e) const override {
    return around(offset, type, pf::AccessibleTextQuery::At, s, e);
  }
  // In screen pixels.
  QRect characterRect(int offset) const override {
    const LWAccessibleTextReading& text = view()->accessibleText();
    // The offset just past the last character holds a caret but no character, so it has no
    // rectangle.
    if (offset < 0 || offset >= text.text().size()) return QRect();
    const std::optional<pf::Rect> rect = view()->characterRectOfEditedText(text.textOffset(offset));
    if (!rect) return QRect();
    const double scale = view()->zoomScale();
    // Points become pixels through the zoom: at scale 1.5, x = 100 becomes 150. Each side is at
    // least one pixel, so a character 0.4 points wide (0.6 pixels) still has a rectangle that can
    // be seen.
    const QRectF local(rect->origin.x * scale, rect->origin.y * scale, std::max(1.0, rect->size.width * scale),
                       std::max(1.0, rect->size.height * scale));
    return QRect(view()->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
  }
  int offsetAtPoint(const QPoint& point) const override {
    // The way back from characterRect: screen to view pixels, divided by the scale to points, then
    // hit-tested and turned into a reading offset. -1 says that no character of the edited text is
    // there.
    const QPointF local = view()->mapFromGlobal(QPointF(point));
    if (!view()->rect().contains(local.toPoint())) return -1;
    const double scale = view()->zoomScale();
    const std::optional<uint32_t> offset =
        view()->editedTextOffsetAtPoint(pf::Point{float(local.x() / scale), float(local.y() / scale)});
    return offset ? view()->accessibleText().accessibleOffset(*offset) : -1;
  }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    LWDocumentViewOwner* owner = view()->owner();
    const LWAccessibleTextReading& text = view()->accessibleText();
    *startOffset = *endOffset = offset;
    // Unlike in characterRect, the end of the text is accepted, so a caret standing there can
    // still be asked for its attributes.
    if (!owner || offset < 0 || offset > text.text().size()) return QString();
    pf::Range run{0, 0};
    const QString attributes = toQString(owner->accessibleAttributesAt(text.textOffset(offset), &run));
    // The run comes back in text offsets, and converting it can land beside the offset asked for.
    // Widening keeps start <= offset <= end: for offset 7 and a run converted to 9 to 12, the
    // answer is 7 to 12.
    if (run.length) {
      *startOffset = std::min(offset, text.accessibleOffset(run.location));
      *endOffset = std::max(offset, text.accessibleOffset(run.location + run.length));
    }
    return attributes;
  }

  // QAccessibleEditableTextInterface: the document is edited by the person, through the editors; a reader's edits
  // are not taken.
  void deleteText(int, int) override {}
  void insertText(int, const QString&) override {}
  void replaceText(int, int, const QString&) override {}

  // The note children are made again after the text was read again.
  void dropNotes() const {
    // Deletes the registered interfaces before the list, since the ids are held nowhere else.
    // Interface pointers handed out for these notes are invalid afterwards. It is const because
    // the const queries reach it through syncNotes.
    for (const Note& note : notes_)
      if (note.id) QAccessible::deleteAccessibleInterface(note.id);
    notes_.clear();
  }

 private:
  struct Note {
    uint32_t offset;
    QAccessible::Id id = 0;
  };
  // The cast holds because the constructor takes nothing but an LWTextDocumentView.
  LWTextDocumentView* view() const { return static_cast<LWTextDocumentView*>(widget()); }
  // Without an owner the outputs are left untouched, so callers set them to 0 first.
  bool ends(uint32_t& anchor, uint32_t& end) const {
    LWDocumentViewOwner* owner = view()->owner();
    if (!owner) return false;
    owner->selectionEnds(anchor, end);
    return true;
  }
  QString around(int offset, QAccessible::TextBoundaryType type, pf::AccessibleTextQuery query, int* s,
                 int* e) const {
    const LWAccessibleTextReading& text = view()->accessibleText();
    // Finds a line by going from the reading offset to the text offset, asking the layout, and
    // converting both ends back. The length is not simply added, as an object in the line may read
    // longer or shorter than it is in the text. {-1, -1} reports that no laid-out line was found.
    auto lineAt = [this, &text](int at) -> pf::AccessibleTextSpan {
      const std::optional<pf::Range> line = view()->laidOutLineAt(text.textOffset(at));
      if (!line) return {-1, -1};
      return {text.accessibleOffset(line->location), text.accessibleOffset(line->location + line->length)};
    };
    return pf::accessibleTextAround(text.text(), offset, cursorPosition(), type, query, s, e, lineAt);
  }
  void syncNotes() const {
    // Fetching the reading may rebuild it, so this must come before its generation is compared.
    const LWAccessibleTextReading& text = view()->accessibleText();
    if (text.generation() == notesGeneration_) return;
    dropNotes();
    // Just the offsets are stored here; child() makes the interfaces when they are asked for.
    for (uint32_t offset : text.noteOffsets()) notes_.push_back({offset, 0});
    notesGeneration_ = text.generation();
  }
  // Mutable because Qt's query methods are const while the list is filled on demand.
  mutable std::vector<Note> notes_;
  mutable uint64_t notesGeneration_ = 0;
};

// A bottom-bar button as assistive technology sees it: the page status a label named by what it shows, the image
// buttons and the zoom popup buttons named by their tool tip or their selection; pressing one acts as a click.
class BottomBarButtonAccessible : public QAccessibleWidget {
 public:
  explicit BottomBarButtonAccessible(LWDocumentBottomBarButton* button)
      : QAccessibleWidget(button, roleOf(*button)) {}
  QStringList actionNames() const override {
    return role() == QAccessible::Button ? QStringList{pressAction()} : QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    auto* button = static_cast<LWDocumentBottomBarButton*>(widget());
    // Pressing is handled here for the Button role alone; any other action, or a press on a label
    // or separator, is left to the base class.
    if (name != pressAction() || role() != QAccessible::Button) return QAccessibleWidget::doAction(name);
    if (button->type() == LWDocumentBottomBarButton::kPopup) {
      // The menu opens at the button's lower left corner. popup() returns at once, so the client's
      // call does not wait until the menu is closed.
      if (QMenu* menu = button->menu()) menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    } else if (button->delegate()) {
      button->delegate()->bottomBarButtonAction(button);
    }
  }

 private:
  // The role is taken once, at construction, and it also decides whether the button offers a press
  // action.
  static QAccessible::Role roleOf(const LWDocumentBottomBarButton& button) {
    switch (button.type()) {
      case LWDocumentBottomBarButton::kText: return QAccessible::StaticText;
      case LWDocumentBottomBarButton::kImageButton:
      case LWDocumentBottomBarButton::kPopup: return QAccessible::Button;
      default: return QAccessible::Separator;
    }
  }
};

QAccessibleInterface* documentViewAccessibleFactory(const QString& className, QObject* object) {
  // Qt offers its factories all kinds of objects. The casts below need a widget, and null leaves
  // the object to other factories.
  if (!object || !object->isWidgetType()) return nullptr;
  if (className == QLatin1String("LWTextDocumentView"))
    return new DocumentViewAccessible(static_cast<LWTextDocumentView*>(object));
  if (className == QLatin1String("LWDocumentBottomBarButton"))
    return new BottomBarButtonAccessible(static_cast<LWDocumentBottomBarButton*>(object));
  return nullptr;
}

}  // namespace

void LWTextDocumentView::installAccessibility() {
  // The static's initialiser runs once for the whole program, so every view may call this without
  // installing the factory twice.
  static const bool installed = [] {
    pf::installAccessibleFields();
    QAccessible::installFactory(documentViewAccessibleFactory);
    return true;
  }();
  (void)installed;
}

// Works by comparing the present state with the one last told: first the edited part, then the
// text, then caret and selection. That order matters, because the later offsets count in the
// rebuilt reading.
void LWTextDocumentView::notifyAccessibility() {
  if (!QAccessible::isActive()) {
    // Forgetting the state sets the caret back to -1. When a client starts listening, the next run
    // then reads the text anew and does not announce it as an edit.
    accessibleState_ = AccessibleState{};
    return;
  }
  // The part being edited: a new part is a new text.
  AccessibleState now;
  LWRenderDocumentPart::Kind kind = LWRenderDocumentPart::MainColumn;
  int32_t pageIndex = 0;
  const LWNote* note = nullptr;
  pf::Range range{0, 0};
  bool leading = true;
  LWTableCellLocation cell{};
  if (owner_ && owner_->tableCellSelection(kind, pageIndex, note, cell, range, leading)) {
    // The part kinds share one number: 100 is added for a cell, so a cell in the main text differs
    // from the main text itself, and 200 stands for no part taking typing.
    now.partKind = 100 + kind;
    now.cell = cell;
  } else if (owner_ && owner_->partSelection(kind, pageIndex, note, range, leading)) {
    now.partKind = kind;
  } else {
    now.partKind = owner_ && owner_->typingInMainText() ? int32_t(LWRenderDocumentPart::MainColumn) : 200;
  }
  now.partPage = pageIndex;
  now.partNote = note;
  const bool samePart = accessibleState_.caret >= 0 && now.partKind == accessibleState_.partKind &&
                        now.partPage == accessibleState_.partPage && now.partNote == accessibleState_.partNote &&
                        now.cell.tableOffset == accessibleState_.cell.tableOffset &&
                        now.cell.cellIndex == accessibleState_.cell.cellIndex;
  // Another part means another text even when nothing was edited, so the old reading cannot be
  // used. A caret of -1, nothing told yet, counts as another part too.
  if (!samePart) accessibleText_->markStale();

  if (accessibleText_->isStale()) {
    // Must be a copy: the build below replaces the contents of the same reading.
    const QString before = accessibleText_->text();
    buildAccessibleText();
    const QString& after = accessibleText_->text();
    // The first reading after a reset is not announced. A change of part is, as the difference
    // between the two texts.
    if (accessibleState_.caret >= 0 && before != after) {
      // What changed, as the common start and end of the two readings leave it.
      const qsizetype shortest = std::min(before.size(), after.size());
      qsizetype prefix = 0;
      while (prefix < shortest && before[prefix] == after[prefix]) ++prefix;
      qsizetype suffix = 0;
      // The suffix may not reach into the prefix, or repeated letters would be counted twice. From
      // "banana" to "bananana" the prefix takes all 6 characters, the suffix stays 0, and "na" is
      // inserted at 6.
      while (suffix < shortest - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
      const QString removed = before.mid(prefix, before.size() - prefix - suffix);
      const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
      // One event describes the whole change. "cat" to "cut" has prefix 1 and suffix 1, so "a" is
      // replaced by "u" at 1; with one side empty it is a plain insertion or removal.
      if (!removed.isEmpty() && !inserted.isEmpty()) {
        QAccessibleTextUpdateEvent event(this, int(prefix), removed, inserted);
        QAccessible::updateAccessibility(&event);
      } else if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, int(prefix), removed);
        QAccessible::updateAccessibility(&event);
      } else if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent event(this, int(prefix), inserted);
        QAccessible::updateAccessibility(&event);
      }
    }
  }

  uint32_t anchor = 0, end = 0;
  if (owner_) owner_->selectionEnds(anchor, end);
  now.caret = accessibleText_->accessibleOffset(end);
  now.selectionStart = accessibleText_->accessibleOffset(std::min(anchor, end));
  now.selectionEnd = accessibleText_->accessibleOffset(std::max(anchor, end));
  const bool selectionChanged = now.selectionStart != accessibleState_.selectionStart ||
                                now.selectionEnd != accessibleState_.selectionEnd;
  // A moving caret changes start and end as well. Asking for a range before or now keeps that from
  // counting as a selection change: 5..5 to 6..6 sends just the caret event, while 3..8 to 8..8
  // also tells that the selection is gone.
  const bool hadRange = accessibleState_.selectionEnd > accessibleState_.selectionStart;
  if (now.caret != accessibleState_.caret) {
    QAccessibleTextCursorEvent event(this, now.caret);
    QAccessible::updateAccessibility(&event);
  }
  if (selectionChanged && (hadRange || now.selectionEnd > now.selectionStart)) {
    QAccessibleTextSelectionEvent event(this, now.selectionStart, now.selectionEnd);
    // The event takes the selection's end as the caret unless told otherwise, which would be wrong
    // for a selection made backwards.
    event.setCursorPosition(now.caret);
    QAccessible::updateAccessibility(&event);
  }
  // Stored last, since the comparisons above need the old state.
  accessibleState_ = now;
}
