#pragma once
// Note chunks waiting to be placed: each record holds a chunk, its offset inside its note, whether it is the
// note's first chunk, the note's position and the note.
#include "layout/layout/LWLayoutProtocols.h"
#include "platform/foundation/Object.h"

class LWNoteChunkArray final : public pf::Object {
 public:
  struct Record {
    pf::Ref<LWLineChunk> chunk;
    uint32_t logicalOffset = 0;
    bool isFirstChunkOfNote = false;
    int32_t notePosition = 0;
    pf::Ref<LWLayoutNote> note;
    uint32_t noteIndex = 0;  // the number the chunks were laid out for
  };

  void addNoteChunkArray(const LWChunkList& chunks, LWLayoutNote* note, uint32_t noteIndex = 0);
  void addNoteChunkRecord(const Record& r) { records_.push_back(r); }
  void removeChunksInRange(size_t location, size_t length);
  // Drops the chunks of the notes of lines taken back.
  void removeChunksForNotes(const LWLineNotes& notes);
  const std::vector<Record>& records() const { return records_; }
  size_t count() const { return records_.size(); }
  bool empty() const { return records_.empty(); }
  // The last chunk of the stream's notes held here, or null.
  LWLineChunk* lastLineOfNoteStream(const LWLayoutNoteStream* stream) const;

 private:
  std::vector<Record> records_;
};
