#pragma once
// The windows of the document's autotitles:
// - LWAutotitleSetupSheet, the setup sheet: the flow list editor (every flow of the ten levels, a tag flow added
//   after the selected flow or removed; a level's first flow stays), and for the selected flow its name, numbering
//   notation, first number, whether it asks for a title and is listed in the table of contents, its regular format
//   as a row of element tokens (each token's popup changes or removes it, the add popup appends one) with the format's
//   preview under it. It edits a working copy; Save hands the copy to the document, which asks the deleted-flows
//   question when it must.
// - LWAutotitleEditPanel: the title and cross-reference identifier of one autotitle (the document runs it for a flow
//   that asks for a title; other editors call editAutotitle for an existing autotitle).
// - The deleted-flows question: Cancel, Delete Auto-Titles or Restore Flows.

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include "document/LWTavrenDocument.h"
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
  // The element types the token popups offer, with their names.
  static std::vector<std::pair<int32_t, QString>> elementTypes();

 private:
  void reloadList();
  void showSelectedFlow();
  void rebuildTokens();
  void setSelectedFormat(std::vector<pf::Ref<LWAutotitleFormatElement>> elements);
  void updatePreview();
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
  QPointer<QLabel> preview_;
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
