// Case-blind search and in-place trimming of typed text.
#include "text/text.h"

char* FindFirstNoCase(char*, const char*, int) { return nullptr; }
char* FindLastNoCase(char*, const char*) { return nullptr; }
char* TrimText(char* text, int) { return text; }
