// Voxel sprites (cstat 0x30; picnum is the model's slot): every filled voxel drawn as a small
// upright square, far ones first, clipped like sprites. A voxel spans xrepeat / 4 map units across
// and yrepeat x 4 z units up; the model's x axis points along the sprite's angle, its z runs down.
#include "engine/engine.h"
#include "engine/render.h"

#include <algorithm>

namespace engine {

namespace {

struct Axis {
    std::int64_t side, depth; // camera units (map units x 16384) per voxel
};

Axis camera_axis(std::int32_t ang, std::uint8_t repeat) {
    std::int64_t wx = sintable[(ang + 512) & 2047], wy = sintable[ang & 2047]; // x 16384
    std::int64_t side = (wy * view.cosang - wx * view.sinang) >> 14,
                 depth = (wx * view.cosang + wy * view.sinang) >> 14;
    return {side * repeat / 4, depth * repeat / 4};
}

void draw_voxel(std::int32_t column1, std::int32_t column2, std::int32_t row1, std::int32_t row2,
                std::int64_t depth, std::uint8_t colour) {
    for (std::int32_t x = std::max(column1, 0); x <= std::min(column2, view.width - 1); ++x) {
        std::int32_t ct, cb;
        clip_at(x, depth, &ct, &cb);
        std::int32_t y1 = std::max(row1, ct), y2 = std::min(row2, cb);
        std::uint8_t* d = frameplace + static_cast<std::ptrdiff_t>(y1) * bytesperline + view.x1 + x;
        for (std::int32_t y = y1; y <= y2; ++y, d += bytesperline)
            *d = colour;
    }
}

} // namespace

void draw_voxel_sprite(const spritetype& t) {
    const VoxelModel* m = voxel_model(t.picnum);
    if (m == nullptr || m->xsiz <= 0 || m->ysiz <= 0 || m->zsiz <= 0 ||
        m->voxels.size() < static_cast<std::size_t>(m->xsiz) * m->ysiz * m->zsiz)
        return;
    CamPoint c = to_camera(t.x, t.y);
    Axis ax = camera_axis(t.ang, t.xrepeat), ay = camera_axis(t.ang + 512, t.xrepeat);
    std::int64_t unit_z = static_cast<std::int64_t>(t.yrepeat) * 4;
    std::int64_t half =
        std::max<std::int64_t>(static_cast<std::int64_t>(t.xrepeat) * 2048, 1); // half a voxel across
    std::int64_t zbase = (t.cstat & 0x80) ? t.z - m->zpivot * unit_z / 256 : t.z - m->zsiz * unit_z;
    const std::uint8_t* shade = shade_table(
        t.pal,
        t.shade + depth_shade(std::max<std::int64_t>(c.depth, 0) << 2,
                              t.sectnum >= 0 && t.sectnum < numsectors ? sector[t.sectnum].visibility : 0));
    // Far first: walk each axis from the end that lies deeper.
    bool xback = ax.depth > 0, yback = ay.depth > 0;
    for (std::int32_t i = 0; i < m->xsiz; ++i) {
        std::int32_t x = xback ? m->xsiz - 1 - i : i;
        for (std::int32_t j = 0; j < m->ysiz; ++j) {
            std::int32_t y = yback ? m->ysiz - 1 - j : j;
            std::int64_t lx = static_cast<std::int64_t>(x) * 256 + 128 - m->xpivot,
                         ly = static_cast<std::int64_t>(y) * 256 + 128 - m->ypivot;
            std::int64_t side = c.side + (lx * ax.side + ly * ay.side) / 256;
            std::int64_t depth = c.depth + (lx * ax.depth + ly * ay.depth) / 256;
            if (depth < 16384 * 4) continue;
            std::int32_t x1 = static_cast<std::int32_t>(first_column_right_of(side - half, depth));
            std::int32_t x2 = std::max<std::int32_t>(
                static_cast<std::int32_t>(first_column_right_of(side + half, depth)) - 1, x1);
            if (x2 < 0 || x1 >= view.width) continue;
            const std::uint8_t* col =
                m->voxels.data() + (static_cast<std::size_t>(x) * m->ysiz + y) * m->zsiz;
            for (std::int32_t z = 0; z < m->zsiz; ++z) {
                if (col[z] == 255) continue;
                std::int32_t y1 = first_row_below(screen_row16(zbase + z * unit_z, depth));
                std::int32_t y2 =
                    std::max(first_row_below(screen_row16(zbase + (z + 1) * unit_z, depth)) - 1, y1);
                draw_voxel(x1, x2, y1, y2, depth, shade[col[z]]);
            }
        }
    }
}

} // namespace engine
