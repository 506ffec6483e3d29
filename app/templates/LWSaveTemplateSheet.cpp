/*
 * Drives the Save as Template dialog from filling it in to writing the file. The constructor
 * builds the controls, connects them and then sets their first values from the document, the
 * stored preferences and the template folders. Save checks the name, the default template and
 * clashes before anything is written, while Save Elsewhere closes the sheet first and then asks
 * for a path. Both end in write(), which has the document save itself, records the path and tells
 * the template manager. runForDocument() reads that recorded path to learn whether a template was
 * made. Questions, names and paths can come from injected functions instead of dialogs.
 */
#include "app/templates/LWSaveTemplateSheet.h"

#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QMessageBox>
#include <QVBoxLayout>

#include "app/LWTavrenDocumentController.h"
#include "app/templates/LWTemplateManager.h"
#include "document/LWTavrenDocument.h"
#include "model/document/LWTavrenDocumentSetup.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/LWQtStrings.h"

namespace fs = std::filesystem;

namespace {

pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

// Looks at the entry itself and does not follow links, so a symbolic link whose target is gone
// still counts as existing. A failed lookup counts as not existing.
bool existsAt(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec)) && !ec;
}

// The comparison by spelling comes first because it also works for files that do not exist yet:
// "a/./b" and "a/b" match without touching the disk. Only then is the file system asked, which
// finds the same file behind a link; an error there means not the same.
bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return a.lexically_normal() == b.lexically_normal() || (fs::equivalent(a, b, ec) && !ec);
}

// Pictures larger than this are scaled down before they are stored in the template.
constexpr int LargestPictureSide = 1024;

}  // namespace

LWSaveTemplateSheet::LWSaveTemplateSheet(LWTavrenDocument* documentBorrowed, QWidget* parent)
    : document_(documentBorrowed) {
  auto* sheet = new QDialog(parent);
  sheet->setObjectName("SaveTemplateSheet");
  sheet->setWindowTitle(localized("Save as Template"));
  // With no parent there is no window to be modal to, so the whole application is blocked instead.
  sheet->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  auto* form = new QFormLayout;
  templateNameField_ = new QLineEdit(sheet);
  templateNameField_->setObjectName("templateNameField");
  templateFolderPopup_ = new QComboBox(sheet);
  templateFolderPopup_->setObjectName("templateFolderPopup");
  templateDescriptionField_ = new QLineEdit(sheet);
  templateDescriptionField_->setObjectName("templateDescriptionField");
  auto* nameLabel = new QLabel(localized("Name:"), sheet);
  nameLabel->setBuddy(templateNameField_);
  auto* folderLabel = new QLabel(localized("Category:"), sheet);
  folderLabel->setBuddy(templateFolderPopup_);
  auto* descriptionLabel = new QLabel(localized("Description:"), sheet);
  descriptionLabel->setBuddy(templateDescriptionField_);
  templateNameField_->setAccessibleName(localized("Name"));
  templateFolderPopup_->setAccessibleName(localized("Category"));
  templateDescriptionField_->setAccessibleName(localized("Description"));
  form->addRow(nameLabel, templateNameField_);
  form->addRow(folderLabel, templateFolderPopup_);
  form->addRow(descriptionLabel, templateDescriptionField_);
  auto* preview = new QHBoxLayout;
  noPreviewButton_ = new QRadioButton(localized("No picture"), sheet);
  picturePreviewButton_ = new QRadioButton(localized("Picture:"), sheet);
  previewImageChooseButton_ = new QPushButton(localized("Choose…"), sheet);
  previewImageWell_ = new QLabel(sheet);
  previewImageWell_->setFixedSize(80, 80);
  previewImageWell_->setFrameShape(QFrame::Box);
  previewImageWell_->setAlignment(Qt::AlignCenter);
  previewImageWell_->setAccessibleName(localized("Picture"));
  preview->addWidget(noPreviewButton_);
  preview->addWidget(picturePreviewButton_);
  preview->addWidget(previewImageChooseButton_);
  preview->addWidget(previewImageWell_);
  preview->addStretch();
  form->addRow(localized("Preview:"), preview);
  makeDefaultCheckbox_ = new QCheckBox(localized("Use as default template"), sheet);
  makeDefaultCheckbox_->setObjectName("makeDefaultCheckbox");
  form->addRow(QString(), makeDefaultCheckbox_);
  auto* buttons = new QDialogButtonBox(sheet);
  saveElsewhereButton_ = buttons->addButton(localized("Save Elsewhere…"), QDialogButtonBox::ActionRole);
  cancelButton_ = buttons->addButton(localized("Cancel"), QDialogButtonBox::RejectRole);
  saveButton_ = buttons->addButton(localized("Save"), QDialogButtonBox::AcceptRole);
  saveButton_->setDefault(true);
  saveButton_->setObjectName("saveButton");
  auto* layout = new QVBoxLayout(sheet);
  layout->addLayout(form);
  layout->addWidget(buttons);
  sheet_ = sheet;

  // The dialog is the context object of these connections, so they end with it, and the destructor
  // deletes it. No handler can outlive the sheet object it captured.
  QObject::connect(saveButton_, &QPushButton::clicked, sheet, [this] { saveButton(); });
  QObject::connect(cancelButton_, &QPushButton::clicked, sheet, [this] { cancelButton(); });
  QObject::connect(saveElsewhereButton_, &QPushButton::clicked, sheet, [this] { saveElsewhereButton(); });
  // textEdited comes from the user's typing only; the setText() in awakeFromNib() does not pass
  // through here and leaves a default mark set there alone.
  QObject::connect(templateNameField_, &QLineEdit::textEdited, sheet, [this] {
    // Renaming the template unmakes the default, unless the user asked for it here.
    if (!didExplicitlyMakeDefault_) makeDefaultCheckbox_->setChecked(false);
    adjustSaveButton();
  });
  // clicked, unlike toggled, is not sent by setChecked(), so only the user's own tick counts as
  // explicit. Once set, the flag stays, and later renaming no longer clears the checkbox.
  QObject::connect(makeDefaultCheckbox_, &QCheckBox::clicked, sheet, [this](bool on) {
    if (on) didExplicitlyMakeDefault_ = true;
  });
  QObject::connect(templateFolderPopup_, &QComboBox::activated, sheet, [this](int index) { folderChosen(index); });
  // Also runs when code switches the button: setPicture() with a real picture checks the other
  // radio button, which turns this one off and enables Choose.
  QObject::connect(noPreviewButton_, &QRadioButton::toggled, sheet, [this](bool on) {
    previewImageChooseButton_->setEnabled(!on);
    if (on) setPicture(QImage());
  });
  QObject::connect(previewImageChooseButton_, &QPushButton::clicked, sheet, [this] {
    const QString file = QFileDialog::getOpenFileName(sheet_, localized("Choose a Picture"), QString(),
                                                      localized("Pictures (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"),
                                                      nullptr, QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) return;
    QImageReader reader(file);
    const QSize size = reader.size();
    // The size is read before the picture is decoded, so a file with a side over 16384 is dropped
    // without its pixels being loaded. When the format cannot tell its size beforehand, reading
    // goes ahead.
    if (size.isValid() && (size.width() > 16384 || size.height() > 16384)) return;
    setPicture(reader.read());
  });
  // Must come after the connections, because checking "No picture" in there relies on the toggled
  // handler, and after the controls, which it fills in.
  awakeFromNib();
}

