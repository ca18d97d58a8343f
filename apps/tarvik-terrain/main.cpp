// tarvik-terrain: the project's Moon for the real hosts and their flights.
//
//   tarvik-terrain tiles FOLDER   the elevation and surface archives
//                                 (Elev.tree, Surf.tree) into FOLDER, the
//                                 body's Textures/Moon/Archive
//   tarvik-terrain height LON LAT the ground's height (m) at a place (degrees)
//                                 and its tilt from level (degrees)
//   tarvik-terrain sites          each named site: name, longitude and
//                                 latitude (degrees), height (m), tilt
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "archive.h"
#include "terrain/terrain.h"

namespace {

const double RadiansPerDegree = 3.141592653589793 / 180;
// The hosts' ElevationResolution for the Moon (as the releases'): metres per
// step of the tiles' samples.
const double MoonElevationResolution = 0.5;

double MoonHeight(double longitude, double latitude)
{
    return terrain::Height(terrain::MoonFeatures, terrain::MoonFeatureCount, terrain::MoonRadius, longitude, latitude);
}

// The ground's tilt from level (degrees) by differences over a few metres:
// the steepest grade's angle.
double MoonTilt(double longitude, double latitude)
{
    const double step = 2;
    const double dlat = step / terrain::MoonRadius, dlng = dlat / cos(latitude);
    const double east = (MoonHeight(longitude + dlng, latitude) - MoonHeight(longitude - dlng, latitude)) / (2 * step);
    const double north = (MoonHeight(longitude, latitude + dlat) - MoonHeight(longitude, latitude - dlat)) / (2 * step);
    return atan(hypot(east, north)) / RadiansPerDegree;
}

int Usage()
{
    fprintf(stderr, "usage: tarvik-terrain tiles FOLDER | height LON LAT | sites\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "tiles") == 0) {
        return archive::WriteArchives(argv[2], terrain::MoonFeatures, terrain::MoonFeatureCount, terrain::MoonRadius,
                                      MoonElevationResolution)
                   ? 0
                   : 1;
    }
    if (argc == 4 && strcmp(argv[1], "height") == 0) {
        char* end_lon;
        char* end_lat;
        const double lon = strtod(argv[2], &end_lon) * RadiansPerDegree;
        const double lat = strtod(argv[3], &end_lat) * RadiansPerDegree;
        if (*end_lon || *end_lat) return Usage();
        printf("%.3f %.3f\n", MoonHeight(lon, lat), MoonTilt(lon, lat));
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "sites") == 0) {
        for (int i = 0; i < terrain::MoonSiteCount; ++i) {
            const terrain::Site& s = terrain::MoonSites[i];
            printf("%s %.7f %.7f %.3f %.3f\n", s.name, s.longitude / RadiansPerDegree, s.latitude / RadiansPerDegree,
                   MoonHeight(s.longitude, s.latitude), MoonTilt(s.longitude, s.latitude));
        }
        return 0;
    }
    return Usage();
}
