/*
 * Keeps pending edits to a container's note streams and to the set's note styles without writing
 * to either. The constructor pairs each stream with an edited copy, and adding, deleting and
 * moving streams only rearrange those pairs. Style edits go to working copies or new styles, kept
 * in three lists (edited, added, deleted) that presets() lays over the stored styles. Streams,
 * styles and proxies are matched by object identity throughout, so callers must pass the very
 * pointers the session handed out.
 */
#include "editing/LWStreamChangeSession.h"

#include "model/styles/LWNoteStyle.h"
#include "model/text/LWModelAttributeKeys.h"

// The copy is made from the member because the parameter has already been moved from. This relies
// on originalStream_ being declared before stream_.
LWNoteStreamProxy::LWNoteStreamProxy(pf::Ref<LWNoteStream> originalStream)
    : originalStream_(std::move(originalStream)), stream_(LWNoteStream::streamWithNoteStream(*originalStream_)) {}

// The settings are read through streamContainer_, so that member must stay declared before them
// and the container must not be null.
LWStreamChangeSession::LWStreamChangeSession(pf::Ref<LWNoteStreamContainer> container, pf::Ref<LWStyleSet> styleSet)
    : streamContainer_(std::move(container)),
      heightLimit_(streamContainer_->heightLimit() ? pf::Ref<LWFloat>(streamContainer_->heightLimit()) : nullptr),
      markNotesOnScreen_(streamContainer_->markNotesOnScreen()),
      markNotesOnPrint_(streamContainer_->markNotesOnPrint()),
      styleSet_(std::move(styleSet)) {
  for (const pf::Ref<LWNoteStream>& s : streamContainer_->streams()) streamList_.push_back(pf::make<LWNoteStreamProxy>(s));
}

LWNoteStream* LWStreamChangeSession::streamAtIndex(uint32_t i) const {
  return i < streamList_.size() ? streamList_[i]->stream() : nullptr;
}
LWNoteStream* LWStreamChangeSession::originalStreamAtIndex(uint32_t i) const {
  return i < streamList_.size() ? streamList_[i]->originalStream() : nullptr;
}

// The value for an absent stream lies beyond the list, so streamAtIndex answers null for it and
// moveStreamFrom refuses it.
uint32_t LWStreamChangeSession::indexOfStream(const LWNoteStream* stream) const {
  for (uint32_t i = 0; i < streamList_.size(); ++i)
    if (streamList_[i]->stream() == stream) return i;
  return 0x7fffffff;
}
uint32_t LWStreamChangeSession::indexOfOriginalStream(const LWNoteStream* stream) const {
  for (uint32_t i = 0; i < streamList_.size(); ++i)
    if (streamList_[i]->originalStream() == stream) return i;
  return 0x7fffffff;
}

void LWStreamChangeSession::addStream(pf::Ref<LWNoteStream> stream) {
  streamList_.push_back(pf::make<LWNoteStreamProxy>(std::move(stream)));
}

void LWStreamChangeSession::deleteStream(const LWNoteStream* stream) {
  uint32_t i = indexOfStream(stream);
  if (i == 0x7fffffff) return;
  // The proxy is stored here before the erase drops the list's reference, and it keeps its
  // original reachable for getActualDeletedStreams.
  deletedStreams_.push_back(streamList_[i]);
  streamList_.erase(streamList_.begin() + i);
}

uint32_t LWStreamChangeSession::moveStreamFrom(uint32_t from, uint32_t to) {
  if (from >= streamList_.size()) return 0x7fffffff;
  pf::Ref<LWNoteStreamProxy> proxy = streamList_[from];
  streamList_.erase(streamList_.begin() + from);
  // Removing the item shifts later ones down by one. With A B C D, moving 0 to 2 leaves B C D and
  // inserts at 1, giving B A C D, so A lands in front of C.
  uint32_t at = to > from ? to - 1 : to;
  if (at > streamList_.size()) at = static_cast<uint32_t>(streamList_.size());
  streamList_.insert(streamList_.begin() + at, proxy);
  return at;
}

std::vector<pf::Ref<LWNoteStyle>> LWStreamChangeSession::privateStyles() const {
  std::vector<pf::Ref<LWNoteStyle>> result;
  auto consider = [&](const LWNoteStream* s) {
    auto* style = s && s->attributes() ? s->attributes()->objectForKeyOfClass<LWNoteStyle>(kNoteStyleKey) : nullptr;
    // Without a style set, every style in use counts as private.
    if (!style || (styleSet_ && styleSet_->containsStyle(style))) return;
    for (const auto& r : result)
      if (r.get() == style) return;
    result.push_back(pf::Ref<LWNoteStyle>(style));
  };
  for (const auto& proxy : streamList_) {
    consider(proxy->stream());
    consider(proxy->originalStream());
  }
  return result;
}

// A stream added and then deleted within the session is left out, since the container does not
// hold its original.
std::vector<pf::Ref<LWNoteStream>> LWStreamChangeSession::getActualDeletedStreams() const {
  std::vector<pf::Ref<LWNoteStream>> result;
  for (const auto& proxy : deletedStreams_)
    for (const auto& s : streamContainer_->streams())
      if (s.get() == proxy->originalStream()) result.push_back(s);
  return result;
}

std::vector<pf::Ref<LWNoteStream>> LWStreamChangeSession::getUndeletedStreams() const {
  std::vector<pf::Ref<LWNoteStream>> result;
  for (const auto& proxy : streamList_) result.push_back(pf::Ref<LWNoteStream>(proxy->stream()));
  return result;
}

