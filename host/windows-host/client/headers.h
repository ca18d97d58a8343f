// Which of the host's header generations the client is built against, told apart by what the headers
// define, so that one set of sources serves every core without a -D:
//   the first import (2016-era SDK) has no OAPI_MSGTYPE: const SetFont/SetPen/SetBrush, oapi::Font::Style;
//   the 2024 release's source has the host's own GDI client (OVP/GDIClient, on the include path of its
//   core's build): the client derives from it and draws through its GDIPad and GDIFont;
//   the development head defines OAPINOTIF_INFO and has the ImGui callbacks: its dialogs (the input box among
//   them) are ImGui windows, whose draw data the client rasterises into the back buffer itself.
#pragma once
// (ORBITER_MODULE, which makes the module's entry points, is defined by client.cpp alone.)
#define STRICT
#include "Orbitersdk.h"
#include "GraphicsAPI.h"
#include <windows.h>

#ifndef OAPI_MSGTYPE
#define TC_SDK2016 1
#else
#define TC_SDK2016 0
#endif
#ifdef OAPINOTIF_INFO
#define TC_IMGUI 1
#else
#define TC_IMGUI 0
#endif
#if __has_include("GDIClient/GDIClient.h")
#define TC_HOST_GDI 1
#include "GDIClient/GDIClient.h"
#else
#define TC_HOST_GDI 0
#endif

#if TC_SDK2016
typedef oapi::Font::Style TcFontStyle;
#define TC_TOOL_CONST const
#else
typedef FontStyle TcFontStyle;
#define TC_TOOL_CONST
#endif

// The viewport the client offers (the client area of the render window).
const DWORD kViewW = 1280, kViewH = 800;
