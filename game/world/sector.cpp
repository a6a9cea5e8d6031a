// Sector and wall tag set-up: loop bits, sine-wave walls and floors, liquids, secrets and the finders.
#include "game/world/sector.h"

#include "game/frame/game.h"
#include "game/world/break.h"
#include "game/world/light.h"
#include "game/world/tags.h"
#include "game/world/track.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Turns the tags of a loaded level into running state and then steps that state. SectorSetup is
// the entry: it runs WallSetup, empties the other tables and walks the sectors, filling wave
// groups and marking wall and sector `extra` bits. DoSector later advances those tables, writing
// straight into the engine's wall and sector arrays. In the wave and springboard tables a negative
// wall or sector number marks a free entry and also ends a group. Beside this, the `Anim` list
// moves 32-bit values toward goals by address; springboards use it to lower their floors.
SINE_WALL SineWall[MAX_SINE_WALL][MAX_SINE_WALL_POINTS];
SINE_WAVE_FLOOR SineWaveFloor[MAX_SINE_WAVE][MAX_SINE_WAVE_SECTORS];
SPRING_BOARD SpringBoard[MAX_SPRING_BOARD];
std::int32_t x_min_bound, y_min_bound, x_max_bound, y_max_bound;
std::int16_t LevelSecrets;

namespace {
// Free until the first level's set-up fills them: a step before it finds nothing to move.
const bool world_tables_free = [] {
    // Filling each byte with 0xFF makes the 16-bit wall and sector fields read -1. Left at zero
    // they would name wall 0 and sector 0, and the step functions would move those.
    std::memset(SineWall, 0xFF, sizeof SineWall);
    std::memset(SineWaveFloor, 0xFF, sizeof SineWaveFloor);
    std::memset(SpringBoard, 0xFF, sizeof SpringBoard);
    return true;
}();
} // namespace

// The text is cut to fit 255 characters. Callers go on to index with the number they just found
// too large, so they depend on this call not returning.
void WorldLevelError(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    _ErrMsg(__FILE__, __LINE__, "%s\n", text);
}

// Follows `point2` from the sector's first wall, so the first loop gets the bits; walls of an
// inner loop, such as a pillar's, are not reached.
void SetSectorWallBits(std::int16_t sectnum, std::int16_t bits, bool set_sectwall, bool set_nextwall) {
    const sectortype& sec = sector[sectnum];
    std::int16_t start = sec.wallptr, w = start;
    // A loop that never comes back stops after the sector's own walls.
    for (int n = 0; n < sec.wallnum; ++n) {
        if (set_sectwall) wall[w].extra |= bits;
        if (set_nextwall && wall[w].nextwall >= 0) wall[wall[w].nextwall].extra |= bits;
        w = wall[w].point2;
        if (w == start) break;
    }
}

// Goes by the floor picture alone. A picture outside these ranges leaves the sector as it is.
void SectorLiquidSet(std::int16_t sectnum) {
    sectortype& sec = sector[sectnum];
    std::int16_t p = sec.floorpicnum;
    if ((p >= 300 && p <= 307) || (p >= 320 && p <= 343) || (p >= 780 && p <= 794) ||
        (p >= 890 && p <= 897)) {
        GetSectUser(sectnum);
        sec.extra |= SECTFX_LIQUID_WATER;
    } else if (p >= 175 && p <= 182) {
        SECT_USER* su = GetSectUser(sectnum);
        sec.extra |= SECTFX_LIQUID_LAVA;
        // A damage value set earlier is kept; 40 only fills in for zero.
        if (su->damage == 0) su->damage = 40;
    }
}

// The mean of the wall points, not the centre of area: extra points along one side pull it that
// way. Corners at x 0, 0, 1024 and 1024 give 512, but one more point at x 0 gives 409. The sums
// are 64-bit so that many large coordinates cannot overflow them.
void SectorMidPoint(std::int16_t sectnum, std::int32_t* xmid, std::int32_t* ymid, std::int32_t* zmid) {
    const sectortype& sec = sector[sectnum];
    std::int64_t xsum = 0, ysum = 0;
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w)
        xsum += wall[w].x, ysum += wall[w].y;
    // A sector without walls would otherwise divide by zero; it yields 0, 0 for x and y.
    int n = sec.wallnum > 0 ? sec.wallnum : 1;
    *xmid = static_cast<std::int32_t>(xsum / n);
    *ymid = static_cast<std::int32_t>(ysum / n);
    *zmid = (sec.floorz + sec.ceilingz) / 2;
}

