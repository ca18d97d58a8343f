// Part of sim/sim.h: the drawing resources the host hands out.
#ifndef TARVIK_SIM_RESOURCES_H
#define TARVIK_SIM_RESOURCES_H

#ifndef TARVIK_SIM_SIM_H
#error "include sim/sim.h, which includes this part in its place"
#endif

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace sim {

struct ResourceCount {
    int created = 0;
    int released = 0;
};

// The fonts, pens and brushes the host makes for the module, and its own
// display font and pen. Each is printed when made and released; releasing
// one twice, or one the host never made, is an error.
class Resources {
public:
    explicit Resources(CallLog& log);
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    oapi::Font* CreateFont(int height, bool proportional, const char* face, int style);
    oapi::Pen* CreatePen(int style, int width, DWORD colour);
    oapi::Brush* CreateBrush(DWORD colour);
    void ReleaseFont(oapi::Font* font);
    void ReleasePen(oapi::Pen* pen);
    void ReleaseBrush(oapi::Brush* brush);
    bool Released(const oapi::Font* font) const { return released_fonts_.count(font) != 0; }
    bool Released(const oapi::Pen* pen) const { return released_pens_.count(pen) != 0; }
    bool Released(const oapi::Brush* brush) const { return released_brushes_.count(brush) != 0; }
    const ResourceCount& Fonts() const { return fonts_; }
    const ResourceCount& Pens() const { return pens_; }
    const ResourceCount& Brushes() const { return brushes_; }

    // The host's own MFD font for a display height H: made with the height
    // -(H * 9) / 200; and its solid green pen, 1 pixel wide.
    oapi::Font* DisplayFont(DWORD height);
    oapi::Pen* DisplayPen() { return &display_pen_; }

protected:
    // The counts back to zero, so that names start again at F1, P1, B1.
    void ResetCounts() { fonts_ = pens_ = brushes_ = ResourceCount(); }

private:
    CallLog& log_;
    std::map<int, std::unique_ptr<oapi::Font>> display_fonts_;  // by height
    oapi::Pen display_pen_;
    std::vector<std::unique_ptr<oapi::Font>> all_fonts_;
    std::vector<std::unique_ptr<oapi::Pen>> all_pens_;
    std::vector<std::unique_ptr<oapi::Brush>> all_brushes_;
    std::set<const void*> released_fonts_, released_pens_, released_brushes_;
    ResourceCount fonts_, pens_, brushes_;
};

}  // namespace sim

#endif
