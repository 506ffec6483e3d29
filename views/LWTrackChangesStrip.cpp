/*
 * Shows the state of change tracking in a row of controls and turns clicks on them into calls to
 * the owner. State flows one way: adjust() reads the modes and authors from the owner and sets the
 * controls, while the action methods write to the owner. The author popup is rebuilt lazily, under
 * a flag that authorListChanged() sets, and its items refer by index to authors_, so the list and
 * the popup have to be filled together. A counter held up during adjust() keeps a notice about the
 * author list from starting a second adjust() inside the first.
 */
#include "views/LWTrackChangesStrip.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Log.h"
#include "platform/ui/LWQtStrings.h"

namespace {

// The images of the buttons, drawn here: the pause bars, the resume triangle, and the pane beside a page, open
// (the pane is to be shown) or closed.
QIcon drawnIcon(const char* name) {
  // The pixmap starts out transparent, so that the button's own background shows around the shape.
  QPixmap pixmap(18, 14);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 60));
  const QString n = QString::fromLatin1(name);
  // The longer name is tested first: "TC_paused_buttonN" also starts with "TC_pause" and would
  // otherwise get the bars instead of the triangle.
  if (n.startsWith("TC_paused")) {
    QPainterPath triangle;
    triangle.moveTo(6, 2);
    triangle.lineTo(14, 7);
    triangle.lineTo(6, 12);
    p.drawPath(triangle);
  } else if (n.startsWith("TC_pause")) {
    p.drawRect(5, 2, 3, 10);
    p.drawRect(10, 2, 3, 10);
  } else {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(8, 1, 8, 12);
    // The left bar stands for the pane: dark for a "Close" name, which adjustShowPaneButton uses
    // while the pane is shown, and light grey otherwise.
    p.setBrush(n.contains("Close") ? QColor(60, 60, 60) : QColor(200, 200, 200));
    p.drawRect(2, 1, 5, 12);
  }
  return QIcon(pixmap);
}

// The button belongs to its parent, which deletes it. The tool tip doubles as the accessible name,
// since most of these buttons show an icon or an arrow and no text.
QToolButton* button(QWidget* parent, const char* objectName, const QString& toolTip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(objectName);
  b->setToolTip(toolTip);
  b->setAccessibleName(toolTip);
  b->setAutoRaise(true);
  return b;
}

}  // namespace

