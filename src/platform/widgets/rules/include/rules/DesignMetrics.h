#pragma once

namespace marvolin {

// The layouts are designed at 96 pixels per inch with a text height of 13.
// On a screen of another density a form scales its fonts by dots per inch
// over 96, then, if the text height then differs from 13, every position
// and size by that text height over 13.
constexpr int kDesignPixelsPerInch = 96;
constexpr int kDesignTextHeight = 13;

// value × numerator / denominator, rounded half away from zero.
int ScaleInt(int value, int numerator, int denominator);

} // namespace marvolin
