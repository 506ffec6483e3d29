#pragma once
// The hyphenation category of the paragraph style: paragraph styles live below the layout library, so the layout
// library installs, once at start-up, how a style finds its dictionary and makes its cached hyphenator.

class LWParagraphStyle;
struct LWHyphenationSettings;

// Installs the paragraph style's dictionary lookup and hyphenator maker. Safe to call more than once.
void LWInstallParagraphStyleHyphenation();
// The hyphenation settings of a style, as the hyphenator maker reads them.
LWHyphenationSettings LWHyphenationSettingsOfStyle(const LWParagraphStyle& style);
