// The host simulator: the world, vessels, configuration folder, displays,
// surfaces, call log and script runner behind the host interface.
//
// (Skeleton: the drawing resources below are fixed; the rest of this header
// is filled in with the simulator.)
#ifndef TARVIK_SIM_SIM_H
#define TARVIK_SIM_SIM_H

#include <string>

#include "host/host_api.h"

// Drawing resources the host hands out. Each kind is numbered from 1 in the
// order of creation in the run: fonts F1, F2, ..., pens P1, ..., brushes B1.
namespace oapi {
class Font {
public:
    int id = 0;
    int height = 0;
    bool proportional = false;
    std::string face;
    int style = 0;
};
class Pen {
public:
    int id = 0;
    int style = 0;
    int width = 0;
    DWORD colour = 0;
};
class Brush {
public:
    int id = 0;
    DWORD colour = 0;
};
}  // namespace oapi

#endif
