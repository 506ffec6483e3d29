#pragma once
// The panels that make and edit a document's embedded objects: the hyperlink panel (a web address with its anchor,
// an e-mail address with its subject, or a file; the display text, which follows the address until it is typed,
// and whether it shows as a link), the bookmark panel (a target name, or one of the names references already use
// but no target carries; a name another target has is refused) and the reference panel (the target from the
// document's targets, with a preview of the text where it stands, or a target named by hand; the format edited in
// a one-line format field, loaded from and saved to the stored reference formats). Each is a window-modal sheet whose result the window reads when it is accepted.

#include <QDialog>
#include <QPointer>

#include "features/references/LWDocumentImageMap.h"
#include "foundation/text/LWTextLocation.h"
#include "layout/layout/LWAutotitleMap.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;
class LWHyperlink;
class LWXrefFormatEditor;
class LWReference;
class LWReferenceFormat;
class LWXRefMap;
class LWStyleEnvironment;
namespace pf {
class AttributedString;
class Dictionary;
}

class LWHyperlinkEditPanel final : public QDialog {
  Q_OBJECT

 public:
  explicit LWHyperlinkEditPanel(QWidget* parent = nullptr);
  // Shows the link's address in the fields of its kind and its display text (the address when it has none).
  // surrounding: the attributes a new display text takes.
  void adjustToHyperlink(const LWHyperlink& link, const pf::Dictionary* surrounding);
  // The link the fields make now, with the identification of the link shown.
  pf::Ref<LWHyperlink> hyperlink() const;
  // The folder a relative file path is read from (the document's); none: a relative path names no file.
  void setBaseFolder(const QString& folder);

  QComboBox* typePopup() const { return type_; }
  QLineEdit* webURLField() const { return webURL_; }
  QLineEdit* webAnchorField() const { return webAnchor_; }
  QLineEdit* emailAddressField() const { return emailAddress_; }
  QLineEdit* emailSubjectField() const { return emailSubject_; }
  QLineEdit* filePathField() const { return filePath_; }
  QLineEdit* displayTextField() const { return displayText_; }
  QCheckBox* displayAsLinkCheckbox() const { return displayAsLink_; }
  QPushButton* okButton() const { return ok_; }

 private:
  // The kind shown: 1 web, 2 e-mail, 3 file.
  void setPanelMode(int mode);
  // While the display text was not typed, it follows the address.
  void addressEdited();
  void updateOKButton();
  // The file path field as an absolute path; empty when it names no file.
  QString absoluteFilePath() const;

  QComboBox* type_;
  QStackedWidget* kinds_;
  QLineEdit *webURL_, *webAnchor_, *emailAddress_, *emailSubject_, *filePath_, *displayText_;
  QCheckBox* displayAsLink_;
  QPushButton* ok_;
  int mode_ = 1;
  QString baseFolder_;
  bool displayTextSynthesized_ = false;
  bool settingText_ = false;
  pf::Ref<pf::Dictionary> surrounding_;
  pf::Ref<pf::AttributedString> originalDisplayText_;
  int32_t identification_ = 0;
};

class LWEditBookmarkDialog final : public QDialog {
  Q_OBJECT

 public:
  // map: the document's cross-reference map (its names and its virtual targets); may be null.
  LWEditBookmarkDialog(LWXRefMap* map, const pf::String& originalTargetID, QWidget* parent = nullptr);
  pf::String targetID() const;

  QLineEdit* nameField() const { return name_; }
  QComboBox* virtualTargetPopup() const { return virtualTargets_; }
  QPushButton* okButton() const { return ok_; }

  // Whether another target carries the name (the bookmark's own name is allowed).
  bool nameIsTaken(const pf::String& name) const;

 private:
  void tryAccept();

  pf::Ref<LWXRefMap> map_;
  pf::String original_;
  QLineEdit* name_;
  QComboBox* virtualTargets_;
  QPushButton* ok_;
};

class LWReferenceEditDialog final : public QDialog {
  Q_OBJECT

