#pragma once
// Where the text of an edited autotitle, citation or hyperlink is rendered: the element's run of placeholder
// characters lies inside a line of its part's text, so the provider walks the run's strikes through the provider of
// that text (the master provider) and answers with the container whose strike holds an offset of the element's own
// text.

#include <cstdint>

#include "editors/text/LWStrikeContainerProvider.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWElementRunContainerProviderDelegate {
 public:
  virtual ~LWElementRunContainerProviderDelegate() = default;
  // The current range of the element's run in its part's text.
  virtual pf::Range getElementRunRange() = 0;
};

class LWElementRunContainerProvider final : public pf::Object, public LWStrikeContainerProvider {
 public:
  // range: used only without a delegate.
  LWElementRunContainerProvider(LWStrikeContainerProvider* masterContainerProvider, pf::Range runRange,
                               uint32_t elementIdentification, LWElementRunContainerProviderDelegate* delegate)
      : delegate_(delegate), master_(masterContainerProvider), identification_(elementIdentification),
        range_(runRange) {}

  pf::Range runRange() const { return delegate_ ? delegate_->getElementRunRange() : range_; }
  uint32_t elementIdentification() const { return identification_; }
  void setMasterContainerProvider(LWStrikeContainerProvider* master) { master_ = master; }
  // Every container that shows a piece of the run, in text order (a container once per piece).
  std::vector<const LWStrikeBox*> allContainers();

  const LWStrikeBox* strikeContainerProviderGetContainerForOffset(uint32_t offset) override;
  // No wrappable element lives in an autotitle's title.
  const LWStrikeBox* strikeContainerProviderGetContainerForWrappableInline(uint32_t) override { return nullptr; }
  bool isRelevantContainer(const LWStrikeBox& container) override;
  LWTextEditorView* viewForContainer(const LWStrikeBox& container, pf::Point& translation) override {
    return master_ ? master_->viewForContainer(container, translation) : nullptr;
  }

 private:
  // Walks the run piece by piece; visit answers true to stop. Every step advances, and a place where nothing is
  // laid out ends the walk.
  template <class Visit>
  void walk(Visit&& visit);

  LWElementRunContainerProviderDelegate* delegate_;
  LWStrikeContainerProvider* master_;
  uint32_t identification_;
  pf::Range range_;
};
