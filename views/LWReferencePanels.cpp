/*
 * Builds and runs three dialogs: one edits a hyperlink, one names a bookmark, and one picks a
 * cross-reference's target and format. Each fills its widgets from a model object, re-evaluates
 * its OK button as the input changes, and leaves the edited object alone: the caller reads a newly
 * built result or a name through accessors. In the reference dialog the target type combo decides
 * which page's selection and field count, and rows of the autotitle and image lists are used
 * directly as indexes into the matching map. A target that has no name yet gets one proposed
 * there, and the assignment accessors tell the caller which name belongs at which place. Stored
 * formats are the exception to reading results afterwards, since they are saved through the shared
 * format manager while the dialog is open.
 */
#include "views/LWReferencePanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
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

#include "features/references/LWDocumentImageMap.h"
#include "features/references/LWHyperlinkURL.h"
#include "features/references/LWXrefFormatManager.h"
#include "layout/layout/LWAutotitleMap.h"
#include "layout/render/LWXRefMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWInlineImage.h"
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
  // The pages are added in the order of the combo's entries, so that mode m sits at index m - 1 in
  // both. setPanelMode relies on this, and a new kind of link has to be inserted at the same
  // position in each.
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
  // activated comes only from a choice by the user, so the setCurrentIndex call inside
  // setPanelMode does not lead back here.
  connect(type_, &QComboBox::activated, this, [this](int index) { setPanelMode(index + 1); });
  // textEdited, unlike textChanged, stays silent on setText. adjustToHyperlink and addressEdited
  // can therefore write to these fields without starting another round. The anchor and the subject
  // are not connected because neither affects the OK button or the display text.
  for (QLineEdit* field : {webURL_, emailAddress_, filePath_})
    connect(field, &QLineEdit::textEdited, this, [this] { addressEdited(); });
  // Once the user types a display text it belongs to them, and later edits of the address no
  // longer overwrite it.
  connect(displayText_, &QLineEdit::textEdited, this, [this] {
    displayTextSynthesized_ = false;
    updateOKButton();
  });
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, localized("Link to file"), QString(), QString(), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    // setText emits no textEdited, so the follow-up that typing would cause has to be called by
    // hand.
    filePath_->setText(path);
    addressEdited();
  });
  updateOKButton();
}

// Modes are 1 for web, 2 for mail and 3 for file; anything else falls back to 1. Mode 3 shows
// index 2 of the stack and the combo, while 0 or 4 shows index 0.
void LWHyperlinkEditPanel::setPanelMode(int mode) {
  mode_ = mode < 1 || mode > 3 ? 1 : mode;
  kinds_->setCurrentIndex(mode_ - 1);
  type_->setCurrentIndex(mode_ - 1);
  // The mode decides which address field is tested, so the button can change although no text did.
  updateOKButton();
}

// Loads a link into the fields. The surrounding attributes are kept only for hyperlink(), which
// gives them to a display text that differs from the link's own.
void LWHyperlinkEditPanel::adjustToHyperlink(const LWHyperlink& link, const pf::Dictionary* surrounding) {
  surrounding_ = pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(surrounding));
  // Kept so that the link built by hyperlink() carries the same identification as the one being
  // edited.
  identification_ = link.identification();
  originalDisplayText_ = pf::Ref<pf::AttributedString>(link.displayText());
  const LWHyperlinkURLComponents parts = LWSplitHyperlinkURL(link.urlString().utf8());
  // Every scheme other than file and mailto is edited on the web page.
  const int mode = parts.scheme == "file" ? 3 : parts.scheme == "mailto" ? 2 : 1;
  // All kinds are emptied first; otherwise text of a link loaded earlier would turn up when the
  // user switches the kind.
  for (QLineEdit* field : {webURL_, webAnchor_, emailAddress_, emailSubject_, filePath_}) field->clear();
  if (!link.urlString().isEmpty()) {
    if (mode == 3) filePath_->setText(qt(parts.address));
    if (mode == 2) {
      emailAddress_->setText(qt(parts.address));
      emailSubject_->setText(qt(parts.subject));
    }
    if (mode == 1) {
      // The scheme is put back in front of the address, so the user sees and can change it in the
      // same field.
      webURL_->setText(qt(parts.scheme + "://" + parts.address));
      webAnchor_->setText(qt(parts.anchor));
    }
  }
  // Decides whether the display text follows the address. A link with its own text keeps it
  // (false). A link with a URL but no text shows the address, and one with neither starts empty;
  // both of these are marked synthesized, so editing the address goes on updating the text.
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
  // Comes after the fields are filled, because it also evaluates the OK button and the setText
  // calls above do not trigger that.
  setPanelMode(mode);
  displayText_->selectAll();
  displayText_->setFocus(Qt::OtherFocusReason);
}

