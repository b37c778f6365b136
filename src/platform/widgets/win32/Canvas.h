// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <vector>

namespace marvolin {

// A picture to draw on off screen: white, 32 bits a pixel, so that what a
// control or a text drew can be read back pixel by pixel.
class Canvas {
public:
    Canvas(int width, int height);
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
    ~Canvas();

    // False where the system had no memory for it.
    bool Valid() const { return bits_ != nullptr; }
    HDC Dc() const { return dc_; }
    void Clear() const;
    // Every pixel's colour (RGB), row by row.
    std::vector<DWORD> Pixels() const;
    // The first column right of which nothing is drawn.
    int InkRight() const;

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP picture_ = nullptr;
    HGDIOBJ old_ = nullptr;
    DWORD *bits_ = nullptr;
};

} // namespace marvolin
