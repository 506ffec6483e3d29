#pragma once
// The cross-reference palette: Insert Bookmark and Insert Reference for the front document (its panels), and Find
// Next and Find Previous through the references of the kind chosen (every reference, broken ones whose target is
// only named, suspect ones that may show something else now). Without a front document every control is disabled;
// the insert buttons also where the document cannot take a bookmark at the selection.

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class LWTavrenDocumentWindowController;

class LWCrossReferencePalette final : public QWidget {
  Q_OBJECT

 public:
  static LWCrossReferencePalette* sharedPalette();
  static LWCrossReferencePalette* existingPalette();
  static void releaseSharedPalette();

  void setFrontController(LWTavrenDocumentWindowController* controller);
  LWTavrenDocumentWindowController* frontController() const;
  void setPaletteEnabled(bool enabled);
  // The buttons' states for the front document as it is now.
  void adjust();
  // The chosen kind of reference (0 every one, 1 broken, 2 suspect).
  int referenceFindType() const;

  QPushButton* insertBookmarkButton() const { return insertBookmark_; }
  QPushButton* insertReferenceButton() const { return insertReference_; }
  QPushButton* findNextButton() const { return findNext_; }
  QPushButton* findPreviousButton() const { return findPrevious_; }
  QButtonGroup* findKinds() const { return kinds_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  LWCrossReferencePalette();
  void find(bool backwards);

  QPointer<LWTavrenDocumentWindowController> front_;
  QPushButton *insertBookmark_, *insertReference_, *findNext_, *findPrevious_;
  QButtonGroup* kinds_;
  std::vector<QRadioButton*> kindButtons_;
  bool enabled_ = true;
};
