// The draw entry: module-wide drawing state, the title, the page choice and
// the two text pages (low-resolution warning, welcome).
#include <string.h>

#include "display/display.h"
#include "text/text.h"

namespace {

// The one HostSurface: every draw attaches the host's surface of that draw.
HostSurface SurfaceOfDraw;

// Values of the draw in progress: the text grid's row height and the left
// edge of left-aligned lines.
int LineHeight = 0;
int TextLeft = 0;

// The host's cockpit mode in which a low-resolution display is worth a
// warning.
const int WarnedCockpitMode = 3;

void PutRow(int row, const char* text) { PutText(TextLeft, row * LineHeight, text); }

}  // namespace

void PutText(int x, int y, const char* text)
{
    if (CurrentSurface == nullptr || text == nullptr) return;
    // Every line drawn is far shorter than the line buffer.
    const size_t length = BoundedLength(text, LineBufferSize);
    CurrentSurface->Text(x, y, text, static_cast<int>(length));
}

bool MFDTarvik::DrawDisplay(DrawSurface* host_surface)
{
    if (host_surface == nullptr) return true;
    SurfaceOfDraw.Attach(host_surface);
    HostSurface* const surface = &SurfaceOfDraw;
    CurrentSurface = surface;

    // The text pages keep the surface's own font: the line height is the
    // host's, only its low 16 bits count.
    LineHeight = static_cast<int>(surface->GetCharSize() & 0xFFFF);
    TextLeft = ToPixel(Unit);

    surface->SetTextColor(White);
    PutText(TextLeft, 0, ModeName);
    surface->SetTextColor(Green);

    // The cockpit mode is asked only when the first two tests leave the
    // question open.
    if (DontWarnLowRes != 0)
        LowResWarning = 0;
    else if (DisplayHeight >= 1024)
        LowResWarning = 0;
    else if (oapiCockpitMode() != WarnedCockpitMode)
        LowResWarning = 0;
    else
        LowResWarning = 1;

    if (LowResWarning == 1) {
        DrawWarningPage();
        return true;
    }
    if (MemoryPage == 1) {
        DrawMemoryPage(LineHeight, TextLeft);
        return true;
    }
    // An instance without a vessel has nothing to measure: it never reaches
    // the landing display, whatever its target fields hold.
    if (TargetLon == NO_TARGET || TargetLat == NO_TARGET || Vessel == nullptr) {
        DrawWelcomePage();
        return true;
    }
    DrawLandingDisplay(LineHeight, TextLeft);
    return true;
}

void MFDTarvik::DrawWarningPage()
{
    CurrentSurface->SetTextColor(Red);
    PutRow(3, "Warning MFD in Low resolution !");
    CurrentSurface->SetTextColor(Green);
    PutRow(4, "Exit to the launchpad");
    PutRow(5, "1 click 'Extra' button");
    PutRow(6, "2 '+Instruments and Panels'");
    PutRow(7, "3 'MFD Parameter Configuration'");
    PutRow(8, "4 select '1024x1024' parameter");
    PutRow(10, "OR");
    PutRow(11, "Click 'CUR' button if you want to");
    PutRow(12, "keep this low resolution (low end");
    PutRow(13, "PC ?)");
}

void MFDTarvik::DrawWelcomePage()
{
    PutRow(2, "Welcome to Tarvik MFD");
    CurrentSurface->SetTextColor(LightGrey);
    PutRow(5, "Information: ");
    PutRow(6, "The Tarvik system uses an");
    PutRow(7, "Optical Navigation system (OpNav)");
    // 0x92: the right single quotation mark of Windows-1252.
    PutRow(8, "similar to Voyager 2\x92s Deep Space");
    PutRow(9, "Positioning System (DPS).");
    PutRow(10, "It has three EECAM periscopes with");
    PutRow(11, "+/- 80 degrees azimuth, +/- 40 ");
    PutRow(12, "degrees elevation, and 10 micro rad");
    PutRow(13, "IFOV resolution.");
    CurrentSurface->SetTextColor(DarkGrey);
    FormatText(LineBuffer, sizeof LineBuffer, "Version: %04i%02i%02i by Quendel", static_cast<int>(BuildYear),
               static_cast<int>(BuildMonth), static_cast<int>(BuildDay));
    PutRow(15, LineBuffer);
    PutRow(16, "Settings: Config/MFD/TarvikMFD.cfg");
    PutRow(17, "Manual: Doc/TarvikMFD.md");
}
