/*
 * Turns a list of terrain features into two quadtree files of compressed tiles, one of ground
 * heights and one of shaded textures. WriteArchives drives the work: it samples the height
 * function over the tiles near each feature, drops those whose samples are all zero, and shades a
 * texture for each one kept at the finest level. The elevation pass must therefore come first,
 * since its result chooses the surface tiles. Tree then numbers the nodes, compresses the blocks
 * and lays out header, node table and blocks. Everything is built in memory as byte vectors and
 * reaches the disk only at the end.
 */
#include "archive.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <map>

#include <zlib.h>

namespace archive {

namespace {

const double Pi = 3.141592653589793;

// The elevation tile's grid: 256 intervals and one sample of padding on
// each side, as the hosts read it.
const int ElevationIntervals = 256;
// 256 intervals have 257 edge samples, and the padding on both sides makes 259.
const int ElevationStride = ElevationIntervals + 3;
// Must equal what ElevationTile writes before the samples: seven 4-byte fields and nine doubles,
// 28 + 72 = 100. WriteArchives finds the samples by it.
const int ElevationHeaderSize = 100;
const int ElevationInt16 = -16;

// Must equal the bytes Tree writes ahead of the table: 4 + 4 + 4 + 4 + 8 + 4, then three absent
// levels (12) and two roots (8).
const int TreeHeaderSize = 48;
// One table entry: position (8), inflated size (4), four children (16) and padding (4).
const int TreeNodeSize = 32;
const int RootLevel = 4;

// The Put functions write the low byte first by shifting, so the file comes out the same whatever
// the machine's own byte order.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Put64(std::vector<uint8_t>& out, uint64_t value)
{
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void PutDouble(std::vector<uint8_t>& out, double value)
{
    uint64_t bits;
    static_assert(sizeof bits == sizeof value, "IEEE double");
    memcpy(&bits, &value, sizeof bits);
    Put64(out, bits);
}
// The parameter type takes exactly four characters, so a string literal with its closing null
// counted in does not slip through at the wrong length.
void PutTag(std::vector<uint8_t>& out, const char (&tag)[4])
{
    for (char c : tag) out.push_back(static_cast<uint8_t>(c));
}
void Put16(std::vector<uint8_t>& out, int16_t value)
{
    // Through unsigned, so that the shift brings down plain bits for negative heights: -2 becomes
    // 0xFFFE and is written FE FF.
    const uint16_t bits = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(bits));
    out.push_back(static_cast<uint8_t>(bits >> 8));
}

// Coarser levels first, then north to south, west to east.
struct TreeOrder {
    // Tree relies on the level being compared first: it puts every ancestor ahead of its
    // descendants in the node table.
    bool operator()(const TileIndex& a, const TileIndex& b) const
    {
        if (a.level != b.level) return a.level < b.level;
        if (a.row != b.row) return a.row < b.row;
        return a.column < b.column;
    }
};

TileIndex Parent(TileIndex tile) { return {tile.level - 1, tile.row / 2, tile.column / 2}; }

// Where a tile sits among its parent's four children, as the hosts index them.
int ChildSlot(TileIndex tile) { return ((tile.row & 1) << 1) + (tile.column & 1); }

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& bytes)
{
    // Goes in as the room available, zlib's worst case, and comes back as the length really used,
    // to which the buffer is then cut.
    uLongf length = compressBound(bytes.size());
    std::vector<uint8_t> out(length);
    if (compress2(out.data(), &length, bytes.data(), bytes.size(), Z_BEST_COMPRESSION) != Z_OK) return {};
    out.resize(length);
    return out;
}

double GroundHeight(const terrain::Feature* features, int count, double radius, double longitude, double latitude)
{
    return terrain::Height(features, count, radius, longitude, latitude);
}

// A texel's grey from a hash of where it is: a little grain, so that the
// ground's motion is seen.
double Grain(TileIndex tile, int row, int column)
{
    // Unsigned throughout: the products wrap, as a hash's should.
    const auto u = [](int value) { return static_cast<uint32_t>(value); };
    uint32_t h = u(tile.level) * 73856093u ^ u(tile.row) * 19349663u ^ u(tile.column) * 83492791u ^
                 u(row) * 2654435761u ^ u(column) * 40503u;
    // Only the low 16 bits are used below, so the shifts fold the high bits down into them.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffff) / 65535.0;
}

// Packs a grey as 5 bits red, 6 green, 5 blue, clamping it to 0 to 1 first. 0.5 gives level 128,
// so 16, 32 and 16, which pack to 0x8410. A lighter grey never packs to a smaller number, and Dds
// depends on that for its order of colours.
uint16_t Grey565(double grey)
{
    const int level = std::max(0, std::min(255, static_cast<int>(lround(grey * 255))));
    return static_cast<uint16_t>(((level >> 3) << 11) | ((level >> 2) << 5) | (level >> 3));
}

// A DXT1 picture of grey texels (rows from the top), size a multiple of 4.
std::vector<uint8_t> Dds(const std::vector<double>& grey, int size)
{
    std::vector<uint8_t> out;
    PutTag(out, {'D', 'D', 'S', ' '});
    const uint32_t caps = 0x1, height = 0x2, width = 0x4, pixel_format = 0x1000, linear_size = 0x80000;
    Put32(out, 124);
    Put32(out, caps | height | width | pixel_format | linear_size);
    Put32(out, size);
    Put32(out, size);
    // For example, 512 x 512 texels take 131072 bytes: 16384 blocks of 8 bytes each.
    Put32(out, size * size / 2);  // DXT1: half a byte a texel
    Put32(out, 0);                // depth
    Put32(out, 0);                // mipmaps
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);   // the pixel format's size
    Put32(out, 0x4);  // by its four-character code
    PutTag(out, {'D', 'X', 'T', '1'});
    for (int i = 0; i < 5; ++i) Put32(out, 0);
    Put32(out, 0x1000);  // a texture
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (int by = 0; by < size; by += 4) {
        for (int bx = 0; bx < size; bx += 4) {
            // Started at the opposite ends of the range, so that the first texel sets both; this
            // needs greys within 0 to 1, which SurfaceTile keeps to.
            double lo = 1, hi = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const double g = grey[(by + y) * size + bx + x];
                    lo = std::min(lo, g);
                    hi = std::max(hi, g);
                }
            // The lighter end goes first: DXT1 reads a block as four-colour only when the first
            // colour is the greater number.
            uint16_t c0 = Grey565(hi), c1 = Grey565(lo);
            // Zero is also right for equal colours, where DXT1 switches to its three-colour mode:
            // index 0 still means the first colour there.
            uint32_t indices = 0;
            if (c0 == c1) {
                // One colour: every texel takes the first.
            } else {
                // Four-colour mode (c0 > c1): c0, c1, two thirds of the way and one third.
                const double levels[4] = {hi, lo, (2 * hi + lo) / 3, (hi + 2 * lo) / 3};
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x) {
                        const double g = grey[(by + y) * size + bx + x];
                        // The nearest of the four levels, the lower index winning a tie. With hi
                        // 0.6 and lo 0.3 the levels are 0.6, 0.3, 0.5 and 0.4, so a grey of 0.42
                        // takes index 3.
                        int best = 0;
                        for (int k = 1; k < 4; ++k)
                            if (fabs(levels[k] - g) < fabs(levels[best] - g)) best = k;
                        // Two bits a texel, the block's top left in the lowest: x = 1, y = 2 is
                        // texel 9 and lands at bit 18.
                        indices |= static_cast<uint32_t>(best) << (2 * (y * 4 + x));
                    }
            }
            out.push_back(static_cast<uint8_t>(c0));
            out.push_back(static_cast<uint8_t>(c0 >> 8));
            out.push_back(static_cast<uint8_t>(c1));
            out.push_back(static_cast<uint8_t>(c1 >> 8));
            Put32(out, indices);
        }
    }
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "tarvik-terrain: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is tested first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only when flushed here.
    if (fclose(f) != 0 || !ok) {
        fprintf(stderr, "tarvik-terrain: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// How far (m) a feature's ground reaches from its centre, at most.
double Reach(const terrain::Feature& f)
{
    switch (f.shape) {
    case terrain::Shape::Hill: return f.flank;
    case terrain::Shape::Plateau:
    case terrain::Shape::Ridge: return f.top + f.flank;
    case terrain::Shape::Slope: {
        // The ramp's length along the ground: 50 m of height at a grade of 0.1 takes 500 m. A
        // grade of zero would divide by zero, so it counts as no ramp.
        const double ramp = f.grade > 0 ? f.height / f.grade : 0;
        // The distance to the corner of the box around the slope, so that a circle of this radius
        // covers it whichever way it faces.
        return hypot(ramp + f.top + f.flank, f.width / 2 + f.flank);
    }
    }
    return 0;
}

// The tiles of a level that any feature's ground may reach.
std::vector<TileIndex> TilesUnder(int level, const terrain::Feature* features, int count, double radius)
{
    std::vector<TileIndex> tiles;
    for (int i = 0; i < count; ++i) {
        const terrain::Feature& f = features[i];
        const double reach = Reach(f) / radius;
        // Metres over the radius give radians of latitude; a radian of longitude is shorter by the
        // cosine, so at 60 degrees the reach in longitude doubles. The floor keeps the division
        // finite at the poles.
        const double lat_reach = reach, lng_reach = reach / std::max(1e-6, cos(f.latitude));
        // The north-west corner, and b the south-east one: rows count from the north, so adding to
        // the latitude gives the smaller row.
        const TileIndex a = TileAt(level, f.longitude - lng_reach, f.latitude + lat_reach);
        const TileIndex b = TileAt(level, f.longitude + lng_reach, f.latitude - lat_reach);
        for (int row = a.row; row <= b.row; ++row)
            for (int column = a.column; column <= b.column; ++column) {
                const TileIndex t = {level, row, column};
                // Features close together share tiles, and each tile must be listed once. The
                // level is the same throughout, so row and column are enough.
                if (std::find_if(tiles.begin(), tiles.end(), [&](const TileIndex& o) {
                        return o.row == t.row && o.column == t.column;
                    }) == tiles.end())
                    tiles.push_back(t);
            }
    }
    return tiles;
}

}  // namespace

TileRange Range(TileIndex tile)
{
    // Level 4 has 1 row and 2 columns, level 13 has 512 and 1024. A level below 4 would make the
    // shift negative, so callers must not pass one.
    const int rows = 1 << (tile.level - RootLevel);
    const int columns = 2 << (tile.level - RootLevel);
    TileRange r;
    r.latmax = Pi / 2 - Pi * tile.row / rows;
    r.latmin = Pi / 2 - Pi * (tile.row + 1) / rows;
    r.lngmin = -Pi + 2 * Pi * tile.column / columns;
    r.lngmax = -Pi + 2 * Pi * (tile.column + 1) / columns;
    return r;
}

TileIndex TileAt(int level, double longitude, double latitude)
{
    const int rows = 1 << (level - RootLevel);
    const int columns = 2 << (level - RootLevel);
    // Level 5 has 2 rows and 4 columns, so 10 E, 20 S gives 110 / 180 * 2 = 1.22, row 1, and 190 /
    // 360 * 4 = 2.11, column 2.
    int row = static_cast<int>((Pi / 2 - latitude) / Pi * rows);
    int column = static_cast<int>((longitude + Pi) / (2 * Pi) * columns);
    // The clamp matters at the very edges: the south pole works out as row = rows and 180 E as
    // column = columns, one past the last.
    return {level, std::max(0, std::min(rows - 1, row)), std::max(0, std::min(columns - 1, column))};
}

std::vector<uint8_t> Tree(const std::vector<TileData>& tiles)
{
    // Every node, data or not, ancestors before descendants: the tree's
    // order, so that each block's length is the next one's position less
    // its own.
    std::map<TileIndex, const TileData*, TreeOrder> data;
    // Points into the caller's vector, which must stay unchanged while the tree is built. If an
    // index is given twice, the later tile wins.
    for (const TileData& t : tiles) data[t.index] = &t;
    std::map<TileIndex, int, TreeOrder> nodes;
    for (const TileData& t : tiles)
        for (TileIndex i = t.index; i.level >= RootLevel; i = Parent(i)) nodes[i] = 0;
    int next = 0;
    // All numbers are given out before the table is written, because an entry names its children,
    // which come later in the order.
    for (auto& node : nodes) node.second = next++;

    std::vector<uint8_t> blocks;
    std::vector<uint8_t> table;
    for (const auto& node : nodes) {
        const auto found = data.find(node.first);
        // Counted from the start of the blocks, not of the file. A node without data adds no
        // bytes, so the next node gets the same position and the length comes out as zero.
        Put64(table, blocks.size());
        std::vector<uint8_t> block;
        uint32_t inflated = 0;
        if (found != data.end()) {
            block = Compressed(found->second->bytes);
            inflated = static_cast<uint32_t>(found->second->bytes.size());
        }
        Put32(table, inflated);
        // -1 marks a child that has no node; the scan below fills in those that do, by their
        // numbers in the table.
        int children[4] = {-1, -1, -1, -1};
        for (const auto& other : nodes)
            if (other.first.level == node.first.level + 1 && Parent(other.first).row == node.first.row &&
                Parent(other.first).column == node.first.column)
                children[ChildSlot(other.first)] = other.second;
        for (int c : children) Put32(table, static_cast<uint32_t>(c));
        Put32(table, 0);  // padding
        blocks.insert(blocks.end(), block.begin(), block.end());
    }

    std::vector<uint8_t> out;
    PutTag(out, {'T', 'X', 1, 0});
    Put32(out, TreeHeaderSize);
    Put32(out, 0);  // flags
    // Where the blocks begin in the file, after header and table: with 10 nodes, 48 + 320 = 368.
    Put32(out, TreeHeaderSize + TreeNodeSize * static_cast<uint32_t>(nodes.size()));
    // The last node has no next position to subtract from, so its block's length follows from this
    // total.
    Put64(out, blocks.size());
    Put32(out, static_cast<uint32_t>(nodes.size()));
    for (int level = 1; level < RootLevel; ++level) Put32(out, static_cast<uint32_t>(-1));
    // Both root places are always written, -1 for a hemisphere without tiles, so that the header
    // keeps its fixed size.
    for (int hemisphere = 0; hemisphere < 2; ++hemisphere) {
        const auto root = nodes.find(TileIndex{RootLevel, 0, hemisphere});
        Put32(out, static_cast<uint32_t>(root == nodes.end() ? -1 : root->second));
    }
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), blocks.begin(), blocks.end());
    return out;
}

