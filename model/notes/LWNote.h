#pragma once
// Notes and note streams. A note is the object a note reference character U+F600 carries under "inlineNotekey": it
// holds its own text (ending with U+0003) and belongs to one note stream. A stream is a named, numbered series of
// notes sharing a note style and the overrides kept in its attribute dictionary. The document's streams live, in
// order, in a note stream container, which tells its owner (the editable text model) of changes and registers the
// undo of stream changes with its undo manager. Text arriving from elsewhere has its streams matched to the
// container's, so that a note never brings a stream of its own into the document.

#include <cstdint>
#include <vector>

#include "foundation/runtime/LWUndoManager.h"
#include "foundation/text/LWTextLocation.h"
#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWNote;
class LWNoteStream;
class LWNoteStreamContainer;
class LWNoteStyle;
class LWNoteSymbolAttributes;
class LWStyleSet;
class LWStyleSetBase;
class LWXMLDecoder;
class LWFloat;
class LWBool;

// What an edit of a note's text did to it: the changed range in the new text and the length delta.
struct LWNoteTextDamage {
  pf::Range changedRange;
  int32_t lengthDelta = 0;
};

// One cached layout of a note, kept by the layout subsystem.
struct LWNoteLineCache {
  uint32_t noteIndex = 0xFFFFFFFFu;   // unknown
  float frameWidth = 0;
  int32_t streamChangeCount = 0;
  bool needToRecalculate = true;
  bool renderingDamaged = false;
  bool showsLayoutState = false;      // the chunks show cross-references or numbers of the layout that set them
  pf::Ref<pf::Array> chunks;          // laid-out chunks; null when none
  float firstChunkHeight = 0;
  float firstParagraphHeight = 0;
  float totalHeight = 0;
};

// Where the editing and layout subsystems plug into notes. Each hook may be null (the default: nothing happens).
struct LWNoteHooks {
  void (*willDealloc)(LWNote& note) = nullptr;          // editing: releases the note's editable string
  void (*clearLineCache)(LWNote& note) = nullptr;       // layout: drops every cached layout of the note
  void (*damageRendering)(LWNote& note, const LWNoteTextDamage& damage) = nullptr;  // layout: marks stale
};
LWNoteHooks& LWNoteHooksInstalled();

class LWNote final : public pf::Object, public LWXMLCoding, public LWDeepComparing, public LWRelatedStylesAdding {
 public:
  // Keeps a mutable copy of the text and the stream, then clears the layout caches.
  LWNote(const pf::AttributedString& text, pf::Ref<LWNoteStream> stream);
  ~LWNote() override;

  // The note's own text (not a copy), edited in place by the editing subsystem.
  pf::MutableAttributedString* text() const { return text_.get(); }
  LWNoteStream* stream() const { return stream_.get(); }
  // Plain replacement of the stream; the editing layer adds undo and the notifications.
  void setStream(pf::Ref<LWNoteStream> stream) { stream_ = std::move(stream); }

  // The editable string the editing subsystem made for the text; null until then.
  pf::Object* stringWrapper() const { return stringWrapper_.get(); }
  void setStringWrapper(pf::Ref<pf::Object> wrapper) { stringWrapper_ = std::move(wrapper); }

  // Layout caches, owned by the layout subsystem.
  uint32_t cacheNoteIndex = 0;
  int32_t cacheStreamChangeCount = 0;
  pf::String cacheSymbolString;
  LWNoteLineCache lineCache[2];
  LWTextLocation renderedLocalTextLocation = LWTextLocationMakeNotFound();
  uint32_t renderedGlobalLineOffset = 0;

  void clearLineCache();
  void damageRendering(const LWNoteTextDamage& damage);
  // clearLineCache, then forgets the cached symbol string.
  void flushCaches();

  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;
  // The streams' identifications equal and the texts deeply equal.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // Attribute "stream" (the pool reference of the stream), then the text.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // A note whose stream reference cannot be resolved is refused (null).
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::Ref<pf::MutableAttributedString> text_;
  pf::Ref<LWNoteStream> stream_;
  pf::Ref<pf::Object> stringWrapper_;
};

// Matches streams of arriving text to the document's own.
class LWNoteStreamContext {
 public:
  virtual ~LWNoteStreamContext() = default;
  virtual pf::Ref<LWNoteStream> matchAndRegisterNoteStream(LWNoteStream* stream, bool forceMatch) = 0;
};