// Looks only at direct neighbours through the sector's own walls. With several matches the lowest
// wall number decides, and -1 means none.
std::int16_t FindNextSectorByTag(std::int16_t sectnum, std::int16_t tag) {
    const sectortype& sec = sector[sectnum];
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w)
        if (wall[w].nextsector >= 0 && sector[wall[w].nextsector].lotag == tag) return wall[w].nextsector;
    return -1;
}

// Distance is measured to the first wall point of each candidate, not to its middle or nearest
// edge. The strict compare below lets the lowest sector number win a tie, and -1 means that no
// sector has the tag.
std::int16_t FindSectorByTag(std::int32_t x, std::int32_t y, std::int16_t tag) {
    std::int16_t best = -1;
    std::int32_t best_dist = 0x7fffffff;
    for (std::int16_t s = 0; s < numsectors; ++s) {
        if (sector[s].lotag != tag) continue;
        const walltype& w = wall[sector[s].wallptr];
        std::int32_t d = Distance(x, y, w.x, w.y);
        if (d < best_dist) best = s, best_dist = d;
    }
    return best;
}

std::int16_t FindSectorByTag_Wall(std::int16_t wallnum, std::int16_t tag) {
    return FindSectorByTag(wall[wallnum].x, wall[wallnum].y, tag);
}

std::int16_t FindSectorByTag_Sprite(std::int16_t SpriteNum, std::int16_t tag) {
    return FindSectorByTag(sprite[SpriteNum].x, sprite[SpriteNum].y, tag);
}

// Like FindSectorByTag, but from middle to middle. The starting sector is not left out: if it
// carries the tag itself, it competes at distance 0.
std::int16_t FindSectorMidByTag(std::int16_t sectnum, std::int16_t tag) {
    std::int32_t x, y, z, x2, y2, z2;
    SectorMidPoint(sectnum, &x, &y, &z);
    std::int16_t best = -1;
    std::int32_t best_dist = 0x7fffffff;
    for (std::int16_t s = 0; s < numsectors; ++s) {
        if (sector[s].lotag != tag) continue;
        SectorMidPoint(s, &x2, &y2, &z2);
        std::int32_t d = Distance(x, y, x2, y2);
        if (d < best_dist) best = s, best_dist = d;
    }
    return best;
}

// Measures between the first wall points. A negative sector number gives a very large distance, so
// a failed search can be passed in and compares as far away.
std::int32_t SectorDistance(std::int16_t sect1, std::int16_t sect2) {
    if (sect1 < 0 || sect2 < 0) return 9999999;
    const walltype& a = wall[sector[sect1].wallptr];
    const walltype& b = wall[sector[sect2].wallptr];
    return Distance(a.x, a.y, b.x, b.y);
}

// Unlike SectorDistance this has no check for negative numbers, so both must be valid sectors.
std::int32_t SectorDistanceByMid(std::int16_t sect1, std::int16_t sect2) {
    std::int32_t x1, y1, z1, x2, y2, z2;
    SectorMidPoint(sect1, &x1, &y1, &z1);
    SectorMidPoint(sect2, &x2, &y2, &z2);
    return Distance(x1, y1, x2, y2);
}

