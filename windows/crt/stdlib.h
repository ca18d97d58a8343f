/* The general functions the module imports from msvcrt.dll. */
#ifndef TARVIK_CRT_STDLIB_H
#define TARVIK_CRT_STDLIB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

double strtod(const char* text, char** end);
void* malloc(size_t size);
void free(void* memory);

#ifdef __cplusplus
}
#endif

#endif