// Installs a note-stream context for the reading done in its scope (text arriving from a pasteboard) and puts the
// context that was there back when the scope ends, also when the reading throws.
class LWNoteStreamContextScope {
 public:
  explicit LWNoteStreamContextScope(LWNoteStreamContext* context);
  ~LWNoteStreamContextScope();
  LWNoteStreamContextScope(const LWNoteStreamContextScope&) = delete;
  LWNoteStreamContextScope& operator=(const LWNoteStreamContextScope&) = delete;

 private:
  LWNoteStreamContext* previous_;
};

class LWNoteStreamContainerOwner {
 public:
  virtual ~LWNoteStreamContainerOwner() = default;
  virtual void noteStreamContainerChanged(LWNoteStreamContainer* container) = 0;
  virtual void noteStreamContainerStreamChanged(LWNoteStreamContainer* container, LWNoteStream* stream) = 0;
  virtual void noteStreamContainerNoteChanged(LWNoteStreamContainer* container, LWNote* note) = 0;
};

class LWNoteStream final : public pf::Object, public LWXMLPooledObjectCoding, public LWDeepComparing {
 public:
  // "NS-" and a new lower-case UUID.
  static pf::String uniqueIdentification();
  // The one process-wide context consulted while streams are read; null when none.
  static LWNoteStreamContext* noteStreamContext();
  static void setNoteStreamContext(LWNoteStreamContext* context);

  LWNoteStream(const pf::String& name, const pf::String& identification, const pf::Dictionary* attributes,
               const pf::String& shortcut, int32_t startingIndex);
  // A new stream with the style set's default note style, a new identification, no shortcut, starting at 1.
  static pf::Ref<LWNoteStream> streamWithName(const pf::String& name, const LWStyleSet& styleSet);
  static pf::Ref<LWNoteStream> streamWithNoteStream(const LWNoteStream& other);

  const pf::String& name() const { return name_; }
  const pf::String& identification() const { return identification_; }
  const pf::Dictionary* attributes() const { return attributes_.get(); }
  const pf::String& shortcut() const { return shortcut_; }
  int32_t startingIndex() const { return startingIndex_; }
  int32_t changeCount() const { return changeCount_; }

  // Plain setters: mark the stream changed, set; no undo, no notification.
  void setName(const pf::String& name);
  void setShortcut(const pf::String& shortcut);
  void setStartingIndex(int32_t index);
  void setAttributes(const pf::Dictionary* attributes);
  // Setting the note style removes every override first.
  void setAttribute(pf::Ref<pf::Object> value, const pf::String& key);
  // The undoable change of all four values: one undo step restores them all; the container is told.
  void setNoteStreamNameShortcutAttributesStartingIndex(const pf::String& name, const pf::String& shortcut,
                                                        const pf::Dictionary* attributes, int32_t startingIndex);
  // Undoable replacement of the attributes alone; the container is not told.
  void setAttributesWithUndo(const pf::Dictionary* attributes);

  LWUndoManager* undoManager() const;
  LWNoteStreamContainer* container() const { return container_; }
  void setContainer(LWNoteStreamContainer* container) { container_ = container; }
  // Index in the container (identity); -1 when not in one.
  int32_t streamIndex() const;
  void noteChanged(LWNote* note);
  // The note style's own values changed: the values read through it are read again.
  void noteStyleChanged() { streamChanged(); }

  // Attribute getters: the override when the dictionary holds one, else the note style's value.
  LWNoteStyle* noteStyle() const;
  LWNoteSymbolAttributes* referenceSymbolAttributes() const;
  LWNoteSymbolAttributes* noteSymbolAttributes() const;
  bool noteSymbolTab() const;
  pf::Dictionary* noteTextAttributes() const;
  int32_t notePosition() const;              // 0 footnote, 1 bottom note, 2 endnote; cached
  int32_t noteSplittingPermission() const;   // cached
  int32_t indexingType() const;              // cached
  bool maySeparate() const;                  // cached
  float spaceAboveSeperator() const;
  float spaceBelowSeperator() const;
  float dividerHeight() const { return spaceAboveSeperator() + spaceBelowSeperator(); }
  // The value of an attribute key ("noteStyle" or an override key), falling back to the note style.
  pf::Object* valueForAttributeKey(const pf::String& key) const;

