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
