/*
 * Fills the two popups from the font manager's entries and turns their selections back into
 * families and faces. The represented objects compare by value, so a freshly made item equals the
 * one a menu already holds; selecting a font's family or face relies on that. The face that
 * adjustToCharacterFont answers is meant for selectFace, once configureForFamily has filled the
 * face popup with the same family.
 */
#include "ui/attributes/LWFontPopups.h"

#include "model/values/LWCharacterFont.h"
#include "platform/ui/LWQtStrings.h"

namespace {

QString listedName(const pf::String& name, bool substituted) {
  const QString text = toQString(name);
  return substituted ? QStringLiteral("(%1)").arg(text) : text;
}

}  // namespace

bool LWFontFamilyItem::isEqual(const pf::Object* other) const {
  auto* item = dynamic_cast<const LWFontFamilyItem*>(other);
  if (!item) return false;
  // The first test covers a shared entry and two null ones. Otherwise both must be present and
  // agree in name and substitution, so an installed family never equals a substituted one of the
  // same name. Equal items have equal names, which keeps the hash consistent.
  if (item->entry_ == entry_) return true;
  return item->entry_ && entry_ && item->entry_->familyName == entry_->familyName &&
         item->entry_->isSubstituted == entry_->isSubstituted;
}

bool LWFontFaceItem::isEqual(const pf::Object* other) const {
  auto* item = dynamic_cast<const LWFontFaceItem*>(other);
  return item && item->face_.faceName == face_.faceName && item->face_.postscriptName == face_.postscriptName;
}

// ---- Families -----------------------------------------------------------------------------------------------------

LWFamilyPopup::LWFamilyPopup(QWidget* parent) : LWValuePopup(parent) {
  setObjectName("familyPopup");
  setAccessibleName(titleOf("Font Family"));
  // Families that documents use but the machine lacks join the list as they are met.
  observer_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("LWFontManagerAddedSubstitutedFontFamily"), nullptr,
      [this](const pf::Notification&) { systemFontListChanged(); });
  // The base constructor cannot reach this class's override, so the first filling has to happen
  // here.
  configureMenu();
}

// The observer's block captures this, so it must not outlive the popup.
LWFamilyPopup::~LWFamilyPopup() { pf::NotificationCenter::defaultCenter().removeObserverToken(observer_); }

void LWFamilyPopup::configureMenu() {
  LWFontManager& manager = LWFontManager::fontManager();
  removeAllItems();
  if (allowNilValue()) {
    addValueItem(titleOf("<any family>"), pf::make<LWFontFamilyItem>(manager.anyFamilyDictionary()));
    addSeparatorItem();
  }
  for (const std::shared_ptr<LWFontFamilyEntry>& family : manager.systemFontList())
    addValueItem(listedName(family->familyName, family->isSubstituted), pf::make<LWFontFamilyItem>(family));
  const QSignalBlocker block(this);
  // An empty list gets -1, no selection, instead of an index that does not exist.
  setCurrentIndex(itemCount() > 0 ? 0 : -1);
}

void LWFamilyPopup::systemFontListChanged() {
  // Held in a Ref across the rebuild, because configureMenu removes the item that carries it.
  pf::Ref<pf::Object> selected(selectedObject());
  configureMenu();
  if (selected) selectObject(selected.get());
}

std::optional<LWFontFaceEntry> LWFamilyPopup::adjustToCharacterFont(const LWCharacterFont* font) {
  std::shared_ptr<LWFontFamilyEntry> family;
  std::optional<LWFontFaceEntry> face;
  if (font)
    LWFontManager::fontManager().getFontWithFamily(font->family(), font->face(), &family, &face);
  // Reached with a null font as well as with a family the manager cannot find; the popup then
  // shows no selection.
  if (!family) {
    setCurrentIndex(-1);
    return std::nullopt;
  }
  auto wanted = pf::make<LWFontFamilyItem>(family);
  selectObject(wanted.get());
  // May still be empty although the family was found.
  return face;
}

std::shared_ptr<LWFontFamilyEntry> LWFamilyPopup::selectedFamilyDict() const {
  auto* item = dynamic_cast<LWFontFamilyItem*>(selectedObject());
  return item ? item->entry() : nullptr;
}

pf::String LWFamilyPopup::selectedFamily() const {
  std::shared_ptr<LWFontFamilyEntry> family = selectedFamilyDict();
  return family ? family->familyName : pf::String();
}

// ---- Faces --------------------------------------------------------------------------------------------------------

LWFacePopup::LWFacePopup(QWidget* parent) : LWValuePopup(parent) {
  // No menu is built here: the popup stays empty until configureForFamily is called.
  setObjectName("facePopup");
  setAccessibleName(titleOf("Font Face"));
}

void LWFacePopup::configureForFamily(std::shared_ptr<LWFontFamilyEntry> family) {
  familyDict_ = std::move(family);
  // Blocked before the rebuild, so that removing and adding items is not reported as a choice of
  // the person.
  const QSignalBlocker block(this);
  configureMenu();
}

void LWFacePopup::configureMenu() {
  removeAllItems();
  if (allowNilValue()) {
    addValueItem(titleOf("<any face>"), pf::make<LWFontFaceItem>(LWFontManager::fontManager().anyFaceDictionary()));
    addSeparatorItem();
  }
  if (familyDict_)
    for (const LWFontFaceEntry& face : familyDict_->familyMembers)
      addValueItem(listedName(face.faceName, face.isSubstituted), pf::make<LWFontFaceItem>(face));
}

void LWFacePopup::selectFace(const std::optional<LWFontFaceEntry>& face) {
  // Without a face the selection is cleared rather than left on a face of the earlier font.
  if (!face) return setCurrentIndex(-1);
  auto wanted = pf::make<LWFontFaceItem>(*face);
  selectObject(wanted.get());
}

pf::String LWFacePopup::selectedFace() const {
  auto* item = dynamic_cast<LWFontFaceItem*>(selectedObject());
  return item ? item->face().faceName : pf::String();
}
