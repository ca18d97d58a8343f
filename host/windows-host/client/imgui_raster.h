// The development head's ImGui windows drawn into the back buffer by the client itself (imgui_raster.cpp).
#pragma once
#include "headers.h"
#if TC_IMGUI
#include "imgui.h"

struct Surface;

// Honours ImGui's texture requests (create, update, destroy).
void UpdateImGuiTextures(ImDrawData* dd);
void RasterDrawData(ImDrawData* dd, Surface* b);
// The open popup's name and the active input field's text, into the record when either changes.
void LogImGuiState();
#endif
