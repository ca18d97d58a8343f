// Reading pictures back in the raster tests: where the ink is, what colour
// it has, and PNG files as pixels.
#ifndef TARVIK_TESTS_PICTURES_PIXELS_H
#define TARVIK_TESTS_PICTURES_PIXELS_H

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "pictures/pictures.h"

namespace sim {
// These operators and PrintTo sit in namespace sim because GoogleTest finds them through the
// namespace of Rgb. Moved elsewhere, EXPECT_EQ on colours could fail to compile or print raw bytes
// on a failure.
inline bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(const Rgb& a, const Rgb& b) { return !(a == b); }
inline void PrintTo(const Rgb& c, std::ostream* out)
{
    *out << "rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
}  // namespace sim

// Inclusive pixel bounds; empty when nothing matched.
struct Box {
    int left, top, right, bottom;
    // Testing one axis is enough for boxes made by InkBox, which moves all four bounds together at
    // the first match.
    bool empty() const { return right < left; }
    bool operator==(const Box& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};
inline std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ")";
}

inline bool NotBlack(const sim::Rgb& c) { return c.r || c.g || c.b; }

// A picture as plain pixels: a surface, or a PNG file read back.
struct RasterImage {
    int width = 0, height = 0;
    std::vector<sim::Rgb> pixels;
    sim::Rgb At(int x, int y) const
    {
        // Outside the picture reads as black, so a probe beyond the edge looks like background and
        // is not an error.
        if (x < 0 || y < 0 || x >= width || y >= height) return sim::Rgb{0, 0, 0};
        // Rows are stored from the top down without padding. The cast comes before the
        // multiplication so that the index is computed in size_t.
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

inline RasterImage ImageOf(const sim::RasterSurface& surface)
{
    RasterImage image;
    image.width = surface.Width();
    image.height = surface.Height();
    image.pixels.reserve(static_cast<size_t>(image.width) * image.height);
    // The rows must be the outer loop, because At computes its index from this order.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.pixels.push_back(surface.PixelAt(x, y));
    return image;
}

inline bool ReadPng(const std::string& path, RasterImage& image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
    // The format is set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. Every file is thereby converted to three bytes per
    // pixel.
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(png));
    // A row stride of 0 means tightly packed rows, which the 3 * i indexing below relies on. The
    // caller's image is changed only after this succeeds, so a failed read leaves it as it was.
    if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return false;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = sim::Rgb{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    return true;
}

// The bounds of the pixels in the region that match.
inline Box InkBox(const RasterImage& image, const std::function<bool(const sim::Rgb&)>& matches = NotBlack,
                  Box region = {0, 0, 1 << 30, 1 << 30})
{
    // The bounds start inverted so that the first match sets all four: a match at (30, 40) gives
    // (30, 40)-(30, 40). Without a match, right stays below left and the box counts as empty.
    Box ink = {1 << 30, 1 << 30, -1, -1};
    // Clipping to the picture lets the default region of 1 << 30 mean the whole picture without
    // looping that far.
    const int right = std::min(region.right, image.width - 1), bottom = std::min(region.bottom, image.height - 1);
    for (int y = std::max(0, region.top); y <= bottom; ++y)
        for (int x = std::max(0, region.left); x <= right; ++x)
            if (matches(image.At(x, y))) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}
inline Box InkBox(const sim::RasterSurface& surface,
                  const std::function<bool(const sim::Rgb&)>& matches = NotBlack, Box region = {0, 0, 1 << 30, 1 << 30})
{
    // The whole surface is copied for each call, so for many queries on one picture it is cheaper
    // to take ImageOf once.
    return InkBox(ImageOf(surface), matches, region);
}

// How many pixels of the region match.
inline int CountPixels(const RasterImage& image, const std::function<bool(const sim::Rgb&)>& matches, Box region)
{
    int count = 0;
    for (int y = std::max(0, region.top); y <= std::min(region.bottom, image.height - 1); ++y)
        for (int x = std::max(0, region.left); x <= std::min(region.right, image.width - 1); ++x)
            if (matches(image.At(x, y))) ++count;
    return count;
}

// The brightest pixel of the region (largest sum of channels): the full
// colour of antialiased ink.
inline sim::Rgb BrightestIn(const RasterImage& image, Box region)
{
    sim::Rgb best = {0, 0, 0};
    for (int y = std::max(0, region.top); y <= std::min(region.bottom, image.height - 1); ++y)
        for (int x = std::max(0, region.left); x <= std::min(region.right, image.width - 1); ++x) {
            const sim::Rgb c = image.At(x, y);
            // The strict comparison keeps the first of equally bright pixels in row order. A
            // region with no ink, or one outside the picture, gives black.
            if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
        }
    return best;
}
inline sim::Rgb BrightestIn(const sim::RasterSurface& surface, Box region)
{
    return BrightestIn(ImageOf(surface), region);
}

// The host colour 0x00BBGGRR as the picture holds it.
inline sim::Rgb RgbOf(DWORD colour)
{
    // Each cast keeps the low byte after the shift: 0x0000E4FF becomes red 255, green 0xE4, blue
    // 0.
    return sim::Rgb{static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16)};
}

// A colour within tolerance of the host colour 0x00BBGGRR.
inline std::function<bool(const sim::Rgb&)> Near(DWORD colour, int tolerance = 8)
{
    const int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    // The channels are captured by value, so the predicate can outlive this call. Each channel is
    // tested separately: with a tolerance of 8, green 0x00FF00 accepts green from 247 and red and
    // blue up to 8.
    return [=](const sim::Rgb& c) {
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
    };
}

#endif
