/* The string functions the module imports from msvcrt.dll. */
#ifndef TARVIK_CRT_STRING_H
#define TARVIK_CRT_STRING_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Declares memory and text functions with C linkage for C and C++ callers; memmove allows
   overlapping regions, memcpy does not. */
void* memcpy(void* destination, const void* source, size_t count);
void* memmove(void* destination, const void* source, size_t count);
void* memset(void* destination, int value, size_t count);
size_t strlen(const char* text);
/* Writes no terminating zero when source has count or more characters. */
char* strncpy(char* destination, const char* source, size_t count);
char* strchr(const char* text, int character);
char* strpbrk(const char* text, const char* characters);

#ifdef __cplusplus
}
#endif

#endif
