/*
 * Tells the generic unarchiver which pooled classes and which side folders belong to this document
 * type. Each registration pairs a class's builder with the same class's tag, both taken from
 * static functions, so the two arguments of a call must name the same class. The attribute-change
 * classes go through a small template that makes the same call. Nothing is read here; the code
 * only fills the registrations held by the base class.
 */
#include "model/storage/LWTavrenXMLUnarchiver.h"

#include "model/notes/LWNote.h"
#include "model/references/LWReference.h"
#include "model/storage/LWTavrenXMLOverrideCollection.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/trackchanges/LWAttributesChange.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/values/LWTextLanguage.h"

// A new pooled class needs its own call here. Registering a style class does not cover the
// override collection of the same group, because the two are separate classes with separate
// builders and tags.
void LWTavrenXMLUnarchiver::registerBuildersAndFolders() {
  // Pooled builders, in this order as their classes exist: character, paragraph, list, note, section and page
  // styles; character, paragraph, list, section and page overrides; note streams; cell attributes; reference
  // formats; change authors; character, paragraph, list, section and page attribute changes; insertions and
  // deletions; text languages.
  registerPooledBuilder(LWCharacterStyle::pooledObjectXMLBuilder(), LWCharacterStyle::pooledObjectTag());
  registerPooledBuilder(LWParagraphStyle::pooledObjectXMLBuilder(), LWParagraphStyle::pooledObjectTag());
  registerPooledBuilder(LWListStyle::pooledObjectXMLBuilder(), LWListStyle::pooledObjectTag());
  registerPooledBuilder(LWNoteStyle::pooledObjectXMLBuilder(), LWNoteStyle::pooledObjectTag());
  registerPooledBuilder(LWSectionStyle::pooledObjectXMLBuilder(), LWSectionStyle::pooledObjectTag());
  registerPooledBuilder(LWPageStyle::pooledObjectXMLBuilder(), LWPageStyle::pooledObjectTag());
  registerPooledBuilder(LWTavrenXMLCharacterOverrideCollection::pooledObjectXMLBuilder(),
                        LWTavrenXMLCharacterOverrideCollection::pooledObjectTag());
  registerPooledBuilder(LWTavrenXMLParagraphOverrideCollection::pooledObjectXMLBuilder(),
                        LWTavrenXMLParagraphOverrideCollection::pooledObjectTag());
  registerPooledBuilder(LWTavrenXMLListOverrideCollection::pooledObjectXMLBuilder(),
                        LWTavrenXMLListOverrideCollection::pooledObjectTag());
  registerPooledBuilder(LWTavrenXMLSectionOverrideCollection::pooledObjectXMLBuilder(),
                        LWTavrenXMLSectionOverrideCollection::pooledObjectTag());
  registerPooledBuilder(LWTavrenXMLPageOverrideCollection::pooledObjectXMLBuilder(),
                        LWTavrenXMLPageOverrideCollection::pooledObjectTag());
  registerPooledBuilder(LWNoteStream::pooledObjectXMLBuilder(), LWNoteStream::pooledObjectTag());
  registerPooledBuilder(LWTavrenXMLTableCellAttributeCollection::pooledObjectXMLBuilder(),
                        LWTavrenXMLTableCellAttributeCollection::pooledObjectTag());
  registerPooledBuilder(LWReferenceFormat::pooledObjectXMLBuilder(), LWReferenceFormat::pooledObjectTag());
  registerPooledBuilder(LWTextLanguage::pooledObjectXMLBuilder(), LWTextLanguage::pooledObjectTag());
  registerPooledBuilder(LWChangeAuthor::pooledObjectXMLBuilder(), LWChangeAuthor::pooledObjectTag());
  // One class stands for insertions and deletions alike, so a single registration covers both.
  registerPooledBuilder(LWCharacterInsertionDeletion::pooledObjectXMLBuilder(),
                        LWCharacterInsertionDeletion::pooledObjectTag());
  // The template names the class once and so cannot mix one class's builder with another's tag. A
  // class lacking either static function fails to compile here.
  registerChangeBuilder<LWCharacterAttributesChange>();
  registerChangeBuilder<LWParagraphAttributesChange>();
  registerChangeBuilder<LWListAttributesChange>();
  registerChangeBuilder<LWSectionAttributesChange>();
  registerChangeBuilder<LWPageAttributesChange>();
  // Folder names are plain literals, spaces and capitals included, so they have to agree exactly
  // with the names used in the archive.
  registerBinaryFolder("Images");
  registerBinaryFolder("Bibliographic References");
  registerBinaryFolder("Template info");
}
