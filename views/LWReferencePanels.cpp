#include "views/LWReferencePanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/references/LWHyperlinkURL.h"
#include "features/references/LWXrefFormatManager.h"
#include "layout/render/LWXRefMap.h"
#include "model/objects/LWHyperlink.h"
#include "model/references/LWReference.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWTextLocationQueries.h"
#include "platform/foundation/AttributedString.h"
#include "platform/ui/LWQtStrings.h"
#include "views/LWXrefFormatEditor.h"

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }
QString qt(const std::string& text) { return QString::fromStdString(text); }

// A labelled field whose accessible name is its visible label.
QLineEdit* addField(QFormLayout* form, const char* label, const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setAccessibleName(localized(label));
  form->addRow(localized(label), field);
  return field;
}

}  // namespace

// ---- Hyperlink panel -------------------------------------------------------------------------------------------

LWHyperlinkEditPanel::LWHyperlinkEditPanel(QWidget* parent) : QDialog(parent) {
  setObjectName("HyperlinkEditPanel");
  setWindowTitle(localized("Hyperlink"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  type_ = new QComboBox(this);
  type_->setObjectName("typePopup");
  type_->setAccessibleName(localized("Link to"));
  type_->addItems({localized("Web Page"), localized("E-mail"), localized("File")});
  top->addRow(localized("Link to"), type_);
  layout->addLayout(top);

  kinds_ = new QStackedWidget(this);
  auto* web = new QWidget(kinds_);
  auto* webForm = new QFormLayout(web);
  webURL_ = addField(webForm, "Address", "web_url", web);
  webAnchor_ = addField(webForm, "Anchor", "web_anchor", web);
  auto* email = new QWidget(kinds_);
  auto* emailForm = new QFormLayout(email);
  emailAddress_ = addField(emailForm, "E-mail address", "email_address", email);
  emailSubject_ = addField(emailForm, "Subject", "email_subject", email);
  auto* file = new QWidget(kinds_);
  auto* fileForm = new QFormLayout(file);
  filePath_ = addField(fileForm, "File", "file_path", file);
  auto* browse = new QPushButton(localized("Choose…"), file);
  browse->setObjectName("file_browseButton");
  browse->setAccessibleName(localized("Choose…"));
  fileForm->addRow(QString(), browse);
  kinds_->addWidget(web);
  kinds_->addWidget(email);
  kinds_->addWidget(file);
  layout->addWidget(kinds_);

  auto* bottom = new QFormLayout();
  displayText_ = addField(bottom, "Display text", "displayTextField", this);
  displayAsLink_ = new QCheckBox(localized("Show as link"), this);
  displayAsLink_->setObjectName("displayAsLinkCheckbox");
  displayAsLink_->setAccessibleName(localized("Show as link"));
  bottom->addRow(QString(), displayAsLink_);
  layout->addLayout(bottom);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName("okButton");
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(type_, &QComboBox::activated, this, [this](int index) { setPanelMode(index + 1); });
  for (QLineEdit* field : {webURL_, emailAddress_, filePath_})
    connect(field, &QLineEdit::textEdited, this, [this] { addressEdited(); });
  connect(displayText_, &QLineEdit::textEdited, this, [this] {
    displayTextSynthesized_ = false;
    updateOKButton();
  });
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, localized("Link to file"), QString(), QString(), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    filePath_->setText(path);
    addressEdited();
  });
  updateOKButton();
}

void LWHyperlinkEditPanel::setPanelMode(int mode) {
  mode_ = mode < 1 || mode > 3 ? 1 : mode;
  kinds_->setCurrentIndex(mode_ - 1);
  type_->setCurrentIndex(mode_ - 1);
  updateOKButton();
}