// Runs after each edit of an address field. A synthesized display text is refreshed first, from
// the web field as it was typed, and only then is an anchor split off.
void LWHyperlinkEditPanel::addressEdited() {
  if (displayTextSynthesized_) {
    if (mode_ == 1) {
      QString field = webURL_->text();
      displayText_->setText(qt(LWSplitHyperlinkURL(utf8(field)).address));
    } else if (mode_ == 2) {
      displayText_->setText(emailAddress_->text());
    } else {
      // A file link shows just the last part of its path: "reports/may.pdf" gives "may.pdf".
      displayText_->setText(QFileInfo(filePath_->text()).fileName());
    }
  }
  // A "#" in the web address moves what follows into the anchor field, and the typing with it: the next letters
  // typed go on in the anchor, not back into the address.
  if (mode_ == 1) {
    const QString field = webURL_->text();
    const int hash = field.indexOf('#');
    // At least one character must follow the "#". With "page#" the index is 4 and the size 5, so 5
    // < 5 fails and the text stays; with "page#t" the size is 6, and the fields become "page" and
    // "t". Splitting at the bare "#" would remove it before an anchor could be typed.
    if (hash >= 0 && hash + 1 < field.size()) {
      webAnchor_->setText(field.mid(hash + 1));
      webURL_->setText(field.left(hash));
      if (webURL_->hasFocus()) {
        // Clearing the selection and moving the cursor to the end makes the next letter append to
        // the anchor instead of replacing it.
        webAnchor_->setFocus(Qt::OtherFocusReason);
        webAnchor_->deselect();
        webAnchor_->end(false);
      }
    }
  }
  updateOKButton();
}

void LWHyperlinkEditPanel::setBaseFolder(const QString& folder) {
  baseFolder_ = folder;
  // The folder decides whether a relative path names a file, so a path already in the field may
  // become acceptable or stop being so.
  updateOKButton();
}

// Gives the cleaned absolute path of the file field, or an empty string when it names no file.
// With the base folder "/docs", the entry "../img/a.png" becomes "/img/a.png". Whether the file
// exists is not checked.
QString LWHyperlinkEditPanel::absoluteFilePath() const {
  const QString path = filePath_->text().trimmed();
  if (path.isEmpty()) return QString();
  if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
  // A relative path is the document's folder's; without one (an untitled document) it names no file.
  return baseFolder_.isEmpty() ? QString() : QDir::cleanPath(QDir(baseFolder_).absoluteFilePath(path));
}

// OK needs both an address for the current mode and a display text. Fields of the other modes do
// not count, and a relative file path without a base folder counts as no address.
void LWHyperlinkEditPanel::updateOKButton() {
  const bool address = mode_ == 3   ? !absoluteFilePath().isEmpty()
                       : mode_ == 2 ? !emailAddress_->text().trimmed().isEmpty()
                                    : !webURL_->text().trimmed().isEmpty();
  ok_->setEnabled(address && !displayText_->text().isEmpty());
}

// Builds a new link from the fields of the current mode only; whatever the other pages hold is
// ignored. Addresses are trimmed as in updateOKButton, while subject and anchor go in as typed.
pf::Ref<LWHyperlink> LWHyperlinkEditPanel::hyperlink() const {
  std::string url;
  if (mode_ == 3)
    url = LWFileHyperlinkURL(utf8(absoluteFilePath()));
  else if (mode_ == 2)
    url = LWMailHyperlinkURL(utf8(emailAddress_->text().trimmed()), utf8(emailSubject_->text()));
  else
    url = LWWebHyperlinkURL(utf8(webURL_->text().trimmed()), utf8(webAnchor_->text()));
  // The display text keeps the attributes of the link's own text where it is unchanged, else the surrounding ones.
  const pf::String shown = fromQString(displayText_->text());
  pf::Ref<pf::AttributedString> text;
  // The comparison is on characters alone, so a text edited and then typed back gets its original
  // attributes again. A changed text without surrounding attributes gets an empty dictionary.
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
  // Entry 0 serves as the popup's caption and carries no data, which is why the handler below acts
  // only on an index above 0.
  virtualTargets_->addItem(localized("Assign Virtual Target"));
  // Without a map there is nothing to offer, and the popup ends up disabled.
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
  // textChanged also fires on setText, so a name taken from the popup updates the OK button just
  // as typing does.
  connect(name_, &QLineEdit::textChanged, this, update);
  connect(virtualTargets_, &QComboBox::activated, this, [this](int index) {
    if (index > 0) name_->setText(virtualTargets_->itemData(index).toString());
  });
  // OK goes through tryAccept rather than straight to accept, so that a name in use keeps the
  // dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { tryAccept(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The field was filled before the connection existed, so the first state of the button is set by
  // hand.
  update();
}

