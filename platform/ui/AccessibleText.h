#pragma once
// Text as assistive technology reads it: the character, word, sentence, line and paragraph around, before and
// after an offset of a text, answered at once for every offset from 0 to the text's length (the end included);
// and the accessible interfaces of the desktop's one-line fields (line edits and spin boxes), which answer those
// queries the same way.

#include <QAccessible>
#include <QString>

#include <functional>

namespace pf {

// The span [start, end) of the item of the kind around the offset (an offset at the text's end belongs to the last
// item; an empty text has none: start = end = 0). Lines are the text's lines between line feeds, carriage returns and
// U+2028 and U+2029, unless a finder of lines is given: lineAt(offset, &start, &end) answers the line that holds the
// offset. Words and sentences are found by Unicode's boundaries inside the paragraph that holds the offset, so a
// query reads no more than that paragraph.
struct AccessibleTextSpan {
  int start = 0, end = 0;
};
using AccessibleLineFinder = std::function<AccessibleTextSpan(int offset)>;
AccessibleTextSpan accessibleTextSpanAt(const QString& text, int offset, QAccessible::TextBoundaryType boundary,
                                        const AccessibleLineFinder& lineAt = {});

// The three queries of a text interface over a text (offset -1 or -2 is the caret's), each ending at once: the item
// at, before and after the offset, its span in *start and *end (both -1 where there is none).
enum class AccessibleTextQuery { At, Before, After };
QString accessibleTextAround(const QString& text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                             AccessibleTextQuery query, int* start, int* end, const AccessibleLineFinder& lineAt = {});

// Installs, once, the accessible interfaces of the desktop's line edits and spin boxes (which answer the text
// queries above instead of the toolkit's own, which never return at a text's end). Called by the run loop of the
// desktop and by the document view, so every window of the application has them.
void installAccessibleFields();

}  // namespace pf
