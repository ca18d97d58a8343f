// The Moon's archives read back as the hosts read them: the tree walked from
// a hemisphere's root through each level's child, the block inflated, the
// ground interpolated between its samples.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "archive.h"
#include "terrain/terrain.h"

namespace {

const double Pi = 3.141592653589793;
const double Resolution = 0.5;  // metres a raw step, as our worlds' Moon

std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(f);
    return bytes;
}

template <typename T>
T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A tree file as the hosts read it: its 48-byte header, its 32-byte nodes.
class Tree {
public:
    explicit Tree(std::vector<uint8_t> file) : file_(std::move(file)) {}

    bool HeaderValid() const
    {
        return file_.size() >= 48 && memcmp(file_.data(), "TX\1\0", 4) == 0 && At<int32_t>(file_, 4) == 48 &&
               At<int32_t>(file_, 12) == 48 + 32 * At<int32_t>(file_, 24) &&
               At<int64_t>(file_, 16) + At<int32_t>(file_, 12) == static_cast<int64_t>(file_.size());
    }

    // The node of a tile, or -1: from its level-4 root down, each level's
    // child ((row & 1) << 1) + (column & 1).
    int Index(int level, int row, int column) const
    {
        if (level == 4) return At<int32_t>(file_, 40 + 4 * column);
        const int parent = Index(level - 1, row / 2, column / 2);
        if (parent < 0) return -1;
        return At<int32_t>(file_, Node(parent) + 12 + 4 * (((row & 1) << 1) + (column & 1)));
    }

    // A node's inflated block (empty for a node without data).
    std::vector<uint8_t> Data(int index) const
    {
        const int32_t count = At<int32_t>(file_, 24);
        const int64_t data_offset = At<int32_t>(file_, 12);
        const int64_t begin = At<int64_t>(file_, Node(index));
        const int64_t end = index + 1 < count ? At<int64_t>(file_, Node(index + 1)) : At<int64_t>(file_, 16);
        uLongf size = At<int32_t>(file_, Node(index) + 8);
        std::vector<uint8_t> out(size);
        if (size == 0 || uncompress(out.data(), &size, file_.data() + data_offset + begin, end - begin) != Z_OK)
            out.clear();
        return out;
    }

private:
    size_t Node(int index) const { return 48 + 32 * static_cast<size_t>(index); }
    std::vector<uint8_t> file_;
};

// The ground as the hosts read it: the finest level with a tile there,
// bilinear between its samples (row 0 at the south edge, one of padding on
// each side); 0 where no level has one.
double HostGround(const Tree& tree, double longitude, double latitude, int* level_found)
{
    for (int level = archive::FinestElevationLevel; level >= 4; --level) {
        const archive::TileIndex tile = archive::TileAt(level, longitude, latitude);
        const int index = tree.Index(level, tile.row, tile.column);
        if (index < 0) continue;
        const std::vector<uint8_t> block = tree.Data(index);
        if (block.empty()) continue;
        const archive::TileRange r = archive::Range(tile);
        const double y = (latitude - r.latmin) * 256 / (r.latmax - r.latmin);
        const double x = (longitude - r.lngmin) * 256 / (r.lngmax - r.lngmin);
        const int row = static_cast<int>(y), column = static_cast<int>(x);
        auto sample = [&](int rr, int cc) {
            return At<int16_t>(block, 100 + 2 * static_cast<size_t>((rr + 1) * 259 + cc + 1)) * At<double>(block, 28);
        };
        const double wy = y - row, wx = x - column;
        *level_found = level;
        return (sample(row, column) * (1 - wx) + sample(row, column + 1) * wx) * (1 - wy) +
               (sample(row + 1, column) * (1 - wx) + sample(row + 1, column + 1) * wx) * wy;
    }
    *level_found = 0;
    return 0;
}

