#pragma once
// The page style editor: a modal window over one page style. The person edits a private working copy (name,
// different first page, different odd and even pages, page-number notation, orientation, facing pages, and the
// margins, header, footer, colour and background image of each page type on page miniatures); the page palette
// follows the editor during the session and edits the same copy. Save hands the copy back; Cancel drops it.
//
// A style of a locked set is shown but not changed: every change shows the locked-set alert and the controls fall
// back to the stored values; Save stays disabled.
//
// The one entry point for a document is LWEditPageStyle: it runs the editor over a page style of the document and
// gives the document the result as one undo step.

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

#include "editing/LWManagersAndPalettesBlock.h"
#include "editors/text/LWPageAttributesUI.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWStyleSet.h"
#include "ui/styles/LWPageWidget.h"

class LWPageNumberTypePopup;
class LWPageWidgetView;
class LWTavrenDocument;

class LWPageStyleEditor final : public QDialog, public LWPageWidgetOwner, public LWPageAttributesUIClient {
  Q_OBJECT
 public:
  // paperSize: the document's paper in points (portrait).
  LWPageStyleEditor(LWPageStyle* style, LWStyleSet* styleSet, pf::Size paperSize, QWidget* parent = nullptr);
  ~LWPageStyleEditor() override;

  // Runs the modal session; true when it ended with Save. With creating the button reads "Create" and Save is
  // enabled from the start.
  bool runEditingSession(bool creating);
  // Starts the session without waiting (tests and scenarios drive the window, then press a button).
  void beginSession(bool creating);
  bool finishedOK() const { return finishedOK_; }
  bool madeChanges() const { return madeChanges_; }
  LWPageStyle* originalStyle() const { return originalStyle_.get(); }
  LWPageStyle* editedStyle() const { return editedStyle_.get(); }
  bool styleBelongsToLockedSet() const;

  // ---- Controls ----
  QPointer<QLineEdit> styleNameField;
  QPointer<QPushButton> saveButton, cancelButton, directionButton;
  QPointer<QTabWidget> tabView;
  QPointer<LWPageWidgetView> firstPageWidget, allPageWidget, leftPageWidget, rightPageWidget;
  QPointer<LWPageNumberTypePopup> numberingUnit;
  QPointer<QCheckBox> differentFirstPage, differentOddAndEven, facingPages;
  QPointer<QPushButton> orientationPortrait, orientationLandscape;

  // ---- The one way every control, the palette and the miniatures change the copy ----
  void setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override;
  pf::Ref<LWEffectivePageAttributes> getCurrentPageAttributes() override;
  int32_t selectedPageType() override { return selectedPageType_; }
  void setSelectedPageType(int32_t pageType) override;

  // ---- LWPageWidgetOwner ----
  void setPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override {
    setCurrentPageAttribute(key, value);
  }
  void deselectAllButMe(LWPageWidget* widget) override;
  void setMargins(const LWPageMargins& margins) override;
  bool pageWidgetIsForAllPages(LWPageWidget* widget) override;
  pf::String styleName() override { return editedStyle_->styleName(); }

  // ---- Actions ----
  void renameAction();
  void directionAction();
  void saveAction();
  void cancelAction();
  void adjustToCurrentStyle();

  // The widgets by page type for the shown tab (tests, scenarios).
  LWPageWidgetView* widgetForPageType(int32_t pageType);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildWindow();
  void endSession(bool saved);
  bool editHooter(bool isHeader, pf::Ref<pf::AttributedString>& text, float& height, bool& autoHeight);
  void setMarginsAndOrientation(const pf::Ref<LWPageMarginsAndOrientation>& value);
  pf::Ref<LWPageMarginsAndOrientation> currentMarginsAndOrientation();
  void tabChanged(int index);
  void showLockedAlert();

  pf::Ref<LWPageStyle> originalStyle_;
  pf::Ref<LWPageStyle> editedStyle_;
  pf::Ref<LWStyleSet> styleSet_;
  pf::Size pageSize_;
  bool madeChanges_ = false;
  bool finishedOK_ = false;
  bool isRTL_ = false;
  bool inSession_ = false;
  bool adjusting_ = false;
  int32_t selectedPageType_ = 1;
  // The other palettes and style managers are blocked while the session runs.
  std::unique_ptr<LWManagersAndPalettesBlock> block_;
};

// Edits a page style of the document in the editor; on Save the document takes the result (one undo step) and
// the answer is true. style null: the page style at the selection.
bool LWEditPageStyle(LWTavrenDocument& document, LWPageStyle* style, QWidget* parent);
