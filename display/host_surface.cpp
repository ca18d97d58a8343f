// The host's drawing surface reached through the slot order of the release
// that loaded the module, with the module's texts in the host's encoding.
#include "display/display.h"
#include "text/text.h"

#ifdef TARVIK_LINUX_PORT

template <typename Call>
auto HostSurface::Dispatch(Call call)
{
    return call(host_);
}

namespace {

// A display line in UTF-8 takes at most three bytes a character.
char Utf8Line[3 * LineBufferSize + 1];

// The port draws UTF-8: the module's Windows-1252 text is converted first.
const char* InHostEncoding(const char* text, int& length)
{
    length = Windows1252ToUtf8(text, length, Utf8Line, static_cast<int>(sizeof Utf8Line));
    return Utf8Line;
}

}  // namespace

#else

// The host hands every release's surface as an oapi::Sketchpad*; in a 2024
// host its vtable is the one Sketchpad2024 declares.
template <typename Call>
auto HostSurface::Dispatch(Call call)
{
    if (SurfaceHas2024Slots) return call(reinterpret_cast<Sketchpad2024*>(host_));
    return call(host_);
}

namespace {

// These hosts draw the module's own Windows-1252 bytes.
const char* InHostEncoding(const char* text, int&)
{
    return text;
}

}  // namespace

#endif

oapi::Font* HostSurface::SetFont(oapi::Font* font)
{
    return Dispatch([&](auto* surface) { return surface->SetFont(font); });
}

oapi::Pen* HostSurface::SetPen(oapi::Pen* pen)
{
    return Dispatch([&](auto* surface) { return surface->SetPen(pen); });
}

oapi::Brush* HostSurface::SetBrush(oapi::Brush* brush)
{
    return Dispatch([&](auto* surface) { return surface->SetBrush(brush); });
}

void HostSurface::SetTextAlign(TAlign_horizontal horizontal, TAlign_vertical vertical)
{
    Dispatch([&](auto* surface) { surface->SetTextAlign(horizontal, vertical); });
}

DWORD HostSurface::SetTextColor(DWORD colour)
{
    return Dispatch([&](auto* surface) { return surface->SetTextColor(colour); });
}

DWORD HostSurface::GetCharSize()
{
    return Dispatch([&](auto* surface) { return surface->GetCharSize(); });
}

bool HostSurface::Text(int x, int y, const char* text, int length)
{
    const char* host_text = InHostEncoding(text, length);
    return Dispatch([&](auto* surface) { return surface->Text(x, y, host_text, length); });
}

void HostSurface::MoveTo(int x, int y)
{
    Dispatch([&](auto* surface) { surface->MoveTo(x, y); });
}

void HostSurface::LineTo(int x, int y)
{
    Dispatch([&](auto* surface) { surface->LineTo(x, y); });
}

void HostSurface::Line(int x0, int y0, int x1, int y1)
{
    Dispatch([&](auto* surface) { surface->Line(x0, y0, x1, y1); });
}

void HostSurface::Rectangle(int x0, int y0, int x1, int y1)
{
    Dispatch([&](auto* surface) { surface->Rectangle(x0, y0, x1, y1); });
}

void HostSurface::Ellipse(int x0, int y0, int x1, int y1)
{
    Dispatch([&](auto* surface) { surface->Ellipse(x0, y0, x1, y1); });
}

void HostSurface::Polygon(const IVECTOR2* points, int count)
{
    Dispatch([&](auto* surface) { surface->Polygon(points, count); });
}
