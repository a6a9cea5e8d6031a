// Sector-object scaling and morphing: objects that grow and shrink about their pivot, wall points
// that breathe on their own, a wandering point the floors or ceilings tilt toward; and the match
// events that start scaling or change an object's speed and spin.
#include "game/world/morph.h"
#include "game/frame/symutil.h"

#include "game/actors/user.h"
#include "game/frame/game.h"
#include "game/world/track.h"

namespace {

// Moves the wall points and slopes of sector objects around their pivot. DoSectorObjectSetScale
// picks a scaling mode and installs ScaleSectorObject as the pre-move hook; that changes
// scale_dist, which ScalePoint turns into an offset for each wall point. Mode 5 bypasses
// scale_dist and gives each point its own distance and speed. The morph functions keep a point as
// an offset from the pivot, and tilt the marked member sectors toward it; MorphTornado and
// MorphFloor also make it wander. DoSOevent changes velocity, spin and direction by match.
std::int32_t CosAng(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
// Angles have 2048 steps to a turn, and the mask wraps negative ones too. Table values are scaled
// by 16384, which is why products are shifted right by 14.
std::int32_t SinAng(std::int32_t a) {
    return sintable[a & 2047];
}

// Keeps *v within [lo, hi]; true when it had to be put back at an end.
template <typename T> bool ClampToEnd(T* v, std::int32_t lo, std::int32_t hi) {
    // A value exactly on an end is not reported. With an end of 100, a distance of 100 returns
    // false, while 108 is set to 100 and returns true.
    if (*v > hi) {
        *v = static_cast<T>(hi);
        return true;
    }
    if (*v < lo) {
        *v = static_cast<T>(lo);
        return true;
    }
    return false;
}

std::int16_t Negated(std::int16_t v) {
    return static_cast<std::int16_t>(-v);
}

// The step from the base point along the heading.
void MorphStep(const SECTOR_OBJECT* sop, std::int32_t bx, std::int32_t by, std::int32_t len, std::int32_t* mx,
               std::int32_t* my) {
    *mx = bx + ((CosAng(sop->morph_ang) * len) >> 14);
    *my = by + ((SinAng(sop->morph_ang) * len) >> 14);
}

// The offset is pivot minus point, so callers get the point back as pivot minus offset: pivot 1000
// and point 1100 store -100. Being relative, it moves along with the pivot. It must fit in 16
// bits.
void StoreMorphOffset(SECTOR_OBJECT* sop, std::int32_t mx, std::int32_t my) {
    sop->morph_xoff = static_cast<std::int16_t>(sop->pivot_x - mx);
    sop->morph_yoff = static_cast<std::int16_t>(sop->pivot_y - my);
}

void RandomHeading(SECTOR_OBJECT* sop) {
    // The roll is 0 to 1023, so a frequency of 64 picks a new heading in about one call of 16.
    if (((krand() & 16383) >> 4) < sop->morph_rand_freq)
        sop->morph_ang = static_cast<std::int16_t>(krand() & 2047);
}

// The heaving floor's tilt height stays within 76,800 of the floor either way.
void KeepHeave(SECTOR_OBJECT* sop) {
    // Reversing the speed at the limit makes the next calls move the height back inside.
    if (ClampToEnd(&sop->morph_z, -0x12C00, 0x12C00)) sop->morph_z_speed = Negated(sop->morph_z_speed);
}

// Calls align with the sector number of each member whose SectUser has flag 0x20; the others keep
// their slope. The member list ends at the first null pointer.
template <typename Align> void AlignMembers(SECTOR_OBJECT* sop, Align align) {
    for (int k = 0; k < MAX_SO_SECTOR && sop->sector_ptrs[k]; ++k) {
        std::int16_t s = static_cast<std::int16_t>(sop->sector_ptrs[k] - sector);
        if (SectUser[s] && (SectUser[s]->flags & 0x20)) align(s);
    }
}

} // namespace

int DoSectorObjectSetScale(std::int16_t match) {
    for (SECTOR_OBJECT& so : SectorObject) {
        if (!SO_IN_USE(so) || so.match != match) continue;
        so.flags |= SOBJ_DYNAMIC;
        so.pre_move_hook = ScaleSectorObject;
        switch (so.scale_active_type) {
        case 2:
            so.scale_type = 2;
            // Mode 2 makes one run per match: it shrinks from full size, and from any other size
            // it grows, even if it was shrinking.
            if (so.scale_dist == so.scale_dist_max) {
                if (so.scale_speed > 0) so.scale_speed = Negated(so.scale_speed);
            } else if (so.scale_speed < 0) {
                so.scale_speed = Negated(so.scale_speed);
            }
            break;
        case 3:
        case 4:
            // Mode 1 is the resting mode: ScaleSectorObject leaves scale_dist alone while
            // ScalePoint still applies it, so the object holds its size.
            so.scale_type = so.scale_type == 1 ? so.scale_active_type : 1;
            break;
        case 5:
            so.scale_type = (so.scale_type == 0 || so.scale_type == 1) ? 5 : 1;
            break;
        default:
            break;
        }
    }
    return 0;
}

int DoSOevent(std::int16_t match, std::int16_t state) {
    for (SECTOR_OBJECT& so : SectorObject) {
        if (!SO_IN_USE(so) || so.match != match) continue;
        // An object waiting for its event starts with its saved speeds here, and the match
        // sprite's changes below are then added on top.
        if ((so.flags & SOBJ_WAIT_FOR_EVENT) && (so.save_vel > 0 || so.save_spin_speed > 0)) {
            so.flags &= ~SOBJ_WAIT_FOR_EVENT;
            so.vel = so.save_vel;
            so.spin_speed = so.save_spin_speed;
        }
        if (so.match_sprite == -1) continue;
        spritetype& sp = sprite[so.match_sprite];
        std::int16_t s = state;
        if (s == -1) {
            // Toggles are remembered in bit 0x100 of the match sprite; explicit on and off events
            // leave that bit as it was.
            sp.extra ^= 0x100;
            s = (sp.extra & 0x100) ? 1 : 0;
        }
        std::int32_t spin = sp.clipdist, speed = (sp.zvel >> 8) & 0xFF;
        // Off subtracts what on added, so a pair cancels out, but two on events in a row add
        // twice. A zvel of 0x0A00 means a speed change of 10.
        if (s == 0) spin = -spin, speed = -speed;
        so.spin_speed = static_cast<std::int16_t>(so.spin_speed + spin);
        // Bit 0x40 sends the change to the target velocity instead of the current one.
        if (sp.extra & 0x40)
            so.vel_tgt += speed;
        else
            so.vel += speed;
        if (sp.extra & 0x80) so.dir = Negated(so.dir);
    }
    return 0;
}

void ScaleSectorObject(SECTOR_OBJECT* sop) {
    switch (sop->scale_type) {
    case 2:
        sop->scale_dist = static_cast<std::int16_t>(sop->scale_dist + sop->scale_speed);
        // Reaching an end finishes the run by going back to the resting mode.
        if (ClampToEnd(&sop->scale_dist, sop->scale_dist_min, sop->scale_dist_max)) sop->scale_type = 1;
        break;
    case 3:
    case 4:
        sop->scale_dist = static_cast<std::int16_t>(sop->scale_dist + sop->scale_speed);
        if (ClampToEnd(&sop->scale_dist, sop->scale_dist_min, sop->scale_dist_max))
            sop->scale_speed = Negated(sop->scale_speed);
        // Mode 3 also turns at random: a frequency of 16 gives 128 chances in 1024 per call. Mode
        // 4 makes no roll, so it turns at its ends alone.
        if (sop->scale_type == 3 && (krand() & 1023) < sop->scale_rand_freq << 3)
            sop->scale_speed = Negated(sop->scale_speed);
        break;
    default:
        break;
    }
}

void ScalePoint(SECTOR_OBJECT* sop, int k, std::int32_t x, std::int32_t y, std::int32_t* ox,
                std::int32_t* oy) {
    // The point is pushed along its own direction from the pivot. A multiplier of 256 is full
    // distance: scale_dist 512 with scale_x_mult 128 moves a point at angle 0 by about 256 in x.
    auto a = static_cast<std::int16_t>(getangle(x - sop->pivot_x, y - sop->pivot_y) & 2047);
    if (sop->scale_type == 5) {
        ScaleRandomPoint(sop, k, a, x, y, ox, oy);
        return;
    }
    *ox = x, *oy = y;
    if (sop->scale_type < 1 || sop->scale_type > 4) return;
    *ox = x + ((CosAng(a) * ((sop->scale_dist * sop->scale_x_mult) >> 8)) >> 14);
    *oy = y + ((SinAng(a) * ((sop->scale_dist * sop->scale_y_mult) >> 8)) >> 14);
}

void ScaleRandomPoint(SECTOR_OBJECT* sop, int k, std::int16_t ang, std::int32_t x, std::int32_t y,
                      std::int32_t* dx, std::int32_t* dy) {
    std::int16_t& dist = sop->scale_point_dist[k];
    std::int16_t& speed = sop->scale_point_speed[k];
    dist = static_cast<std::int16_t>(dist + speed);
    if (ClampToEnd(&dist, sop->scale_point_dist_min, sop->scale_point_dist_max)) speed = Negated(speed);
    if ((krand() & 1023) < sop->scale_point_rand_freq) speed = Negated(speed);
    // Half as often as the turn above, the speed is drawn anew around the base: base 40 and a roll
    // of 15 give 40 + 15 - 10 = 45.
    if ((krand() & 1023) < sop->scale_point_rand_freq / 2) {
        std::int16_t base = sop->scale_point_base_speed;
        speed = static_cast<std::int16_t>(base + RandomRange(base / 2) - base / 4);
    }
    *dx = x + ((CosAng(ang) * ((sop->scale_x_mult * dist) >> 8)) >> 14);
    *dy = y + ((SinAng(ang) * ((dist * sop->scale_y_mult) >> 8)) >> 14);
}

// Here morph_z is an absolute height, unlike in MorphFloor and SpikeFloor, where it is added to
// the main sector's floor height.
void MorphTornado(SECTOR_OBJECT* sop) {
    sop->morph_z += sop->morph_z_speed * 256;
    if (sop->morph_wall_point < 0 || sop->op_main_sector < 0)
        return; // a pivot in no sector: nothing to morph
    std::int32_t bx = sop->pivot_x - sop->morph_xoff, by = sop->pivot_y - sop->morph_yoff, mx, my;
    MorphStep(sop, bx, by, sop->morph_speed, &mx, &my);
    // 64 bits, because the square of an offset such as 50,000 doesn't fit in 32.
    std::int64_t dx = mx - sop->pivot_x, dy = my - sop->pivot_y;
    if (ksqrt(dx * dx + dy * dy) > sop->morph_dist_max + sop->scale_dist) {
        // Past the limit, which grows with scale_dist, the heading turns to point from the new
        // position back at the pivot, and a double step is taken from the old one.
        sop->morph_ang =
            static_cast<std::int16_t>((getangle(mx - sop->pivot_x, my - sop->pivot_y) + 1024) & 2047);
        MorphStep(sop, bx, by, sop->morph_speed * 2, &mx, &my);
    }
    StoreMorphOffset(sop, mx, my);
    RandomHeading(sop);
    dragpoint(sop->morph_wall_point, mx, my);
    const sectortype& main = sector[sop->op_main_sector];
    AlignMembers(sop, [&](std::int16_t s) {
        // z grows downward, so a larger value lies below the floor. The height is held between the
        // main sector's floor and ceiling, reversing at either.
        if (sop->morph_z > main.floorz) {
            sop->morph_z = main.floorz;
            sop->morph_z_speed = Negated(sop->morph_z_speed);
        } else if (sop->morph_z < main.ceilingz) {
            sop->morph_z = main.ceilingz;
            sop->morph_z_speed = Negated(sop->morph_z_speed);
        }
        alignceilslope(s, mx, my, sop->morph_z);
    });
}

void MorphFloor(SECTOR_OBJECT* sop) {
    // Subtracting makes a positive speed raise the floor, as z grows downward.
    sop->morph_z -= sop->morph_z_speed * 256;
    if (sop->morph_wall_point < 0 || sop->op_main_sector < 0)
        return; // a pivot in no sector: nothing to morph
    std::int32_t bx = sop->pivot_x - sop->morph_xoff, by = sop->pivot_y - sop->morph_yoff, mx, my;
    MorphStep(sop, bx, by, sop->morph_speed, &mx, &my);
    StoreMorphOffset(sop, mx, my);
    if (Distance(sop->pivot_x, sop->pivot_y, mx, my) > sop->morph_dist_max) {
        // Half a turn, wrapped to 2047: heading 1500 becomes 476. The step is then taken again
        // from the old point, replacing the offset just stored.
        sop->morph_ang = static_cast<std::int16_t>((sop->morph_ang + 1024) & 2047);
        MorphStep(sop, bx, by, sop->morph_speed, &mx, &my);
        StoreMorphOffset(sop, mx, my);
    }
    RandomHeading(sop);
    dragpoint(sop->morph_wall_point, mx, my);
    KeepHeave(sop);
    std::int32_t z = sector[sop->op_main_sector].floorz + sop->morph_z;
    AlignMembers(sop, [&](std::int16_t s) { alignflorslope(s, mx, my, z); });
}

// Like MorphFloor, but the point stays where its offset puts it: no wall is dragged, and only the
// height heaves.
void SpikeFloor(SECTOR_OBJECT* sop) {
    sop->morph_z -= sop->morph_z_speed * 256;
    if (sop->morph_wall_point < 0 || sop->op_main_sector < 0)
        return; // a pivot in no sector: nothing to morph
    std::int32_t bx = sop->pivot_x - sop->morph_xoff, by = sop->pivot_y - sop->morph_yoff;
    KeepHeave(sop);
    SOBJ_AlignFloorToPoint(sop, bx, by, sector[sop->op_main_sector].floorz + sop->morph_z);
}

// Takes an absolute z, so callers working with a heave add the floor height first.
void SOBJ_AlignFloorToPoint(SECTOR_OBJECT* sop, std::int32_t x, std::int32_t y, std::int32_t z) {
    AlignMembers(sop, [&](std::int16_t s) { alignflorslope(s, x, y, z); });
}

void SOBJ_AlignCeilingToPoint(SECTOR_OBJECT* sop, std::int32_t x, std::int32_t y, std::int32_t z) {
    AlignMembers(sop, [&](std::int16_t s) { alignceilslope(s, x, y, z); });
}

void SOBJ_AlignFloorCeilingToPoint(SECTOR_OBJECT* sop, std::int32_t x, std::int32_t y, std::int32_t z) {
    SOBJ_AlignFloorToPoint(sop, x, y, z);
    SOBJ_AlignCeilingToPoint(sop, x, y, z);
}

SYM_CODE(DoSectorObjectSetScale, RandomHeading, KeepHeave, ScaleSectorObject, MorphTornado, MorphFloor,
         SpikeFloor);