namespace {

// The loop bit of a wall lotag, or 0.
std::int16_t LoopBits(std::int16_t lotag) {
    switch (lotag) {
    case TAG_WALL_LOOP_DONT_MOVE:
        return WALLFX_LOOP_DONT_SPIN;
    case TAG_WALL_LOOP_REVERSE:
        return WALLFX_LOOP_REVERSE_SPIN;
    case TAG_WALL_LOOP_SPIN_2X:
        return WALLFX_LOOP_SPIN_2X;
    case TAG_WALL_LOOP_SPIN_4X:
        return WALLFX_LOOP_SPIN_4X;
    case TAG_WALL_LOOP_OUTER:
        return WALLFX_LOOP_OUTER;
    case TAG_WALL_LOOP_DONT_SCALE:
        return WALLFX_DONT_SCALE;
    case TAG_WALL_LOOP_OUTER_SECONDARY:
        // Sets the plain outer bit as well, so a test for that bit alone also matches secondary
        // loops.
        return WALLFX_LOOP_OUTER | WALLFX_LOOP_OUTER_SECONDARY;
    default:
        return 0;
    }
}

// ORs the bits into the loop from w (and the other sides) up to the next wall of the same lotag.
void SetLoopBits(std::int16_t w, std::int16_t bits) {
    std::int16_t tag = wall[w].lotag, i = w;
    // Bounded by the wall count, so a chain that never meets the tag again still ends.
    for (int n = 0; n < numwalls; ++n) {
        wall[i].extra |= bits;
        if (wall[i].nextwall >= 0) wall[wall[i].nextwall].extra |= bits;
        i = wall[i].point2;
        // Tested after the step, so a tag on a single wall marks the whole loop and stops on
        // coming back to it. With the tag on two walls the run stops short of the second, which
        // gets its own run when WallSetup reaches it.
        if (wall[i].lotag == tag) break;
    }
}

// Collects the walls from `w` along `point2` up to, but not including, the wall tagged `tag + 2`,
// or until the group is full. The hitags of the first three walls set the range, the speed shift
// and the number of points per wave.
void SetupSineWall(std::int16_t w, std::int16_t tag) {
    int group = 0;
    while (group < MAX_SINE_WALL && SineWall[group][0].wall >= 0)
        ++group;
    if (group == MAX_SINE_WALL)
        WorldLevelError("More than %d sine wave wall groups (wall %d)", MAX_SINE_WALL, w);
    std::int32_t range = 250;
    std::int16_t speed_shift = 3, override = 0;
    int count = 0;
    for (std::int16_t i = w; count < MAX_SINE_WALL_POINTS && wall[i].lotag != tag + 2;
         i = wall[i].point2, ++count) {
        // A zero hitag keeps the default for that setting; the wall is still counted as a point of
        // the wave.
        if (wall[i].hitag == 0) continue;
        if (count == 0)
            range = wall[i].hitag;
        else if (count == 1)
            speed_shift = wall[i].hitag;
        else if (count == 2)
            override = wall[i].hitag;
    }
    // Cannot be zero: the first wall carries `tag`, not the end tag, so at least one point is
    // counted.
    int k_count = override ? override : count;
    std::int16_t i = w;
    for (int k = 0; k < count; ++k, i = wall[i].point2) {
        SINE_WALL& e = SineWall[group][k];
        // Zero for the Y tag, which DoSineWaveWall reads as moving y; other values move x.
        e.type = static_cast<std::int16_t>(tag - TAG_WALL_SINE_Y_BEGIN);
        e.speed_shift = speed_shift;
        e.wall = i;
        e.range = range;
        // The centre of the swing lies a quarter of the range below the wall's own coordinate: 62
        // units for the default 250.
        e.orig = (e.type == 0 ? wall[i].y : wall[i].x) - range / 4;
        // Spreads the points over the 2048 steps of the sine table. Eight points lie 256 apart and
        // form one wave; an override of 4 puts them 512 apart, so the same eight form two. Values
        // past 2047 are wrapped by the first step.
        e.sintable_ndx = static_cast<std::int16_t>((2048 / k_count) * k);
        wall[i].extra |= WALLFX_DONT_STICK;
    }
}

} // namespace

// Each upper and lower marker with the same lotag span a box, and walls strictly inside it are
// pinned; a point exactly on the edge is not. Several lowers sharing a lotag each form a box with
// the upper.
void WallSetupDontMove() {
    for (std::int16_t ul = headspritestat[STAT_WALL_DONT_MOVE_UPPER]; ul >= 0; ul = nextspritestat[ul])
        for (std::int16_t lr = headspritestat[STAT_WALL_DONT_MOVE_LOWER]; lr >= 0; lr = nextspritestat[lr]) {
            if (sprite[ul].lotag != sprite[lr].lotag) continue;
            for (int w = 0; w < numwalls; ++w)
                if (wall[w].x > sprite[ul].x && wall[w].x < sprite[lr].x && wall[w].y > sprite[ul].y &&
                    wall[w].y < sprite[lr].y)
                    wall[w].extra |= WALLFX_DONT_MOVE;
        }
}