std::vector<uint8_t> ElevationTile(TileIndex tile, const terrain::Feature* features, int count, double body_radius,
                                   double resolution)
{
    const TileRange r = Range(tile);
    std::vector<int16_t> raw(ElevationStride * ElevationStride);
    double lowest = 1e30, highest = -1e30, sum = 0;
    for (int row = 0; row < ElevationStride; ++row) {
        // Row 0 at the south edge, one sample of padding beyond each edge.
        const double lat = r.latmin + (row - 1) * (r.latmax - r.latmin) / ElevationIntervals;
        for (int column = 0; column < ElevationStride; ++column) {
            const double lng = r.lngmin + (column - 1) * (r.lngmax - r.lngmin) / ElevationIntervals;
            const double h = GroundHeight(features, count, body_radius, lng, lat);
            const long steps = lround(h / resolution);
            // Clamped before narrowing, as a larger value would not fit 16 bits. At 0.5 m a step
            // the limit is 16383.5 m, and a height of 12.3 m is stored as 25 steps, 12.5 m.
            raw[row * ElevationStride + column] = static_cast<int16_t>(std::max(-32767L, std::min(32767L, steps)));
            // Lowest, highest and mean are taken from the heights before rounding and include the
            // padding samples.
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
            sum += h;
        }
    }
    std::vector<uint8_t> out;
    PutTag(out, {'E', 'L', 'E', 1});
    Put32(out, ElevationHeaderSize);
    Put32(out, static_cast<uint32_t>(ElevationInt16));
    Put32(out, ElevationStride);
    Put32(out, ElevationStride);
    Put32(out, 1);
    Put32(out, 1);
    PutDouble(out, resolution);  // scale: the body's own, so the hosts take the samples as they are
    PutDouble(out, 0);           // offset
    PutDouble(out, r.latmin);
    PutDouble(out, r.latmax);
    PutDouble(out, r.lngmin);
    PutDouble(out, r.lngmax);
    PutDouble(out, lowest);
    PutDouble(out, highest);
    PutDouble(out, sum / raw.size());
    for (int16_t v : raw) Put16(out, v);
    return out;
}

