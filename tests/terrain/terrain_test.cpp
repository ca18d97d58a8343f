// The ground's height over each shape, and the project's Moon as the flights
// rely on it.
#include <math.h>

#include <string>

#include <gtest/gtest.h>

#include "terrain/terrain.h"

namespace {

const double Pi = 3.141592653589793;
const double Radius = 1000000.0;  // a round body for the shapes' cases
const double Tan12 = tan(12 * Pi / 180);

// A place `east` and `north` metres from (lon0, lat0) on a body of radius r.
struct Place {
    double longitude;
    double latitude;
};
Place Offset(double lon0, double lat0, double r, double east, double north)
{
    return {lon0 + east / (r * cos(lat0)), lat0 + north / r};
}

// Each shape centred at 10 E 30 N, heading north unless said.
const double Lon0 = 10 * Pi / 180;
const double Lat0 = 30 * Pi / 180;

struct ShapeCase {
    const char* label;
    terrain::Feature feature;
    double east, north;  // metres from the centre
    double expected;     // metres
};

const terrain::Feature Hill = {terrain::Shape::Hill, Lon0, Lat0, 200, 0, 0, 400, 0, 0};
const terrain::Feature Plateau = {terrain::Shape::Plateau, Lon0, Lat0, 100, 0, 150, 200, 0, 0};
// Crest along north-east (heading 45 degrees), 500 m each way from the centre.
const terrain::Feature Ridge = {terrain::Shape::Ridge, Lon0, Lat0, 80, Pi / 4, 500, 100, 0, 0};
// Rising east: a 12-degree ramp to 70 m, 200 m of top, 100 m falls, 300 m wide.
const terrain::Feature Slope = {terrain::Shape::Slope, Lon0, Lat0, 70, Pi / 2, 200, 100, Tan12, 300};
const double SlopeRamp = 70 / Tan12;
const double Diagonal = sqrt(0.5);

const ShapeCase ShapeCases[] = {
    {"hill summit", Hill, 0, 0, 200},
    {"hill halfway down", Hill, 0, 200, 100},
    {"hill at its foot", Hill, -400, 0, 0},
    {"hill beyond its foot", Hill, 300, 300, 0},
    {"plateau top's centre", Plateau, 0, 0, 100},
    {"plateau top's edge", Plateau, 0, -150, 100},
    {"plateau mid-flank", Plateau, 250 * Diagonal, 250 * Diagonal, 50},
    {"plateau's foot", Plateau, 350, 0, 0},
    {"ridge crest's end", Ridge, 500 * Diagonal, 500 * Diagonal, 80},
    {"ridge beyond the crest's end", Ridge, 550 * Diagonal, 550 * Diagonal, 40},
    {"ridge mid-flank across", Ridge, 50 * Diagonal, -50 * Diagonal, 40},
    {"ridge across its foot", Ridge, -100 * Diagonal, 100 * Diagonal, 0},
    {"ridge off its heading", Ridge, 0, 400, 0},
    {"slope's foot", Slope, 0, 0, 0},
    {"slope below its foot", Slope, -10, 0, 0},
    {"slope 60 m up", Slope, 60 / Tan12, 0, 60},
    {"slope 60 m up near a side", Slope, 60 / Tan12, 149, 60},
    {"slope top's start", Slope, SlopeRamp, 0, 70},
    {"slope top's end", Slope, SlopeRamp + 200, -100, 70},
    {"slope mid-fall at the back", Slope, SlopeRamp + 250, 0, 35},
    {"slope beyond its back", Slope, SlopeRamp + 300, 0, 0},
    {"slope mid-fall at a side", Slope, SlopeRamp + 100, -200, 35},
};

class ShapeHeight : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeHeight, IsExpected)
{
    const ShapeCase& c = GetParam();
    const Place p = Offset(Lon0, Lat0, Radius, c.east, c.north);
    EXPECT_NEAR(terrain::Height(&c.feature, 1, Radius, p.longitude, p.latitude), c.expected, 0.05) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeHeight, testing::ValuesIn(ShapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) { return std::to_string(info.index); });