void WallSetup() {
    WallSetupDontMove();
    // Must come before the wall loop, because SetupSineWall takes the first group that reads as
    // free.
    std::memset(SineWall, 0xFF, sizeof SineWall);
    // The bounds start inside out, so the first wall replaces both ends.
    x_min_bound = y_min_bound = 999999;
    x_max_bound = y_max_bound = -999999;
    for (std::int16_t w = 0; w < numwalls; ++w) {
        walltype& wp = wall[w];
        if (wp.picnum == FAF_MIRROR_PIC) wp.picnum = FAF_MIRROR_PIC_GAME;
        if (wp.picnum == FAF_PLACE_MIRROR_PIC) wp.picnum = FAF_PLACE_MIRROR_PIC_GAME;
        x_min_bound = kmin(x_min_bound, wp.x), x_max_bound = kmax(x_max_bound, wp.x);
        y_min_bound = kmin(y_min_bound, wp.y), y_max_bound = kmax(y_max_bound, wp.y);
        switch (wp.lotag) {
        case TAG_WALL_DONT_MOVE:
            wp.extra |= WALLFX_DONT_MOVE;
            break;
        case TAG_WALL_SINE_Y_BEGIN:
        case TAG_WALL_SINE_X_BEGIN:
            SetupSineWall(w, wp.lotag);
            break;
        default:
            if (std::int16_t bits = LoopBits(wp.lotag)) {
                SetLoopBits(w, bits);
                // Cleared only after the run is marked, as SetLoopBits looks for the tag to know
                // where to stop. From then on this wall no longer ends a run begun at a later wall
                // with the same tag.
                if (wp.lotag == TAG_WALL_LOOP_OUTER || wp.lotag == TAG_WALL_LOOP_DONT_SCALE) wp.lotag = 0;
            }
            break;
        }
        // Comes after the switch, so it sees the lotag as cleared above.
        SetupWallForBreak(&wp);
    }
}

namespace {

// Builds a chain: from `start`, a neighbour tagged `tag + 1`, from that one a neighbour tagged
// `tag + 2`, and so on until none is found. The first hitag gives the range; the next three give
// the range step, the speed shift and the sectors per wave.
void SetupSineWaveFloor(std::int16_t start, std::int16_t tag) {
    int group = 0;
    while (group < MAX_SINE_WAVE && SineWaveFloor[group][0].sector >= 0)
        ++group;
    if (group == MAX_SINE_WAVE)
        WorldLevelError("More than %d sine wave floor groups (sector %d)", MAX_SINE_WAVE, start);
    SINE_WAVE_FLOOR* g = SineWaveFloor[group];
    const sectortype& s0 = sector[start];
    // Bit 1 moves the floor, bit 2 the ceiling, and bit 8 has the slope realigned after each move.
    // Only the plain floor tag on a sloped start sector gets 9, that is 1 + 8.
    g[0].flags = tag == TAG_SINE_WAVE_FLOOR ? ((s0.floorstat & FLOOR_STAT_SLOPE) ? 9 : 1)
                                            : (tag == TAG_SINE_WAVE_CEILING ? 2 : 3);
    g[0].sector = start;
    std::int32_t range = s0.hitag * 256;
    g[0].floor_origz = s0.floorz - range / 4;
    g[0].ceiling_origz = s0.ceilingz - range / 4;
    g[0].range = range;
    std::int32_t step = 0;
    std::int16_t speed_shift = 3, override = 0;
    int n = 1;
    for (std::int16_t prev = start;; ++n) {
        std::int16_t s = FindNextSectorByTag(prev, static_cast<std::int16_t>(tag + n));
        if (s < 0) break;
        // Checked before the entry is written, as `g[n]` would already lie past the group.
        if (n == MAX_SINE_WAVE_SECTORS)
            WorldLevelError("Sine wave floor group of sector %d is longer than %d sectors", start,
                            MAX_SINE_WAVE_SECTORS);
        if (std::int16_t h = sector[s].hitag) {
            if (n == 1)
                step = h;
            else if (n == 2)
                speed_shift = h;
            else if (n == 3)
                override = h;
        }
        g[n].sector = s;
        g[n].floor_origz = sector[s].floorz - range / 4;
        g[n].ceiling_origz = sector[s].ceilingz - range / 4;
        // The swing shrinks along the chain: a start of 4096 with a step of 512 gives 4096, 3584,
        // 3072.
        range -= step;
        g[n].range = range;
        prev = s;
    }
    // In chains of more than eight sectors, the last hitag flattens the wave toward the start. The
    // loop runs from entry 8 back to 0 and doubles the cut each time: with 4, entry 8 loses 4,
    // entry 7 loses 8 and entry 0 loses 1024. No range in that stretch stays below 1024, and the
    // centres are worked out again because they depend on the range.
    std::int32_t falloff = sector[g[n - 1].sector].hitag;
    if (n > 8 && falloff != 0)
        for (int i = kmin(n - 1, 8); i >= 0; --i) {
            g[i].range -= falloff;
            falloff *= 2;
            if (g[i].range < 1024) g[i].range = 1024;
            g[i].floor_origz = sector[g[i].sector].floorz - g[i].range / 4;
            g[i].ceiling_origz = sector[g[i].sector].ceilingz - g[i].range / 4;
        }
    int k_count = override ? override : n;
    // A second pass, since the spacing and the speed shift are known only once the whole chain has
    // been walked.
    for (int k = 0; k < n; ++k) {
        g[k].sintable_ndx = static_cast<std::int16_t>((2048 / k_count) * k);
        g[k].speed_shift = speed_shift;
    }
}

} // namespace

