// Part of sim/sim.h: the host's displays, the mode they show, its input
// box, and its calls into a mode's instance.
#ifndef TARVIK_SIM_DISPLAYS_H
#define TARVIK_SIM_DISPLAYS_H

#ifndef TARVIK_SIM_SIM_H
#error "include sim/sim.h, which includes this part in its place"
#endif

#include <string>

namespace sim {

// The host's key code of the keyboard's key that carries a letter or digit
// (either case), numbered by its place on the keyboard row by row; 0 for
// any other.
DWORD HostKeyOf(char key);

// The host's one input box. It belongs to no display: it outlives the
// instance that opened it, and Enter then still calls its handler.
struct InputBox {
    bool open = false;
    std::string title;
    Input_Clbk handler = nullptr;
    int length = 0;  // the visible width the module asked for
    void* user_data = nullptr;
    int display = 0;  // the display being served when it opened, 0 for none
    int serial = 0;   // which opening of a box this is
};
// What the box lets a pilot type, whatever its visible width.
enum { InputBoxCharacters = 256 };

struct Display {
    int number = 0;  // from 1, in the order displays open
    DWORD width = 0, height = 0;
    Vessel* vessel = nullptr;
    // What the mode's message procedure made, owned by the host; its
    // operations are called through sim::slot only.
    MFD* instance = nullptr;
    // The mode it shows: the module's (null), or an add-on's.
    const struct RegisteredMode* mode = nullptr;
    // The host's dynamic_cast<MFD2*> of the instance succeeded: draws go to
    // its surface operation (slot 11), else to Update(HDC) (slot 1).
    bool draws_on_surface = false;
    int invalidate_display = 0;
    int invalidate_buttons = 0;
};

// The mode a plug-in registered: the record's values and the host's id.
struct RegisteredMode {
    int id = 0;
    std::string name;
    MFDMODESPECEX record = {};  // record.name points at name
};

// ---- The host's calls into a mode's instance ----------------------------------
// Each operation by the vtable slot the host calls it through, named as the
// host names it. sim/instance.cpp makes them as virtual calls of this
// build's C++ ABI; the Windows build, whose plug-in is built for the
// Microsoft ABI, reads the slots itself (sim/msabi/).
namespace slot {
void Destroy(MFD* instance);                                        // 0, freeing the memory
void UpdateDc(MFD* instance, HDC dc);                               // 1
bool ConsumeKeyBuffered(MFD* instance, DWORD key);                  // 2
bool ConsumeKeyImmediate(MFD* instance, char* keystate);            // 3
bool ConsumeButton(MFD* instance, int button, int event);           // 4
const char* ButtonLabel(MFD* instance, int button);                 // 5
int ButtonMenu(MFD* instance, const ButtonMenuEntry** menu);        // 6
void WriteStatus(MFD* instance, FILEHANDLE scenario);               // 7
void ReadStatus(MFD* instance, FILEHANDLE scenario);                // 8
void StoreStatus(MFD* instance);                                    // 9
void RecallStatus(MFD* instance);                                   // 10
bool UpdateSurface(MFD* instance, DrawSurface& surface);            // 11
// What the host sets in a new instance once its constructor has returned:
// the character size of its display font and its own record.
void SetHostFields(MFD* instance, DWORD char_width, DWORD char_height, void* host_record);
// The host's dynamic_cast<MFD2*> of a new instance, read from the
// instance's run-time type information; false (never a crash) for an
// instance whose image carries none.
bool IsMFD2(MFD* instance);
}  // namespace slot

}  // namespace sim

#endif
