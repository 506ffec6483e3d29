#pragma once
// Clean-up of a whole text: every override whose value equals what the run's style already gives is dropped, in
// the text, its table cells and notes (whose rendering caches are cleared), and, when asked, in copies of the
// header and footer texts.

#include "platform/foundation/AttributedString.h"

class LWOperationProgressNotifier;

void removeRedundantOverridesAndClearRenderingCaches(pf::MutableAttributedString& text,
                                                     LWOperationProgressNotifier* notifier, bool digIntoPageStrings);
