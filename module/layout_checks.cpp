// The records the 32-bit host reads straight from the module's memory must
// have the host's layout; a mismatch would only show as garbage at run time,
// so it is stopped at compile time instead.
#include <stddef.h>

#include "host/host_api.h"

#if defined(_WIN32) && !defined(_WIN64)

// Registration record: four 32-bit fields, no padding.
static_assert(sizeof(MFDMODESPECEX) == 16, "MFDMODESPECEX is four 32-bit fields");
static_assert(offsetof(MFDMODESPECEX, name) == 0, "MFDMODESPECEX::name at 0");
static_assert(offsetof(MFDMODESPECEX, key) == 4, "MFDMODESPECEX::key at 4");
static_assert(offsetof(MFDMODESPECEX, context) == 8, "MFDMODESPECEX::context at 8");
static_assert(offsetof(MFDMODESPECEX, msgproc) == 12, "MFDMODESPECEX::msgproc at 12");
static_assert(sizeof(DWORD) == 4 && sizeof(void*) == 4, "32-bit image");

// Button menu entries: two pointers and a character, packed back to back.
static_assert(sizeof(ButtonMenuEntry) == 9, "ButtonMenuEntry is 9 bytes");
static_assert(offsetof(ButtonMenuEntry, line1) == 0, "ButtonMenuEntry::line1 at 0");
static_assert(offsetof(ButtonMenuEntry, line2) == 4, "ButtonMenuEntry::line2 at 4");
static_assert(offsetof(ButtonMenuEntry, selchar) == 8, "ButtonMenuEntry::selchar at 8");
static_assert(sizeof(ButtonMenuEntry[2]) == 18, "ButtonMenuEntry entries lie back to back");

#endif
