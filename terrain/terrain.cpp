#include "terrain/terrain.h"

#include <math.h>
#include <string.h>

namespace terrain {

namespace {

constexpr double Pi = 3.141592653589793;

// Half a cosine from 1 at distance 0 to 0 at distance width; 1 inside (d <= 0),
// 0 beyond. A width of 0 or less is a cliff: 1 inside, 0 outside.
double Fall(double distance, double width)
{
    if (distance <= 0) return 1;
    if (distance >= width) return 0;
    return 0.5 * (1 + cos(Pi * distance / width));
}

// The shape's fraction of its height at (east, north) metres from its centre.
double Profile(const Feature& f, double east, double north)
{
    // Along the heading and across it (to the right of it).
    const double along = east * sin(f.heading) + north * cos(f.heading);
    const double across = east * cos(f.heading) - north * sin(f.heading);
    switch (f.shape) {
    case Shape::Hill:
        return Fall(hypot(east, north), f.flank);
    case Shape::Plateau:
        return Fall(hypot(east, north) - f.top, f.flank);
    case Shape::Ridge: {
        // Distance from the crest, a segment of half-length top.
        const double beyond_end = fabs(along) > f.top ? fabs(along) - f.top : 0;
        return Fall(hypot(beyond_end, across), f.flank);
    }
    case Shape::Slope: {
        if (along < 0) return 0;  // below the foot: the plain
        // Without a positive grade the ramp has no length: a step up.
        const double ramp = f.grade > 0 && f.height > 0 ? f.height / f.grade : 0;
        double rise;
        if (along < ramp) rise = along / ramp;
        else rise = Fall(along - ramp - f.top, f.flank);
        return rise * Fall(fabs(across) - f.width / 2, f.flank);
    }
    }
    return 0;
}

// Longitude difference in -pi..pi, so a shape across the date line is whole.
double WrappedLongitude(double difference)
{
    difference = fmod(difference, 2 * Pi);
    if (difference > Pi) difference -= 2 * Pi;
    if (difference < -Pi) difference += 2 * Pi;
    return difference;
}

}  // namespace

double Height(const Feature* features, int count, double body_radius, double longitude, double latitude)
{
    double highest = 0;
    for (int i = 0; i < count; ++i) {
        const Feature& f = features[i];
        const double east = WrappedLongitude(longitude - f.longitude) * body_radius * cos(f.latitude);
        const double north = (latitude - f.latitude) * body_radius;
        const double height = f.height * Profile(f, east, north);
        if (height > highest) highest = height;
    }
    return highest;
}

const Site* FindSite(const Site* sites, int count, const char* name)
{
    if (!name) return nullptr;
    for (int i = 0; i < count; ++i)
        if (strcmp(sites[i].name, name) == 0) return &sites[i];
    return nullptr;
}

namespace {

constexpr double RadiansPerDegree = Pi / 180;
// The centre of the hosts' finest-level elevation tile (level 13: row 139,
// column 418) that holds all of the Moon's relief, and the cosine of its
// latitude.
constexpr double OriginLongitude = -32.87109375 * RadiansPerDegree;
constexpr double OriginLatitude = 40.95703125 * RadiansPerDegree;
constexpr double CosOriginLatitude = 0.7552013768965365;

// Places by metres east and north of the origin.
constexpr double East(double metres) { return OriginLongitude + metres / (MoonRadius * CosOriginLatitude); }
constexpr double North(double metres) { return OriginLatitude + metres / MoonRadius; }

constexpr double Steep = 0.21255656167002213;   // tan 12 degrees
constexpr double Gentle = 0.06992681194351041;  // tan 4 degrees

// Where the ramps' targets stand: 60 m up the steep one, 20 m up the gentle.
constexpr double SteepFootNorth = -1500;
constexpr double SteepTargetNorth = SteepFootNorth + 60 / Steep;
constexpr double GentleFootNorth = -2000;
constexpr double GentleTargetNorth = GentleFootNorth + 20 / Gentle;

}  // namespace

const Feature MoonFeatures[] = {
    // shape, longitude, latitude, height, heading, top, flank, grade, width
    {Shape::Hill, East(500), North(3500), 250, 0, 0, 500, 0, 0},
    {Shape::Plateau, East(2000), North(3500), 120, 0, 150, 250, 0, 0},
    {Shape::Ridge, East(0), North(1500), 100, 0, 600, 200, 0, 0},
    {Shape::Slope, East(-1700), North(SteepFootNorth), 70, 0, 200, 150, Steep, 400},
    {Shape::Slope, East(1500), North(GentleFootNorth), 40, 0, 200, 150, Gentle, 400},
};
const int MoonFeatureCount = sizeof(MoonFeatures) / sizeof(MoonFeatures[0]);

const Site MoonSites[] = {
    {"hill-start", East(-1000), North(3500)},
    {"plateau", East(2000), North(3500)},
    {"plateau-start", East(2000), North(2500)},
    {"ridge-start", East(-1500), North(1500)},
    {"ridge-target", East(600), North(1500)},
    {"slope-target", East(-1700), North(SteepTargetNorth)},
    {"slope-start", East(-1700), North(SteepTargetNorth - 800)},
    {"gentle-target", East(1500), North(GentleTargetNorth)},
    {"gentle-start", East(1500), North(GentleTargetNorth - 800)},
    {"hop-start", East(2000), North(500)},
    {"hop-near", East(2000), North(700)},
};
const int MoonSiteCount = sizeof(MoonSites) / sizeof(MoonSites[0]);

}  // namespace terrain