// The trimmed form is what the OK button tests, what is checked for duplicates and what the caller
// gets.
pf::String LWEditBookmarkDialog::targetID() const { return fromQString(name_->text().trimmed()); }

// Keeping the original name is allowed even though the map lists it. Without a map no name counts
// as taken.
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
  // open() returns at once, so the box must live on the heap and delete itself on closing. The
  // bookmark dialog stays open beneath it with the name still in the field.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->open();
}

// ---- Reference panel -------------------------------------------------------------------------------------------

namespace {

// The results are keys, not display text: callers pass them through localized(). The three image
// kinds share one title.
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

// The paragraph where a location of the main text stands, its object characters left out, at most a line's worth.
QString textAround(const pf::AttributedString* mainText, LWTextLocation location) {
  // Each way of failing gives an empty string, which callers take as a sign to leave the context
  // line out.
  if (!mainText || LWTextLocationNotFound(location) || !validTextLocation(*mainText, location)) return QString();
  pf::Ref<pf::AttributedString> enclosing = attributedStringEnclosingTextLocation(*mainText, location);
  if (!enclosing) return QString();
  const std::u16string_view text = enclosing->string().view();
  // The offset is limited to the text's length, so the scans below start within the string.
  const size_t at = std::min<size_t>(LWTextLocationGetFineOffset(location), text.size());
  // Both ends move outward from the location, at most 80 characters each way, and stop at a
  // paragraph end. In "One\rTwo words\f" with offset 6, start goes back to 4, just after the "\r",
  // and end goes on to 13, at the "\f", which gives "Two words".
  size_t start = at, end = at;
  while (start > 0 && text[start - 1] != u'\r' && at - start < 80) start--;
  while (end < text.size() && text[end] != u'\r' && text[end] != u'\f' && end - at < 80) end++;
  QString context;
  // Characters from 0xF400 to 0xF8FF stand for objects and have no readable form. Since
  // simplified() runs after they are dropped, the gaps they leave collapse to single spaces.
  for (size_t i = start; i < end; i++)
    if (text[i] < 0xF400 || text[i] > 0xF8FF) context += QChar(text[i]);
  return context.simplified();
}

// The plain text of an autotitle's title, its object characters left out.
QString autotitleTitleText(const LWAutotitleMap::Entry& entry) {
  const pf::AttributedString* title = entry.title();
  QString text;
  if (title)
    for (const char16_t c : title->string().view())
      if (c < 0xF400 || c > 0xF8FF) text += QChar(c);
  return text.simplified();
}

// The name an image of the image map carries as a target, and its title.
pf::String imageTargetID(const LWDocumentImageMap& map, uint32_t index) {
  const LWDocumentImageMap::Entry& entry = map.entryAtIndex(index);
  // The two classes offer the same accessor separately, so each is tried in turn. An object of
  // neither class gives an empty name, which callers treat as not named yet.
  if (auto* floating = dynamic_cast<LWFloatingElement*>(entry.object.get())) return floating->xRefTargetID();
  auto* image = dynamic_cast<LWInlineImage*>(entry.object.get());
  return image ? image->xRefTargetID() : pf::String();
}
QString imageTitleText(const LWDocumentImageMap& map, uint32_t index) {
  auto* image = dynamic_cast<LWInlineImage*>(map.imageAtIndex(index));
  const QString title = image ? toQString(image->imageTitle()).simplified() : QString();
  // Untitled images are numbered from 1, so index 2 reads "image #3". The text also seeds the
  // proposed target ID in adjustTargetIDField.
  return title.isEmpty() ? localized("image #%d").replace("%d", QString::number(index + 1)) : title;
}
// Whether the window can give the image a name: an inline image of the main text's own characters.
bool imageTakesAName(const LWDocumentImageMap& map, uint32_t index) {
  return map.entryAtIndex(index).documentPart && map.imageAtIndex(index);
}

}  // namespace