std::vector<uint8_t> SurfaceTile(TileIndex tile, const terrain::Feature* features, int count, double body_radius,
                                 int size)
{
    const TileRange r = Range(tile);
    // Light from the west-north-west, 45 degrees up: the flat ground at its
    // base grey, slopes facing it lighter, those away darker.
    const double light[3] = {-0.65, 0.27, 0.71};
    // How strongly level ground is lit, about 0.71. Dividing by it below makes level ground's
    // shade exactly 1, which leaves its grey at 0.42 to 0.52 by the grain alone.
    const double flat = light[2] / sqrt(light[0] * light[0] + light[1] * light[1] + light[2] * light[2]);
    const double step = 5;  // metres, for the ground's slope by differences
    std::vector<double> grey(size * size);
    for (int row = 0; row < size; ++row) {
        const double lat = r.latmax - (row + 0.5) * (r.latmax - r.latmin) / size;  // row 0 at the north
        const double dlat = step / body_radius, dlng = step / (body_radius * std::max(1e-6, cos(lat)));
        for (int column = 0; column < size; ++column) {
            const double lng = r.lngmin + (column + 0.5) * (r.lngmax - r.lngmin) / size;
            // A difference across both sides, 10 m in all, gives the grade at the texel's centre
            // as rise over run.
            const double east = (GroundHeight(features, count, body_radius, lng + dlng, lat) -
                                 GroundHeight(features, count, body_radius, lng - dlng, lat)) / (2 * step);
            const double north = (GroundHeight(features, count, body_radius, lng, lat + dlat) -
                                  GroundHeight(features, count, body_radius, lng, lat - dlat)) / (2 * step);
            // The ground's upward normal. Ground rising 0.1 to the east leans its normal west,
            // toward the light, and its shade comes to about 1.09.
            const double n[3] = {-east, -north, 1};
            const double lit = (n[0] * light[0] + n[1] * light[1] + n[2] * light[2]) /
                               sqrt((n[0] * n[0] + n[1] * n[1] + 1) *
                                    (light[0] * light[0] + light[1] * light[1] + light[2] * light[2]));
            // Ground turned away from the light gives a negative product; it is held at black.
            const double shade = std::max(0.0, lit) / flat;
            grey[row * size + column] = std::min(1.0, (0.42 + 0.1 * Grain(tile, row, column)) * shade);
        }
    }
    return Dds(grey, size);
}