void SectorSetup() {
    WallSetup();
    // Emptied before the sector loop, which takes free groups as it goes; groups kept from the
    // previous level would use up the few there are.
    std::memset(SineWaveFloor, 0xFF, sizeof SineWaveFloor);
    std::memset(SpringBoard, 0xFF, sizeof SpringBoard);
    SectorObjectReset();
    LevelSecrets = 0;
    for (std::int16_t s = 0; s < numsectors; ++s) {
        sectortype& sec = sector[s];
        if (sec.extra & SECTFX_SINK) SectorLiquidSet(s);
        if ((sec.floorstat & FLOOR_STAT_PLAX) && sec.floorpicnum != FAF_MIRROR_PIC)
            sec.extra |= SECTFX_Z_ADJUST;
        if ((sec.ceilingstat & CEILING_STAT_PLAX) && sec.ceilingpicnum != FAF_MIRROR_PIC)
            sec.extra |= SECTFX_Z_ADJUST;
        switch (sec.lotag) {
        case TAG_WALLS_NO_STICK:
            SetSectorWallBits(s, WALLFX_DONT_STICK, true, true);
            break;
        case TAG_SECRET_AREA:
            LevelSecrets++;
            break;
        case TAG_SINE_WAVE_FLOOR:
        case TAG_SINE_WAVE_CEILING:
        case TAG_SINE_WAVE_BOTH:
            SetupSineWaveFloor(s, sec.lotag);
            break;
        default:
            // The centre tag itself is left out here; only the tags above it, up to the last, set
            // up an object.
            if (sec.lotag > TAG_OBJECT_CENTER && sec.lotag <= TAG_OBJECT_LAST)
                SetupSectorObject(s, sec.lotag);
            break;
        }
    }
}

// ---- Value animations

ANIM Anim[MAXANIM];
// Live animations are packed in slots 0 to `AnimCnt - 1`; anything beyond is stale.
std::int16_t AnimCnt;

// Returns the slot that drives this address, not its goal, or -1.
std::int16_t AnimGetGoal(std::int32_t* animptr) {
    for (std::int16_t i = 0; i < AnimCnt; ++i)
        if (Anim[i].addr == animptr) return i;
    return -1;
}

namespace {

// Fills the gap with the last slot, so order is not kept, and a slot number held by a caller may
// afterwards name another animation.
void AnimRemove(std::int16_t slot) {
    AnimCnt--;
    Anim[slot] = Anim[AnimCnt];
}

} // namespace

void AnimDelete(std::int32_t* animptr) {
    std::int16_t slot = AnimGetGoal(animptr);
    if (slot >= 0) AnimRemove(slot);
}

void AnimClear() {
    AnimCnt = 0;
}