  // The number a note index shows: index + startingIndex.
  int32_t displayIndexForNoteIndex(int32_t index) const { return index + startingIndex_; }
  pf::Ref<pf::Dictionary> referenceSymbolAttributesWithSurroundingAttributes(const pf::Dictionary* surrounding) const;
  // The reference symbol in the text for note index i (numbered from startingIndex), formatted.
  pf::Ref<pf::AttributedString> generateReferenceSymbolString(int32_t index, const pf::Dictionary* base) const;
  // The symbol before the note text for note index i.
  pf::Ref<pf::AttributedString> generateNoteSymbolString(int32_t index, bool format) const;
  // The text of a new note: U+0003 with the default paragraph and character styles, the stream's note text
  // attributes, the direction and, when given, the language.
  pf::Ref<pf::MutableAttributedString> initialNoteString(pf::Ref<pf::Object> direction, const LWStyleSet& styleSet,
                                                         pf::Ref<pf::Object> language) const;

  // The separator object of the layout for one frame width; dropped at every change.
  pf::Ref<pf::Object> cacheDividerObject;
  float cacheDividerFrameWidth = 0;

  bool isEqualToNoteStream(const LWNoteStream* other) const;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // Elsewhere than in its pool a stream is its pool reference.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::String pooledObjectTag() { return "note-stream"; }
  static pf::String pooledObjectPrefix() { return "nsm"; }
  // Builds the stream; with a context set, answers the context's match instead.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  void streamChanged();
  int32_t cachedEnumValue(const pf::String& key, int32_t& cache, int32_t& cacheCount) const;

  LWNoteStreamContainer* container_ = nullptr;
  pf::String name_;
  pf::String identification_;
  pf::Ref<pf::MutableDictionary> attributes_;
  pf::String shortcut_;
  int32_t startingIndex_;
  mutable int32_t indexingTypeCache_ = 0, indexingTypeChangeCount_ = 0;
  mutable int32_t notePositionCache_ = 0, notePositionChangeCount_ = 0;
  mutable int32_t splittingCache_ = 0, splittingChangeCount_ = 0;
  mutable int32_t maySeparateCache_ = 0, maySeparateChangeCount_ = 0;
  int32_t changeCount_ = 1;
};

class LWNoteStreamContainer final : public pf::Object, public LWXMLCoding, public LWNoteStreamContext,
                                    public LWDeepComparing {
 public:
  LWNoteStreamContainer(std::vector<pf::Ref<LWNoteStream>> streams, pf::Ref<LWFloat> heightLimit,
                        LWBool* markNotesOnScreen, LWBool* markNotesOnPrint, LWNoteStreamContainerOwner* owner,
                        LWUndoManager* undoManager);
  ~LWNoteStreamContainer() override;

  void setOwnerUndoManager(LWNoteStreamContainerOwner* owner, LWUndoManager* undoManager);
  LWNoteStreamContainerOwner* owner() const { return owner_; }
  LWUndoManager* undoManager() const { return undoManager_; }
  const std::vector<pf::Ref<LWNoteStream>>& streams() const { return streams_; }
  LWFloat* heightLimit() const { return heightLimit_.get(); }
  LWBool* markNotesOnScreen() const { return markNotesOnScreen_; }
  LWBool* markNotesOnPrint() const { return markNotesOnPrint_; }

  void setStreams(std::vector<pf::Ref<LWNoteStream>> streams);
  void setStreamsWithUndo(std::vector<pf::Ref<LWNoteStream>> streams);
  void setHeightLimitWithUndo(pf::Ref<LWFloat> heightLimit);
  void setMarkNotesOnScreenWithUndo(LWBool* mark);
  void setMarkNotesOnPrintWithUndo(LWBool* mark);

  void streamChanged(LWNoteStream* stream);
  void noteChanged(LWNote* note);
  void linkAllStreams();

  LWNoteStream* firstFootnoteStream() const { return firstStreamAtPosition(0); }
  LWNoteStream* firstBottomnoteStream() const { return firstStreamAtPosition(1); }
  LWNoteStream* firstEndnoteStream() const { return firstStreamAtPosition(2); }

  // The stream of the same identification, else the first of the same position, else (forced) the first stream,
  // else null. A forced match against an empty container answers null rather than raising.
  pf::Ref<LWNoteStream> matchAndRegisterNoteStream(LWNoteStream* stream, bool forceMatch) override;

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  LWNoteStream* firstStreamAtPosition(int32_t position) const;

  LWNoteStreamContainerOwner* owner_ = nullptr;
  LWUndoManager* undoManager_ = nullptr;
  std::vector<pf::Ref<LWNoteStream>> streams_;
  pf::Ref<LWFloat> heightLimit_;
  LWBool* markNotesOnScreen_;
  LWBool* markNotesOnPrint_;
};