bool WriteArchives(const std::string& folder, const terrain::Feature* features, int count, double body_radius,
                   double resolution)
{
    std::vector<TileData> elevation;
    for (int level = CoarsestElevationLevel; level <= FinestElevationLevel; ++level)
        for (const TileIndex& t : TilesUnder(level, features, count, body_radius)) {
            // Only tiles with relief: where a finer tile is missing the hosts
            // read the coarser one, and where none is, the mean sphere.
            TileData tile = {t, ElevationTile(t, features, count, body_radius, resolution)};
            // The samples are only compared with zero, so the byte order they were written in
            // makes no difference here.
            const int16_t* samples = reinterpret_cast<const int16_t*>(tile.bytes.data() + ElevationHeaderSize);
            bool relief = false;
            // Tested after rounding: at 0.5 m a step, a tile whose heights all stay under 0.25 m
            // counts as flat and is left out.
            for (int i = 0; i < ElevationStride * ElevationStride && !relief; ++i) relief = samples[i] != 0;
            if (relief) elevation.push_back(std::move(tile));
        }

    // The graphics client needs a texture at both roots; finer ones only
    // where the ground is shaded by its relief.
    const int RootTextureSize = 256, ReliefTextureSize = 512;
    std::vector<TileData> surface;
    // The roots are made with no features, so they show plain grained ground whatever relief lies
    // in them.
    for (int hemisphere = 0; hemisphere < 2; ++hemisphere) {
        const TileIndex root = {RootLevel, 0, hemisphere};
        surface.push_back({root, SurfaceTile(root, nullptr, 0, body_radius, RootTextureSize)});
    }
    for (const TileData& t : elevation)
        if (t.index.level == FinestElevationLevel)
            surface.push_back({t.index, SurfaceTile(t.index, features, count, body_radius, ReliefTextureSize)});

    // The folder must already exist, since opening a file does not create it. If the elevation
    // file fails, the surface one is not attempted.
    return WriteFile(folder + "/Elev.tree", Tree(elevation)) && WriteFile(folder + "/Surf.tree", Tree(surface));
}

}  // namespace archive
