#pragma once
// A scratch copy of a document's note streams that a dialog edits as a whole: each stream is a proxy pairing the
// document's stream (the original) with an edited copy. Applying the session (LWEditableTextModel) writes the edited
// properties into the originals, so notes keep pointing at their stream objects; cancelling just drops the session.

#include <cstdint>
#include <utility>
#include <vector>

#include "model/notes/LWNote.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Object.h"

class LWNoteStyle;

class LWNoteStreamProxy final : public pf::Object {
 public:
  explicit LWNoteStreamProxy(pf::Ref<LWNoteStream> originalStream);
  LWNoteStream* originalStream() const { return originalStream_.get(); }
  LWNoteStream* stream() const { return stream_.get(); }

 private:
  pf::Ref<LWNoteStream> originalStream_;
  pf::Ref<LWNoteStream> stream_;
};

class LWStreamChangeSession final : public pf::Object {
 public:
  LWStreamChangeSession(pf::Ref<LWNoteStreamContainer> container, pf::Ref<LWStyleSet> styleSet);

  LWNoteStreamContainer* streamContainer() const { return streamContainer_.get(); }
  const std::vector<pf::Ref<LWNoteStreamProxy>>& streamList() const { return streamList_; }
  LWStyleSet* styleSet() const { return styleSet_.get(); }
  uint32_t countStreams() const { return static_cast<uint32_t>(streamList_.size()); }
  LWNoteStream* streamAtIndex(uint32_t index) const;
  LWNoteStream* originalStreamAtIndex(uint32_t index) const;
  // By identity; 0x7fffffff when absent.
  uint32_t indexOfStream(const LWNoteStream* stream) const;
  uint32_t indexOfOriginalStream(const LWNoteStream* stream) const;

  // The new stream joins the document as this very object when the session is applied.
  void addStream(pf::Ref<LWNoteStream> stream);
  // An edited stream's proxy moves to the deleted list; an unknown stream changes nothing.
  void deleteStream(const LWNoteStream* stream);
  // Moves the proxy at from in front of the item that was at to; answers its new index (to out of range: the end).
  uint32_t moveStreamFrom(uint32_t from, uint32_t to);

  LWFloat* heightLimit() const { return heightLimit_.get(); }
  LWBool* markNotesOnScreen() const { return markNotesOnScreen_; }
  LWBool* markNotesOnPrint() const { return markNotesOnPrint_; }
  void setHeightLimit(pf::Ref<LWFloat> limit) { heightLimit_ = std::move(limit); }
  void setMarkNotesOnScreen(LWBool* mark) { markNotesOnScreen_ = mark; }
  void setMarkNotesOnPrint(LWBool* mark) { markNotesOnPrint_ = mark; }

  // The note styles the streams use that the style set lacks, edited stream before original, each once.
  std::vector<pf::Ref<LWNoteStyle>> privateStyles() const;
  // ---- Presets: the set's note styles, changed only when the session is applied ----
  // The set's note styles as the session sees them (an edited one by its working copy, deleted ones left out), then
  // the new ones.
  std::vector<pf::Ref<LWNoteStyle>> presets() const;
  bool presetsContain(const LWNoteStyle* style) const;
  // The stream's preset takes the stream's overrides, which are cleared; every stream of the session using that
  // preset follows. The preset is edited as a working copy the streams use until the session is applied.
  void savePresetFromStream(LWNoteStream* stream);
  // A new preset: the stream's preset copied with a new identifier, named, with the stream's overrides; it becomes
  // the stream's preset.
  LWNoteStyle* addPresetFromStream(LWNoteStream* stream, const pf::String& name);
  // The stream's preset leaves the set (streams still using it keep it as a style of their own); false when it is
  // not one of the presets or is the only one.
  bool deletePresetOfStream(LWNoteStream* stream);
  // What applying does: stored styles take the contents of their working copies, new presets join the set, deleted
  // ones leave it.
  const std::vector<std::pair<pf::Ref<LWNoteStyle>, pf::Ref<LWNoteStyle>>>& editedPresets() const { return editedPresets_; }
  const std::vector<pf::Ref<LWNoteStyle>>& addedPresets() const { return addedPresets_; }
  const std::vector<pf::Ref<LWNoteStyle>>& deletedPresets() const { return deletedPresets_; }
  // Every edited stream of the session that uses a working copy uses its stored style instead (overrides kept).
  void restoreStoredPresets();

  // Originals of deleted proxies that the container holds (streams that existed before the session).
  std::vector<pf::Ref<LWNoteStream>> getActualDeletedStreams() const;
  std::vector<pf::Ref<LWNoteStream>> getUndeletedStreams() const;

 private:
  pf::Ref<LWNoteStreamContainer> streamContainer_;
  std::vector<pf::Ref<LWNoteStreamProxy>> streamList_;
  std::vector<pf::Ref<LWNoteStreamProxy>> deletedStreams_;
  pf::Ref<LWFloat> heightLimit_;
  LWBool* markNotesOnScreen_;
  LWBool* markNotesOnPrint_;
  pf::Ref<LWStyleSet> styleSet_;
  std::vector<pf::Ref<LWNoteStyle>> storedNoteStyles() const;
  void replacePreset(const LWNoteStyle* from, LWNoteStyle* to);
  std::vector<std::pair<pf::Ref<LWNoteStyle>, pf::Ref<LWNoteStyle>>> editedPresets_;
  std::vector<pf::Ref<LWNoteStyle>> addedPresets_;
  std::vector<pf::Ref<LWNoteStyle>> deletedPresets_;
};
