// The host simulator: the world, vessels, configuration folder, displays,
// surfaces, call log and script runner behind the host interface.
//
// One Host per process (Host::Get()). The plug-in calls the free functions
// and the MFD, MFD2 and VESSEL members of host/host_api.h, which this
// library implements on top of the Host; scripts, tests, the autopilot and
// the window drive the same Host through its named operations.
//
// This header is the library's interface; it includes its parts in order,
// each of one concern:
//   sim/text.h       text helpers of the trace, the call log and the readers
//   sim/call_log.h   CallLog: the output, the call log, the errors of a run
//   sim/world.h      bodies, vessels and their states; World
//   sim/files.h      the item reader, whole files, files written anew;
//                    ConfigFiles
//   sim/resources.h  fonts, pens, brushes; Resources
//   sim/displays.h   displays, the input box, the registered mode, and the
//                    host's calls into an instance (sim::slot)
//   sim/host.h       Host: the parts above, the module, displays, scenarios
//   sim/platform.h   the OS-specific code
//   sim/script.h     the script runner
// and, in place, the trace surface. What needs C++ streams (the output on a
// stream, a script read from one) is in sim/streams.cpp alone, so that a
// program can link the library without them.
#ifndef TARVIK_SIM_SIM_H
#define TARVIK_SIM_SIM_H

#include <string>

#include "drawing/drawing.h"
#include "host/host_api.h"

// Drawing resources the host hands out. Each kind is numbered from 1 in the
// order of creation in the run: fonts F1, F2, ..., pens P1, ..., brushes B1.
// The host's own font and pen, which it selects before every draw, have the
// number 0 and are named host.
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

#include "sim/text.h"
#include "sim/call_log.h"
#include "sim/world.h"
#include "sim/files.h"
#include "sim/resources.h"
#include "sim/displays.h"

namespace sim {

class Host;

// The trace's line for one operation (docs/hosting.md): the operation's
// word, then its numbers; a text's bytes quoted with the escapes of Escape,
// exactly as many as the caller counted.
std::string TraceLine(const drawing::Op& op);

// The host's objections to an operation, which every surface of the host
// raises, reported with Host::Error: a font, pen or brush selected after its
// release, before the surface carries the operation out; a polygon that has
// a count but no points, after.
void ObjectToRelease(const drawing::Op& op);
void ObjectToMissingPoints(const drawing::Op& op);
template <typename CarryOut>
DWORD WithObjections(const drawing::Op& op, CarryOut carry_out)
{
    ObjectToRelease(op);
    const DWORD answer = carry_out();
    ObjectToMissingPoints(op);
    return answer;
}

// The surface whose every operation is one printed line, its TraceLine.
// Its GetCharSize answers for the font selected, the height of the font in
// the low word and half of it as the average width in the high word (the
// host's font when it selected it, else 0), unless a fixed answer is given.
class TraceSurface : public drawing::OpSurface {
public:
    TraceSurface() {}
    explicit TraceSurface(DWORD char_size) : fixed_char_size_(true), char_size_(char_size) {}
    // The surface a script's draw uses: the host's answer, or the script's.
    static TraceSurface ForHost(const Host& host);

protected:
    DWORD Take(const drawing::Op& op) override;

private:
    bool fixed_char_size_ = false;
    DWORD char_size_ = 0;
};

}  // namespace sim

#include "sim/host.h"
#include "sim/platform.h"
#include "sim/script.h"

#endif
