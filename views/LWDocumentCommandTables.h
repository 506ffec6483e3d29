#pragma once
// The window's command tables that both the main menu and the window itself show: the Show menu (the document
// view options, each a bit of the document view's options) and the View menu's window commands.

#include <cstdint>

// The property of a menu or toolbar item that names its action ("showSpaces:").
inline constexpr const char* kLWActionProperty = "lwAction";

struct LWShowMenuItem {
  const char* title;   // empty: a separator
  const char* action;
  uint32_t mask;       // the document view option the item toggles (0: "All Invisible Characters")
};

inline constexpr LWShowMenuItem LWShowMenuItems[] = {
    {"Spaces", "showSpaces:", 0x1},
    {"Tabs", "showTabs:", 0x2},
    {"Soft Hyphens", "showSoftHyphens:", 0x20},
    {"", "", 0},
    {"Line Breaks", "showLineBreaks:", 0x8},
    {"Paragraph Breaks", "showParagraphBreaks:", 0x4},
    {"Column Breaks", "showColumnBreaks:", 0x40},
    {"Section Breaks", "showSectionBreaks:", 0x80},
    {"Page Breaks", "showPageBreaks:", 0x10},
    {"Page Style Breaks", "showPageStyleBreaks:", 0x100},
    {"", "", 0},
    {"All Invisible Characters", "showAllHidden:", 0},
    {"", "", 0},
    {"Page Margins", "showPageMargins:", 0x80000000},
    {"Header/Footer Frames", "showHooterFrames:", 0x10000000},
    {"", "", 0},
    {"Invisible Table Lines", "showInvisibleTableLines:", 0x40000000},
    {"Citations", "showCitationFrames:", 0x4000000},
    {"Auto-Titles", "showAutotitleFrames:", 0x2000000},
    {"References", "showReferenceFrames:", 0x1000000},
    {"Hyperlinks", "showHyperlinkFrames:", 0x800000},
};

// The View menu's commands of the window, in menu order (empty title: a separator).
struct LWViewMenuItem {
  const char* title;
  const char* action;
};

inline constexpr LWViewMenuItem LWViewMenuWindowItems[] = {
    {"Page View", "tavrenSwitchToTavrenView:"},
    {"Compact View", "tavrenSwitchToCompactView:"},
    {"", ""},
    {"Toolbar", "tavrenShowToolbar:"},
    {"Ruler", "showParagraphRuler:"},
    {"Bottom Bar", "showBottomBar:"},
    {"Outline", "tavrenToggleOutline:"},
    {"Customize Toolbar…", "runToolbarCustomizationPalette:"},
    {"", ""},
    {"Go to Page…", "gotoPage:"},
};
