// The host's tile archive (Textures/<Body>/Archive/<Layer>.tree): a quadtree
// of zlib blocks, one for each tile that has data. Written from the ground's
// height function: the elevation layer (Elev.tree) at the levels that hold
// the relief, and a plain surface layer (Surf.tree) for the graphics client.
#ifndef TARVIK_APPS_TERRAIN_ARCHIVE_H
#define TARVIK_APPS_TERRAIN_ARCHIVE_H

#include <cstdint>
#include <string>
#include <vector>

#include "terrain/terrain.h"

namespace archive {

// A tile: its level (4 the two hemispheres, each level halving the last),
// its row from the north pole and its column from 180 W.
struct TileIndex {
    int level;
    int row;
    int column;
};

// A tile's latitude and longitude range (radians).
struct TileRange {
    double latmin, latmax, lngmin, lngmax;
};
TileRange Range(TileIndex tile);

// The tile at a level that holds a place (radians).
TileIndex TileAt(int level, double longitude, double latitude);

// One tile's data, before compression.
struct TileData {
    TileIndex index;
    std::vector<uint8_t> bytes;
};

// The archive's file bytes for the tiles given (in any order; levels 4 and
// finer). Every ancestor a tile needs to be found by is written as a node
// without data; levels 1 to 3 are absent.
std::vector<uint8_t> Tree(const std::vector<TileData>& tiles);

// An elevation tile's block: 259 x 259 int16 samples (one of padding each
// side) of the ground's height in steps of resolution metres.
std::vector<uint8_t> ElevationTile(TileIndex tile, const terrain::Feature* features, int count, double body_radius,
                                   double resolution);

// A surface texture (DXT1 DDS, size x size): grey ground, shaded by the
// relief where there is some.
std::vector<uint8_t> SurfaceTile(TileIndex tile, const terrain::Feature* features, int count, double body_radius,
                                 int size);

// The elevation levels written: the finest, the one the hosts use below
// about 50 km (min(11, MaxPatchResolution - 7) + 4 with the releases' 16),
// and the coarser ones the graphics client meshes farther tiles from.
const int FinestElevationLevel = 13;
const int CoarsestElevationLevel = 10;

// Both archives for a body, into folder (Textures/<Body>/Archive): the
// elevation tiles holding the features at each written level, the surface's
// two hemispheres and its textures over the relief at the finest level.
// False with a message on stderr when a file cannot be written.
bool WriteArchives(const std::string& folder, const terrain::Feature* features, int count, double body_radius,
                   double resolution);

}  // namespace archive

#endif