LWSaveTemplateSheet::~LWSaveTemplateSheet() { delete sheet_.data(); }

// Picks the first values. A document that came from a template of the user proposes that
// template's own folder, name and description again; any other falls back to its display name and
// the folder used last.
void LWSaveTemplateSheet::awakeFromNib() {
  fillingIn_ = true;
  LWTemplateManager* manager = LWTemplateManager::sharedManager();
  const pf::String original = document_ ? document_->originalFilePath() : pf::String();
  pf::String folder, name, description;
  bool makeDefault = false;
  if (!original.isNull() && original.length() > 0) {
    const fs::path path(original.utf8());
    const fs::path templates = manager->userTemplateFolderPath();
    // Only a file exactly one folder below the templates folder counts:
    // templates/Letters/Invoice.tavtem gives the folder "Letters", the name "Invoice" and the
    // extension "tavtem" without its dot. A file directly in the templates folder, or deeper,
    // leaves the folder and name to the fallbacks below.
    if (!templates.empty() && path.parent_path().parent_path() == templates) {
      folder = pf::String::fromUTF8(path.parent_path().filename().string());
      name = pf::String::fromUTF8(path.stem().string());
      originalExtension_ = pf::String::fromUTF8(path.extension().string().substr(path.has_extension() ? 1 : 0));
    }
    const pf::String defaultID = LWTavrenDocumentController::defaultTemplateID();
    // The box starts ticked when the document came from the current default template, so saving it
    // again under its name keeps the default.
    makeDefault = LWTemplateManager::isUserTemplateID(defaultID) &&
                  sameFile(manager->templatePathForTemplateID(defaultID), path);
    if (document_ && document_->documentInfo()) description = document_->documentInfo()->templateDescription();
  }
  if (name.isNull() && document_) name = document_->displayName();
  const std::vector<pf::String> folders = manager->userTemplateSubfolderNames();
  if (folder.isNull()) folder = defaults().stringForKey(DefaultFolderNameKey);
  // The last fallback is the first existing category, or "My Templates" when the user has none.
  if (folder.isNull() || folder.length() == 0) folder = folders.empty() ? pf::localizedString("My Templates") : folders.front();
  // A folder the manager does not list is kept as the pending new category. Without this the popup
  // would have no entry for it and nothing would be selected.
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) newFolderName_ = folder;
  adjustFolderPopup(folder);
  templateNameField_->setText(toQString(name));
  if (!description.isNull()) templateDescriptionField_->setText(toQString(description));
  makeDefaultCheckbox_->setChecked(makeDefault);
  noPreviewButton_->setChecked(true);
  previewImageChooseButton_->setEnabled(false);
  adjustSaveButton();
  fillingIn_ = false;
}

