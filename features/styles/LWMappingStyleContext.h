#pragma once
// The style context that unifies the styles of one kind while they are read from an archive. Not duplicating, a
// style equal to one seen before (same name, identifier and attributes) is answered by that one, so a file read
// through the context shares one object per distinct style; a new style is remembered. Duplicating, every style
// comes back as a copy with a fresh identifier, styles equal apart from their identifier share one copy, and the
// copies made are kept in the recent list until it is cleared.
//
// Styles are looked up by name (an index), so reading n styles costs n lookups, not n² comparisons.

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/styles/LWStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWMappingStyleContext final : public pf::Object, public LWStyleContext {
 public:
  LWMappingStyleContext();

  bool isDuplicating() const { return duplicating_; }
  void setIsDuplicating(bool duplicating) { duplicating_ = duplicating; }
  // Registers the style as known.
  void addStyle(LWStyle* style);
  // The styles copied in duplicating mode since the last clear, in order.
  const pf::Array* recentStyles() const { return recent_.get(); }
  void clearRecentStyles() { recent_->removeAllObjects(); }
  // Every style known, in the order met.
  const pf::Array* styleList() const { return styles_.get(); }

  pf::Ref<LWStyle> matchStyleAndRegisterInContext(LWStyle* style) override;

 private:
  LWStyle* match(const LWStyle* style, bool ignoreID) const;

  bool duplicating_ = false;
  pf::Ref<pf::MutableArray> styles_;
  pf::Ref<pf::MutableArray> recent_;
  std::unordered_map<pf::String, std::vector<LWStyle*>> byName_;
  std::unordered_set<const LWStyle*> known_;  // identity, for the style already held
};

// Six mapping contexts, one per kind, installed as the style-context overrides for the length of one read.
class LWMappingStyleContexts {
 public:
  explicit LWMappingStyleContexts(bool duplicating = false);
  LWMappingStyleContext& operator[](LWStyleKind kind) { return *contexts_[static_cast<int>(kind)]; }
  void setIsDuplicating(bool duplicating);

  // Installs the six contexts while it lives and restores the previous overrides when it ends.
  class Installation {
   public:
    explicit Installation(LWMappingStyleContexts& contexts);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

   private:
    std::vector<std::unique_ptr<LWStyleContextInstallation>> installed_;
  };

 private:
  pf::Ref<LWMappingStyleContext> contexts_[LWStyleKindCount];
};
