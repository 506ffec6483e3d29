#pragma once
// Clean-up of a whole text: every override whose value equals what the run's style already gives is dropped, in
// the text, its table cells and notes (whose rendering caches are cleared), and, when asked, in copies of the
// header and footer texts.

#include "platform/foundation/AttributedString.h"

class LWOperationProgressNotifier;
class LWStyleContext;

void removeRedundantOverridesAndClearRenderingCaches(pf::MutableAttributedString& text,
                                                     LWOperationProgressNotifier* notifier, bool digIntoPageStrings);

// Gives every run (and every run of its table cells and notes) a character style built from the run's own main
// font family (in the family's default face) and size, matched through the context: imported text that carries
// only direct formatting ends up with character styles. The run's overrides stay.
void consolidateToStylesWithContext(pf::MutableAttributedString& text, LWStyleContext& context,
                                    LWOperationProgressNotifier* notifier);
