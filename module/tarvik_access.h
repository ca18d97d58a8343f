/* Reading and setting a vessel's Tarvik landing target from another add-on.
 *
 * The Tarvik display mode registers a context with the host: a function of
 * the type below. Obtain it from the host's record of the mode named
 * TARVIK_MODE_NAME and call it on the simulation thread:
 *
 *     char name[] = TARVIK_MODE_NAME;
 *     MFDMODESPECEX* record = 0;
 *     if (oapiGetMFDModeSpecEx(name, &record) && record->context) {
 *         TarvikAccessFunc access = (TarvikAccessFunc)record->context;
 *         double lon, lat;
 *         if (access(vessel, 0, &lon, &lat) && lon != TARVIK_NO_TARGET) ...
 *     }
 *
 * set = 0 reads the target into lon and lat (degrees, east and north
 * positive); any other value stores lon and lat as the vessel's target, and
 * the vessel's Tarvik display shows it at its next redraw. The result is 1
 * when the vessel is known to the mode (a Tarvik display has been opened for
 * it), 0 otherwise, in which case nothing is read or stored.
 */
#ifndef TARVIK_ACCESS_H
#define TARVIK_ACCESS_H

class VESSEL;

#define TARVIK_MODE_NAME "Tarvik"
#define TARVIK_NO_TARGET 9999.0

typedef int (*TarvikAccessFunc)(VESSEL* vessel, int set, double* lon, double* lat);

#endif
