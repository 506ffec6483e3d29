/*
 * Stores a page's drawing calls as a list of small entries and later repeats them, in order, on a
 * PDF backend. An entry holds its operation and a few plain values, while paths, images,
 * gradients, names, glyph runs and graphics states sit in side arrays that the entry points into
 * by index. The recording methods append to these arrays until take hands them out; from then on
 * records_ is null and calls are ignored. play reads the arrays without changing them and picks
 * out of an entry just the fields its operation filled in.
 */
#include "platform/graphics/PDFPageRecording.h"

#include <utility>

#include "platform/graphics/FontFile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PDFPageBackend.h"

namespace pf {

namespace {

// The operation decides which fields of an Entry have a meaning. A new value needs a recording
// method that fills the fields and a case in play that reads the same ones, as the switch there
// has no default.
enum class Op : uint8_t {
  Save,
  Restore,
  Fill,
  Stroke,
  Clip,
  Image,
  Gradient,
  BeginLayer,
  EndLayer,
  Destination,
  DestinationLink,
  URLLink,
  PageDestination,
  PageLink,
  Glyphs,
};

// Whether two states draw alike (every member of GraphicsState).
bool sameState(const GraphicsState& a, const GraphicsState& b) {
  // Records::add drops a state that compares equal to the last one kept. A member missing here
  // would therefore make a change of that member alone vanish, and the operation would be played
  // with the older value.
  return a.fill == b.fill && a.stroke == b.stroke && a.lineWidth == b.lineWidth && a.fillPattern == b.fillPattern &&
         a.strokePattern == b.strokePattern && a.lineCap == b.lineCap && a.lineJoin == b.lineJoin &&
         a.miterLimit == b.miterLimit && a.dash == b.dash && a.dashPhase == b.dashPhase && a.alpha == b.alpha &&
         a.blendMode == b.blendMode && a.antialias == b.antialias && a.textMode == b.textMode &&
         a.transform == b.transform && a.hasClip == b.hasClip && a.clipBounds == b.clipBounds;
}

}  // namespace

// Links between the arrays are indices and not pointers, so they stay right when a vector grows
// and moves its elements. Nothing is removed while recording, which keeps earlier indices valid.
struct PDFPageRecording::Records {
  struct Entry {
    Op op;
    FillRule rule = FillRule::Winding;
    // Stays 0 for an operation without a state. That is also the index of the first real state, so
    // the operation, not this value, tells whether a state belongs to the entry.
    uint32_t state = 0;  // into states
    uint32_t item = 0;   // into paths, images, gradients, runs; names: the first of the entry's names
    // Filled for images and for the end of a layer.
    float alpha = 1;
    // rect is an image's destination or a link's area; source is filled for images.
    Rect rect, source;
    Point point;
  };
  struct Run {
    // The reference keeps the font alive for as long as the records are.
    Ref<FontFile> font;
    float size = 0;
    // One range serves both arrays, because drawGlyphRun appends the same number of elements to
    // each. Adding to one of them alone would shift the positions of later runs.
    size_t first = 0, count = 0;  // into glyphs and positions
    String text;
    size_t firstCluster = 0, clusterCount = 0;  // into clusters
    bool backward = false;
  };
  std::vector<Entry> entries;
  std::vector<GraphicsState> states;  // each kept once for the operations after it that share it
  std::vector<Path> paths;
  std::vector<Ref<Image>> images;
  std::vector<LinearGradient> gradients;
  std::vector<String> names;
  std::vector<Run> runs;
  std::vector<uint16_t> glyphs;
  std::vector<Point> positions;
  std::vector<TextCluster> clusters;