TEST(Height, HighestFeatureWinsAndNoneIsFlat)
{
    // A hill on the plateau's flank: the hill where it stands out, the
    // plateau where it is higher.
    const terrain::Feature pair[] = {Plateau, {terrain::Shape::Hill, Offset(Lon0, Lat0, Radius, 300, 0).longitude, Lat0,
                                               60, 0, 0, 100, 0, 0}};
    const Place on_hill = Offset(Lon0, Lat0, Radius, 300, 0);
    const Place on_top = Offset(Lon0, Lat0, Radius, 0, 0);
    EXPECT_NEAR(terrain::Height(pair, 2, Radius, on_hill.longitude, on_hill.latitude), 60, 0.05);
    EXPECT_NEAR(terrain::Height(pair, 2, Radius, on_top.longitude, on_top.latitude), 100, 0.05);
    EXPECT_EQ(terrain::Height(pair, 0, Radius, on_top.longitude, on_top.latitude), 0);
    EXPECT_EQ(terrain::Height(nullptr, 0, Radius, on_top.longitude, on_top.latitude), 0);
}

TEST(Height, WholeAcrossTheDateLine)
{
    // A hill centred on 180 E is the same seen from 179.99 E and -179.99 E.
    const terrain::Feature hill = {terrain::Shape::Hill, Pi, 0, 200, 0, 0, 1000, 0, 0};
    const double step = 300 / Radius;
    EXPECT_NEAR(terrain::Height(&hill, 1, Radius, Pi - step, 0), terrain::Height(&hill, 1, Radius, -Pi + step, 0),
                1e-6);
    EXPECT_GT(terrain::Height(&hill, 1, Radius, -Pi + step, 0), 100);
}

TEST(Height, CliffWithoutFlank)
{
    const terrain::Feature mesa = {terrain::Shape::Plateau, Lon0, Lat0, 50, 0, 100, 0, 0, 0};
    const Place inside = Offset(Lon0, Lat0, Radius, 99, 0);
    const Place outside = Offset(Lon0, Lat0, Radius, 101, 0);
    EXPECT_EQ(terrain::Height(&mesa, 1, Radius, inside.longitude, inside.latitude), 50);
    EXPECT_EQ(terrain::Height(&mesa, 1, Radius, outside.longitude, outside.latitude), 0);
}

// The Moon's sites: the heights and grades the flights are built on.
struct SiteCase {
    const char* name;
    double height;  // metres
    double grade;   // steepest rise over run around it
};

const SiteCase SiteCases[] = {
    {"hill-start", 0, 0},    {"plateau", 120, 0},       {"plateau-start", 0, 0},   {"ridge-start", 0, 0},
    {"ridge-target", 0, 0},  {"slope-target", 60, Tan12}, {"slope-start", 0, 0},
    {"gentle-target", 20, tan(4 * Pi / 180)}, {"gentle-start", 0, 0}, {"hop-start", 0, 0},
    {"hop-near", 0, 0},
};

double MoonHeight(double lon, double lat)
{
    return terrain::Height(terrain::MoonFeatures, terrain::MoonFeatureCount, terrain::MoonRadius, lon, lat);
}

TEST(MoonSites, HeightsAndGradesAsTheFlightsExpect)
{
    const double step = 5;  // metres, for the grade by differences
    for (const SiteCase& c : SiteCases) {
        const terrain::Site* site = terrain::FindSite(terrain::MoonSites, terrain::MoonSiteCount, c.name);
        ASSERT_NE(site, nullptr) << c.name;
        const Place e = Offset(site->longitude, site->latitude, terrain::MoonRadius, step, 0);
        const Place w = Offset(site->longitude, site->latitude, terrain::MoonRadius, -step, 0);
        const Place n = Offset(site->longitude, site->latitude, terrain::MoonRadius, 0, step);
        const Place s = Offset(site->longitude, site->latitude, terrain::MoonRadius, 0, -step);
        const double east = (MoonHeight(e.longitude, e.latitude) - MoonHeight(w.longitude, w.latitude)) / (2 * step);
        const double north = (MoonHeight(n.longitude, n.latitude) - MoonHeight(s.longitude, s.latitude)) / (2 * step);
        EXPECT_NEAR(MoonHeight(site->longitude, site->latitude), c.height, 0.05) << c.name;
        EXPECT_NEAR(hypot(east, north), c.grade, 1e-3) << c.name;
    }
    EXPECT_EQ(terrain::FindSite(terrain::MoonSites, terrain::MoonSiteCount, "nowhere"), nullptr);
}