 public:
  // The targets come from the map (each with the text where it stands in the main text), the autotitles from the
  // autotitle map, the images from the main text; the reference's own target and format are chosen when it has
  // them. environment: the document's style environment, in which stored formats are read (borrowed; may be null).
  LWReferenceEditDialog(LWXRefMap* map, LWAutotitleMap* autotitleMap, const pf::AttributedString* mainText,
                        const LWReference& reference, LWStyleEnvironment* environment, QWidget* parent = nullptr);

  // The kinds of target, in the order of the target popup.
  enum TargetType { kExistingTargets = 1, kAutotitles, kImages, kVirtualTarget };
  // What the caller gives the chosen autotitle or image before the reference points at it: nothing, or the
  // typed target name (at the assignment location of that part).
  enum Assignment { kNoAssignment = 0, kAssignToAutotitle, kAssignToImage };
  Assignment extraAssignment() const;
  LWTextLocation assignmentTextLocation() const;
  pf::Ref<LWDocumentPart> assignmentDocumentPart() const;
  pf::String assignmentTargetID() const;
  void setTargetType(TargetType type);
  TargetType targetType() const;
  // The reference the panel makes: the chosen or named target in the format of the format field; null without a
  // target.
  pf::Ref<LWReference> reference() const;

  QComboBox* targetTypePopup() const { return targetType_; }
  QListWidget* targetList() const { return targets_; }
  QListWidget* autotitleList() const { return autotitles_; }
  QLineEdit* autotitleTargetIDField() const { return autotitleID_; }
  QListWidget* imageList() const { return images_; }
  QLineEdit* imageTargetIDField() const { return imageID_; }
  QLineEdit* virtualTargetField() const { return virtual_; }
  QLabel* preview() const { return preview_; }
  LWXrefFormatEditor* formatEditor() const { return formatEditor_; }
  QToolButton* elementPopup() const { return elementPopup_; }
  QToolButton* loadAndSavePopup() const { return loadAndSave_; }
  QToolButton* directionButton() const { return direction_; }
  QPushButton* okButton() const { return ok_; }

  // The stored format of that name into the format field, all of it selected; false (the field unchanged) when it
  // cannot be read.
  bool loadFormatNamed(const pf::String& name);
  // Stores the field's format under the name, after asking whether to replace a format of that name; the name
  // prompt of "Save Format..." ends here.
  void saveFormatNamed(const pf::String& name);
  // The paragraph direction of the format field, flipped by the direction button.
  void setParagraphDirection(Qt::LayoutDirection direction);

  // The preview of a target: its kind, its page and the text where it stands.
  static QString previewTextForTarget(const LWXRefMap& map, const pf::AttributedString* mainText,
                                      const pf::String& targetID);
  // The name proposed for a target that has none: the given one, or while the map has it, with a number after a
  // space counted up ("Intro", "Intro 1", "Intro 2").
  static pf::String uniqueTargetID(const LWXRefMap* map, const pf::String& proposal);

 private:
  pf::String chosenTargetID() const;
  // The target name the selected autotitle or image has (the null string: none, or no row).
  pf::String ownTargetIDOfSelection() const;
  // The images of the main text, made on first use.
  LWDocumentImageMap* imageMap();
  void fillImageList();
  void adjustTargetIDField();
  void tryAccept();
  void rebuildLoadAndSaveMenu();
  void askFormatName();
  void updateDirectionButton();
  void updatePreview();
  void updateOKButton();

  pf::Ref<LWXRefMap> map_;
  pf::Ref<LWAutotitleMap> autotitleMap_;
  pf::Ref<LWDocumentImageMap> imageMap_;
  pf::Ref<pf::AttributedString> mainText_;
  pf::Ref<LWReference> original_;
  QComboBox* targetType_;
  QStackedWidget* pages_;
  QListWidget* targets_;
  QListWidget* autotitles_;
  QLineEdit* autotitleID_;
  QListWidget* images_;
  QLineEdit* imageID_;
  QLineEdit* virtual_;
  QLabel* preview_;
  LWXrefFormatEditor* formatEditor_;
  QToolButton* elementPopup_;
  QToolButton* loadAndSave_;
  QToolButton* direction_;
  QPushButton* ok_;
  LWStyleEnvironment* styleEnvironmentBorrowed_ = nullptr;
};