// An address already being animated keeps its slot but starts afresh: speed change and callback
// are reset and must be set again. The velocity gains 8 fraction bits here, so 256 is stored as
// 65536 and moves the value 256 per tic in DoAnim.
std::int16_t AnimSet(std::int32_t* animptr, std::int32_t thegoal, std::int32_t thevel) {
    std::int16_t slot = AnimGetGoal(animptr);
    if (slot < 0) {
        if (AnimCnt >= MAXANIM) return -1;
        slot = AnimCnt++;
    }
    Anim[slot] = ANIM{animptr, thegoal, thevel << 8, 0, nullptr, nullptr};
    return slot;
}

// Hands the index back unchanged, so AnimSet's result can be passed straight in; the -1 of a full
// list is ignored.
std::int16_t AnimSetCallback(std::int16_t anim_ndx, ANIM_CALLBACKp call, void* data) {
    if (anim_ndx >= 0 && anim_ndx < AnimCnt) {
        Anim[anim_ndx].callback = call;
        Anim[anim_ndx].callback_data = data;
    }
    return anim_ndx;
}

std::int16_t AnimSetVelAdj(std::int16_t anim_ndx, std::int16_t vel_adj) {
    if (anim_ndx >= 0 && anim_ndx < AnimCnt) Anim[anim_ndx].speed_change = vel_adj;
    return anim_ndx;
}

void DoAnim(std::int32_t numtics) {
    // Runs backwards because AnimRemove moves the last slot into the gap: that one has already
    // been stepped, so none is skipped or stepped twice.
    for (std::int16_t i = static_cast<std::int16_t>(AnimCnt - 1); i >= 0; --i) {
        ANIM& a = Anim[i];
        std::int32_t v = *a.addr;
        if (v < a.goal) {
            v += (a.speed >> 8) * numtics;
            // Takes effect from the next call, since this move has already used the old speed.
            a.speed += a.speed_change * numtics;
            // The clamp also keeps the falling branch below from running after an overshoot.
            if (v > a.goal) v = a.goal;
        }
        if (v > a.goal) {
            v -= (a.speed >> 8) * numtics;
            a.speed += a.speed_change * numtics;
            if (v < a.goal) v = a.goal;
        }
        *a.addr = v;
        // A value that already sat on its goal counts as arrived too, so its callback still runs.
        if (v != a.goal) continue;
        // Copied first, because the callback may rewrite this slot or clear the list. AnimSet
        // stores a null callback, which is how the compare below notices a fresh animation.
        ANIM_CALLBACKp cb = a.callback;
        if (cb) cb(&a, a.callback_data);
        // A callback that started a new animation of this address keeps the slot.
        if (i < AnimCnt && (!cb || Anim[i].callback == cb)) AnimRemove(i);
    }
}

// ---- The per-tic sector step

void DoPanning() {
    for (std::int16_t stat : {STAT_FLOOR_PAN, STAT_CEILING_PAN, STAT_WALL_PAN})
        for (std::int16_t i = headspritestat[stat]; i >= 0; i = nextspritestat[i]) {
            const spritetype& sp = sprite[i];
            // An xvel of 128 times a sine of 8192 is 2^20, which shifts down to 1 per call. The
            // cast turns -1 into 255, and adding that to an 8-bit panning value steps it back by
            // one.
            auto dx = static_cast<std::uint8_t>((sp.xvel * sintable[(sp.ang + 512) & 2047]) >> 20);
            auto dy = static_cast<std::uint8_t>((sp.xvel * sintable[sp.ang & 2047]) >> 20);
            if (stat == STAT_WALL_PAN) {
                // For wall markers `owner` holds the wall to pan; one that names no wall is
                // skipped.
                if (sp.owner < 0 || sp.owner >= numwalls) continue;
                wall[sp.owner].xpanning = static_cast<std::uint8_t>(wall[sp.owner].xpanning + dx);
                wall[sp.owner].ypanning = static_cast<std::uint8_t>(wall[sp.owner].ypanning + dy);
            } else if (stat == STAT_FLOOR_PAN) {
                sector[sp.sectnum].floorxpanning =
                    static_cast<std::uint8_t>(sector[sp.sectnum].floorxpanning + dx);
                sector[sp.sectnum].floorypanning =
                    static_cast<std::uint8_t>(sector[sp.sectnum].floorypanning + dy);
            } else {
                sector[sp.sectnum].ceilingxpanning =
                    static_cast<std::uint8_t>(sector[sp.sectnum].ceilingxpanning + dx);
                sector[sp.sectnum].ceilingypanning =
                    static_cast<std::uint8_t>(sector[sp.sectnum].ceilingypanning + dy);
            }
        }
}

