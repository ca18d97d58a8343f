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
    // Counted up before use, so the module's numbers start at 1 and 0 stays free for the host's
    // own.
    font->id = ++fonts_.created;
    font->height = height;
    font->proportional = proportional;
    // A std::string can't be made from a null pointer, so a null face is stored as empty; the log
    // line below is given the pointer itself.
    font->face = face != nullptr ? face : "";
    font->style = style;
    // Printed before the move below, which leaves this pointer empty.
    log_.Print("create font " + ResourceName(font.get()) + " " + std::to_string(height) + " " + (proportional ? "1" : "0") +
          " " + Quote(face) + " " + std::to_string(style));
    all_fonts_.push_back(std::move(font));
    // The vector owns the font through a pointer, so the address handed out stays valid when the
    // vector grows. A release doesn't destroy the object.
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

// A release as the host checks it: of a resource it made, and only once.
template <class Resource>
void Release(CallLog& log, const std::vector<std::unique_ptr<Resource>>& all, std::set<const void*>& released,
             ResourceCount& count, Resource* resource, const char* kind)
{
    // Releasing null does nothing: no line, no count, no error.
    if (resource == nullptr) return;
    bool made_here = false;
    // Compares addresses without reading the resource, since an unknown pointer may not point at
    // one.
    for (const auto& made : all) made_here = made_here || made.get() == resource;
    if (!made_here) return log.Error(std::string("release of a ") + kind + " the host never made");
    // The insert fails if the address is already in the set. Its name can still be printed because
    // the released object is kept in its vector.
    if (!released.insert(resource).second) return log.Error(kind + (" " + ResourceName(resource)) + " released twice");
    ++count.released;
    log.Print(std::string("release ") + kind + " " + ResourceName(resource));
}

}  // namespace

void Resources::ReleaseFont(oapi::Font* font)
{
    Release(log_, all_fonts_, released_fonts_, fonts_, font, "font");
}

void Resources::ReleasePen(oapi::Pen* pen)
{
    Release(log_, all_pens_, released_pens_, pens_, pen, "pen");
}

void Resources::ReleaseBrush(oapi::Brush* brush)
{
    Release(log_, all_brushes_, released_brushes_, brushes_, brush, "brush");
}

oapi::Font* Resources::DisplayFont(DWORD height)
{
    // The product is unsigned, so it is cast before the minus sign; the division then cuts towards
    // zero. Height 256 gives 2304, then -2304 / 200 = -11.
    const int font_height = -static_cast<int>(height * 9) / 200;
    // Displays whose heights come to the same font height share one font: 256 and 260 both give
    // -11. The lookup adds an empty entry the first time, filled in below.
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
