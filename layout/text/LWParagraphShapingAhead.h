#pragma once
// The paragraphs of a text shaped ahead on worker threads while the layout's thread sets the lines of the ones
// before them. One object per layout run, used by the layout's thread only.
//
// Once the layout has asked for a few paragraphs one after another, each request hands out the plain paragraphs
// that follow: the layout's thread pushes their characters (effective attributes, fonts, the resolver's objects),
// then a worker shapes them (the directions, case and raised text of GG_PrepareShaping, then the runs). Only
// paragraphs whose every glyph is drawn by a font and that hold no object or field characters go out (their shaping
// reads nothing but the buffer and the fonts, prepared beforehand); the others are shaped when asked for, as before.
// A paragraph asked for is taken from its worker (waiting for it when it is not done) and finished as
// LWShapeParagraph finishes it, so the glyphs are those one thread gives: the shaped-run caches of the threads give
// back what shaping gives.
//
// A paragraph holding note references goes out too: its symbols are made with the numbers the resolver tells ahead
// (noteIndexAhead, which records nothing), and the resolver hears of them (noteIndex, noteSymbolMade) only when the
// layout takes the paragraph. One whose notes were numbered otherwise meanwhile is shaped again when asked for.
// The texts of those notes are made then too, with the symbols of the numbers told, and their plain paragraphs
// shaped ahead; the layout takes such a text when it sets the note with that number (takeNoteText), and its
// paragraphs when it asks for them.
//
// With no workers (one core, or LWSetParagraphShapingThreads(1)) every paragraph is shaped when asked for.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/linesetting/LWLineSetter.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/TaskGroup.h"

class LWEffectiveParagraphAttributes;
class LWGlyphGenerationResolver;
class LWNote;
class LWNoteSymbolGlypher;

// The threads paragraph shaping may use in all, the layout's own included (0: every core this process may run on;
// 1: the layout's thread alone). For comparing one core with several; the default is 0.
void LWSetParagraphShapingThreads(size_t threads);
size_t LWParagraphShapingThreads();

class LWParagraphShapingAhead {
 public:
  // workers: threads besides the layout's (0: none).
  explicit LWParagraphShapingAhead(size_t workers);
  // The workers LWParagraphShapingThreads() asks for on this machine.
  static size_t defaultWorkers();
  // Drops the paragraphs still handed out (a worker passes over those it has not begun).
  ~LWParagraphShapingAhead();
  LWParagraphShapingAhead(const LWParagraphShapingAhead&) = delete;
  LWParagraphShapingAhead& operator=(const LWParagraphShapingAhead&) = delete;

  // The paragraph [start, start + length) of the text in the direction of its attributes, as LWShapeParagraph
  // shapes it with the resolver; then the paragraphs after it are handed out. With perUnit, a paragraph a worker
  // shaped comes instead in *perUnit as LWParagraphGlyphsPerUnit makes it (the worker made it), and the glyphs
  // answered are empty.
  LWParagraphGlyphs shape(const pf::AttributedString& text, uint32_t start, uint32_t length,
                          const LWEffectiveParagraphAttributes& attributes, LWGlyphGenerationResolver* resolver,
                          LWParagraphGlyphs* perUnit = nullptr);

  // What a note is set from for a symbol index (counted from 0): its text and the units its symbol and tab take
  // before the note's own text.
  using NoteTextMaker = std::function<pf::Ref<pf::AttributedString>(const LWNote&, uint32_t, uint32_t*)>;
  // Makes the texts of the notes referenced from the paragraphs handed out (none without a maker).
  void setNoteTexts(NoteTextMaker maker) { noteTextMaker_ = std::move(maker); }
  // The text made ahead for the note shown with the symbol index, and the units of its symbol and tab; null when
  // none was (the caller makes it). Its paragraphs are then answered by shape() where they were shaped ahead.
  pf::Ref<pf::AttributedString> takeNoteText(const LWNote* note, uint32_t symbolIndex, uint32_t* prefixLength);
  // Whether the text is a note's text taken from here.
  bool holdsNoteText(const pf::AttributedString& text) const;

  // Paragraphs taken from workers, and shaped when asked for, so far.
  uint32_t takenFromWorkers() const { return taken_; }
  uint32_t shapedWhenAsked() const { return shapedHere_; }
  // Of those taken from workers, the paragraphs holding note references.
  uint32_t takenWithNotes() const { return takenWithNotes_; }
  // The paragraphs of note texts taken from workers.
  uint32_t noteTextParagraphsTaken() const { return noteTextsTaken_; }

