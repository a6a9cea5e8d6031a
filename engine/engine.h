// The engine stand-in's own interface beyond the game's calls: errors, the cache budget, voxel
// models and the shared geometry the queries and the renderer use.
#pragma once

#include "engine/build.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The last loader refusal ("E1L1.MAP: truncated wall records"); also printed to stderr.
const std::string& last_error();
void report_error(const std::string& file, const std::string& what);

// The cache's budget in bytes (16 MiB at start); takes effect on the next allocation.
void set_cache_size(std::int64_t bytes);
std::int64_t cache_used();

struct VoxelModel {
    std::int32_t xsiz = 0, ysiz = 0, zsiz = 0;
    std::int32_t xpivot = 0, ypivot = 0, zpivot = 0; // in 1/256 voxel
    std::vector<std::uint8_t> voxels;                // [x][y][z], 255 empty
};
const VoxelModel* voxel_model(std::int32_t slot); // null when the slot is empty

// Sprite extents shared by the queries and the renderer.
std::int32_t sprite_height(const spritetype& s); // tilesizy x yrepeat x 4
std::int32_t sprite_bottom(const spritetype& s); // lowest point (largest z)
void wall_sprite_ends(const spritetype& s, std::int32_t* x1, std::int32_t* y1, std::int32_t* x2,
                      std::int32_t* y2);
void floor_sprite_corners(const spritetype& s, std::int32_t rx[4], std::int32_t ry[4]);
bool inside_corners(std::int32_t x, std::int32_t y, const std::int32_t rx[4], const std::int32_t ry[4]);

} // namespace engine

namespace engine {

// The files our tools write (the readers are loadboard, initgroupfile, loadpics, initengine, qloadkvx).
// The current records as a map file; sprites in use keep their order, not their numbers.
std::vector<std::uint8_t> encode_board(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang,
                                       std::int16_t sect);
struct GroupFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
std::vector<std::uint8_t> encode_group(const std::vector<GroupFile>& files);
struct ArtTile {
    std::int16_t xsiz = 0, ysiz = 0;
    std::int32_t picanm = 0;
    std::vector<std::uint8_t> pixels; // column by column, xsiz * ysiz
};
std::vector<std::uint8_t> encode_art(std::int32_t first, const std::vector<ArtTile>& tiles);
// palette 768 bytes; shades numpalookups * 256; translucency 65536
std::vector<std::uint8_t> encode_palette(const std::uint8_t* pal, std::int16_t shades,
                                         const std::uint8_t* shade_table, const std::uint8_t* translucency);
std::vector<std::uint8_t> encode_voxel(const VoxelModel& model);

} // namespace engine
