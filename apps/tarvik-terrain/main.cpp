// tarvik-terrain: the project's Moon for the real hosts and their flights.
//
//   tarvik-terrain tiles FOLDER   the elevation and surface archives
//                                 (Elev.tree, Surf.tree) into FOLDER, the
//                                 body's Textures/Moon/Archive
//   tarvik-terrain height LON LAT the ground at a place (degrees): its height
//                                 (m), its tilt from level (degrees) and its
//                                 grade east and north (rise over run)
//   tarvik-terrain sites          each named site: name, longitude and
//                                 latitude (degrees), then the ground there
//                                 as height prints it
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

// The ground at a place: its height, its tilt from level (degrees, the
// steepest grade's angle) and its grade east and north, by differences over
// a few metres.
void PrintGround(double longitude, double latitude)
{
    const double step = 2;
    const double dlat = step / terrain::MoonRadius, dlng = dlat / cos(latitude);
    const double east = (MoonHeight(longitude + dlng, latitude) - MoonHeight(longitude - dlng, latitude)) / (2 * step);
    const double north = (MoonHeight(longitude, latitude + dlat) - MoonHeight(longitude, latitude - dlat)) / (2 * step);
    printf("%.3f %.3f %.6f %.6f\n", MoonHeight(longitude, latitude), atan(hypot(east, north)) / RadiansPerDegree, east,
           north);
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
        PrintGround(lon, lat);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "sites") == 0) {
        for (int i = 0; i < terrain::MoonSiteCount; ++i) {
            const terrain::Site& s = terrain::MoonSites[i];
            printf("%s %.7f %.7f ", s.name, s.longitude / RadiansPerDegree, s.latitude / RadiansPerDegree);
            PrintGround(s.longitude, s.latitude);
        }
        return 0;
    }
    return Usage();
}
