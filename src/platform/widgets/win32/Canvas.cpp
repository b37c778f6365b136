// SPDX-License-Identifier: GPL-3.0-or-later
#include "Canvas.h"

namespace marvolin {

// Keeps a white off-screen bitmap that GDI draws on through Dc() and whose memory is read
// directly. Pixels() copies that memory out, and InkRight() measures the drawing from such a copy.
// If the bitmap can't be made, Valid() is false, Clear() does nothing and Pixels() is empty.
Canvas::Canvas(int width, int height) : width_(width), height_(height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height stores the top row first, so pixel (x, y) is at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc_ = CreateCompatibleDC(nullptr);
    if (dc_)
        picture_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(&bits_), nullptr, 0);
    if (picture_)
        old_ = SelectObject(dc_, picture_);
    else
        bits_ = nullptr;
    Clear();
}

Canvas::~Canvas()
{
    // A bitmap can't be deleted while selected into a device context, so the old one goes back
    // first.
    if (old_)
        SelectObject(dc_, old_);
    if (picture_)
        DeleteObject(picture_);
    if (dc_)
        DeleteDC(dc_);
}

void Canvas::Clear() const
{
    if (!Valid())
        return;
    RECT all{0, 0, width_, height_};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

std::vector<DWORD> Canvas::Pixels() const
{
    if (!Valid())
        return {};
    // GDI may batch drawing calls; they must finish before the memory is read.
    GdiFlush();
    std::vector<DWORD> pixels(bits_, bits_ + static_cast<std::size_t>(width_) * height_);
    // Clears the unused top byte so that white compares equal to 0xFFFFFF.
    for (DWORD &pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

int Canvas::InkRight() const
{
    const std::vector<DWORD> pixels = Pixels();
    int right = 0;
    // Each row is scanned only down to the furthest ink so far; ink last at column 7 gives 8, a
    // blank picture 0.
    for (int y = 0; y < height_ && !pixels.empty(); ++y)
        for (int x = width_ - 1; x >= right; --x)
            if (pixels[static_cast<std::size_t>(y) * width_ + x] != 0xFFFFFF) {
                right = x + 1;
                break;
            }
    return right;
}

} // namespace marvolin
