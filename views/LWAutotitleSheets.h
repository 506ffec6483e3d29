#pragma once
// The windows of the document's autotitles:
// - LWAutotitleSetupSheet, the setup sheet: the flow list editor (every flow of the ten levels, a tag flow added
//   after the selected flow or removed; a level's first flow stays), and for the selected flow its name, numbering
//   notation, first number, whether it asks for a title and is listed in the table of contents, its regular format
//   as a row of element tokens (each token's popup changes or removes it, the add popup appends one) with the format
//   laid out under it, and the stored setups: a popup of their names (choosing one replaces the working copy), Save
//   Setup (under a name asked for; a stored name is replaced only when the person says so) and Delete. It edits a
//   working copy; Save hands the copy to the document, which asks the deleted-flows question when it must.
// - LWAutotitleEditPanel: the title and cross-reference identifier of one autotitle (the document runs it for a flow
//   that asks for a title; other editors call editAutotitle for an existing autotitle).
// - The deleted-flows question: Cancel, Delete Auto-Titles or Restore Flows.

#include <QDialog>
#include <functional>
#include <QLineEdit>
#include <QPointer>

#include "document/LWTavrenDocument.h"
#include "features/autotitles/LWAutotitleFormatPreview.h"
#include "foundation/packages/LWObjectMap.h"
#include "model/autotitles/LWAutotitleSetup.h"

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class LWStyleSet;
class LWXRefMap;

// The view of a format's preview: the preview laid out for the view's size and drawn as the pages are.
class LWAutotitleFormatPreviewView final : public QWidget {
 public:
  explicit LWAutotitleFormatPreviewView(QWidget* parent = nullptr);
  LWAutotitleFormatPreview& preview() { return *preview_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  pf::Ref<LWAutotitleFormatPreview> preview_;
};

class LWAutotitleSetupSheet final : public QDialog {
  Q_OBJECT

 public:
  // A sheet over a working copy of the document's setup (null when it has none to copy).
  LWAutotitleSetupSheet(LWTavrenDocument& document, QWidget* parent);
  LWAutotitleSetup* workingSetup() const { return setup_.get(); }
  const LWObjectMap* flowMap() const { return flowMap_.get(); }
  // The flows in the list's order, and the selected row.
  int flowRowCount() const;
  void selectFlowRow(int row);
  int selectedFlowRow() const;
  LWAutotitleFlow* selectedFlow() const;
  // The flow list editor: a new tag flow after the selected flow on its level (false when the level is full); the
  // selected tag flow removed (false for a level's first flow).
  bool addFlow();
  bool removeFlow();
  // The selected flow's regular format: its elements, one replaced, removed or appended.
  std::vector<pf::Ref<LWAutotitleFormatElement>> formatElements() const;
  void replaceFormatElement(size_t index, pf::Ref<LWAutotitleFormatElement> element);
  void removeFormatElement(size_t index);
  void appendFormatElement(pf::Ref<LWAutotitleFormatElement> element);
  // What the preview under the format shows.
  QString formatPreviewText() const;
  // The stored setups. The name the working copy shows: its own when a stored setup of that name equals it, else
  // flagged as modified ("%1 (Modified)" beside a stored setup of the name, "%1 (From document)" without one).
  QString setupNameAnswer(bool* modified = nullptr);
  // The stored setup of the name takes the working copy's place (false when it cannot be read).
  bool chooseStoredSetup(const QString& name);
  // The working copy stored under the name, taking it; a stored setup of that name is replaced only when
  // confirmReplace says so. False when nothing was stored.
  bool storeSetup(const QString& name, const std::function<bool(const QString&)>& confirmReplace);
  // The stored setup of the working copy's name deleted (false when the copy is modified or none is stored).
  bool deleteStoredSetup();
  // The element types the token popups offer, with their names.
  static std::vector<std::pair<int32_t, QString>> elementTypes();

 private:
  void reloadList();
  void showSelectedFlow();
  void rebuildTokens();
  void setSelectedFormat(std::vector<pf::Ref<LWAutotitleFormatElement>> elements);
  void updatePreview();
  // The selected format's sample as plain text.
  QString plainPreviewText() const;
  void adjustSetupPopup();
  // The stored setups' names, read from disk at creation and after this sheet stores or deletes one.
  void readStoredNames();
  // Asks for a name and stores the setup under it (the Save Setup button).
  void saveSetupAsked();
  LWAutotitleStreamSpec selectedSpec() const;

  pf::Ref<LWTavrenDocument> document_;
  pf::Ref<LWAutotitleSetup> setup_;
  pf::Ref<LWObjectMap> flowMap_;
  bool loading_ = false;
  QPointer<QListWidget> flows_;
  QPointer<QPushButton> addButton_, removeButton_;
  QPointer<QLineEdit> name_;
  QPointer<QComboBox> notation_;
  QPointer<QSpinBox> firstIndex_;
  QPointer<QCheckBox> askForTitle_, includeInTOC_;
  QPointer<QWidget> tokens_;
  QPointer<QHBoxLayout> tokenLayout_;
  QPointer<QToolButton> addToken_;
  // The selected format laid out with sample numbers and the placeholder title.
  QPointer<LWAutotitleFormatPreviewView> preview_;
  QPointer<QComboBox> setupPopup_;
  QPointer<QPushButton> saveStored_, deleteStored_;
  // The stored setup of the working copy's name, read on first need (null: none read, or none stored).
  pf::Ref<LWAutotitleSetup> originalSetup_;
  bool originalRead_ = false;
  std::vector<pf::String> storedNames_;
  QString previewText_;
};

class LWAutotitleEditPanel final : public QDialog {
  Q_OBJECT

 public:
  // Runs the panel modally over the autotitle: the edited autotitle (same flow and identification, the new title
  // and identifier), or null when cancelled. An identifier another target of the map uses keeps the panel open.
  static pf::Ref<LWAutotitle> editAutotitle(const LWAutotitle& autotitle, const LWAutotitleFlow& flow,
                                            const pf::Dictionary* surroundingAttributes, LWXRefMap* xrefMap,
                                            QWidget* parent);
  LWAutotitleEditPanel(const LWAutotitle& autotitle, LWXRefMap* xrefMap, QWidget* parent);
  QLineEdit* titleField() const { return title_; }
  QLineEdit* identifierField() const { return identifier_; }
  void accept() override;

 private:
  pf::Ref<LWAutotitle> original_;
  pf::Ref<LWXRefMap> xrefMap_;
  QPointer<QLineEdit> title_, identifier_;
};

// Asks what becomes of the autotitles of deleted flows, modally over the window.
LWTavrenDocument::DeletedFlowsAnswer LWAskAboutDeletedFlows(QWidget* parent);
