// stand-in: what the 2024 release's DeltaGlider and ShuttleA take from the
// scenario editor's interface (its module is not built here): the message
// and the two requests their editor pages send, and the page record. The
// editor never loads in this build, so nothing sends or answers them; the
// names need only compile.
#pragma once
#include <windows.h>

#define WM_SCNEDITOR     (WM_USER + 1)
#define SE_ADDFUNCBUTTON 1
#define SE_ADDPAGEBUTTON 2
#define SE_GETVESSEL     3

typedef struct {
  char btnlabel[32];
  HINSTANCE hDLL;
  WORD ResId;
  DLGPROC TabProc;
} EditorPageSpec;