  // The reference returned points into entries and is good until the next add. The state is
  // compared with the last one kept, not with all: operations drawn in A, A, B, A get the indices
  // 0, 0, 1, 2, and A is stored twice.
  Entry& add(Op op, const GraphicsState* state = nullptr) {
    Entry& entry = entries.emplace_back();
    entry.op = op;
    if (state) {
      if (states.empty() || !sameState(states.back(), *state)) states.push_back(*state);
      entry.state = uint32_t(states.size() - 1);
    }
    return entry;
  }
};

PDFPageRecording::PDFPageRecording() : records_(std::make_shared<Records>()) {}
PDFPageRecording::~PDFPageRecording() = default;

// Moving out leaves records_ null, the condition the recording methods test before they do
// anything. A second call answers a null pointer.
std::shared_ptr<const PDFPageRecording::Records> PDFPageRecording::take() { return std::move(records_); }

void PDFPageRecording::saveGState() {
  if (records_) records_->add(Op::Save);
}

void PDFPageRecording::restoreGState() {
  if (records_) records_->add(Op::Restore);
}

void PDFPageRecording::fillPath(const Path& path, FillRule rule, const GraphicsState& state) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::Fill, &state);
  entry.rule = rule;
  // The size before the push is the index the new path will have, so this line must stay ahead of
  // push_back. The other side arrays are filled in the same way.
  entry.item = uint32_t(records_->paths.size());
  records_->paths.push_back(path);
}

void PDFPageRecording::strokePath(const Path& path, const GraphicsState& state) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::Stroke, &state);
  entry.item = uint32_t(records_->paths.size());
  records_->paths.push_back(path);
}

void PDFPageRecording::clipToPath(const Path& path, FillRule rule, const GraphicsState& state) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::Clip, &state);
  entry.rule = rule;
  entry.item = uint32_t(records_->paths.size());
  records_->paths.push_back(path);
}

void PDFPageRecording::drawImage(const Image& image, const Rect& destination, const Rect& source, float alpha,
                                 const GraphicsState& state) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::Image, &state);
  entry.item = uint32_t(records_->images.size());
  // The picture is held by reference and its pixels are not copied here. Ref takes a pointer to a
  // non-const object, hence the cast.
  records_->images.emplace_back(const_cast<Image*>(&image));
  entry.rect = destination;
  entry.source = source;
  entry.alpha = alpha;
}

void PDFPageRecording::drawLinearGradient(const LinearGradient& gradient, const GraphicsState& state) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::Gradient, &state);
  entry.item = uint32_t(records_->gradients.size());
  records_->gradients.push_back(gradient);
}

void PDFPageRecording::beginTransparencyLayer(const GraphicsState& state) {
  if (records_) records_->add(Op::BeginLayer, &state);
}

void PDFPageRecording::endTransparencyLayer(float alpha) {
  // The alpha is known when the layer ends, so it travels with this entry and not with the one
  // that began the layer.
  if (records_) records_->add(Op::EndLayer).alpha = alpha;
}

void PDFPageRecording::addDestination(const String& name, Point point) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::Destination);
  entry.item = uint32_t(records_->names.size());
  records_->names.push_back(name);
  entry.point = point;
}

void PDFPageRecording::linkToDestination(const Rect& rect, const String& name) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::DestinationLink);
  entry.item = uint32_t(records_->names.size());
  records_->names.push_back(name);
  entry.rect = rect;
}

void PDFPageRecording::linkToURL(const Rect& rect, const String& url) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::URLLink);
  entry.item = uint32_t(records_->names.size());
  records_->names.push_back(url);
  entry.rect = rect;
}

void PDFPageRecording::addPageDestination(const String& name, Point point) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::PageDestination);
  entry.item = uint32_t(records_->names.size());
  records_->names.push_back(name);
  entry.point = point;
}

void PDFPageRecording::addPageLink(const Rect& rect, const String& destination, const String& url) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::PageLink);
  entry.item = uint32_t(records_->names.size());
  // Two names belong to this entry, the destination at item and the URL at item + 1. play relies
  // on both the order and their being neighbours, so both are pushed even when one is empty.
  records_->names.push_back(destination);
  records_->names.push_back(url);
  entry.rect = rect;
}

