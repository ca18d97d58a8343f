// The surface that does nothing, and the one that hands on to a host surface.
#include "bench/bench.h"

namespace bench {

// The simulator's trace surface reports the same 16-pixel line.
DWORD NullSurface::Take(const drawing::Op& op)
{
    ++operations;
    return op.kind == drawing::OpKind::CharSize ? 0x10 : 1;
}

DWORD HostSurface::Take(const drawing::Op& op)
{
    ++operations;
    HostScope host;
    return drawing::Replay(op, inner_);
}

}  // namespace bench
