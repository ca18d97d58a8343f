// The input box's two handlers: a typed target and a typed memory position.
#include "text/text.h"

const char* const TargetEntryTitle = "Enter Target (format example: 33.438W 41.125N or 130.841E 12.462S)";
const char* const MemoryEntryTitle = "Enter Target (format: 'Name Lon Lat' or 'Name current')";

bool OnTargetEntry(void*, char*, void*) { return false; }
bool OnMemoryEntry(void*, char*, void*) { return false; }