void PDFPageRecording::drawGlyphRun(const GlyphRun& run, const GraphicsState& state) {
  if (!records_) return;
  Records::Entry& entry = records_->add(Op::Glyphs, &state);
  entry.item = uint32_t(records_->runs.size());
  Records::Run& kept = records_->runs.emplace_back();
  kept.font = Ref<FontFile>(const_cast<FontFile*>(run.font));
  kept.size = run.size;
  // Taken before the insertions below, while the size is still the place of the run's first glyph.
  kept.first = records_->glyphs.size();
  kept.count = run.count;
  // An empty run skips the copying, so its glyph and position pointers are never used.
  if (run.count) {
    records_->glyphs.insert(records_->glyphs.end(), run.glyphs, run.glyphs + run.count);
    records_->positions.insert(records_->positions.end(), run.positions, run.positions + run.count);
  }
  kept.text = run.text;
  kept.firstCluster = records_->clusters.size();
  kept.clusterCount = run.clusters.size();
  records_->clusters.insert(records_->clusters.end(), run.clusters.begin(), run.clusters.end());
  kept.backward = run.backward;
}

void PDFPageRecording::play(const Records& records, PDFPageBackend& backend) {
  // Shared by the glyph entries so that the cluster vector can reuse its storage; the fields set
  // below are written anew for each run.
  GlyphRun run;
  for (const Records::Entry& entry : records.entries) {
    // A page of saves and restores alone has no states, and index 0 is then out of range; the
    // check gives a null pointer that those operations never follow.
    const GraphicsState* state = entry.state < records.states.size() ? &records.states[entry.state] : nullptr;
    // Only operations that were given a state read it.
    switch (entry.op) {
      case Op::Save: backend.saveGState(); break;
      case Op::Restore: backend.restoreGState(); break;
      case Op::Fill: backend.fillPath(records.paths[entry.item], entry.rule, *state); break;
      case Op::Stroke: backend.strokePath(records.paths[entry.item], *state); break;
      case Op::Clip: backend.clipToPath(records.paths[entry.item], entry.rule, *state); break;
      case Op::Image:
        backend.drawImage(*records.images[entry.item], entry.rect, entry.source, entry.alpha, *state);
        break;
      case Op::Gradient: backend.drawLinearGradient(records.gradients[entry.item], *state); break;
      case Op::BeginLayer: backend.beginTransparencyLayer(*state); break;
      case Op::EndLayer: backend.endTransparencyLayer(entry.alpha); break;
      case Op::Destination: backend.addDestination(records.names[entry.item], entry.point); break;
      case Op::DestinationLink: backend.linkToDestination(entry.rect, records.names[entry.item]); break;
      case Op::URLLink: backend.linkToURL(entry.rect, records.names[entry.item]); break;
      case Op::PageDestination: backend.addPageDestination(records.names[entry.item], entry.point); break;
      case Op::PageLink:
        backend.addPageLink(entry.rect, records.names[entry.item], records.names[entry.item + 1]);
        break;
      case Op::Glyphs: {
        const Records::Run& kept = records.runs[entry.item];
        run.font = kept.font.get();
        run.size = kept.size;
        // These pointers lead straight into the records' arrays, without a copy, so they hold no
        // longer than the records do.
        run.glyphs = kept.count ? records.glyphs.data() + kept.first : nullptr;
        run.positions = kept.count ? records.positions.data() + kept.first : nullptr;
        run.count = kept.count;
        run.text = kept.text;
        const auto clusters = records.clusters.begin() + std::ptrdiff_t(kept.firstCluster);
        run.clusters.assign(clusters, clusters + std::ptrdiff_t(kept.clusterCount));
        run.backward = kept.backward;
        backend.drawGlyphRun(run, *state);
        break;
      }
    }
  }
}

}  // namespace pf