// Rebuilds the popup: the existing categories, the pending new one if there is one, a separator
// and the command entry. The categories carry their name as item data and the command carries
// none, which is how folderChosen() tells them apart. With two categories and a pending one, the
// categories have indexes 0 to 2, the separator 3 and the command 4.
void LWSaveTemplateSheet::adjustFolderPopup(const pf::String& folderName) {
  templateFolderPopup_->clear();
  for (const pf::String& name : LWTemplateManager::sharedManager()->userTemplateSubfolderNames())
    templateFolderPopup_->addItem(toQString(name), toQString(name));
  if (!newFolderName_.isNull()) templateFolderPopup_->addItem(toQString(newFolderName_), toQString(newFolderName_));
  templateFolderPopup_->insertSeparator(templateFolderPopup_->count());
  templateFolderPopup_->addItem(localized("New Category..."));
  lastFolderIndex_ = templateFolderPopup_->findData(toQString(folderName));
  templateFolderPopup_->setCurrentIndex(lastFolderIndex_);
}

void LWSaveTemplateSheet::folderChosen(int index) {
  if (templateFolderPopup_->itemData(index).isValid()) {
    // Remembered so that newCategory() can go back to it when the user gives up; by then the popup
    // already shows the command entry.
    lastFolderIndex_ = index;
    return;
  }
  newCategory();
}

// Asks until a usable name comes or the user cancels. Nothing is created on disk here; the name is
// only kept in newFolderName_ and offered in the popup, replacing an earlier pending one.
void LWSaveTemplateSheet::newCategory() {
  const std::vector<pf::String> folders = LWTemplateManager::sharedManager()->userTemplateSubfolderNames();
  while (true) {
    bool ok = false;
    const QString typed = nameAsker_ ? nameAsker_()
                                     : QInputDialog::getText(sheet_, localized("Name New Templates Folder"),
                                                             localized("Name:"), QLineEdit::Normal,
                                                             localized("My Templates"), &ok);
    // An injected asker has no OK button, so a null string stands for cancelling.
    if (nameAsker_) ok = !typed.isNull();
    const pf::String name = fromQString(typed.trimmed());
    if (!ok || name.length() == 0) {
      templateFolderPopup_->setCurrentIndex(lastFolderIndex_);
      return;
    }
    // A category is one folder of an acceptable name that does not exist yet.
    if (!LWTemplateManager::isAcceptableTemplateName(name)) {
      tell(localized("Name New Templates Folder"), localized("A category's name cannot contain \"/\" or \":\" or begin with \".\"."));
      // An injected asker gets one try: it could return the same bad name forever and the loop
      // would not end.
      if (nameAsker_) return templateFolderPopup_->setCurrentIndex(lastFolderIndex_);
      continue;
    }
    if (std::find(folders.begin(), folders.end(), name) != folders.end()) {
      tell(localized("Name New Templates Folder"), localized("A category of that name already exists."));
      if (nameAsker_) return templateFolderPopup_->setCurrentIndex(lastFolderIndex_);
      continue;
    }
    newFolderName_ = name;
    adjustFolderPopup(name);
    return;
  }
}

// Tests only for an empty name; the other rules for names are checked in saveButton(), where the
// user can be told why.
void LWSaveTemplateSheet::adjustSaveButton() { saveButton_->setEnabled(!templateNameField_->text().isEmpty()); }

