#pragma once
// The font metrics record shared by fonts, glyphers, run attributes and line strikes. A font object keeps it in em
// units; callers scale it to the size they draw at.

struct LWFontMetrics {
  float ascent;
  float descent;             // positive
  float leading;
  float underlinePosition;   // positive below the baseline
  float underlineThickness;
  float xHeight;
};

inline LWFontMetrics ScaleMetrics(LWFontMetrics m, float factor) {
  return LWFontMetrics{m.ascent * factor,
                       m.descent * factor,
                       m.leading * factor,
                       m.underlinePosition * factor,
                       m.underlineThickness * factor,
                       m.xHeight * factor};
}

inline bool EqualFontMetrics(const LWFontMetrics& a, const LWFontMetrics& b) {
  return a.ascent == b.ascent && a.descent == b.descent && a.leading == b.leading &&
         a.underlinePosition == b.underlinePosition && a.underlineThickness == b.underlineThickness &&
         a.xHeight == b.xHeight;
}