// Counts up until the map has no item of that name. If "Fig" is taken it tries "Fig 1", then "Fig
// 2"; a taken "Figure 3" leads to "Figure 4". A free proposal, or a null map, returns the proposal
// unchanged.
pf::String LWReferenceEditDialog::uniqueTargetID(const LWXRefMap* map, const pf::String& proposal) {
  QString id = toQString(proposal);
  for (int guard = 0; map && guard < 100000 && map->xRefItemForKey(fromQString(id)); guard++) {
    // A trailing number after a space is counted up.
    int number = 0;
    const int space = id.lastIndexOf(' ');
    bool numbered = false;
    // The number must follow a space that is not the first character, so the part before it is
    // never empty. "Plan 2b" does not parse as a number, and the whole text is kept, giving "Plan
    // 2b 1".
    if (space > 0) {
      const int found = id.mid(space + 1).toInt(&numbered);
      if (numbered && found >= 0) {
        number = found;
        id = id.left(space);
      } else {
        // A negative number is treated as part of the name: "Level -1" becomes "Level -1 1".
        numbered = false;
      }
    }
    id = id + " " + QString::number(number + 1);
  }
  return fromQString(id);
}

// Puts the kind and, where known, the page on one line, with the surrounding text below. A name
// the map does not have gives an empty preview.
QString LWReferenceEditDialog::previewTextForTarget(const LWXRefMap& map, const pf::AttributedString* mainText,
                                                    const pf::String& targetID) {
  const LWXRefMap::Item* item = map.xRefItemForKey(targetID);
  if (!item) return QString();
  QString preview = localized(kindTitle(item->type));
  LWXRefKimboaInfo* info = map.targetInfo(targetID);
  if (info && !info->pageNumberString().isEmpty())
    preview += " · " + localized("page %@").replace("%@", toQString(info->pageNumberString()));
  // The location is looked up in the main text, so it is used only for items that have a place
  // there: a virtual target has none, and an item in a note is left out.
  if (item->type != kLWXRefItemVirtualTarget && !item->inNote) {
    const QString context = textAround(mainText, item->location);
    if (!context.isEmpty()) preview += "\n" + context;
  }
  return preview;
}

