// The client's record, TarvikClient.log: what the core and the modules drew on the client's surfaces, for
// exact read-back by the flights (README.md beside this file describes its lines). One record a line, written
// into the host's folder, fresh at each start, flushed after each block, stopped at kLogLimit.
#pragma once
#include "headers.h"
#include <cstdarg>

struct Surface;

void OpenRecord(const char* path);
void CloseRecord();
void Log(const char* fmt, ...);
void FlushRecord();

// Writes text bytes as they are, except control bytes, DEL and the backslash, which become \xNN, so that
// every Text call stays on one line and its bytes can be read back exactly.
int EscapeBytes(char* out, int cap, const char* s, int len);

// The Text calls of one drawing pass on a surface.
struct TextRecord {
    static const int kMaxTexts = 160, kPool = 12288, kMaxLen = 512;
    int count = 0, dropped = 0, used = 0;
    struct Entry { int x, y, offset, len; } entry[kMaxTexts];
    char pool[kPool];

    void Clear() { count = dropped = used = 0; }
    void Add(int x, int y, const char* s, int len);
    bool Same(const TextRecord& o) const;
};

// A drawing pass (one Sketchpad) on a surface: its texts are kept, and written as a DRAW block when the
// pass's texts differ from those last written for the surface. Passes on the back buffer are not recorded.
class PassRecord {
public:
    explicit PassRecord(Surface* s);
    ~PassRecord();
    void Text(int x, int y, const char* str, int len);
private:
    Surface* surf;
    bool logged;
};

// A DRAW block still pending for a surface (written at the next frame, pass or release).
void WritePending(Surface* s);
void WriteAllPending();

// A font made by the core or a module: the face asked of GDI and what GDI made of it (the first 200 fonts).
void RecordFont(HFONT font, int height, bool prop, const char* face, int style, int orientation);
