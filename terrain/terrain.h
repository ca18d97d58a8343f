// The ground's relief: a few smooth shapes on a body's mean sphere, and the
// height of the ground at any place. The same function makes the real hosts'
// elevation tiles and the stand-in's ground, so both fly over one terrain.
// Pure: no host types, no allocation, no state.
#ifndef TARVIK_TERRAIN_TERRAIN_H
#define TARVIK_TERRAIN_TERRAIN_H

namespace terrain {

enum class Shape {
    Hill,     // a smooth bell
    Plateau,  // a flat round top with smooth flanks
    Ridge,    // a long smooth wall along a heading
    Slope,    // a plane rising along a heading at a grade, ending in a flat top
};

// One shape. Places are in radians (longitude east, latitude north), lengths
// in metres over the body's surface, heights above its mean radius. Every
// flank falls as half a cosine (level at both ends, steepest midway), so a
// shape meets the plain without a step and its height is 0 beyond its foot.
struct Feature {
    Shape shape;
    double longitude;  // centre; for a slope the foot of its ramp, mid-width
    double latitude;
    double height;     // of the top (a hill's summit, a ridge's crest)
    double heading;    // radians clockwise from north: a ridge's long axis,
                       // a slope's uphill direction; unused otherwise
    double top;        // plateau: radius of the flat top; ridge: half-length
                       // of the crest; slope: length of the flat top beyond
                       // the ramp; hill: unused
    double flank;      // hill: radius of its foot; plateau, ridge: width of
                       // the flank from the top's edge to the foot; slope:
                       // width of the falls at its back and its sides
    double grade;      // slope: rise over run of the ramp (tan of its angle)
    double width;      // slope: width across of the plane and its top
};

// The ground's height above the body's mean radius at a place (radians): the
// highest of the features there, 0 off all of them (and for count <= 0).
// Lengths are measured in a plane tangent at each feature's centre, exact to
// well under a metre within the few kilometres a feature spans.
double Height(const Feature* features, int count, double body_radius, double longitude, double latitude);

// A named place the flights use (radians).
struct Site {
    const char* name;
    double longitude;
    double latitude;
};

// The project's Moon (mean radius MoonRadius, as our worlds' Moon.cfg): the
// ground the real hosts' tiles are made from. All of it lies in one tile of
// the hosts' finest elevation level, more than 10 km east of Brighton Beach
// and of every older scenario's craft and target.
constexpr double MoonRadius = 1738000.0;
extern const Feature MoonFeatures[];
extern const int MoonFeatureCount;

// Its sites:
//   hill-start     flat ground 1.5 km west of a 250 m hill, on the line to...
//   plateau        ...the centre of a 120 m plateau 1.5 km east of the hill
//   plateau-start  flat ground 1 km south of the plateau's centre
//   ridge-start    flat ground 2.1 km west of...
//   ridge-target   ...flat ground 600 m east of a 100 m ridge's crest
//   slope-target   60 m up a 12-degree slope rising north, its flat top
//                  beginning 47 m north of it (at 70 m)
//   slope-start    flat ground 800 m south of slope-target
//   gentle-target  20 m up a 4-degree slope rising north (level ground only
//                  286 m away, at its foot)
//   gentle-start   flat ground 800 m south of gentle-target
//   hop-start      flat ground 3 km south of the plateau's centre
//   hop-near       flat ground 200 m north of hop-start
extern const Site MoonSites[];
extern const int MoonSiteCount;

// The site of that name, or nullptr.
const Site* FindSite(const Site* sites, int count, const char* name);

}  // namespace terrain

#endif