void LWHyperlinkEditPanel::adjustToHyperlink(const LWHyperlink& link, const pf::Dictionary* surrounding) {
  surrounding_ = pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(surrounding));
  identification_ = link.identification();
  originalDisplayText_ = pf::Ref<pf::AttributedString>(link.displayText());
  const LWHyperlinkURLComponents parts = LWSplitHyperlinkURL(link.urlString().utf8());
  const int mode = parts.scheme == "file" ? 3 : parts.scheme == "mailto" ? 2 : 1;
  for (QLineEdit* field : {webURL_, webAnchor_, emailAddress_, emailSubject_, filePath_}) field->clear();
  if (!link.urlString().isEmpty()) {
    if (mode == 3) filePath_->setText(qt(parts.address));
    if (mode == 2) {
      emailAddress_->setText(qt(parts.address));
      emailSubject_->setText(qt(parts.subject));
    }
    if (mode == 1) {
      webURL_->setText(qt(parts.scheme + "://" + parts.address));
      webAnchor_->setText(qt(parts.anchor));
    }
  }
  displayTextSynthesized_ = false;
  const QString shown = link.displayText() ? toQString(link.displayText()->string()) : QString();
  if (shown.isEmpty() && !link.urlString().isEmpty()) {
    displayText_->setText(qt(parts.address));
    displayTextSynthesized_ = true;
  } else {
    displayText_->setText(shown);
    displayTextSynthesized_ = shown.isEmpty();
  }
  displayAsLink_->setChecked(link.displayAsLink());
  setPanelMode(mode);
  displayText_->selectAll();
  displayText_->setFocus(Qt::OtherFocusReason);
}

void LWHyperlinkEditPanel::addressEdited() {
  if (displayTextSynthesized_) {
    if (mode_ == 1) {
      QString field = webURL_->text();
      displayText_->setText(qt(LWSplitHyperlinkURL(utf8(field)).address));
    } else if (mode_ == 2) {
      displayText_->setText(emailAddress_->text());
    } else {
      displayText_->setText(QFileInfo(filePath_->text()).fileName());
    }
  }
  // A "#" typed in the web address moves what follows into the anchor field.
  if (mode_ == 1) {
    const QString field = webURL_->text();
    const int hash = field.indexOf('#');
    if (hash >= 0 && hash + 1 < field.size()) {
      webAnchor_->setText(field.mid(hash + 1));
      webURL_->setText(field.left(hash));
    }
  }
  updateOKButton();
}

void LWHyperlinkEditPanel::updateOKButton() {
  const QLineEdit* address = mode_ == 1 ? webURL_ : mode_ == 2 ? emailAddress_ : filePath_;
  ok_->setEnabled(!address->text().trimmed().isEmpty() && !displayText_->text().isEmpty());
}

pf::Ref<LWHyperlink> LWHyperlinkEditPanel::hyperlink() const {
  std::string url;
  if (mode_ == 3)
    url = LWFileHyperlinkURL(utf8(filePath_->text()));
  else if (mode_ == 2)
    url = LWMailHyperlinkURL(utf8(emailAddress_->text().trimmed()), utf8(emailSubject_->text()));
  else
    url = LWWebHyperlinkURL(utf8(webURL_->text().trimmed()), utf8(webAnchor_->text()));
  // The display text keeps the attributes of the link's own text where it is unchanged, else the surrounding ones.
  const pf::String shown = fromQString(displayText_->text());
  pf::Ref<pf::AttributedString> text;
  if (originalDisplayText_ && originalDisplayText_->string() == shown)
    text = originalDisplayText_;
  else
    text = pf::make<pf::AttributedString>(shown, surrounding_ ? surrounding_ : pf::make<pf::Dictionary>());
  return pf::make<LWHyperlink>(text.get(), pf::String::fromUTF8(url), displayAsLink_->isChecked(), identification_);
}

// ---- Bookmark panel --------------------------------------------------------------------------------------------

