// The trace surface: one printed line per drawing operation.
#include <string>

#include "sim/sim.h"

namespace sim {

namespace {

void Trace(const std::string& line)
{
    Host::Get().Print(line);
}

std::string Numbers(std::initializer_list<int> values)
{
    std::string text;
    for (int value : values) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return text;
}

template <class Resource>
void CheckSelectable(const Resource* resource, const char* kind)
{
    Host& host = Host::Get();
    if (resource != nullptr && host.Released(resource)) {
        host.Error(std::string(kind) + " " + ResourceName(resource) + " selected after its release");
    }
}

}  // namespace

oapi::Font* TraceSurface::SetFont(oapi::Font* font)
{
    CheckSelectable(font, "font");
    Trace("font " + ResourceName(font));
    oapi::Font* previous = font_;
    font_ = font;
    return previous;
}

oapi::Pen* TraceSurface::SetPen(oapi::Pen* pen)
{
    CheckSelectable(pen, "pen");
    Trace("pen " + ResourceName(pen));
    oapi::Pen* previous = pen_;
    pen_ = pen;
    return previous;
}

oapi::Brush* TraceSurface::SetBrush(oapi::Brush* brush)
{
    CheckSelectable(brush, "brush");
    Trace("brush " + ResourceName(brush));
    oapi::Brush* previous = brush_;
    brush_ = brush;
    return previous;
}

void TraceSurface::SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical)
{
    Trace("align " + Numbers({static_cast<int>(horizontal), static_cast<int>(vertical)}));
}

DWORD TraceSurface::SetTextColor(DWORD colour)
{
    Trace("color " + FormatColour(colour));
    const DWORD previous = text_colour_;
    text_colour_ = colour;
    return previous;
}

TraceSurface TraceSurface::ForHost(const Host& host)
{
    DWORD char_size = 0;
    return host.FixedCharSize(char_size) ? TraceSurface(char_size) : TraceSurface();
}

DWORD TraceSurface::GetCharSize()
{
    Trace("charsize");
    if (fixed_char_size_) return char_size_;
    if (font_ == nullptr) return 0;
    const DWORD height = static_cast<DWORD>(font_->height < 0 ? -static_cast<long long>(font_->height) : font_->height);
    return ((height / 2) & 0xFFFF) << 16 | (height & 0xFFFF);
}

bool TraceSurface::Text(int x, int y, const char* text, int length)
{
    // Exactly the bytes the caller counted, as a host's text call reads them.
    std::string shown = text == nullptr ? "null" : "\"" + Escape(text, length > 0 ? length : 0) + "\"";
    Trace("text " + Numbers({x, y, length}) + " " + shown);
    return true;
}

void TraceSurface::MoveTo(int x, int y)
{
    Trace("moveto " + Numbers({x, y}));
}

void TraceSurface::LineTo(int x, int y)
{
    Trace("lineto " + Numbers({x, y}));
}

void TraceSurface::Line(int x0, int y0, int x1, int y1)
{
    Trace("line " + Numbers({x0, y0, x1, y1}));
}

void TraceSurface::Rectangle(int x0, int y0, int x1, int y1)
{
    Trace("rect " + Numbers({x0, y0, x1, y1}));
}

void TraceSurface::Ellipse(int x0, int y0, int x1, int y1)
{
    Trace("ellipse " + Numbers({x0, y0, x1, y1}));
}

void TraceSurface::Polygon(const IVECTOR2* points, int count)
{
    std::string line = "polygon " + std::to_string(count);
    if (count > 0 && points == nullptr) {
        Trace(line);
        Host::Get().Error("polygon of " + std::to_string(count) + " points without points");
        return;
    }
    for (int i = 0; i < count; ++i) line += " " + Numbers({points[i].x, points[i].y});
    Trace(line);
}

}  // namespace sim