LWTrackChangesStripController::LWTrackChangesStripController(LWTrackChangesStripOwner* owner, QWidget* parent)
    : QWidget(parent), owner_(owner) {
  setObjectName("LWTrackChangesStrip");
  setAccessibleName(localized("Track Changes"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 3, 8, 4);
  row->setSpacing(6);
  pauseButton_ = button(this, "LWTrackChangesPauseButton", localized("Pause Tracking Changes"));
  auto* label = new QLabel(localized("Track Changes"), this);
  displayModePopup_ = new LWTrackChangesDisplayModePopup(this);
  authorPopup_ = new QComboBox(this);
  authorPopup_->setObjectName("LWTrackChangesAuthorPopup");
  authorPopup_->setAccessibleName(localized("Author"));
  // Room for about 12 characters, so that the popup keeps a usable width while its list is empty
  // or the names are short.
  authorPopup_->setMinimumContentsLength(12);
  prevButton_ = button(this, "LWTrackChangesPrevButton", localized("Previous Change"));
  prevButton_->setArrowType(Qt::LeftArrow);
  nextButton_ = button(this, "LWTrackChangesNextButton", localized("Next Change"));
  nextButton_->setArrowType(Qt::RightArrow);
  acceptButton_ = button(this, "LWTrackChangesAcceptButton", localized("Accept Change"));
  acceptButton_->setText(localized("&Accept"));
  rejectButton_ = button(this, "LWTrackChangesRejectButton", localized("Reject Change"));
  rejectButton_->setText(localized("&Reject"));
  showPaneCheckbox_ = button(this, "LWTrackChangesShowPaneButton", localized("Show Annotations Pane"));
  showPaneCheckbox_->setCheckable(true);
  row->addWidget(pauseButton_);
  row->addWidget(label);
  row->addWidget(displayModePopup_);
  row->addWidget(authorPopup_);
  row->addWidget(prevButton_);
  row->addWidget(nextButton_);
  row->addWidget(acceptButton_);
  row->addWidget(rejectButton_);
  row->addStretch(1);
  row->addWidget(showPaneCheckbox_);

  // The clicked and activated signals come from the user's actions and not from setChecked() or
  // setCurrentIndex(). That is why adjust() can set the buttons and the author popup without
  // writing back to the owner.
  connect(pauseButton_, &QToolButton::clicked, this, [this] { pauseButtonAction(); });
  connect(displayModePopup_, &LWValuePopup::chosen, this, [this] { displayModePopupAction(); });
  connect(authorPopup_, &QComboBox::activated, this, [this](int index) { authorPopupAction(index); });
  connect(prevButton_, &QToolButton::clicked, this, [this] { jump(false); });
  connect(nextButton_, &QToolButton::clicked, this, [this] { jump(true); });
  // The owner answers false when there is no change at the selection, which can happen if the
  // selection moved since the last adjust(); the beep tells the user so.
  connect(acceptButton_, &QToolButton::clicked, this, [this] {
    if (owner_ && !owner_->acceptChangeAtSelection()) pf::beep();
  });
  connect(rejectButton_, &QToolButton::clicked, this, [this] {
    if (owner_ && !owner_->rejectChangeAtSelection()) pf::beep();
  });
  connect(showPaneCheckbox_, &QToolButton::clicked, this, [this] { showPaneCheckboxAction(); });
}

void LWTrackChangesStripController::paintEvent(QPaintEvent*) {
  // A gradient from the top down, above a dark line along the bottom edge.
  QPainter p(this);
  // The last pixel row is kept for the line: at a height of 30 the gradient fills rows 0 to 28 and
  // the line is row 29.
  QLinearGradient gradient(0, 0, 0, height() - 1);
  gradient.setColorAt(0, QColor::fromRgbF(0.8156f, 0.8156f, 0.8156f));
  gradient.setColorAt(1, QColor::fromRgbF(0.7254f, 0.7254f, 0.7254f));
  p.fillRect(QRect(0, 0, width(), height() - 1), gradient);
  p.fillRect(QRect(0, height() - 1, width(), 1), QColor::fromRgbF(0.4f, 0.4f, 0.4f));
}

QIcon LWTrackChangesStripController::imageForAuthorColor(int32_t color) {
  const LWAuthorColorComponents& c = LWAuthorColorComponentsForValue(color);
  QPixmap pixmap(20, 8);
  // The components are cast straight to int, so they have to be on the scale from 0 to 255 that
  // QColor takes.
  pixmap.fill(QColor(int(c.canonical[0]), int(c.canonical[1]), int(c.canonical[2])));
  QPainter p(&pixmap);
  p.setPen(Qt::black);
  // A one-pixel pen draws the outline one pixel beyond the given width and height, so 19 by 7
  // frames the full 20 by 8.
  p.drawRect(0, 0, 19, 7);
  return QIcon(pixmap);
}

// Without an owner nothing is touched. The other methods rely on being reached with an owner, and
// several of them don't test for it.
void LWTrackChangesStripController::adjust() {
  if (!owner_) return;
  // Has to be raised before the popup is rebuilt and lowered on the way out. A return added in
  // between would leave it raised, and authorListChanged() would then ignore every later notice.
  ++block_author_list_update_;
  // Paused (2) counts as on here: a pause stops the recording, but the changes can still be
  // browsed and judged.
  const bool on = owner_->trackChangesMode() != 0;
  if (on) {
    // The rebuild comes before adjustAuthorsPopup(), which looks authors up in the rebuilt list.
    // While tracking is off the flag just stays set, and the rebuild waits for the next adjust()
    // with tracking on.
    if (needToRebuildAuthorsPopup_) rebuildAuthorsPopup();
    displayModePopup_->setEnabled(true);
    displayModePopup_->setTrackChangesDisplayMode(
        LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(owner_->trackChangesDisplayMode()));
    adjustAuthorsPopup();
  }
  displayModePopup_->setEnabled(on);
  authorPopup_->setEnabled(on);
  prevButton_->setEnabled(on);
  nextButton_->setEnabled(on);
  // The selection is looked at just when tracking is on; the reject button then follows the accept
  // button.
  acceptButton_->setEnabled(on && owner_->hasChangeAtSelection());
  rejectButton_->setEnabled(acceptButton_->isEnabled());
  adjustShowPaneButton();
  adjustPauseButton();
  --block_author_list_update_;
}

void LWTrackChangesStripController::authorListChanged() {
  // The notice is dropped whole, without setting the flag, as the running adjust() is already
  // fetching the list.
  if (block_author_list_update_) return;
  needToRebuildAuthorsPopup_ = true;
  adjust();
}

// Lays the popup out as "All" at 0, a separator at 1 and the authors from 2 on. An author's item
// data is its index in authors_, so the first author stands at item 2 with data 0.
void LWTrackChangesStripController::rebuildAuthorsPopup() {
  needToRebuildAuthorsPopup_ = false;
  authorPopup_->clear();
  // "All" carries the tag 1, each author its place in the list the popup keeps.
  authorPopup_->addItem(localized("All"), -1);
  // The tag goes under a role of its own and leaves the -1 stored with the item alone;
  // selectedAuthor() reads that -1 as "no single author".
  authorPopup_->setItemData(0, 1, Qt::UserRole + 1);
  authorPopup_->insertSeparator(1);
  // Asking for the list may make the user's author; its notice arrives while this runs and is ignored.
  authors_ = owner_->changeAuthorsList(true);
  for (size_t i = 0; i < authors_.size(); i++)
    authorPopup_->addItem(imageForAuthorColor(authors_[i]->color()), toQString(authors_[i]->name()), int(i));
}

// Works the popup's choice out from which authors' markup is visible, as the document stores no
// "selected author" of its own here. It asks for the list without having the user's author made.
void LWTrackChangesStripController::adjustAuthorsPopup() {
  const std::vector<pf::Ref<LWChangeAuthor>> authors = owner_->changeAuthorsList(false);
  size_t visible = 0;
  LWChangeAuthor* first = nullptr;
  // The count goes up for each visible author, and the test against 0 catches the first one, which
  // matters below when it is also the sole one.
  for (const pf::Ref<LWChangeAuthor>& author : authors)
    if (author->markupVisible() && visible++ == 0) first = author.get();
  // Also true for an empty list (0 of 0) and for a single visible author (1 of 1), so both show
  // "All".
  if (visible == authors.size()) {
    authorPopup_->setCurrentIndex(0);
  } else if (visible == 1) {
    // Authors are matched by identity, not by name. The separator has no data and counts as -1, as
    // "All" does. If the author isn't in authors_, the popup keeps its present choice.
    for (int i = 0; i < authorPopup_->count(); i++) {
      const int at = authorPopup_->itemData(i).isValid() ? authorPopup_->itemData(i).toInt() : -1;
      if (at >= 0 && size_t(at) < authors_.size() && authors_[size_t(at)].get() == first) authorPopup_->setCurrentIndex(i);
    }
  } else {
    // None visible, or several but not all, such as 2 of 3: the popup has no item for that, so it
    // falls back to "All" and the case is logged.
    authorPopup_->setCurrentIndex(0);
    pf::log("LWTrackChangesStripController: adjustAuthorsPopup, no user selected");
  }
}

void LWTrackChangesStripController::adjustShowPaneButton() {
  const bool pane = owner_->trackChangesMode() != 0 && owner_->trackChangesHilightingMode() == 1;
  showPaneCheckbox_->setEnabled(owner_->trackChangesMode() != 0);
  // A click on a checkable button flips it by itself; setting it here from the owner's mode makes
  // the button show what really holds.
  showPaneCheckbox_->setChecked(pane);
  showPaneCheckbox_->setIcon(drawnIcon(pane ? "TC_showhidpane_CloseN" : "TC_showhidpane_OpenN"));
  showPaneCheckbox_->setToolTip(pane ? localized("Hide Annotations Pane") : localized("Show Annotations Pane"));
}

void LWTrackChangesStripController::adjustPauseButton() {
  const bool paused = owner_->trackChangesMode() == 2;
  pauseButton_->setEnabled(owner_->trackChangesMode() != 0);
  pauseButton_->setIcon(drawnIcon(paused ? "TC_paused_buttonN" : "TC_pause_buttonN"));
  pauseButton_->setToolTip(paused ? localized("Resume Tracking Changes") : localized("Pause Tracking Changes"));
}

// Null for "All", for the separator and for an index outside the list. The author is held by
// authors_, so the pointer is good until the popup is next rebuilt.
LWChangeAuthor* LWTrackChangesStripController::selectedAuthor() const {
  const QVariant data = authorPopup_->currentData();
  const int at = data.isValid() ? data.toInt() : -1;
  return at >= 0 && size_t(at) < authors_.size() ? authors_[size_t(at)].get() : nullptr;
}

// Swaps 1 and 2; with tracking off nothing is set. The button is then drawn from the mode the
// owner reports, not from the one asked for.
void LWTrackChangesStripController::pauseButtonAction() {
  const int32_t mode = owner_->trackChangesMode();
  if (mode == 1)
    owner_->setTrackChangesMode(2);
  else if (mode == 2)
    owner_->setTrackChangesMode(1);
  adjustPauseButton();
}

void LWTrackChangesStripController::displayModePopupAction() {
  LWTrackChangesDisplayMode* mode = displayModePopup_->trackChangesDisplayMode();
  // A popup without a mode chosen writes nothing, and neither does a choice made while tracking is
  // off.
  if (owner_->trackChangesMode() != 0 && mode) owner_->setTrackChangesDisplayMode(mode->value());
}

// The item's index isn't the author's index, because of "All" and the separator, so the argument
// is passed over and the author comes from the item's data. Null makes every author's markup
// visible.
void LWTrackChangesStripController::authorPopupAction(int) { owner_->setMarkupVisibleForAuthor(selectedAuthor()); }

void LWTrackChangesStripController::jump(bool forward) {
  // With "All" chosen the author is null and the jump isn't tied to one author. The beep marks
  // that there was no change to go to.
  if (!owner_->jumpToNextRevisionOfAuthor(selectedAuthor(), forward)) pf::beep();
}

void LWTrackChangesStripController::showPaneCheckboxAction() {
  // Mode 1 becomes 2; both 2 and 0 become 1, so a click with nothing shown opens the pane.
  owner_->setTrackChangesHilightingMode(owner_->trackChangesHilightingMode() == 1 ? 2 : 1);
  adjustShowPaneButton();
}