 private:
  enum : int { kQueued, kRunning, kShaped, kFailed, kDropped };
  struct Job {
    uint32_t start = 0, end = 0;
    int32_t direction = 0;
    // The buffer and what it retains (the runs' attributes) and the units are all a worker touches; its glyph
    // records point at fonts the process-wide font manager keeps (prepared for shaping before it is handed out).
    // The job is held by its task as well, so a job dropped while being shaped ends with its worker.
    std::shared_ptr<GGGlyphBuffer> buffer;
    std::atomic<int> state{kQueued};
    // The paragraph's units, read when it was pushed, and the glyphs per unit the worker made of them with the
    // shaped buffer (a caller that asks for the glyphs per character gets them made from the buffer).
    std::u16string units;
    std::optional<LWParagraphGlyphs> perUnit;
    // The note references met while pushing, in order, with the numbers told ahead and the symbols made; reported
    // to the resolver when the paragraph is taken.
    struct NoteMet {
      pf::Ref<LWNote> note;
      uint32_t offset, ordinal, index;
      pf::Ref<LWNoteSymbolGlypher> symbol;
    };
    std::vector<NoteMet> notes;
    LWGlyphGenerationResolver* resolverBorrowed = nullptr;
  };
  class AheadResolver;
  // Tells the resolver of the job's notes as shaping them when asked for would have; false (nothing told) when a
  // note is numbered otherwise now.
  static bool reportNotes(const Job& job, LWGlyphGenerationResolver* resolver);
  // Passes over a job its worker has not begun; false while its worker shapes it.
  static bool drop(Job& job);
  // The worker threads every layout run hands its paragraphs to (as many as kMostWorkers, at least one).
  static pf::TaskGroup& workerThreads();
  // A note's text made ahead, with its paragraphs handed out.
  struct NoteText {
    const LWNote* note;
    uint32_t symbolIndex, prefixLength;
    pf::Ref<pf::AttributedString> text;
    std::vector<std::shared_ptr<Job>> paragraphs;
  };
  // Makes the texts of the job's notes and hands their paragraphs out.
  void handOutNoteTexts(const Job& job, LWGlyphGenerationResolver* resolver);
  // Gives a job to the workers when the submission under way ends.
  void submit(const std::shared_ptr<Job>& job);
  // The jobs submitted while one lives go to the workers together when it ends (those that cannot are dropped, to
  // be shaped when asked for).
  class Submission {
   public:
    explicit Submission(LWParagraphShapingAhead& owner) : owner_(owner) {}
    ~Submission();
    Submission(const Submission&) = delete;
    Submission& operator=(const Submission&) = delete;

   private:
    LWParagraphShapingAhead& owner_;
  };
  // What a worker does with a job.
  static std::function<void()> task(const std::shared_ptr<Job>& job);
  // Waits for the job and gives its glyphs when it was shaped and its notes are numbered as told.
  std::optional<LWParagraphGlyphs> take(const std::shared_ptr<Job>& job, const pf::AttributedString& text,
                                        uint32_t start, uint32_t end, int32_t direction,
                                        LWGlyphGenerationResolver* resolver, LWParagraphGlyphs* perUnit);
  // Hands out the paragraphs from next_ until enough are ahead.
  void handOut(const pf::AttributedString& text, LWGlyphGenerationResolver* resolver);
  // Pushes and prepares the paragraph [start, end) for a worker; null when it must be shaped when asked for.
  std::shared_ptr<Job> prepare(const pf::AttributedString& text, uint32_t start, uint32_t end,
                               LWGlyphGenerationResolver* resolver);
  // Drops the paragraphs handed out.
  void dropAhead();
  // Drops one; one being shaped is kept in running_ until it ends.
  void dropOne(const std::shared_ptr<Job>& job);

  size_t workers_;  // the most paragraphs ahead is three times this
  std::deque<std::shared_ptr<Job>> ahead_;
  std::vector<std::shared_ptr<Job>> pending_;  // submitted, handed to the workers when the submission ends
  std::vector<std::shared_ptr<Job>> running_;  // dropped while being shaped, waited for when the run ends
  NoteTextMaker noteTextMaker_;
  std::deque<NoteText> noteTexts_;       // made, not yet taken (the oldest dropped past a bound)
  std::deque<NoteText> takenNoteTexts_;  // taken, their paragraphs being asked for (the last few)
  const pf::AttributedString* text_ = nullptr;
  uint32_t expected_ = UINT32_MAX;  // where the next paragraph asked for starts when the layout goes on in order
  uint32_t inOrder_ = 0;            // paragraphs asked for one after another
  uint32_t next_ = 0;               // the first paragraph not yet handed out or passed over
  uint32_t taken_ = 0, shapedHere_ = 0, takenWithNotes_ = 0, noteTextsTaken_ = 0;
};
