// The drawing resources the host makes for the module, and its own.
#include <memory>
#include <string>

#include "sim/sim.h"

namespace sim {

Resources::Resources(CallLog& log) : log_(log)
{
    display_pen_.id = 0;  // the host's own
    display_pen_.style = 1;
    display_pen_.width = 1;
    display_pen_.colour = 0x00FF00;
}

oapi::Font* Resources::CreateFont(int height, bool proportional, const char* face, int style)
{
    auto font = std::make_unique<oapi::Font>();
    font->id = ++fonts_.created;
    font->height = height;
    font->proportional = proportional;
    font->face = face != nullptr ? face : "";
    font->style = style;
    log_.Print("create font " + ResourceName(font.get()) + " " + std::to_string(height) + " " + (proportional ? "1" : "0") +
          " " + Quote(face) + " " + std::to_string(style));
    all_fonts_.push_back(std::move(font));
    return all_fonts_.back().get();
}

oapi::Pen* Resources::CreatePen(int style, int width, DWORD colour)
{
    auto pen = std::make_unique<oapi::Pen>();
    pen->id = ++pens_.created;
    pen->style = style;
    pen->width = width;
    pen->colour = colour;
    log_.Print("create pen " + ResourceName(pen.get()) + " " + std::to_string(style) + " " + std::to_string(width) + " " +
          FormatColour(colour));
    all_pens_.push_back(std::move(pen));
    return all_pens_.back().get();
}

oapi::Brush* Resources::CreateBrush(DWORD colour)
{
    auto brush = std::make_unique<oapi::Brush>();
    brush->id = ++brushes_.created;
    brush->colour = colour;
    log_.Print("create brush " + ResourceName(brush.get()) + " " + FormatColour(colour));
    all_brushes_.push_back(std::move(brush));
    return all_brushes_.back().get();
}

namespace {

template <class Resource>
bool MadeHere(const std::vector<std::unique_ptr<Resource>>& all, const Resource* resource)
{
    for (const auto& made : all) {
        if (made.get() == resource) return true;
    }
    return false;
}

}  // namespace

void Resources::ReleaseFont(oapi::Font* font)
{
    if (font == nullptr) return;
    if (!MadeHere(all_fonts_, font)) return log_.Error("release of a font the host never made");
    if (!released_fonts_.insert(font).second) return log_.Error("font " + ResourceName(font) + " released twice");
    ++fonts_.released;
    log_.Print("release font " + ResourceName(font));
}

void Resources::ReleasePen(oapi::Pen* pen)
{
    if (pen == nullptr) return;
    if (!MadeHere(all_pens_, pen)) return log_.Error("release of a pen the host never made");
    if (!released_pens_.insert(pen).second) return log_.Error("pen " + ResourceName(pen) + " released twice");
    ++pens_.released;
    log_.Print("release pen " + ResourceName(pen));
}

void Resources::ReleaseBrush(oapi::Brush* brush)
{
    if (brush == nullptr) return;
    if (!MadeHere(all_brushes_, brush)) return log_.Error("release of a brush the host never made");
    if (!released_brushes_.insert(brush).second) return log_.Error("brush " + ResourceName(brush) + " released twice");
    ++brushes_.released;
    log_.Print("release brush " + ResourceName(brush));
}

oapi::Font* Resources::DisplayFont(DWORD height)
{
    const int font_height = -static_cast<int>(height * 9) / 200;
    std::unique_ptr<oapi::Font>& font = display_fonts_[font_height];
    if (!font) {
        font = std::make_unique<oapi::Font>();
        font->id = 0;  // the host's own: not numbered with the module's
        font->height = font_height;
        font->proportional = false;
    }
    return font.get();
}

}  // namespace sim
