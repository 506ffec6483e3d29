#pragma once
// The family and face popups, fed by the font manager (the installed families over fontconfig, each with its faces
// as the font files name them, and the families documents use that the machine lacks, shown in parentheses). In
// the nil-attributes mode both start with an item for any family or face.

#include <memory>
#include <optional>

#include "layout/fonts/LWFontManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/attributes/LWValuePopup.h"

class LWCharacterFont;

// The represented objects: a family of the font manager's list, one face of it.
class LWFontFamilyItem final : public pf::Object {
 public:
  explicit LWFontFamilyItem(std::shared_ptr<LWFontFamilyEntry> entry) : entry_(std::move(entry)) {}
  const std::shared_ptr<LWFontFamilyEntry>& entry() const { return entry_; }
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override { return entry_ ? entry_->familyName.hash() : 0; }

 private:
  std::shared_ptr<LWFontFamilyEntry> entry_;
};

class LWFontFaceItem final : public pf::Object {
 public:
  explicit LWFontFaceItem(LWFontFaceEntry face) : face_(std::move(face)) {}
  const LWFontFaceEntry& face() const { return face_; }
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override { return face_.faceName.hash(); }

 private:
  LWFontFaceEntry face_;
};

class LWFamilyPopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWFamilyPopup(QWidget* parent = nullptr);
  ~LWFamilyPopup() override;
  // Selects the font's family and answers its face (null when the manager knows neither).
  std::optional<LWFontFaceEntry> adjustToCharacterFont(const LWCharacterFont* font);
  // The null string for the any family.
  pf::String selectedFamily() const;
  std::shared_ptr<LWFontFamilyEntry> selectedFamilyDict() const;

 protected:
  void configureMenu() override;

 private:
  void systemFontListChanged();
  pf::NotificationCenter::Token observer_ = 0;
};

class LWFacePopup final : public LWValuePopup {
  Q_OBJECT
 public:
  explicit LWFacePopup(QWidget* parent = nullptr);
  void configureForFamily(std::shared_ptr<LWFontFamilyEntry> family);
  void selectFace(const std::optional<LWFontFaceEntry>& face);
  // The null string for the any face.
  pf::String selectedFace() const;

 protected:
  void configureMenu() override;

 private:
  std::shared_ptr<LWFontFamilyEntry> familyDict_;
};