// Builds the widgets, fills the lists and selects the reference's target before the list and field
// signals are connected, so no handler runs on a half-built dialog. The preview and the OK button
// are therefore brought up to date explicitly at the end.
LWReferenceEditDialog::LWReferenceEditDialog(LWXRefMap* map, LWAutotitleMap* autotitleMap,
                                             const pf::AttributedString* mainText, const LWReference& reference,
                                             LWStyleEnvironment* environment, QWidget* parent)
    : QDialog(parent),
      map_(map),
      autotitleMap_(autotitleMap),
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
  // The entries follow the TargetType values, which start at 1, and the pages below are added in
  // the same order. targetType() and setTargetType convert by adding or subtracting 1, so all
  // three must change together.
  targetType_->addItems(
      {localized("Existing Targets"), localized("Auto-titles"), localized("Images"), localized("Virtual Target")});
  top->addRow(localized("Target"), targetType_);
  layout->addLayout(top);

  pages_ = new QStackedWidget(this);
  targets_ = new QListWidget(pages_);
  targets_->setObjectName("existing_list");
  targets_->setAccessibleName(localized("Existing Targets"));
  // An autotitle or an image, with the name it has as a target or the one it will get.
  const auto listWithName = [this](const char* title, const char* listName, const char* fieldName, QListWidget** list,
                                   QLineEdit** field) {
    auto* page = new QWidget(pages_);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    *list = new QListWidget(page);
    (*list)->setObjectName(listName);
    (*list)->setAccessibleName(localized(title));
    column->addWidget(*list);
    auto* form = new QFormLayout();
    *field = addField(form, "Target ID", fieldName, page);
    column->addLayout(form);
    return page;
  };
  // The helper stores the new list and field through the addresses it is given, so the members are
  // set once the call returns.
  QWidget* autotitlePage =
      listWithName("Auto-titles", "autotitle_list", "autotitle_targetIDField", &autotitles_, &autotitleID_);
  QWidget* imagePage = listWithName("Images", "images_list", "images_targetIDField", &images_, &imageID_);
  auto* virtualPage = new QWidget(pages_);
  auto* virtualForm = new QFormLayout(virtualPage);
  virtual_ = addField(virtualForm, "Target name", "virtual_field", virtualPage);
  pages_->addWidget(targets_);
  pages_->addWidget(autotitlePage);
  pages_->addWidget(imagePage);
  pages_->addWidget(virtualPage);
  layout->addWidget(pages_);
  preview_ = new QLabel(this);
  preview_->setObjectName("existing_preview");
  preview_->setAccessibleName(localized("Preview"));
  preview_->setWordWrap(true);
  // Room for three lines is reserved, so that moving between targets with short and long previews
  // shifts the layout less.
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
  // The menu offers every type from the page number up to the count. The page number element has
  // its own factory; the others are made from their type value.
  for (int type = LWReferenceFormatElement::kPageNumber; type < LWReferenceFormatElement::kTypeCount; type++) {
    const pf::Ref<LWReferenceFormatElement> element =
        type == LWReferenceFormatElement::kPageNumber
            ? LWReferenceFormatElement::pageNumberElement()
            : LWReferenceFormatElement::elementOfType(LWReferenceFormatElement::Type(type));
    // The action captures its own reference to the element, which outlives the loop variable.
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
  // The menu has to be in place before the next call, because rebuildLoadAndSaveMenu clears and
  // refills this same object.
  loadAndSave_->setMenu(new QMenu(loadAndSave_));
  rebuildLoadAndSaveMenu();
  direction_ = new QToolButton(this);
  direction_->setObjectName("format_direction");
  direction_->setCheckable(true);
  // toggled fires for clicks and for setChecked alike, so a direction set from outside also passes
  // through here if it changes the button.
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
      // Items that are references themselves are not targets and get no row.
      if (!item || item->isReference) continue;
      auto* row = new QListWidgetItem(toQString(id) + "  —  " + localized(kindTitle(item->type)), targets_);
      // The row's text has the kind appended, so the bare ID is stored separately; chosenTargetID
      // reads it from here.
      row->setData(Qt::UserRole, toQString(id));
      // The row was appended by its constructor, so it is the last one.
      if (id == reference.xRefTargetID()) selected = targets_->count() - 1;
    }
  }
  // A target missing from the list goes into the virtual target field, where the user finds it on
  // switching to that type.
  if (selected >= 0) {
    targets_->setCurrentRow(selected);
  } else if (!reference.xRefTargetID().isEmpty()) {
    virtual_->setText(toQString(reference.xRefTargetID()));
  }
  // One row per autotitle of the map, by its title.
  if (autotitleMap_) {
    for (const LWAutotitleMap::Entry& entry : autotitleMap_->elements()) {
      const QString title = autotitleTitleText(entry);
      // Untitled autotitles get a placeholder rather than being skipped. This keeps row n equal to
      // element n of the map, which the lookups by row depend on.
      new QListWidgetItem(title.isEmpty() ? localized("autotitle") : title, autotitles_);
    }
  }
  connect(targetType_, &QComboBox::activated, this, [this](int index) { setTargetType(TargetType(index + 1)); });
  connect(targets_, &QListWidget::currentRowChanged, this, [this] {
    updatePreview();
    updateOKButton();
  });
  for (QListWidget* list : {autotitles_, images_})
    connect(list, &QListWidget::currentRowChanged, this, [this] { adjustTargetIDField(); });
  for (QListWidget* list : {targets_, autotitles_, images_})
    connect(list, &QListWidget::itemDoubleClicked, this, [this] {
      // A double click counts as OK and is held to the same condition as the button.
      if (ok_->isEnabled()) tryAccept();
    });
  for (QLineEdit* field : {virtual_, autotitleID_, imageID_})
    connect(field, &QLineEdit::textChanged, this, [this] { updateOKButton(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &LWReferenceEditDialog::tryAccept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  updatePreview();
  updateOKButton();
}

LWReferenceEditDialog::TargetType LWReferenceEditDialog::targetType() const {
  return TargetType(targetType_->currentIndex() + 1);
}

// Built on first use and then kept; null without a main text. The const methods read imageMap_
// directly and do not create it, so they see a map only once the image list has been asked for.
LWDocumentImageMap* LWReferenceEditDialog::imageMap() {
  if (!imageMap_ && mainText_) imageMap_ = pf::make<LWDocumentImageMap>(*mainText_);
  return imageMap_.get();
}

void LWReferenceEditDialog::fillImageList() {
  // A filled list is left alone, so repeated switches to the image page keep its rows and
  // selection. Rows are added in index order, so the row number is the map index.
  if (images_->count() > 0 || !imageMap()) return;
  for (uint32_t i = 0; i < imageMap_->count(); i++) new QListWidgetItem(imageTitleText(*imageMap_, i), images_);
}

// Switches the combo and the page together and prepares the page's selection. Values outside the
// enumeration are ignored.
void LWReferenceEditDialog::setTargetType(TargetType type) {
  if (type < kExistingTargets || type > kVirtualTarget) return;
  // The combo goes first because targetType() reads it, and adjustTargetIDField, updatePreview and
  // updateOKButton below all ask for the type.
  targetType_->setCurrentIndex(int(type) - 1);
  pages_->setCurrentIndex(int(type) - 1);
  switch (type) {
    case kExistingTargets:
      if (!targets_->currentItem() && targets_->count() > 0) targets_->setCurrentRow(0);
      break;
    case kAutotitles:
    case kImages: {
      if (type == kImages) fillImageList();
      QListWidget* list = type == kImages ? images_ : autotitles_;
      if (list->currentRow() < 0 && list->count() > 0) list->setCurrentRow(0);
      // Selecting a row already triggers this through the signal, but with a row chosen earlier or
      // an empty list no signal comes, and the field must still be brought into line.
      adjustTargetIDField();
      break;
    }
    case kVirtualTarget:
      // The edited reference's own virtual target stays in the field.
      if (!original_ || virtual_->text() != toQString(original_->xRefTargetID())) virtual_->clear();
      break;
  }
  updatePreview();
  updateOKButton();
}

// Returns the name the selected autotitle or image already has. An empty result means no name, no
// valid selection or another target type, so callers that need to tell these apart also check
// chosenTargetID.
pf::String LWReferenceEditDialog::ownTargetIDOfSelection() const {
  if (targetType() == kAutotitles) {
    const int row = autotitles_->currentRow();
    // The row is checked against the map as it is now, since the map can have fewer elements than
    // the list has rows.
    if (!autotitleMap_ || row < 0 || uint32_t(row) >= autotitleMap_->elementsCount()) return pf::String();
    const LWAutotitleMap::Entry& entry = autotitleMap_->elements()[size_t(row)];
    return entry.autotitle ? entry.autotitle->xRefTargetID() : pf::String();
  }
  if (targetType() == kImages) {
    const int row = images_->currentRow();
    if (!imageMap_ || row < 0 || uint32_t(row) >= imageMap_->count()) return pf::String();
    return imageTargetID(*imageMap_, uint32_t(row));
  }
  return pf::String();
}

// Sets the ID field for the selected row: empty and locked without a selection, the existing name
// and locked if there is one, empty and locked if the object cannot take a name, and otherwise a
// free proposal the user may edit.
void LWReferenceEditDialog::adjustTargetIDField() {
  const bool images = targetType() == kImages;
  QListWidget* list = images ? images_ : autotitles_;
  QLineEdit* field = images ? imageID_ : autotitleID_;
  const int row = list->currentRow();
  const pf::String own = ownTargetIDOfSelection();
  // Holds back textChanged while text and enabled state are changed; updateOKButton runs once at
  // the end instead.
  const QSignalBlocker blocker(field);
  if (row < 0) {
    field->clear();
    field->setEnabled(false);
  } else if (!own.isEmpty()) {
    field->setText(toQString(own));
    // A name already carried is shown but not edited, because other references may use it.
    field->setEnabled(false);
  } else if (images ? !imageTakesAName(*imageMap_, uint32_t(row))
                    : autotitleMap_ && uint32_t(row) < autotitleMap_->elementsCount() &&
                          autotitleMap_->elements()[size_t(row)].nested != 0) {
    // A floating element that is no image, and an autotitle in a table cell, are referred to by the names they
    // have.
    field->clear();
    field->setEnabled(false);
  } else {
    // The proposal comes from the row's title: for "Results" with that name already in the map,
    // the field shows "Results 1".
    field->setText(toQString(uniqueTargetID(map_.get(), fromQString(list->currentItem()->text()))));
    field->setEnabled(true);
  }
  updatePreview();
  updateOKButton();
}

// The single source for the target's name: the OK button, acceptance, the assignment and the
// result all use it. Empty means nothing usable is chosen.
pf::String LWReferenceEditDialog::chosenTargetID() const {
  switch (targetType()) {
    case kVirtualTarget: return fromQString(virtual_->text().trimmed());
    case kAutotitles:
      // Without a selected row the field's text does not count, whatever it holds.
      return autotitles_->currentRow() < 0 ? pf::String() : fromQString(autotitleID_->text().trimmed());
    case kImages: return images_->currentRow() < 0 ? pf::String() : fromQString(imageID_->text().trimmed());
    case kExistingTargets: break;
  }
  QListWidgetItem* row = targets_->currentItem();
  return row ? fromQString(row->data(Qt::UserRole).toString()) : pf::String();
}

// Existing targets are looked up by ID, autotitles and images by row. A virtual target has nothing
// to show, so the label is emptied.
void LWReferenceEditDialog::updatePreview() {
  QString text;
  const TargetType type = targetType();
  if (type == kExistingTargets) {
    const pf::String id = chosenTargetID();
    if (map_ && !id.isEmpty()) text = previewTextForTarget(*map_, mainText_.get(), id);
  } else if (type == kAutotitles && autotitleMap_ && autotitles_->currentRow() >= 0 &&
             uint32_t(autotitles_->currentRow()) < autotitleMap_->elementsCount()) {
    const LWAutotitleMap::Entry& entry = autotitleMap_->elements()[size_t(autotitles_->currentRow())];
    text = localized("Auto-title");
    const QString context = textAround(mainText_.get(), entry.location());
    if (!context.isEmpty()) text += "\n" + context;
  } else if (type == kImages && imageMap_ && images_->currentRow() >= 0 &&
             uint32_t(images_->currentRow()) < imageMap_->count()) {
    const uint32_t row = uint32_t(images_->currentRow());
    text = localized("Image");
    const LWDocumentPart* part = imageMap_->documentPartOfImageAtIndex(row);
    // textAround reads the main text only, so an image in another document part gets no context
    // line.
    if (part && part->isMainColumn()) {
      const QString context = textAround(mainText_.get(), imageMap_->textLocationOfImageAtIndex(row));
      if (!context.isEmpty()) text += "\n" + context;
    }
  }
  preview_->setText(text);
}

void LWReferenceEditDialog::updateOKButton() { ok_->setEnabled(!chosenTargetID().isEmpty()); }

void LWReferenceEditDialog::tryAccept() {
  const pf::String id = chosenTargetID();
  if (id.isEmpty()) return;
  const TargetType type = targetType();
  // A new name (for an autotitle, an image or typed by hand) must be free; the reference's own target may stay.
  const bool named = type == kVirtualTarget || ((type == kAutotitles || type == kImages) && ownTargetIDOfSelection().isEmpty());
  // A new name passes if there is no map or the map has no item for it. Unlike in the bookmark
  // dialog, a virtual target in the map also counts as used here; typing its name is accepted only
  // if the edited reference already points to it.
  if (!named || !map_ || !map_->xRefItemForKey(id) || (type == kVirtualTarget && id == original_->xRefTargetID())) {
    accept();
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Warning, localized("Target ID already Used"),
                              localized("The target ID \"%@\" is already used, try choosing another ID.")
                                  .replace("%@", toQString(id)),
                              QMessageBox::Ok, this);
  box->setObjectName("TargetIDAlreadyUsedAlert");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->open();
}

// Tells the caller whether the chosen autotitle or image must first be given the name the
// reference will use. An object with its own name needs nothing, and neither do the other target
// types.
LWReferenceEditDialog::Assignment LWReferenceEditDialog::extraAssignment() const {
  const TargetType type = targetType();
  if ((type != kAutotitles && type != kImages) || chosenTargetID().isEmpty() || !ownTargetIDOfSelection().isEmpty())
    return kNoAssignment;
  return type == kAutotitles ? kAssignToAutotitle : kAssignToImage;
}

LWTextLocation LWReferenceEditDialog::assignmentTextLocation() const {
  switch (extraAssignment()) {
    case kAssignToAutotitle: {
      // The map may have changed under the sheet: a row it no longer has names no place.
      const int row = autotitles_->currentRow();
      if (!autotitleMap_ || row < 0 || uint32_t(row) >= autotitleMap_->elementsCount()) break;
      return autotitleMap_->elements()[size_t(row)].location();
    }
    // The image map exists here: this case requires a selected image row, and rows are added only
    // after the map is built.
    case kAssignToImage: return imageMap_->textLocationOfImageAtIndex(uint32_t(images_->currentRow()));
    case kNoAssignment: break;
  }
  // Reached when there is nothing to assign or the autotitle's row is gone, so extraAssignment()
  // alone does not guarantee a real place.
  return LWTextLocationMakePlain(0x7FFFFFFF);
}

// Names the document part in which assignmentTextLocation() is to be read: the main column for
// autotitles, the image's own part for images, and null when there is no assignment.
pf::Ref<LWDocumentPart> LWReferenceEditDialog::assignmentDocumentPart() const {
  switch (extraAssignment()) {
    case kAssignToAutotitle: return LWDocumentPart::mainColumnPart();
    case kAssignToImage:
      return pf::Ref<LWDocumentPart>(imageMap_->documentPartOfImageAtIndex(uint32_t(images_->currentRow())));
    case kNoAssignment: break;
  }
  return nullptr;
}

pf::String LWReferenceEditDialog::assignmentTargetID() const {
  return extraAssignment() == kNoAssignment ? pf::String() : chosenTargetID();
}

// Derives the result from the original reference, first with the chosen target and then with the
// editor's format. Null when no target is chosen, so callers have to check.
pf::Ref<LWReference> LWReferenceEditDialog::reference() const {
  const pf::String id = chosenTargetID();
  if (id.isEmpty()) return nullptr;
  return original_->referenceWithNewTargetID(id)->referenceWithNewFormat(formatEditor_->format());
}

void LWReferenceEditDialog::setParagraphDirection(Qt::LayoutDirection direction) {
  direction_->setChecked(direction == Qt::RightToLeft);
  // setChecked emits toggled only when the state changes, so the editor and the label are also set
  // directly for the case where it does not.
  formatEditor_->setParagraphDirection(direction);
  updateDirectionButton();
}

void LWReferenceEditDialog::updateDirectionButton() {
  // The label is taken from the editor, not from the button, so it shows the direction actually in
  // effect there.
  const bool rightToLeft = formatEditor_->paragraphDirection() == Qt::RightToLeft;
  direction_->setText(rightToLeft ? localized("Right to Left") : localized("Left to Right"));
  direction_->setAccessibleName(direction_->text());
}

void LWReferenceEditDialog::rebuildLoadAndSaveMenu() {
  QMenu* menu = loadAndSave_->menu();
  // Clearing before refilling keeps names from appearing twice when this runs again after a save.
  menu->clear();
  for (const pf::String& name : LWXrefFormatManager::sharedManager()->referenceFormatNames())
    menu->addAction(toQString(name), this, [this, name] { loadFormatNamed(name); });
  menu->addSeparator();
  menu->addAction(localized("Save Format..."), this, [this] { askFormatName(); });
}

bool LWReferenceEditDialog::loadFormatNamed(const pf::String& name) {
  const pf::Ref<LWReferenceFormat> format =
      LWXrefFormatManager::sharedManager()->referenceFormatNamed(name, styleEnvironmentBorrowed_);
  // A name that yields no format leaves the editor as it was.
  if (!format) return false;
  formatEditor_->setFormat(*format);
  // With everything selected, typing replaces the loaded format at once.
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
  // The signal comes only when the prompt is confirmed. A blank name is dropped without saving.
  connect(prompt, &QInputDialog::textValueSelected, this, [this](const QString& text) {
    if (!text.trimmed().isEmpty()) saveFormatNamed(fromQString(text.trimmed()));
  });
  prompt->open();
}

// Saves at once under a new name, and asks first if the name exists.
void LWReferenceEditDialog::saveFormatNamed(const pf::String& name) {
  LWXrefFormatManager* manager = LWXrefFormatManager::sharedManager();
  // Shared by the direct path and the alert. The name is captured by value because the alert is
  // answered after this method has returned; the format is read from the editor at the moment of
  // saving.
  const auto save = [this, name] {
    const pf::Ref<LWReferenceFormat> format = formatEditor_->format();
    // If saving fails, the editor's format name and the menu stay as they were.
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
  // The signal comes for either button, so the clicked one is compared with Replace; Cancel just
  // closes the box.
  connect(box, &QMessageBox::buttonClicked, this, [save, replace](QAbstractButton* clicked) {
    if (clicked == replace) save();
  });
  box->open();
}