TEST(MoonSites, PathsAsNamed)
{
    // The hill stands between hill-start and the plateau, higher than the
    // plateau; the ridge's crest between ridge-start and its target, 600 m
    // before it; the hop's far target 3 km from its start, its near one 200 m.
    auto site = [](const char* name) { return *terrain::FindSite(terrain::MoonSites, terrain::MoonSiteCount, name); };
    auto highest_between = [](terrain::Site a, terrain::Site b, double& at_fraction) {
        double highest = -1;
        for (int i = 0; i <= 1000; ++i) {
            const double f = i / 1000.0;
            const double h = MoonHeight(a.longitude + f * (b.longitude - a.longitude),
                                        a.latitude + f * (b.latitude - a.latitude));
            if (h > highest) highest = h, at_fraction = f;
        }
        return highest;
    };
    auto distance = [](terrain::Site a, terrain::Site b) {
        return terrain::MoonRadius * hypot((b.longitude - a.longitude) * cos(a.latitude), b.latitude - a.latitude);
    };
    double at = 0;
    EXPECT_NEAR(highest_between(site("hill-start"), site("plateau"), at), 250, 0.5);
    EXPECT_NEAR(at * distance(site("hill-start"), site("plateau")), 1500, 5);
    EXPECT_NEAR(highest_between(site("ridge-start"), site("ridge-target"), at), 100, 0.5);
    EXPECT_NEAR((1 - at) * distance(site("ridge-start"), site("ridge-target")), 600, 5);
    EXPECT_NEAR(distance(site("hop-start"), site("plateau")), 3000, 1);
    EXPECT_NEAR(distance(site("hop-start"), site("hop-near")), 200, 0.1);
}

TEST(MoonFeatures, AllInOneFinestTileAndFarFromOlderFlights)
{
    // The finest level's tile of the hosts' elevation archive that holds the
    // relief: level 13, row 139 (from the north pole), column 418 (from 180 W).
    const double tile = Pi / 512;
    const double north = Pi / 2 - 139 * tile, south = north - tile;
    const double west = -Pi + 418 * tile, east = west + tile;
    // Around its border and beyond it the ground is flat.
    for (int i = 0; i <= 400; ++i) {
        const double f = i / 400.0;
        EXPECT_EQ(MoonHeight(west + f * tile, north), 0);
        EXPECT_EQ(MoonHeight(west + f * tile, south), 0);
        EXPECT_EQ(MoonHeight(west, south + f * tile), 0);
        EXPECT_EQ(MoonHeight(east, south + f * tile), 0);
    }
    // Every place with relief is more than 10 km from the older flights'
    // places (Brighton Beach and the craft's starts around it).
    const Place older[] = {{-33.4375, 41.1184069}, {-33.4295, 41.1264069}, {-33.4506279, 41.1184069},
                           {-33.6122759, 41.0195074}};
    const double degree = Pi / 180, step = 25 / terrain::MoonRadius;
    double nearest = 1e9;
    for (double lat = south; lat <= north; lat += step)
        for (double lon = west; lon <= east; lon += step / cos(lat))
            if (MoonHeight(lon, lat) > 0)
                for (const Place& p : older)
                    nearest = fmin(nearest, terrain::MoonRadius * hypot((lon - p.longitude * degree) * cos(lat),
                                                                       lat - p.latitude * degree));
    EXPECT_GT(nearest, 10000);
    EXPECT_LT(nearest, 1e9);  // the scan found the relief
}

}  // namespace
