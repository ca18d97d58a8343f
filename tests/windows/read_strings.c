/* Reads the plug-in's string resources 1000 and 1001 the way a launcher
 * does, without running the plug-in, and prints each escaped on one line:
 * bytes 0x20 to 0x7E as they are (but " and \ as \" and \\), every other
 * byte as \xHH. Then the language of the string table block that holds them.
 *
 *   read-strings PLUGIN.dll
 */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

static void PrintEscaped(const char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        unsigned char c = (unsigned char)text[i];
        if (c == '"' || c == '\\') {
            printf("\\%c", c);
        } else if (c >= 0x20 && c <= 0x7E) {
            putchar(c);
        } else {
            printf("\\x%02X", c);
        }
    }
}

static BOOL CALLBACK PrintLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language, LONG_PTR unused)
{
    (void)module;
    (void)type;
    (void)unused;
    printf("block %u language 0x%04X\n", (unsigned)(UINT_PTR)name, (unsigned)language);
    return TRUE;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: read-strings PLUGIN.dll\n");
        return 2;
    }
    /* Line ends as written, the same on every system. */
    _setmode(_fileno(stdout), _O_BINARY);
    /* As data: neither its entry point nor its imports are touched. */
    HMODULE module = LoadLibraryExA(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (module == NULL) {
        fprintf(stderr, "cannot load %s (error %lu)\n", argv[1], (unsigned long)GetLastError());
        return 1;
    }
    static const UINT ids[] = {1000, 1001};
    int status = 0;
    for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i) {
        char text[1024];
        int length = LoadStringA(module, ids[i], text, (int)sizeof text);
        if (length <= 0) {
            printf("%u missing\n", ids[i]);
            status = 1;
            continue;
        }
        printf("%u \"", ids[i]);
        PrintEscaped(text, length);
        printf("\"\n");
    }
    /* Strings 1000 and 1001 are both in block 1000 / 16 + 1 = 63. */
    if (!EnumResourceLanguagesA(module, (LPCSTR)RT_STRING, MAKEINTRESOURCEA(1000 / 16 + 1), PrintLanguage, 0)) {
        printf("block %u missing\n", 1000 / 16 + 1);
        status = 1;
    }
    FreeLibrary(module);
    fflush(stdout);
    return status;
}
