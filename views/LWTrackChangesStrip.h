#pragma once
// The bar of the document window shown while track changes is on or paused: pause and resume, the display mode,
// the author whose markup is shown ("All" or one author), the previous and next change of that author, accepting
// or rejecting the change at the selection, and the annotations pane on or off. It keeps nothing of the document
// itself: every control asks its owner, and the owner calls adjust() to bring the controls in line again.

#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Object.h"
#include "ui/attributes/LWTrackChangesPopups.h"

class LWChangeAuthor;
class QComboBox;
class QToolButton;

// What the strip asks of its document.
class LWTrackChangesStripOwner {
 public:
  virtual ~LWTrackChangesStripOwner() = default;
  // 0 off, 1 on, 2 paused.
  virtual int32_t trackChangesMode() const = 0;
  virtual void setTrackChangesMode(int32_t mode) = 0;
  // 0 "Original", 1 "Show Changes", 2 "Final", 3 "Final with Markup"; -1 none.
  virtual int32_t trackChangesDisplayMode() const = 0;
  virtual void setTrackChangesDisplayMode(int32_t value) = 0;
  // The authors; with ensureCurrent the author of the user is made first when tracking is on.
  virtual std::vector<pf::Ref<LWChangeAuthor>> changeAuthorsList(bool ensureCurrent) = 0;
  // Only that author's markup shown (null: every author's).
  virtual void setMarkupVisibleForAuthor(LWChangeAuthor* author) = 0;
  // 1 the annotations pane, 2 revision marks, 0 none.
  virtual int32_t trackChangesHilightingMode() const = 0;
  virtual void setTrackChangesHilightingMode(int32_t mode) = 0;
  virtual bool jumpToNextRevisionOfAuthor(LWChangeAuthor* author, bool forward) = 0;
  // The change at the selection accepted or rejected; false when there is none there.
  virtual bool acceptChangeAtSelection() = 0;
  virtual bool rejectChangeAtSelection() = 0;
  virtual bool hasChangeAtSelection() = 0;
};

class LWTrackChangesStripController final : public QWidget {
  Q_OBJECT

 public:
  explicit LWTrackChangesStripController(LWTrackChangesStripOwner* owner, QWidget* parent = nullptr);

  // Brings every control in line with the document (the author popup rebuilt when the list changed, or at the
  // first adjust).
  void adjust();
  // The document's author list changed (ignored while adjust runs: the list is rebuilt then anyway).
  void authorListChanged();
  // The author chosen in the popup; null for "All".
  LWChangeAuthor* selectedAuthor() const;
  // A 20 by 8 point swatch of the colour framed in black.
  static QIcon imageForAuthorColor(int32_t color);

  // The controls, for the window's tests.
  QToolButton* pauseButton() const { return pauseButton_; }
  LWTrackChangesDisplayModePopup* displayModePopup() const { return displayModePopup_; }
  QComboBox* authorPopup() const { return authorPopup_; }
  QToolButton* previousButton() const { return prevButton_; }
  QToolButton* nextButton() const { return nextButton_; }
  QToolButton* acceptButton() const { return acceptButton_; }
  QToolButton* rejectButton() const { return rejectButton_; }
  QToolButton* showPaneCheckbox() const { return showPaneCheckbox_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuildAuthorsPopup();
  void adjustAuthorsPopup();
  void adjustShowPaneButton();
  void adjustPauseButton();
  void pauseButtonAction();
  void displayModePopupAction();
  void authorPopupAction(int index);
  void jump(bool forward);
  void showPaneCheckboxAction();

  LWTrackChangesStripOwner* owner_;  // not owned
  // The authors the popup lists, in its order.
  std::vector<pf::Ref<LWChangeAuthor>> authors_;
  bool needToRebuildAuthorsPopup_ = true;
  int32_t block_author_list_update_ = 0;
  QToolButton* pauseButton_;
  LWTrackChangesDisplayModePopup* displayModePopup_;
  QComboBox* authorPopup_;
  QToolButton* prevButton_;
  QToolButton* nextButton_;
  QToolButton* acceptButton_;
  QToolButton* rejectButton_;
  QToolButton* showPaneCheckbox_;
};