// Keeps the picture for the template and shows a small copy in the well. The sides are limited in
// proportion, so 2048 by 1024 becomes 1024 by 512, and smaller pictures are kept as they are. A
// null picture clears both.
void LWSaveTemplateSheet::setPicture(const QImage& picture) {
  picture_ = picture.width() > LargestPictureSide || picture.height() > LargestPictureSide
                 ? picture.scaled(LargestPictureSide, LargestPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                 : picture;
  // Needed for callers that set a picture directly while "No picture" is checked. A null picture
  // does not touch the buttons, so the call from the "No picture" handler does not switch back.
  if (!picture_.isNull() && picturePreviewButton_) picturePreviewButton_->setChecked(true);
  if (previewImageWell_)
    previewImageWell_->setPixmap(picture_.isNull() ? QPixmap()
                                                   : QPixmap::fromImage(picture_.scaled(
                                                         76, 76, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Reads the item data, not the visible text, so the command entry gives an empty string, which
// saveButton() refuses.
pf::String LWSaveTemplateSheet::selectedFolderName() const {
  return fromQString(templateFolderPopup_->currentData().toString());
}

// For the name "Invoice" in "Letters" this is Letters/Invoice.tavtem under the templates folder.
// Asked for the original extension, say "abc", it gives Letters/Invoice.abc, and falls back to
// "tavtem" when none was recorded.
fs::path LWSaveTemplateSheet::fullTemplatePath(bool useOriginalExtension) const {
  const fs::path templates = LWTemplateManager::sharedManager()->userTemplateFolderPath();
  const std::string extension =
      useOriginalExtension && !originalExtension_.isNull() && originalExtension_.length() ? originalExtension_.utf8()
                                                                                          : "tavtem";
  return templates / selectedFolderName().utf8() / (templateNameField_->text().toStdString() + "." + extension);
}

bool LWSaveTemplateSheet::ask(const QString& title, const QString& text, const QString& button) {
  // An injected answerer decides in place of the message box and is not told the button's text.
  if (answerer_) return answerer_(title, text);
  QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::NoButton, sheet_);
  box.setInformativeText(text);
  QPushButton* yes = box.addButton(button, QMessageBox::AcceptRole);
  box.addButton(localized("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.exec();
  // Closing the box in another way than with the confirming button counts as no.
  return box.clickedButton() == yes;
}

void LWSaveTemplateSheet::tell(const QString& title, const QString& text) {
  if (answerer_) {
    answerer_(title, text);
    return;
  }
  QMessageBox box(QMessageBox::Warning, title, title, QMessageBox::Ok, sheet_);
  box.setInformativeText(text);
  box.exec();
}

// Returning false before the write leaves the sheet open for another try. Once writing has been
// attempted the sheet ends, and the result tells whether a template was written.
bool LWSaveTemplateSheet::saveButton() {
  const pf::String name = fromQString(templateNameField_->text());
  if (name.length() == 0) {
    QApplication::beep();
    return false;
  }
  if (!LWTemplateManager::isAcceptableTemplateName(name)) {
    tell(localized("Save as Template"), localized("A template's name cannot contain \"/\" or \":\" or begin with \".\"."));
    return false;
  }
  const pf::String folder = selectedFolderName();
  if (folder.length() == 0) {
    QApplication::beep();
    return false;
  }
  const fs::path target = fullTemplatePath(false);
  const pf::String defaultID = LWTavrenDocumentController::defaultTemplateID();
  // Refuses to replace the default template's file while the box is unticked: with
  // Letters/Invoice.tavtem as the default, saving "Invoice" into "Letters" needs the tick. This
  // stands before the replace question, so the user is not asked in vain.
  if (!makeDefaultCheckbox_->isChecked() && LWTemplateManager::isUserTemplateID(defaultID) &&
      sameFile(LWTemplateManager::sharedManager()->templatePathForTemplateID(defaultID), target)) {
    tell(localized("Can't override default template"),
         localized("You cannot save over the default template without making the new template the default"));
    return false;
  }
  Result code = Save;
  // A category that is still pending was not among the existing folders, so there is no question
  // about replacing in it.
  if (newFolderName_.isNull() || folder != newFolderName_) {
    const QString question =
        toQString(pf::String::format(pf::localizedString("\"%@\" already exists. Do you want to replace it?"), name));
    const QString detail = localized("A file with that name already exists. Replacing it will overwrite its current contents.");
    const fs::path older = fullTemplatePath(true);
    if (existsAt(target)) {
      // Here the code stays Save, so write() is not asked to delete the original.
      if (!ask(question, detail, localized("Replace"))) return false;
    } else if (originalExtension_.length() && originalExtension_ != pf::String("tavtem") && existsAt(older)) {
      if (!ask(question, detail, localized("Replace"))) return false;
      // The older file goes only when it is the one the document came from; another file of that name stays.
      const pf::String original = document_ ? document_->originalFilePath() : pf::String();
      if (!original.isNull() && sameFile(fs::path(original.utf8()), older)) code = SaveReplacingOriginal;
    }
  }
  defaults().setString(folder, DefaultFolderNameKey);
  result_ = code;
  const bool written = write(target, code == SaveReplacingOriginal, makeDefaultCheckbox_->isChecked());
  sheet_->hide();
  sheet_->done(code);
  return written;
}

void LWSaveTemplateSheet::cancelButton() {
  result_ = Cancel;
  sheet_->hide();
  sheet_->done(Cancel);
}

bool LWSaveTemplateSheet::saveElsewhereButton() {
  // The sheet is closed before the path is asked for, so the file dialog is placed over the
  // sheet's parent. Cancelling that dialog does not bring the sheet back, and result_ stays
  // SaveElsewhere.
  result_ = SaveElsewhere;
  sheet_->hide();
  sheet_->done(SaveElsewhere);
  QString name = templateNameField_->text();
  if (name.isEmpty() && document_) name = toQString(document_->displayName());
  const pf::String stored = defaults().stringForKey(SaveElsewhereFolderKey);
  const QString start = stored.isNull() ? QString() : toQString(stored);
  // With no stored folder the bare file name is proposed, and the file dialog picks the folder.
  const QString proposed = start.isEmpty() ? name + ".tavtem" : start + "/" + name + ".tavtem";
  QString chosen = pathAsker_ ? pathAsker_(proposed)
                              : QFileDialog::getSaveFileName(sheet_->parentWidget(), localized("Save as Template"),
                                                             proposed, localized("Templates (*.tavtem)"), nullptr,
                                                             QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return false;
  if (!chosen.endsWith(".tavtem")) chosen += ".tavtem";
  const fs::path path = chosen.toStdString();
  defaults().setString(pf::String::fromUTF8(path.parent_path().string()), SaveElsewhereFolderKey);
  // Outside the categories the original is left in place and the default template stays as it is.
  return write(path, false, false);
}

// Works on a copy of the document's info, so the description and picture go into the template and
// not into the open document. A document without info starts from an empty one.
pf::Ref<pf::Dictionary> LWSaveTemplateSheet::generateTemplateInfoDictionary() const {
  pf::Ref<LWTavrenDocumentInfo> info =
      document_ && document_->documentInfo() ? document_->documentInfo()->infoCopy() : pf::make<LWTavrenDocumentInfo>();
  // Has to precede the setters below, which put in the new values.
  info->clearTemplateInfo();
  info->setTemplateDescription(fromQString(templateDescriptionField_->text()));
  if (!picture_.isNull()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture_.save(&buffer, "PNG");
    // The picture is stored as PNG whatever format it was chosen in.
    info->setTemplateImage(pf::Image::withData(
        pf::Data::withBytes(reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size())), "png"));
  }
  auto dictionary = pf::make<pf::MutableDictionary>();
  dictionary->setObject(info, "document-info");
  return dictionary;
}

// The one place where both ways of saving meet. The path is recorded only after the document has
// saved, so an empty writtenPath_ means that nothing was written.
bool LWSaveTemplateSheet::write(const fs::path& path, bool deleteOriginal, bool makeDefault) {
  if (!document_) return false;
  pf::Ref<pf::Error> error;
  // A failure is told by the document's own alert; the files stay as they were.
  if (!document_->saveAsTemplate(path, generateTemplateInfoDictionary().get(), deleteOriginal, &error)) return false;
  writtenPath_ = path;
  LWTemplateManager* manager = LWTemplateManager::sharedManager();
  if (makeDefault) {
    const pf::String identifier = manager->templateIDForTemplatePath(path);
    // The manager may have no identifier for the path; the default is then left unchanged.
    if (!identifier.isNull()) {
      LWTavrenDocumentController::setDefaultTemplateID(identifier);
      // Setting the identifier alone is not enough: behavior 1 is what makes File > New use it.
      LWTavrenDocumentController::setNewDocumentBehavior(1);
    }
  }
  manager->didModifyTemplates();
  return true;
}

bool LWSaveTemplateSheet::runForDocument(LWTavrenDocument* document, QWidget* parent) {
  auto sheet = pf::make<LWSaveTemplateSheet>(document, parent);
  // exec() returns only after the button's handler has finished, so a Save Elsewhere that is still
  // asking for its path is waited for. Its return value is no use here: Save is 0, the same as
  // QDialog::Rejected. The written path is asked instead.
  sheet->window()->exec();
  return !sheet->writtenPath().empty();
}
