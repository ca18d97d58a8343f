// The client's record, TarvikClient.log: each surface's drawing passes, fonts, displays, releases.
#include "record.h"
#include "surface.h"
#include <cstdio>
#include <cstring>

namespace {

// The record stops here, with a line LOG FULL, so that a long run cannot fill the disk.
const long kLogLimit = 16L * 1024 * 1024;
// Fonts recorded; the core makes a handful, modules a few each, so more means fonts made every frame.
const int kFontsRecorded = 200;

FILE* g_log = nullptr;
long g_log_bytes = 0;
bool g_log_full = false;
int g_font_count = 0;

void LogV(const char* fmt, va_list ap)
{
    if (!g_log || g_log_full) return;
    char line[1024];
    int n = vsnprintf(line, sizeof line, fmt, ap);
    if (n < 0) return;
    // vsnprintf returns the length the whole text would have had: for a line of 1500 characters n
    // is 1500 while the buffer holds 1023, and without the clamp fwrite would read past its end.
    if (n >= (int)sizeof line) n = (int)sizeof line - 1;
    // The newline counts too. Once the flag is set, later lines are shut out even if they are
    // short enough to fit, so nothing follows LOG FULL.
    if (g_log_bytes + n + 1 > kLogLimit) {
        fputs("LOG FULL\n", g_log);
        fflush(g_log);
        g_log_full = true;
        return;
    }
    fwrite(line, 1, (size_t)n, g_log);
    fputc('\n', g_log);
    g_log_bytes += n + 1;
}

} // namespace

void OpenRecord(const char* path)
{
    // Binary mode keeps each newline at one byte on Windows, so g_log_bytes matches the file; an
    // earlier record at this path is emptied.
    g_log = fopen(path, "wb");
    g_log_bytes = 0;
    g_log_full = false;
}

void CloseRecord()
{
    if (g_log) {
        fclose(g_log);
        g_log = nullptr;
    }
}

void FlushRecord()
{
    if (g_log) fflush(g_log);
}

void Log(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    LogV(fmt, ap);
    va_end(ap);
}

int EscapeBytes(char* out, int cap, const char* s, int len)
{
    int n = 0;
    // An escape takes four bytes and the terminator one, so a byte is taken only while more than
    // five are free; input that does not fit is cut between bytes, not inside an escape.
    for (int i = 0; i < len && n + 5 < cap; i++) {
        unsigned char c = (unsigned char)s[i];
        if (c < 0x20 || c == 0x7F || c == '\\') n += snprintf(out + n, (size_t)(cap - n), "\\x%02X", c);
        else out[n++] = (char)c;
    }
    out[n] = '\0';
    return n;
}

void TextRecord::Add(int x, int y, const char* s, int len)
{
    if (len < 0) len = 0;
    if (len > kMaxLen) len = kMaxLen;
    // A text is left out whole when 160 are held or its bytes would overrun the pool; a shorter
    // one after it may still fit.
    if (count == kMaxTexts || used + len > kPool) { dropped++; return; }
    entry[count] = {x, y, used, len};
    memcpy(pool + used, s, (size_t)len);
    used += len;
    count++;
}

bool TextRecord::Same(const TextRecord& o) const
{
    // Offsets need no comparison: texts are packed in order, so equal counts and lengths give
    // equal offsets. Left-out texts are compared by number only.
    if (count != o.count || dropped != o.dropped || used != o.used) return false;
    for (int i = 0; i < count; i++)
        if (entry[i].x != o.entry[i].x || entry[i].y != o.entry[i].y || entry[i].len != o.entry[i].len)
            return false;
    return memcmp(pool, o.pool, (size_t)used) == 0;
}

PassRecord::PassRecord(Surface* s) : surf(s), logged(!IsBack(s))
{
    if (logged) {
        // Clear below would wipe a block not yet written, so it goes out first; this also brings
        // last up to date for the comparison when the pass ends.
        if (s->pending) WritePending(s);
        if (!s->cur) s->cur = new TextRecord;
        s->cur->Clear();
    }
    s->draws++;
}

PassRecord::~PassRecord()
{
    if (!logged) return;
    const TextRecord* cur = surf->cur;
    bool changed = surf->last ? !cur->Same(*surf->last) : (cur->count > 0 || cur->dropped > 0);
    if (changed) {
        surf->pending = true;
        surf->pending_draw = surf->draws;
    }
}

void PassRecord::Text(int x, int y, const char* str, int len)
{
    if (logged) surf->cur->Add(x, y, str, len);
}

void WritePending(Surface* s)
{
    if (!s->pending) return;
    s->pending = false;
    char role[48];
    // The surface's own display wins, then that of the surface it was last copied into whole, then
    // its place on the back buffer.
    Surface* shown = s->copied_to;
    if (s->display >= 0) snprintf(role, sizeof role, "display%d", s->display);
    else if (shown && shown->display >= 0) snprintf(role, sizeof role, "display%d", shown->display);
    else if (s->on_screen) snprintf(role, sizeof role, "screen@%d,%d", s->screen_x, s->screen_y);
    else snprintf(role, sizeof role, "-");
    const TextRecord& r = *s->cur;
    Log("DRAW surface=%d size=%lux%lu role=%s draw=%d frame=%ld texts=%d dropped=%d", s->id, (unsigned long)s->w,
        (unsigned long)s->h, role, s->pending_draw, g_frame, r.count, r.dropped);
    for (int i = 0; i < r.count; i++) {
        char text[TextRecord::kMaxLen * 4 + 8];
        EscapeBytes(text, (int)sizeof text, r.pool + r.entry[i].offset, r.entry[i].len);
        Log("TEXT %d %d %d %s", r.entry[i].x, r.entry[i].y, r.entry[i].len, text);
    }
    Log("END");
    FlushRecord();
    // Entries hold offsets into their own pool, not pointers, so the plain struct copy below is
    // complete and outlives the next Clear of cur.
    if (!s->last) s->last = new TextRecord;
    *s->last = *s->cur;
}

void WriteAllPending()
{
    for (Surface* s = g_surfaces; s; s = s->next) WritePending(s);
}

void RecordFont(HFONT font, int height, bool prop, const char* face, int style, int orientation)
{
    int id = ++g_font_count;
    if (id > kFontsRecorded) return;
    LOGFONTA asked;
    memset(&asked, 0, sizeof asked);
    GetObjectA(font, sizeof asked, &asked);
    HDC dc = CreateCompatibleDC(nullptr);
    // GDI reports metrics and the real face for the font selected into a DC, so a memory DC is
    // borrowed; deselecting the font afterwards leaves the caller free to delete it.
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    char real[LF_FACESIZE] = "";
    GetTextFaceA(dc, LF_FACESIZE, real);
    SelectObject(dc, old);
    DeleteDC(dc);
    Log("FONT id=%d height=%d prop=%d face=\"%s\" style=%d orientation=%d -> \"%s\" (asked \"%s\") cell=%ld "
        "char=%ld avewidth=%ld charset=%d",
        id, height, prop ? 1 : 0, face ? face : "", style, orientation, real, asked.lfFaceName, (long)tm.tmHeight,
        (long)(tm.tmHeight - tm.tmInternalLeading), (long)tm.tmAveCharWidth, (int)tm.tmCharSet);
}
