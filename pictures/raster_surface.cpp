// RasterSurface: the surface's operations painted with Cairo.
#include "pictures/pictures.h"

#include <cairo.h>
#include <png.h>
#include <stdio.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

namespace sim {

namespace {

// Paints drawing operations onto a Cairo image surface and hands the pixels out as raw rows,
// single colours or a PNG. Take stores the operation's drawing state, then dispatches to the
// helpers, which read font, pen, brush and alignment through that pointer. Shapes build a path on
// the one shared Cairo context, fill it with the brush and end in Stroke, which leaves the path
// empty for the next shape. Scaled fonts come from a cache that lasts as long as the surface. Code
// that reads pixels flushes Cairo first, since drawing may still be pending.
void SetColour(cairo_t* cr, DWORD colour)
{
    // Red sits in the lowest byte and blue in the third, so 0x0000FF paints pure red and 0xFF0000
    // pure blue.
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

// The free face drawn for a face the module names.
std::string FamilyFor(const std::string& face, bool proportional)
{
    std::string lower;
    for (char c : face) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "arial" || lower == "helvetica" || lower == "sans") return "Liberation Sans";
    if (lower == "courier new" || lower == "courier" || lower == "fixed" || lower == "monospace")
        return "Liberation Mono";
    if (lower == "times new roman" || lower == "times" || lower == "serif") return "Liberation Serif";
    if (lower.empty()) return proportional ? "Liberation Sans" : "Liberation Mono";
    return face;  // fontconfig finds it or a substitute
}

const char* const kHostFamily = "Liberation Mono";
// Style bits of a module font.
const int kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 4;

// A face at a size: the scaled font and the metrics the surface lays text by.
struct ScaledFace {
    cairo_scaled_font_t* font = nullptr;
    int line_height = 0;
    double ascent = 0;   // pixels above the baseline
    double descent = 0;  // below
    double char_width = 0;
    bool underline = false;
};

}  // namespace

struct RasterSurface::Impl {
    int width = 0, height = 0;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_font_options_t* font_options = nullptr;
    int host_line_height = 8;

    // The state of the operation being carried out.
    const drawing::DrawState* state = nullptr;
    int cursor_x = 0, cursor_y = 0;

    // Faces by family, style and line height; kept for the surface's life,
    // since a display uses the same few fonts on every draw.
    std::map<std::tuple<std::string, int, int>, ScaledFace> faces;

