// What the clipping queries share: which sectors a box reaches and whether a portal stops a body.
#pragma once

#include "engine/build.h"

#include <array>
#include <cstddef>

namespace engine {

struct Box {
    std::int64_t x1, y1, x2, y2;
    bool touches(const walltype& a, const walltype& b) const {
        return std::max<std::int64_t>(a.x, b.x) >= x1 && std::min<std::int64_t>(a.x, b.x) <= x2 &&
               std::max<std::int64_t>(a.y, b.y) >= y1 && std::min<std::int64_t>(a.y, b.y) <= y2;
    }
    bool meets(const Box& o) const { return x2 >= o.x1 && x1 <= o.x2 && y2 >= o.y1 && y1 <= o.y2; }
};

// The square clipinsideboxline tests a wall against: a wall outside its box is outside the square.
inline Box square(std::int32_t x, std::int32_t y, std::int64_t d) {
    return {x - d, y - d, x + d, y + d};
}

// Whether a sector's ceiling or floor slopes, so that its heights depend on where they are read
// (those of a sector out of range are 0 everywhere).
inline bool sloped(std::int16_t s) {
    return s >= 0 && s < numsectors && ((sector[s].ceilingstat | sector[s].floorstat) & 2) != 0;
}

// getzsofslope, without the call where the sector is flat.
inline void sector_heights(std::int16_t s, std::int32_t x, std::int32_t y, std::int32_t* ceilz,
                           std::int32_t* florz) {
    if (s >= 0 && s < numsectors && !sloped(s)) {
        *ceilz = sector[s].ceilingz, *florz = sector[s].floorz;
        return;
    }
    getzsofslope(s, x, y, ceilz, florz);
}

// The point of wall w's segment nearest to (x, y).
void nearest_on_wall(int w, std::int32_t x, std::int32_t y, std::int32_t* nx, std::int32_t* ny);

// True when the wall stops a body at height z (ceildist above, flordist below) at (x, y): a wall
// without a sector behind, one whose cstat meets the mask, or a step or lintel outside the band.
inline bool wall_blocks(std::int16_t sect, int w, std::int32_t x, std::int32_t y, std::int32_t z,
                        std::int32_t ceildist, std::int32_t flordist, std::uint32_t cliptype) {
    const walltype& wl = wall[w];
    if (wl.nextsector < 0 || (wl.cstat & cliptype & 0xFFFF) != 0) return true;
    std::int16_t n = wl.nextsector;
    std::int32_t cz, fz, ncz, nfz;
    sector_heights(sect, x, y, &cz, &fz);
    sector_heights(n, x, y, &ncz, &nfz);
    // A step up that reaches above the feet, or a lintel that reaches below the head.
    if (nfz < fz && nfz < z + flordist) return true;
    return ncz > cz && ncz > z - ceildist && !((sector[n].ceilingstat & 1) && (sector[sect].ceilingstat & 1));
}

// A list of sectors without repeats, in the order they were reached; fixed room, no allocation.
class SectorList {
  public:
    explicit SectorList(std::int16_t first) { add(first); }
    void add(std::int16_t s) {
        if (s < 0 || s >= numsectors || contains(s)) return;
        seen_[s >> 3] |= static_cast<std::uint8_t>(1 << (s & 7));
        list_[size_++] = s;
    }
    bool contains(std::int16_t s) const {
        return s >= 0 && s < MAXSECTORS && (seen_[s >> 3] & (1 << (s & 7)));
    }
    std::size_t size() const { return size_; }
    std::int16_t operator[](std::size_t i) const { return list_[i]; }
    const std::int16_t* begin() const { return list_.data(); }
    const std::int16_t* end() const { return list_.data() + size_; }

  private:
    std::array<std::int16_t, MAXSECTORS> list_;
    std::size_t size_ = 0;
    std::uint8_t seen_[(MAXSECTORS + 7) / 8] = {};
};

} // namespace engine
