#pragma once
// File > Save as Template…: the sheet that asks for the template's name, its category folder (an existing one or
// a new one), a description, a picture and whether it becomes the default template, checks the name (a single
// file name: no "/", no leading ".") and clashes, and writes the document as a template package into the user's
// templates folder, or anywhere through Save Elsewhere…. A template that replaces one of the same name in the
// older single-file form removes that file only when it is the very file the document came from; the template
// written never stands in for another file, and a failed write leaves every file as it was.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <functional>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWTavrenDocument;

class LWSaveTemplateSheet final : public pf::Object {
 public:
  static constexpr const char* DefaultFolderNameKey = "LWSaveTemplateSheetDefaultFolderName";
  static constexpr const char* SaveElsewhereFolderKey = "LWSaveTemplateSheetSaveElsewareFolder";
  // How the sheet ended.
  enum Result { Save = 0, SaveReplacingOriginal = 1, SaveElsewhere = 2, Cancel = 3 };

  // The sheet for the document, over its window (may be null).
  LWSaveTemplateSheet(LWTavrenDocument* documentBorrowed, QWidget* parent);
  ~LWSaveTemplateSheet() override;

  // Runs the sheet for the document and writes the template when asked; answers whether one was written.
  static bool runForDocument(LWTavrenDocument* document, QWidget* parent);

  // Ends with the outcome: writes the template (into the chosen folder, or where the save panel says).
  bool saveButton();
  void cancelButton();
  bool saveElsewhereButton();
  // Asks for a new category's name (a name no category has) and selects it.
  void newCategory();
  // The file the template will be written to.
  std::filesystem::path fullTemplatePath(bool useOriginalExtension) const;
  // What questions would ask; tests answer them.
  void setQuestionAnswerer(std::function<bool(const QString& title, const QString& text)> answerer) {
    answerer_ = std::move(answerer);
  }
  void setNameAsker(std::function<QString()> asker) { nameAsker_ = std::move(asker); }
  void setPathAsker(std::function<QString(const QString& proposed)> asker) { pathAsker_ = std::move(asker); }
  void setPicture(const QImage& picture);

  QDialog* window() const { return sheet_; }
  QLineEdit* templateNameField() const { return templateNameField_; }
  QComboBox* templateFolderPopup() const { return templateFolderPopup_; }
  QLineEdit* templateDescriptionField() const { return templateDescriptionField_; }
  QCheckBox* makeDefaultCheckbox() const { return makeDefaultCheckbox_; }
  QPushButton* saveButtonControl() const { return saveButton_; }
  const pf::String& newFolderName() const { return newFolderName_; }
  Result result() const { return result_; }
  // The template written, empty before.
  const std::filesystem::path& writtenPath() const { return writtenPath_; }

 private:
  void awakeFromNib();
  void adjustFolderPopup(const pf::String& folderName);
  void adjustSaveButton();
  void folderChosen(int index);
  bool ask(const QString& title, const QString& text, const QString& button);
  void tell(const QString& title, const QString& text);
  bool write(const std::filesystem::path& path, bool deleteOriginal, bool makeDefault);
  pf::Ref<pf::Dictionary> generateTemplateInfoDictionary() const;
  pf::String selectedFolderName() const;

  LWTavrenDocument* document_;
  QPointer<QDialog> sheet_;
  QPointer<QLineEdit> templateNameField_;
  QPointer<QComboBox> templateFolderPopup_;
  QPointer<QLineEdit> templateDescriptionField_;
  QPointer<QRadioButton> noPreviewButton_, picturePreviewButton_;
  QPointer<QPushButton> previewImageChooseButton_;
  QPointer<QLabel> previewImageWell_;
  QPointer<QCheckBox> makeDefaultCheckbox_;
  QPointer<QPushButton> saveButton_, cancelButton_, saveElsewhereButton_;
  pf::String newFolderName_;
  pf::String originalExtension_;
  QImage picture_;
  bool didExplicitlyMakeDefault_ = false;
  bool fillingIn_ = false;
  int lastFolderIndex_ = -1;
  Result result_ = Cancel;
  std::filesystem::path writtenPath_;
  std::function<bool(const QString&, const QString&)> answerer_;
  std::function<QString()> nameAsker_;
  std::function<QString(const QString&)> pathAsker_;
};
