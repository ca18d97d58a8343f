// The one name the host's craft take from the scenario editor's header
// (Src/Plugin/ScnEditor, not in the port's source archive): the type their
// secInit returns, the editor's hook for a craft's own tabs.
#ifndef SCNEDITORAPI_H
#define SCNEDITORAPI_H

#include "OrbiterAPI.h"

typedef void (*ScnDrawCustomTabs)(OBJHANDLE hVessel);

#endif