class MoonArchives : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = std::string(TARVIK_BINARY_DIR) + "/terrain-archive-test";
        ASSERT_EQ(system(("mkdir -p '" + folder_ + "'").c_str()), 0);
        ASSERT_TRUE(archive::WriteArchives(folder_, terrain::MoonFeatures, terrain::MoonFeatureCount,
                                           terrain::MoonRadius, Resolution));
    }
    static std::string folder_;
};
std::string MoonArchives::folder_;

double MoonHeight(double longitude, double latitude)
{
    return terrain::Height(terrain::MoonFeatures, terrain::MoonFeatureCount, terrain::MoonRadius, longitude,
                           latitude);
}

TEST_F(MoonArchives, ElevationReadsBackAsTheGround)
{
    const Tree tree(ReadAll(folder_ + "/Elev.tree"));
    ASSERT_TRUE(tree.HeaderValid());
    // At every site (level ground, and the planes, which bilinear
    // interpolation keeps exact), the host's ground is ours to within half
    // a raw step.
    for (int i = 0; i < terrain::MoonSiteCount; ++i) {
        const terrain::Site& site = terrain::MoonSites[i];
        int level = 0;
        EXPECT_NEAR(HostGround(tree, site.longitude, site.latitude, &level),
                    MoonHeight(site.longitude, site.latitude), Resolution / 2)
            << site.name;
        EXPECT_EQ(level, archive::FinestElevationLevel) << site.name;
    }
    // Across the whole tile, curved ground too, within a few metres: the
    // samples' spacing over the hill's top and the flanks' bends.
    const archive::TileIndex tile = archive::TileAt(archive::FinestElevationLevel, terrain::MoonSites[0].longitude,
                                                    terrain::MoonSites[0].latitude);
    const archive::TileRange r = archive::Range(tile);
    double worst = 0;
    for (int i = 1; i < 60; ++i)
        for (int j = 1; j < 60; ++j) {
            const double lat = r.latmin + (r.latmax - r.latmin) * i / 60.0;
            const double lng = r.lngmin + (r.lngmax - r.lngmin) * j / 60.0;
            int level = 0;
            worst = fmax(worst, fabs(HostGround(tree, lng, lat, &level) - MoonHeight(lng, lat)));
        }
    EXPECT_LT(worst, 6.0);
}

TEST_F(MoonArchives, ElsewhereTheSphere)
{
    const Tree tree(ReadAll(folder_ + "/Elev.tree"));
    // Brighton Beach: no tile of its own at the finest level; a coarser one
    // that also holds the relief, flat here.
    int level = 0;
    EXPECT_EQ(HostGround(tree, -33.4375 * Pi / 180, 41.1184069 * Pi / 180, &level), 0);
    EXPECT_LT(level, archive::FinestElevationLevel);
    // The other hemisphere has no tile at all.
    EXPECT_EQ(HostGround(tree, 100 * Pi / 180, -20 * Pi / 180, &level), 0);
    EXPECT_EQ(level, 0);
}

TEST_F(MoonArchives, SurfaceTexturesWhereTheClientNeedsThem)
{
    const Tree tree(ReadAll(folder_ + "/Surf.tree"));
    ASSERT_TRUE(tree.HeaderValid());
    // Both hemispheres' roots, and the finest level over the relief, as
    // DXT1 pictures.
    const terrain::Site& site = terrain::MoonSites[0];
    const archive::TileIndex relief = archive::TileAt(archive::FinestElevationLevel, site.longitude, site.latitude);
    const int nodes[3] = {tree.Index(4, 0, 0), tree.Index(4, 0, 1),
                          tree.Index(relief.level, relief.row, relief.column)};
    for (int index : nodes) {
        ASSERT_GE(index, 0);
        const std::vector<uint8_t> dds = tree.Data(index);
        ASSERT_GT(dds.size(), 128u);
        EXPECT_EQ(memcmp(dds.data(), "DDS ", 4), 0);
        EXPECT_EQ(memcmp(dds.data() + 84, "DXT1", 4), 0);
        const int width = At<int32_t>(dds, 16);
        EXPECT_EQ(dds.size(), 128u + static_cast<size_t>(width * width / 2));
    }
}

}  // namespace