    ~Impl()
    {
        for (auto& entry : faces) cairo_scaled_font_destroy(entry.second.font);
        if (font_options) cairo_font_options_destroy(font_options);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    // Finds or builds the face for a family, style and line height. The returned reference stays
    // valid as more faces are added, because a std::map never moves its elements.
    const ScaledFace& Face(const std::string& family, int style, int line_height)
    {
        auto key = std::make_tuple(family, style, line_height);
        auto found = faces.find(key);
        if (found != faces.end()) return found->second;

        cairo_font_face_t* face = cairo_toy_font_face_create(
            family.c_str(), (style & kStyleItalic) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
            (style & kStyleBold) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        // The em size that makes ascent plus descent the line height.
        cairo_matrix_t size, identity;
        cairo_matrix_init_identity(&identity);
        // A probe at 100 pixels per em measures the face's proportions. If ascent plus descent
        // come to 125, per_em is 1.25, and a line height of 20 gives an em of 16.
        cairo_matrix_init_scale(&size, 100, 100);
        cairo_scaled_font_t* probe = cairo_scaled_font_create(face, &size, &identity, font_options);
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(probe, &extents);
        cairo_scaled_font_destroy(probe);
        double per_em = (extents.ascent + extents.descent) / 100.0;
        if (!(per_em > 0)) per_em = 1;
        const double em = line_height / per_em;
        // Unhinted proportions: hinting rounds the face's own extents up.
        const double ascent = extents.ascent / 100.0 * em, descent = extents.descent / 100.0 * em;
        cairo_matrix_init_scale(&size, em, em);

        ScaledFace scaled;
        scaled.font = cairo_scaled_font_create(face, &size, &identity, font_options);
        scaled.line_height = line_height;
        cairo_font_face_destroy(face);
        scaled.ascent = ascent;
        scaled.descent = descent;
        cairo_text_extents_t x_extents;
        cairo_scaled_font_text_extents(scaled.font, "x", &x_extents);
        scaled.char_width = x_extents.x_advance;
        scaled.underline = (style & kStyleUnderline) != 0;
        return faces.emplace(key, scaled).first->second;
    }

    const ScaledFace& CurrentFace()
    {
        const oapi::Font* font = state->font;
        if (!font) return Face(kHostFamily, 0, host_line_height);
        // The sign of the height is ignored and 0 falls back to the host's line height, so -16 and
        // 16 give the same face.
        int line_height = std::abs(font->height);
        if (line_height == 0) line_height = host_line_height;
        return Face(FamilyFor(font->face, font->proportional), font->style, std::min(line_height, 4096));
    }

    // The pen in force; false when it draws nothing.
    bool PenInForce(int& width, DWORD& colour, bool& dashed) const
    {
        const oapi::Pen* pen = state->pen;
        if (!pen) {
            width = 1;
            colour = DefaultPenColour;
            dashed = false;
            return true;
        }
        // The out values stay unset here, so callers must look at the result before using them.
        if (pen->style == 0) return false;
        width = std::max(1, std::min(pen->width, 1000));
        colour = pen->colour;
        dashed = pen->style == 2;
        return true;
    }

    // Strokes the current path with the pen and leaves the path empty in either case. Segment and
    // Rectangle add to the path without clearing it first, so a leftover would be drawn again with
    // the next shape.
    void Stroke()
    {
        int width;
        DWORD colour;
        bool dashed;
        if (!PenInForce(width, colour, dashed)) {
            cairo_new_path(cr);
            return;
        }
        cairo_set_line_width(cr, width);
        if (dashed) {
            // Square caps add half the width to both ends of a dash. At width 3 the pattern is 12
            // on and 6 off, which shows as 15 painted and 3 clear.
            const double dash[2] = {4.0 * width, 2.0 * width};
            cairo_set_dash(cr, dash, 2, 0);
        }
        SetColour(cr, colour);
        cairo_stroke(cr);
        // The dash pattern stays on the context, so a later solid pen would come out dashed
        // without this.
        if (dashed) cairo_set_dash(cr, nullptr, 0, 0);
    }

    // Half the pen's width: how far a box's outline path lies inside the box.
    double OutlineInset() const
    {
        int width;
        DWORD colour;
        bool dashed;
        return PenInForce(width, colour, dashed) ? width / 2.0 : 0.0;
    }
    // Where a line through pixel centres runs: half a pixel in for odd
    // widths, on the pixel edge for even ones, so that both stay crisp.
    double LineOffset() const
    {
        int width;
        DWORD colour;
        bool dashed;
        if (!PenInForce(width, colour, dashed)) return 0.5;
        // At x = 10, width 1 runs at 10.5 and covers 10 to 11; width 2 runs at 10 and covers 9 to
        // 11.
        return (width % 2) ? 0.5 : 0.0;
    }

    // Paints both end pixels, because the square caps reach half a width past the ends: a level
    // line from 2 to 6 at width 1 has its path from 2.5 to 6.5 and paints from 2 to 7. Equal end
    // points paint nothing, since Cairo skips a zero-length line with square caps.
    void Segment(int x0, int y0, int x1, int y1)
    {
        const double offset = LineOffset();
        cairo_move_to(cr, x0 + offset, y0 + offset);
        cairo_line_to(cr, x1 + offset, y1 + offset);
        Stroke();
    }

    // The drawing operations, with the state of the operation.
    bool Text(int x, int y, const char* text, int length);
    void Rectangle(int x0, int y0, int x1, int y1);
    void Ellipse(int x0, int y0, int x1, int y1);
    void Polygon(const IVECTOR2* points, int count);

    // Fills the current path with the brush when there is one, keeping it.
    void FillWithBrush()
    {
        if (!state->brush) return;
        SetColour(cr, state->brush->colour);
        cairo_fill_preserve(cr);
    }
};

RasterSurface::RasterSurface(int width, int height) : impl_(new Impl)
{
    impl_->width = std::max(1, std::min(width, static_cast<int>(MaxSide)));
    impl_->height = std::max(1, std::min(height, static_cast<int>(MaxSide)));
    // Each pixel is a native 32-bit word with red, green and blue below an unused top byte;
    // PixelAt and WritePng depend on this layout.
    impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, impl_->width, impl_->height);
    impl_->cr = cairo_create(impl_->surface);
    cairo_set_line_cap(impl_->cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(impl_->cr, CAIRO_LINE_JOIN_MITER);
    // With even-odd filling, a part of a self-crossing polygon that is enclosed twice stays
    // unfilled.
    cairo_set_fill_rule(impl_->cr, CAIRO_FILL_RULE_EVEN_ODD);
    impl_->font_options = cairo_font_options_create();
    cairo_font_options_set_antialias(impl_->font_options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(impl_->font_options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(impl_->font_options, CAIRO_HINT_METRICS_ON);
    // A 24th of the height, but at least 8: a height of 480 gives 20, and 100 gives 8.
    impl_->host_line_height = std::max(8, impl_->height / 24);
    Clear();
}

RasterSurface::~RasterSurface() {}

int RasterSurface::Width() const { return impl_->width; }
int RasterSurface::Height() const { return impl_->height; }

void RasterSurface::Clear()
{
    cairo_set_source_rgb(impl_->cr, 0, 0, 0);
    cairo_paint(impl_->cr);
    drawing::DrawState start;
    start.text_colour = DefaultTextColour;
    Reset(start);
    impl_->cursor_x = impl_->cursor_y = 0;
}

int RasterSurface::HostLineHeight() const { return impl_->host_line_height; }
void RasterSurface::SetHostLineHeight(int pixels) { impl_->host_line_height = std::max(1, std::min(pixels, 4096)); }

Rgb RasterSurface::PixelAt(int x, int y) const
{
    Rgb rgb = {0, 0, 0};
    if (x < 0 || y < 0 || x >= impl_->width || y >= impl_->height) return rgb;
    cairo_surface_flush(impl_->surface);
    const unsigned char* row = cairo_image_surface_get_data(impl_->surface) + y * Stride();
    uint32_t pixel;
    // Copying the bytes into a whole word keeps the pixel's native order, so the shifts below work
    // on little-endian and big-endian machines alike.
    std::copy(row + 4 * x, row + 4 * x + 4, reinterpret_cast<unsigned char*>(&pixel));
    rgb.r = static_cast<uint8_t>(pixel >> 16);
    rgb.g = static_cast<uint8_t>(pixel >> 8);
    rgb.b = static_cast<uint8_t>(pixel);
    return rgb;
}

const unsigned char* RasterSurface::Data() const
{
    cairo_surface_flush(impl_->surface);
    return cairo_image_surface_get_data(impl_->surface);
}

int RasterSurface::Stride() const { return cairo_image_surface_get_stride(impl_->surface); }

namespace {

// Writes 32-bit 0x00RRGGBB rows as an 8-bit RGB PNG. Fast compression: the
// demo saves hundreds of frames, and the pictures are mostly black. Only
// plain data lives in this frame, since libpng reports errors by longjmp.
bool WritePng(FILE* file, const unsigned char* data, int width, int height, int stride)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Later libpng errors jump back here. Neither png nor info is changed after this point, so
    // both still hold their values for the clean-up.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    // Memory order of a native 0x00RRGGBB pixel on a little-endian machine
    // is B, G, R, unused (unused, R, G, B on a big-endian one).
    const uint32_t probe = 1;
    if (*reinterpret_cast<const unsigned char*>(&probe) == 1) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(data + static_cast<size_t>(y) * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool RasterSurface::SavePng(const std::string& path) const
{
    cairo_surface_flush(impl_->surface);
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = WritePng(file, Data(), impl_->width, impl_->height, Stride());
    // Buffered data may reach the disk only at fclose, so a full disk can show up here first. The
    // file is closed whether or not the PNG was written.
    const bool closed = fclose(file) == 0;
    return written && closed;
}

// Copies the image unscaled with its top left corner at x, y; parts beyond the edges are cut off.
// The source has no alpha, so it replaces what was there.
void RasterSurface::DrawImage(const RasterSurface& image, int x, int y)
{
    cairo_surface_flush(image.impl_->surface);
    cairo_set_source_surface(impl_->cr, image.impl_->surface, x, y);
    cairo_paint(impl_->cr);
}

namespace {

// Packs the character width into the high word and the line height into the low one. A line height
// of 20 and a character width of 9.6, rounded to 10, give 0x000A0014.
DWORD CharSizeOf(const ScaledFace& face)
{
    const DWORD line_height = static_cast<DWORD>(face.line_height) & 0xFFFF;
    const DWORD char_width = static_cast<DWORD>(std::lround(face.char_width)) & 0xFFFF;
    return char_width << 16 | line_height;
}

}  // namespace

DWORD RasterSurface::Take(const drawing::Op& op)
{
    using drawing::OpKind;
    // The helpers read the state through this pointer, so it must be set before the switch, and
    // op.state must stay alive for the call.
    impl_->state = op.state;
    switch (op.kind) {
    case OpKind::CharSize:
        return CharSizeOf(impl_->CurrentFace());
    case OpKind::Text:
        return impl_->Text(op.x0, op.y0, op.text, op.length) ? 1 : 0;
    case OpKind::MoveTo:
        impl_->cursor_x = op.x0;
        impl_->cursor_y = op.y0;
        return 0;
    case OpKind::LineTo:
        impl_->Segment(impl_->cursor_x, impl_->cursor_y, op.x0, op.y0);
        // The cursor moves even when the pen draws nothing, so the next LineTo starts from the
        // right place.
        impl_->cursor_x = op.x0;
        impl_->cursor_y = op.y0;
        return 0;
    case OpKind::Line:
        impl_->Segment(op.x0, op.y0, op.x1, op.y1);
        impl_->cursor_x = op.x1;
        impl_->cursor_y = op.y1;
        return 0;
    case OpKind::Rectangle:
        impl_->Rectangle(op.x0, op.y0, op.x1, op.y1);
        return 0;
    case OpKind::Ellipse:
        impl_->Ellipse(op.x0, op.y0, op.x1, op.y1);
        return 0;
    case OpKind::Polygon:
        impl_->Polygon(op.points, op.count);
        return 0;
    default:
        return 0;  // a selection: the state holds it
    }
}

bool RasterSurface::Impl::Text(int x, int y, const char* text, int length)
{
    if (!text || length < 0) return false;
    if (length == 0) return true;
    const std::string utf8 = Windows1252ToUtf8(text, static_cast<size_t>(length));
    const ScaledFace& face = CurrentFace();

    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // Glyphs are laid out from 0, 0 so that the text can be measured before it is aligned. Cairo
    // allocates the array, which is freed below.
    if (cairo_scaled_font_text_to_glyphs(face.font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                         nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(face.font, glyphs, count, &extents);

    double left = x;
    if (state->align_horizontal == DrawSurface::CENTER)
        left = x - extents.x_advance / 2;
    else if (state->align_horizontal == DrawSurface::RIGHT)
        left = x - extents.x_advance;
    // By default y is the top of the line. With ascent 15 and descent 5, y = 100 puts the baseline
    // at 115, while BASELINE gives 100 and BOTTOM 95.
    double baseline = y + face.ascent;
    if (state->align_vertical == DrawSurface::BASELINE)
        baseline = y;
    else if (state->align_vertical == DrawSurface::BOTTOM)
        baseline = y - face.descent;
    left = std::round(left);
    baseline = std::round(baseline);
    for (int i = 0; i < count; ++i) {
        glyphs[i].x += left;
        glyphs[i].y += baseline;
    }

    cairo_set_scaled_font(cr, face.font);
    SetColour(cr, state->text_colour);
    cairo_show_glyphs(cr, glyphs, count);
    cairo_glyph_free(glyphs);
    if (face.underline) {
        const double thickness = std::max(1.0, std::round(face.line_height / 16.0));
        cairo_rectangle(cr, left, baseline + thickness, extents.x_advance, thickness);
        cairo_fill(cr);
    }
    return true;
}

void RasterSurface::Impl::Rectangle(int x0, int y0, int x1, int y1)
{
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    if (x1 == x0 || y1 == y0) return;
    const double inset = OutlineInset();
    // Pulling the path in by half the pen keeps the outline inside the box: 10 to 20 at width 2
    // gives a path from 11 to 19 and paint from 10 to 20. When the pen is wider than the box, the
    // size stops at zero instead of going negative.
    cairo_rectangle(cr, x0 + inset, y0 + inset, std::max(0.0, x1 - x0 - 2 * inset),
                    std::max(0.0, y1 - y0 - 2 * inset));
    // The fill comes first so that the outline covers its edge, and because Stroke uses up the
    // path.
    FillWithBrush();
    Stroke();
}

void RasterSurface::Impl::Ellipse(int x0, int y0, int x1, int y1)
{
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    if (x1 == x0 || y1 == y0) return;
    const double inset = OutlineInset();
    const double rx = std::max(0.0, (x1 - x0) / 2.0 - inset), ry = std::max(0.0, (y1 - y0) / 2.0 - inset);
    // Scaling by zero would put the Cairo context into an error state and stop all later drawing.
    // A pen as wide as the box therefore draws nothing here: a 10-pixel box with width 10 has rx =
    // 0.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, (x0 + x1) / 2.0, (y0 + y1) / 2.0);
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * Pi);
    cairo_restore(cr);  // the path keeps its shape; the pen its round width
    FillWithBrush();
    Stroke();
}

void RasterSurface::Impl::Polygon(const IVECTOR2* points, int count)
{
    if (!points || count < 2) return;
    const double offset = LineOffset();
    cairo_new_path(cr);
    // With no current point, the first cairo_line_to acts as a move, so no separate start is
    // needed. Two points give a line there and back.
    for (int i = 0; i < count; ++i) cairo_line_to(cr, points[i].x + offset, points[i].y + offset);
    cairo_close_path(cr);
    FillWithBrush();
    Stroke();
}

}  // namespace sim
