/* The character functions the module imports from msvcrt.dll. */
#ifndef TARVIK_CRT_CTYPE_H
#define TARVIK_CRT_CTYPE_H

#ifdef __cplusplus
extern "C" {
#endif

int tolower(int character);
int isspace(int character);
int isalnum(int character);

#ifdef __cplusplus
}
#endif

#endif
