// Voxel models:  "QXVOX001", i32 xsiz, ysiz, zsiz (1..256), i32 pivots (1/256 voxel), then
// xsiz * ysiz * zsiz colours in [x][y][z] order, 255 empty.
#include "engine/build.h"
#include "engine/bytes.h"
#include "engine/engine.h"

#include <array>
#include <memory>

namespace {
// Loads voxel models from disk into a table that owns them, hands them out by slot and encodes a
// model in the same byte layout. A load fills a separate model first and moves it into the slot
// after the last check, so a damaged file leaves the slot's former model in place. A successful
// load frees that former model, so a pointer got earlier from voxel_model for the slot must not be
// used afterwards.
std::array<std::unique_ptr<engine::VoxelModel>, MAXVOXELS> models;
}

int qloadkvx(std::int32_t voxindex, const char* filename) {
    if (voxindex < 0 || voxindex >= MAXVOXELS) return -1;
    std::vector<std::uint8_t> bytes;
    if (!engine::read_whole_file(filename, bytes)) return -1;
    engine::ByteReader r(bytes);
    auto m = std::make_unique<engine::VoxelModel>();
    bool ok = r.magic("QXVOX001");
    m->xsiz = r.get<std::int32_t>(), m->ysiz = r.get<std::int32_t>(), m->zsiz = r.get<std::int32_t>();
    m->xpivot = r.get<std::int32_t>(), m->ypivot = r.get<std::int32_t>(), m->zpivot = r.get<std::int32_t>();
    auto fits = [](std::int32_t v) { return v >= 1 && v <= 256; };
    ok = ok && r.ok() && fits(m->xsiz) && fits(m->ysiz) && fits(m->zsiz);
    if (ok) {
        // The size checks must come first: they cap the product at 256 * 256 * 256 = 16777216,
        // which fits 32 bits.
        m->voxels.resize(static_cast<std::size_t>(m->xsiz * m->ysiz * m->zsiz));
        ok = r.bytes(m->voxels.data(), m->voxels.size());
    }
    if (!ok) {
        engine::report_error(filename, "damaged voxel model");
        return -1;
    }
    models[static_cast<std::size_t>(voxindex)] = std::move(m);
    return 0;
}

const engine::VoxelModel* engine::voxel_model(std::int32_t slot) {
    return slot >= 0 && slot < MAXVOXELS ? models[static_cast<std::size_t>(slot)].get() : nullptr;
}

std::vector<std::uint8_t> engine::encode_voxel(const VoxelModel& m) {
    ByteWriter w;
    w.magic("QXVOX001");
    w.put(m.xsiz), w.put(m.ysiz), w.put(m.zsiz), w.put(m.xpivot), w.put(m.ypivot), w.put(m.zpivot);
    w.bytes(m.voxels.data(), m.voxels.size());
    return std::move(w.out);
}
