#pragma once
// Fits a section's columns to a frame: lowers the gutter point by point, then drops columns, until every column is
// at least 5 points wide, and rounds the column width to whole points, giving the rounding to the gutter.

#include <cstdint>

// The column counts a section may have: a count read from a document outside them is brought inside.
constexpr int32_t kLWMinimumColumnCount = 1;
constexpr int32_t kLWMaximumColumnCount = 1024;
// The narrowest column kept.
constexpr float kLWMinimumColumnWidth = 5;

// columnCount and gutterWidth are read and receive the fitted values; answers the whole-point column width.
int32_t LWFitColumnsToFrameWidth(float frameWidth, int32_t* columnCount, float* gutterWidth);

// The count brought inside the range columns may have.
int32_t LWClampColumnCount(int32_t count);
// The largest count, at most the given one and at least 1, of columns of the minimum width or wider that fit a width
// with the gutter between them (the gutter is kept as it is).
int32_t LWColumnsThatFit(float width, int32_t count, float gutter);