LWEditBookmarkDialog::LWEditBookmarkDialog(LWXRefMap* map, const pf::String& originalTargetID, QWidget* parent)
    : QDialog(parent), map_(map), original_(originalTargetID) {
  setObjectName("EditBookmarkDialog");
  setWindowTitle(localized("Bookmark"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout();
  name_ = addField(form, "Target name", "targetName", this);
  name_->setText(toQString(originalTargetID));
  virtualTargets_ = new QComboBox(this);
  virtualTargets_->setObjectName("assignVirtualTargetPopup");
  virtualTargets_->setAccessibleName(localized("Assign Virtual Target"));
  virtualTargets_->addItem(localized("Assign Virtual Target"));
  const std::vector<pf::String> virtuals = map ? map->allVirtualTargetKeys() : std::vector<pf::String>{};
  for (const pf::String& id : virtuals) virtualTargets_->addItem(toQString(id), toQString(id));
  virtualTargets_->setEnabled(!virtuals.empty());
  form->addRow(QString(), virtualTargets_);
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName("okButton");
  layout->addWidget(buttons);
  auto update = [this] { ok_->setEnabled(!name_->text().trimmed().isEmpty()); };
  connect(name_, &QLineEdit::textChanged, this, update);
  connect(virtualTargets_, &QComboBox::activated, this, [this](int index) {
    if (index > 0) name_->setText(virtualTargets_->itemData(index).toString());
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { tryAccept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  update();
}

pf::String LWEditBookmarkDialog::targetID() const { return fromQString(name_->text().trimmed()); }

bool LWEditBookmarkDialog::nameIsTaken(const pf::String& name) const {
  if (!map_ || name == original_) return false;
  const LWXRefMap::Item* item = map_->xRefItemForKey(name);
  // A name references use but no target carries may be taken by the bookmark.
  return item && item->type != kLWXRefItemVirtualTarget;
}

void LWEditBookmarkDialog::tryAccept() {
  const pf::String name = targetID();
  if (name.isEmpty()) return;
  if (!nameIsTaken(name)) {
    accept();
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Warning, localized("Target ID already Used"),
                              localized("The target ID \"%@\" is already used, try choosing another ID.")
                                  .replace("%@", toQString(name)),
                              QMessageBox::Ok, this);
  box->setObjectName("TargetIDAlreadyUsedAlert");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->open();
}

// ---- Reference panel -------------------------------------------------------------------------------------------

namespace {

const char* kindTitle(int32_t type) {
  switch (type) {
    case kLWXRefItemBookmark: return "Bookmark";
    case kLWXRefItemAutotitle: return "Auto-title";
    case kLWXRefItemInlineImage:
    case kLWXRefItemWrappableInline:
    case kLWXRefItemFloatingElement: return "Image";
    case kLWXRefItemVirtualTarget: return "Virtual Target";
    default: return "Target";
  }
}

}  // namespace

QString LWReferenceEditDialog::previewTextForTarget(const LWXRefMap& map, const pf::AttributedString* mainText,
                                                    const pf::String& targetID) {
  const LWXRefMap::Item* item = map.xRefItemForKey(targetID);
  if (!item) return QString();
  QString preview = localized(kindTitle(item->type));
  LWXRefKimboaInfo* info = map.targetInfo(targetID);
  if (info && !info->pageNumberString().isEmpty())
    preview += " · " + localized("page %@").replace("%@", toQString(info->pageNumberString()));
  // The paragraph where the target stands, its object characters left out, at most a line's worth.
  if (mainText && item->type != kLWXRefItemVirtualTarget && !item->inNote && validTextLocation(*mainText, item->location)) {
    pf::Ref<pf::AttributedString> enclosing = attributedStringEnclosingTextLocation(*mainText, item->location);
    if (enclosing) {
      const std::u16string_view text = enclosing->string().view();
      const size_t at = std::min<size_t>(LWTextLocationGetFineOffset(item->location), text.size());
      size_t start = at, end = at;
      while (start > 0 && text[start - 1] != u'\r' && at - start < 80) start--;
      while (end < text.size() && text[end] != u'\r' && text[end] != u'\f' && end - at < 80) end++;
      QString context;
      for (size_t i = start; i < end; i++)
        if (text[i] < 0xF400 || text[i] > 0xF8FF) context += QChar(text[i]);
      context = context.simplified();
      if (!context.isEmpty()) preview += "\n" + context;
    }
  }
  return preview;
}

LWReferenceEditDialog::LWReferenceEditDialog(LWXRefMap* map, const pf::AttributedString* mainText,
                                             const LWReference& reference, LWStyleEnvironment* environment,
                                             QWidget* parent)
    : QDialog(parent),
      map_(map),
      mainText_(const_cast<pf::AttributedString*>(mainText)),
      original_(const_cast<LWReference*>(&reference)),
      styleEnvironmentBorrowed_(environment) {
  setObjectName("ReferenceEditDialog");
  setWindowTitle(localized("Cross-Reference"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  targetType_ = new QComboBox(this);
  targetType_->setObjectName("targetTypeList");
  targetType_->setAccessibleName(localized("Target"));
  targetType_->addItems({localized("Existing Targets"), localized("Virtual Target")});
  top->addRow(localized("Target"), targetType_);
  layout->addLayout(top);

  pages_ = new QStackedWidget(this);
  targets_ = new QListWidget(pages_);
  targets_->setObjectName("existing_list");
  targets_->setAccessibleName(localized("Existing Targets"));
  auto* virtualPage = new QWidget(pages_);
  auto* virtualForm = new QFormLayout(virtualPage);
  virtual_ = addField(virtualForm, "Target name", "virtual_field", virtualPage);
  pages_->addWidget(targets_);
  pages_->addWidget(virtualPage);
  layout->addWidget(pages_);
  preview_ = new QLabel(this);
  preview_->setObjectName("existing_preview");
  preview_->setAccessibleName(localized("Preview"));
  preview_->setWordWrap(true);
  preview_->setMinimumHeight(preview_->fontMetrics().height() * 3);
  layout->addWidget(preview_);

  // The format: the one-line field, the elements to insert into it, the stored formats and the direction.
  auto* formatLabel = new QLabel(localized("Format"), this);
  layout->addWidget(formatLabel);
  formatEditor_ = new LWXrefFormatEditor(this);
  formatLabel->setBuddy(formatEditor_);
  layout->addWidget(formatEditor_);
  auto* formatRow = new QHBoxLayout();
  elementPopup_ = new QToolButton(this);
  elementPopup_->setObjectName("format_elementPopup");
  elementPopup_->setText(localized("Insert Element"));
  elementPopup_->setAccessibleName(elementPopup_->text());
  elementPopup_->setPopupMode(QToolButton::InstantPopup);
  auto* elementMenu = new QMenu(elementPopup_);
  for (int type = LWReferenceFormatElement::kPageNumber; type < LWReferenceFormatElement::kTypeCount; type++) {
    const pf::Ref<LWReferenceFormatElement> element =
        type == LWReferenceFormatElement::kPageNumber
            ? LWReferenceFormatElement::pageNumberElement()
            : LWReferenceFormatElement::elementOfType(LWReferenceFormatElement::Type(type));
    elementMenu->addAction(toQString(element->menuTitle()), this, [this, element] {
      formatEditor_->insertFormatElement(*element);
      formatEditor_->setFocus(Qt::OtherFocusReason);
    });
  }
  elementPopup_->setMenu(elementMenu);
  loadAndSave_ = new QToolButton(this);
  loadAndSave_->setObjectName("format_loadAndSavePopup");
  loadAndSave_->setText(localized("Reference Format"));
  loadAndSave_->setAccessibleName(loadAndSave_->text());
  loadAndSave_->setPopupMode(QToolButton::InstantPopup);
  loadAndSave_->setMenu(new QMenu(loadAndSave_));
  rebuildLoadAndSaveMenu();
  direction_ = new QToolButton(this);
  direction_->setObjectName("format_direction");
  direction_->setCheckable(true);
  connect(direction_, &QToolButton::toggled, this, [this](bool rightToLeft) {
    formatEditor_->setParagraphDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    updateDirectionButton();
  });
  formatRow->addWidget(elementPopup_);
  formatRow->addWidget(loadAndSave_);
  formatRow->addStretch(1);
  formatRow->addWidget(direction_);
  layout->addLayout(formatRow);
  if (reference.format()) formatEditor_->setFormat(*reference.format());
  updateDirectionButton();

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setObjectName("okButton");
  layout->addWidget(buttons);

  // Every target the last layout placed, in the map's order; a name only references use is a virtual target.
  int selected = -1;
  if (map) {
    for (const pf::String& id : map->allTargetIDs()) {
      const LWXRefMap::Item* item = map->xRefItemForKey(id);
      if (!item || item->isReference) continue;
      auto* row = new QListWidgetItem(toQString(id) + "  —  " + localized(kindTitle(item->type)), targets_);
      row->setData(Qt::UserRole, toQString(id));
      if (id == reference.xRefTargetID()) selected = targets_->count() - 1;
    }
  }
  if (selected >= 0) {
    targets_->setCurrentRow(selected);
  } else if (!reference.xRefTargetID().isEmpty()) {
    virtual_->setText(toQString(reference.xRefTargetID()));
  }
  connect(targetType_, &QComboBox::activated, this, [this](int index) {
    pages_->setCurrentIndex(index);
    updatePreview();
    updateOKButton();
  });
  connect(targets_, &QListWidget::currentRowChanged, this, [this] {
    updatePreview();
    updateOKButton();
  });
  connect(targets_, &QListWidget::itemDoubleClicked, this, [this] {
    if (ok_->isEnabled()) accept();
  });
  connect(virtual_, &QLineEdit::textChanged, this, [this] { updateOKButton(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  updatePreview();
  updateOKButton();
}

pf::String LWReferenceEditDialog::chosenTargetID() const {
  if (pages_->currentIndex() == 1) return fromQString(virtual_->text().trimmed());
  QListWidgetItem* row = targets_->currentItem();
  return row ? fromQString(row->data(Qt::UserRole).toString()) : pf::String();
}

void LWReferenceEditDialog::updatePreview() {
  const pf::String id = chosenTargetID();
  preview_->setText(map_ && !id.isEmpty() && pages_->currentIndex() == 0
                        ? previewTextForTarget(*map_, mainText_.get(), id)
                        : QString());
}

void LWReferenceEditDialog::updateOKButton() { ok_->setEnabled(!chosenTargetID().isEmpty()); }

pf::Ref<LWReference> LWReferenceEditDialog::reference() const {
  const pf::String id = chosenTargetID();
  if (id.isEmpty()) return nullptr;
  return original_->referenceWithNewTargetID(id)->referenceWithNewFormat(formatEditor_->format());
}

void LWReferenceEditDialog::setParagraphDirection(Qt::LayoutDirection direction) {
  direction_->setChecked(direction == Qt::RightToLeft);
  formatEditor_->setParagraphDirection(direction);
  updateDirectionButton();
}

void LWReferenceEditDialog::updateDirectionButton() {
  const bool rightToLeft = formatEditor_->paragraphDirection() == Qt::RightToLeft;
  direction_->setText(rightToLeft ? localized("Right to Left") : localized("Left to Right"));
  direction_->setAccessibleName(direction_->text());
}

void LWReferenceEditDialog::rebuildLoadAndSaveMenu() {
  QMenu* menu = loadAndSave_->menu();
  menu->clear();
  for (const pf::String& name : LWXrefFormatManager::sharedManager()->referenceFormatNames())
    menu->addAction(toQString(name), this, [this, name] { loadFormatNamed(name); });
  menu->addSeparator();
  menu->addAction(localized("Save Format..."), this, [this] { askFormatName(); });
}

bool LWReferenceEditDialog::loadFormatNamed(const pf::String& name) {
  const pf::Ref<LWReferenceFormat> format =
      LWXrefFormatManager::sharedManager()->referenceFormatNamed(name, styleEnvironmentBorrowed_);
  if (!format) return false;
  formatEditor_->setFormat(*format);
  formatEditor_->selectAll();
  formatEditor_->setFocus(Qt::OtherFocusReason);
  return true;
}

void LWReferenceEditDialog::askFormatName() {
  auto* prompt = new QInputDialog(this);
  prompt->setObjectName("StandardNameGetterPanel");
  prompt->setWindowTitle(localized("Save Reference Format"));
  prompt->setLabelText(localized("Name"));
  const pf::String name = formatEditor_->formatName();
  prompt->setTextValue(name.isEmpty() ? localized("untitled Reference Format") : toQString(name));
  prompt->setAttribute(Qt::WA_DeleteOnClose);
  prompt->setWindowModality(Qt::WindowModal);
  connect(prompt, &QInputDialog::textValueSelected, this, [this](const QString& text) {
    if (!text.trimmed().isEmpty()) saveFormatNamed(fromQString(text.trimmed()));
  });
  prompt->open();
}

void LWReferenceEditDialog::saveFormatNamed(const pf::String& name) {
  LWXrefFormatManager* manager = LWXrefFormatManager::sharedManager();
  const auto save = [this, name] {
    const pf::Ref<LWReferenceFormat> format = formatEditor_->format();
    if (!LWXrefFormatManager::sharedManager()->saveReferenceFormat(format.get(), name)) return;
    formatEditor_->setFormatName(name);
    rebuildLoadAndSaveMenu();
  };
  if (!manager->referenceFormatWithNameExists(name)) {
    save();
    return;
  }
  const QString question =
      localized("The Reference Format \"%@\" already exists. Do you want to replace it?").replace("%@", toQString(name));
  auto* box = new QMessageBox(QMessageBox::Warning, question, question, QMessageBox::NoButton, this);
  box->setObjectName("ReplaceReferenceFormatAlert");
  box->setInformativeText(
      localized("A reference Format with that name already exists. Replacing it will overwrite its current contents."));
  QPushButton* replace = box->addButton(localized("Replace"), QMessageBox::AcceptRole);
  replace->setObjectName("replaceButton");
  box->addButton(localized("Cancel"), QMessageBox::RejectRole);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  connect(box, &QMessageBox::buttonClicked, this, [save, replace](QAbstractButton* clicked) {
    if (clicked == replace) save();
  });
  box->open();
}
