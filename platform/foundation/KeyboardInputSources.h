#pragma once
// The keyboard input sources of the desktop as the text-language manager sees them: the enabled sources (each with
// its identifier, its name and the languages it types, most important first), the current one, selecting one, and
// a call when the set of enabled sources changes. The system's service answers nothing while no input-method
// framework is reachable: no sources, no current source, selecting does nothing. Tests give their own.

#include <functional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace pf {

struct KeyboardInputSource {
  String identifier;
  String localizedName;
  std::vector<String> languages;
};

class KeyboardInputSources : public Object {
 public:
  // The desktop's service (inert where no input-method framework runs).
  static Ref<KeyboardInputSources> systemSources();

  virtual std::vector<KeyboardInputSource> enabledSources() { return {}; }
  // The current source's identifier; the null string when there is none.
  virtual String currentSourceID() { return String(); }
  // Selects the enabled source with the identifier; false when none is enabled under it.
  virtual bool selectSource(const String& /*identifier*/) { return false; }

  // Called on the main thread whenever the enabled sources change; one handler (its owner sets and clears it).
  void setSourcesChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 protected:
  void sourcesChanged() {
    if (changed_) changed_();
  }

 private:
  std::function<void()> changed_;
};

}  // namespace pf
