#pragma once
// Fits a section's columns to a frame: lowers the gutter point by point, then drops columns, until every column is
// at least 5 points wide, and rounds the column width to whole points, giving the rounding to the gutter.

#include <cstdint>

// columnCount and gutterWidth are read and receive the fitted values; answers the whole-point column width.
int32_t LWFitColumnsToFrameWidth(float frameWidth, int32_t* columnCount, float* gutterWidth);