void DoSineWaveFloor() {
    for (SINE_WAVE_FLOOR* g : SineWaveFloor) {
        // A free group reads as 0xFF here, with every bit set, but both loops stop at its first
        // entry.
        std::uint8_t flags = g[0].flags;
        for (int k = 0; k < MAX_SINE_WAVE_SECTORS && g[k].sector >= 0; ++k) {
            SINE_WAVE_FLOOR& e = g[k];
            // A shift of 3 advances 24 of the 2048 table steps per call, so a full wave takes
            // about 85 calls.
            e.sintable_ndx = static_cast<std::int16_t>((e.sintable_ndx + (3 << e.speed_shift)) & 2047);
            std::int32_t amount = (sintable[e.sintable_ndx] * e.range) >> 14;
            if (flags & 1) sector[e.sector].floorz = e.floor_origz + amount;
            if (flags & 2) sector[e.sector].ceilingz = e.ceiling_origz + amount;
        }
        if (!(flags & 8)) continue;
        // A separate pass after all floors of the group have moved, because each slope is fitted
        // to a neighbour's new height.
        for (int k = 0; k < MAX_SINE_WAVE_SECTORS && g[k].sector >= 0; ++k) {
            const sectortype& sec = sector[g[k].sector];
            // Only four-walled sectors qualify: there the third wall lies opposite the first,
            // which is the hinge of a slope.
            if (!(sec.floorstat & FLOOR_STAT_SLOPE) || sec.wallnum != 4) continue;
            const walltype& w = wall[sec.wallptr + 2];
            if (w.nextsector >= 0) // a third wall with nothing behind it leaves the slope alone
                alignflorslope(g[k].sector, w.x, w.y, sector[w.nextsector].floorz);
        }
    }
}

// Moves points through dragpoint, which also moves the other walls sharing the point and so keeps
// neighbouring sectors joined. The coordinate that does not wave is read afresh each time.
void DoSineWaveWall() {
    for (SINE_WALL* g : SineWall)
        for (int k = 0; k < MAX_SINE_WALL_POINTS && g[k].wall >= 0; ++k) {
            SINE_WALL& e = g[k];
            e.sintable_ndx = static_cast<std::int16_t>((e.sintable_ndx + (3 << e.speed_shift)) & 2047);
            std::int32_t v = e.orig + ((sintable[e.sintable_ndx] * e.range) >> 14);
            const walltype& w = wall[e.wall];
            if (e.type == 0)
                dragpoint(e.wall, w.x, v);
            else
                dragpoint(e.wall, v, w.y);
        }
}

// Counts each raised board down by 3 per call: a timer of 10 goes 7, 4, 1, -2 and fires on the
// fourth. The floor is then sent to the next lower neighbouring floor, or stays if there is none,
// and the tag is put back so the board can be used again.
void DoSpringBoardDown() {
    for (SPRING_BOARD& sb : SpringBoard) {
        if (sb.sector < 0) continue;
        sb.timer = static_cast<std::int16_t>(sb.timer - 3);
        if (sb.timer > 0) continue;
        sectortype& sec = sector[sb.sector];
        std::int32_t below = nextsectorneighborz(sb.sector, sec.floorz, 1, 1);
        if (below >= 0) AnimSet(&sec.floorz, sector[below].floorz, 256);
        sec.lotag = TAG_SPRING_BOARD;
        sb.sector = -1;
    }
}

// Wave phases and springboard timers advance by a fixed 3 tics per call, so their speed depends on
// how often this runs. Floors sent down by a springboard move only when DoAnim runs.
void DoSector() {
    DoSectorObjects();
    DoPanning();
    DoLighting();
    DoSineWaveFloor();
    DoSineWaveWall();
    DoSpringBoardDown();
}

void initlava() {}
void movelava() {}
