// The module's entry for the host's Linux port: the port's message procedure
// and input box in terms of the module's own. The port's SDK library, linked
// whole into the plug-in, calls InitModule with the plug-in's handle when it
// is loaded and ExitModule when it is unloaded.
#ifdef TARVIK_LINUX_PORT

#include "module/module.h"
#include "text/text.h"

OAPI_MSGTYPE PortModeMessage(MFD_msg message, MfdId display, MFDMODEOPENSPEC* open, VESSEL* vessel)
{
    // The port opens every display with the extended message and uses the
    // result at once, unchecked: an open must always give an instance.
    // Closing needs nothing of the module.
    if (message != OAPI_MSG_MFD_OPENEDEX) return nullptr;
    int width = open != nullptr ? open->w : 0;
    int height = open != nullptr ? open->h : 0;
    WPARAM size = static_cast<WPARAM>(width < 0 ? 0 : width & 0xFFFF) |
                  static_cast<WPARAM>(height < 0 ? 0 : height & 0xFFFF) << 16;
    UINT index = display.internal ? static_cast<UINT>(display.id) : 0;
    return ModeMessage(OAPI_MSG_MFD_OPENED, index, size, reinterpret_cast<LPARAM>(vessel));
}

namespace {

// The host has one input box; the handler of the one open now.
Input_Clbk OpenBoxHandler = nullptr;

// The typed text, up to the host's 256 characters, back in Windows-1252.
char TypedText[512];
// The box's title and initial text in UTF-8.
char TitleText[1024];
char InitialText[1024];

bool OnPortEntry(void* box, const char* text, void* user_data)
{
    if (OpenBoxHandler == nullptr) return true;
    Utf8ToWindows1252(text != nullptr ? text : "", TypedText, static_cast<int>(sizeof TypedText));
    return OpenBoxHandler(box, TypedText, user_data);
}

const char* ToHostText(const char* text, char* out, int size)
{
    if (text == nullptr) return nullptr;
    Windows1252ToUtf8(text, static_cast<int>(BoundedLength(text, static_cast<size_t>(size / 3))), out, size);
    return out;
}

}  // namespace

void oapiOpenInputBox(char* title, Input_Clbk handler, char* initial, int length, void* user_data)
{
    OpenBoxHandler = handler;
    const char* host_title = ToHostText(title, TitleText, static_cast<int>(sizeof TitleText));
    const char* host_initial = ToHostText(initial, InitialText, static_cast<int>(sizeof InitialText));
    ::oapiOpenInputBox(host_title, OnPortEntry, host_initial, length, user_data);
}

#endif