// ---- Presets ----

namespace {
template <class T>
bool holds(const std::vector<pf::Ref<T>>& list, const T* item) {
  for (const auto& r : list)
    if (r.get() == item) return true;
  return false;
}
}  // namespace

std::vector<pf::Ref<LWNoteStyle>> LWStreamChangeSession::storedNoteStyles() const {
  std::vector<pf::Ref<LWNoteStyle>> result;
  if (styleSet_)
    if (pf::MutableArray* styles = styleSet_->styles(LWStyleKind::note))
      for (const pf::Ref<pf::Object>& object : *styles)
        if (auto* style = dynamic_cast<LWNoteStyle*>(object.get())) result.push_back(pf::Ref<LWNoteStyle>(style));
  return result;
}

std::vector<pf::Ref<LWNoteStyle>> LWStreamChangeSession::presets() const {
  std::vector<pf::Ref<LWNoteStyle>> result;
  for (const pf::Ref<LWNoteStyle>& style : storedNoteStyles()) {
    // deletedPresets_ holds stored styles, so the test comes before a working copy takes the
    // stored one's place.
    if (holds(deletedPresets_, style.get())) continue;
    pf::Ref<LWNoteStyle> shown = style;
    for (const auto& [stored, working] : editedPresets_)
      if (stored == style) shown = working;
    result.push_back(shown);
  }
  for (const auto& style : addedPresets_) result.push_back(style);
  return result;
}

// Once a stored style has a working copy, only the copy is found here, not the stored style.
bool LWStreamChangeSession::presetsContain(const LWNoteStyle* style) const { return style && holds(presets(), style); }

void LWStreamChangeSession::replacePreset(const LWNoteStyle* from, LWNoteStyle* to) {
  for (const auto& proxy : streamList_) {
    LWNoteStream* stream = proxy->stream();
    // Only edited copies are switched; the originals keep their style.
    if (!stream->attributes() || stream->attributes()->objectForKey(kNoteStyleKey) != from) continue;
    // The style entry is swapped in a copy of the dictionary, so the stream's other attributes
    // carry over.
    pf::Ref<pf::MutableDictionary> attributes = stream->attributes()->mutableCopy();
    attributes->setObject(pf::Ref<pf::Object>(to), kNoteStyleKey);
    stream->setAttributes(attributes.get());
  }
}

void LWStreamChangeSession::savePresetFromStream(LWNoteStream* stream) {
  LWNoteStyle* preset = stream ? stream->noteStyle() : nullptr;
  if (!preset) return;
  pf::Ref<LWNoteStyle> working(preset);
  // A style that is already new or a working copy is changed in place. Saving P first records the
  // pair (P, W) and moves its streams to W; saving again finds W and adds no second pair.
  bool isWorkingCopy = holds(addedPresets_, preset);
  for (const auto& [stored, copy] : editedPresets_)
    if (copy.get() == preset) isWorkingCopy = true;
  if (!isWorkingCopy) {
    working = LWNoteStyle::styleWithNoteStyle(preset, false);
    editedPresets_.push_back({pf::Ref<LWNoteStyle>(preset), working});
    replacePreset(preset, working.get());
  }
  // Other streams on this preset share the same working object, so they see the change without
  // being touched.
  working->applyOverridesFromDictionary(stream->attributes(), false);
  stream->setAttribute(working, kNoteStyleKey);
}

LWNoteStyle* LWStreamChangeSession::addPresetFromStream(LWNoteStream* stream, const pf::String& name) {
  LWNoteStyle* preset = stream ? stream->noteStyle() : nullptr;
  if (!preset) return nullptr;
  pf::Ref<LWNoteStyle> made = LWNoteStyle::styleWithNoteStyle(preset, true);
  made->setName(name);
  made->applyOverridesFromDictionary(stream->attributes(), false);
  // Only this stream switches to the new style; others keep the preset it was copied from.
  addedPresets_.push_back(made);
  stream->setAttribute(made, kNoteStyleKey);
  // The pointer handed back is the one the session keeps.
  return addedPresets_.back().get();
}

bool LWStreamChangeSession::deletePresetOfStream(LWNoteStream* stream) {
  LWNoteStyle* preset = stream ? stream->noteStyle() : nullptr;
  const std::vector<pf::Ref<LWNoteStyle>> shown = presets();
  // The count covers what presets() shows, so the last remaining preset cannot be deleted even
  // when it is a new one.
  if (!preset || shown.size() < 2 || !holds(shown, preset)) return false;
  for (auto it = addedPresets_.begin(); it != addedPresets_.end(); ++it)
    if (it->get() == preset) {
      // A new preset never reached the set, so dropping it from the list is enough and nothing is
      // recorded as deleted.
      addedPresets_.erase(it);
      return true;
    }
  // A working copy is traced back to its stored style, the one presets() checks. For the pair (P,
  // W), deleting W records P.
  pf::Ref<LWNoteStyle> stored(preset);
  for (const auto& [original, working] : editedPresets_)
    if (working.get() == preset) stored = original;
  deletedPresets_.push_back(stored);
  return true;
}

// The pairs stay in editedPresets_, so the working copies' contents are still available
// afterwards. Streams using added presets are unaffected.
void LWStreamChangeSession::restoreStoredPresets() {
  for (const auto& [stored, working] : editedPresets_) replacePreset(working.get(), stored.get());
}
