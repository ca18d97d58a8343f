// The records and objects the host reads straight from the module's memory,
// or the module from the host's, must have the host's layout; a mismatch
// would only show as garbage at run time, so it is stopped at compile time.
// The 64-bit layout is the same on Windows and on the 64-bit ELF systems.
#include <stddef.h>

#include "host/host_api.h"

#if defined(__clang__)
#pragma clang diagnostic ignored "-Winvalid-offsetof"
#elif defined(__GNUC__)
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif

#ifdef TARVIK_LINUX_PORT

// The host's Linux port: the module is compiled against the port's own
// headers, so its records are the port's by construction. What is checked is
// what the module's code takes for granted of them, and the slots: every
// virtual operation of the port's MFD is overridden, final, by name and
// signature in DisplayModeBase (host/linux_port_api.h), so a slot that the
// headers do not have, or have otherwise, stops the build there.
static_assert(sizeof(DWORD) == 4 && sizeof(UINT) == 4, "DWORD and UINT are 32-bit");
static_assert(sizeof(void*) == 8, "the port is a 64-bit build");
static_assert(sizeof(IVECTOR2) == 16 && offsetof(IVECTOR2, y) == 8, "the port's IVECTOR2 is two longs");
static_assert(sizeof(ButtonMenuEntry[2]) == 2 * 17, "menu entries: two pointers and a character, packed");
static_assert(offsetof(MFDMODESPECEX, key) == 8 && offsetof(MFDMODESPECEX, context) == 16 &&
                  offsetof(MFDMODESPECEX, msgproc) == 24 && sizeof(MFDMODESPECEX) == 32,
              "the registration record: name, key, context, message procedure");
static_assert(sizeof(MFDMODEOPENSPEC) == 16, "the open record: width, height and the mode's record");
// The port's MFD: vtable pointer, W, H, cw, ch, the vessel and the host's
// instrument; DisplayModeBase adds the module's copy of the size.
static_assert(sizeof(MFD) == 40 && sizeof(MFD2) == sizeof(MFD), "the port's MFD and MFD2");
static_assert(sizeof(DisplayModeBase) == sizeof(MFD2) + 8, "DisplayModeBase adds the size");

#else

static_assert(sizeof(DWORD) == 4 && sizeof(UINT) == 4, "DWORD and UINT are 32-bit");
static_assert(sizeof(bool) == 1, "a bool is one byte");
static_assert(sizeof(FileAccessMode) == 4 && sizeof(PathRoot) == 4 && sizeof(REFFRAME) == 4 &&
                  sizeof(AltitudeMode) == 4 && sizeof(FontStyle) == 4,
              "enums are int-sized");
static_assert(sizeof(VECTOR3) == 24 && offsetof(VECTOR3, x) == 0 && offsetof(VECTOR3, y) == 8 &&
                  offsetof(VECTOR3, z) == 16,
              "VECTOR3 is three doubles");
static_assert(sizeof(IVECTOR2) == 8 && offsetof(IVECTOR2, y) == 4, "IVECTOR2 is two 32-bit integers");
static_assert(sizeof(ButtonMenuEntry[2]) == 2 * sizeof(ButtonMenuEntry), "menu entries lie back to back");

// The base class's fields, where the host reads and writes them.
struct HostLayout {
    static constexpr size_t Pointer = sizeof(void*);
    static_assert(offsetof(MFD, DisplayWidth) == Pointer, "W follows the vtable pointer");
    static_assert(offsetof(MFD, DisplayHeight) == Pointer + 4, "H follows W");
    static_assert(offsetof(MFD, cw) == Pointer + 8 && offsetof(MFD, ch) == Pointer + 12, "cw and ch follow H");
    static_assert(offsetof(MFD, pV) == (Pointer == 4 ? 20 : 24), "the vessel follows ch");
    static_assert(offsetof(MFD, host_) == (Pointer == 4 ? 24 : 32), "the host's pointer comes last");
    static_assert(sizeof(MFD) == (Pointer == 4 ? 28 : 40), "MFD's size");
    static_assert(sizeof(MFD2) == sizeof(MFD), "MFD2 adds no data");
};

#if defined(_WIN32) || UINTPTR_MAX > 0xFFFFFFFFu

// Registration record: four pointer-sized fields (the key padded on 64 bits).
static_assert(offsetof(MFDMODESPECEX, name) == 0, "MFDMODESPECEX::name at 0");
static_assert(offsetof(MFDMODESPECEX, key) == sizeof(void*), "MFDMODESPECEX::key follows the name");
static_assert(offsetof(MFDMODESPECEX, context) == 2 * sizeof(void*), "MFDMODESPECEX::context");
static_assert(offsetof(MFDMODESPECEX, msgproc) == 3 * sizeof(void*), "MFDMODESPECEX::msgproc");
static_assert(sizeof(MFDMODESPECEX) == 4 * sizeof(void*), "MFDMODESPECEX is four fields");
// The message procedure's arguments and result: the result of message 1 is
// the instance's whole address (LRESULT, 64-bit on 64 bits).
static_assert(sizeof(OAPI_MSGTYPE) == sizeof(void*), "the message result holds an address");
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*), "WPARAM and LPARAM are pointer-sized");

// Button menu entries: two pointers and a character, packed back to back.
static_assert(offsetof(ButtonMenuEntry, line1) == 0, "ButtonMenuEntry::line1 at 0");
static_assert(offsetof(ButtonMenuEntry, line2) == sizeof(void*), "ButtonMenuEntry::line2 follows line1");
static_assert(offsetof(ButtonMenuEntry, selchar) == 2 * sizeof(void*), "ButtonMenuEntry::selchar last");
static_assert(sizeof(ButtonMenuEntry) == 2 * sizeof(void*) + 1, "ButtonMenuEntry is 9 or 17 bytes");

#endif

#endif  // TARVIK_LINUX_PORT
