// Clipping of driven sector objects. The driver stands at the object's pivot, so his position is the
// vehicle's.
#include "game/player/mclip.h"

#include "engine/build.h"
#include "game/player/player.h"
#include "game/world/track.h"

namespace {

// Moves and turns a vehicle only as far as the level's walls allow, for two kinds of outline. The
// MultiClip pair probes a set of clip points, each given by an angle and distance from the pivot;
// the RectClip pair keeps a four-cornered outline inside the driver's current sector through
// testquadinsect. The move routines change the driver's position themselves, while the turn
// routines only tell whether the new angle fits and leave setting it to the caller. Angles run
// 2048 to the circle, and sines are scaled by 16384.
constexpr std::uint32_t CLIPMASK_PLAYER = 0x10001;
constexpr std::int32_t CLIP_CEILING_DIST = 1024;

std::int32_t Cos(std::int32_t a) {
    return sintable[(a + 512) & 2047];
}
std::int32_t Sin(std::int32_t a) {
    return sintable[a & 2047];
}

// One probe from the driver's position toward a clip point, tracing once; its hit code.
int Probe(PLAYER* pp, std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum,
          std::int32_t ang, std::int32_t dist, std::int32_t floor_dist) {
    *x = pp->posx, *y = pp->posy;
    // One trace makes the probe stop at the first wall instead of sliding along it. The value has
    // to go back to 3 afterwards, or later clipmove calls would be cut short too.
    clipmoveboxtracenum = 1;
    int ret = clipmove(x, y, z, sectnum, Cos(ang) * dist, Sin(ang) * dist, pp->sop->clip_dist,
                       CLIP_CEILING_DIST, floor_dist, CLIPMASK_PLAYER);
    clipmoveboxtracenum = 3;
    return ret;
}

} // namespace

// Moves each clip point by the full velocity and then shifts the vehicle by the shortest travel
// found, so no point is carried past its wall. If three points could go 100, 40 and 70 units, the
// second one's offset is used.
std::int32_t MultiClipMove(PLAYER* pp, std::int32_t z, std::int32_t floor_dist) {
    const SECTOR_OBJECT* sop = pp->sop;
    std::int32_t min_dist = 999999, ret = 0;
    int min_ndx = -1;
    std::int32_t ox[MAX_CLIPBOX], oy[MAX_CLIPBOX], x[MAX_CLIPBOX], y[MAX_CLIPBOX];
    for (int i = 0; i < sop->clip_point_count; ++i) {
        std::int32_t ang = (pp->pang + sop->clip_point_ang[i]) & 2047, d = sop->clip_point_dist[i];
        std::int32_t pz = z;
        if (Probe(pp, &x[i], &y[i], &pz, &pp->cursectnum, ang, d, floor_dist)) {
            // The clip point lies in a wall: the correction pulls the vehicle back out.
            ox[i] = pp->posx + ((Cos(ang) * d) >> 14);
            oy[i] = pp->posy + ((Sin(ang) * d) >> 14);
            // A distance of 0 cannot be beaten by a point that moves freely, so the pull-back wins
            // over any ordinary step; only a later point in a wall can replace it.
            min_dist = 0, min_ndx = i;
            continue;
        }
        ox[i] = x[i], oy[i] = y[i];
        int hit = clipmove(&x[i], &y[i], &pz, &pp->cursectnum, pp->xvect, pp->yvect, sop->clip_dist,
                           CLIP_CEILING_DIST, floor_dist, CLIPMASK_PLAYER);
        // The differences are widened to 64 bits so that their squares cannot overflow.
        std::int64_t dx = x[i] - ox[i], dy = y[i] - oy[i];
        std::int32_t dist = static_cast<std::int32_t>(ksqrt(dx * dx + dy * dy));
        if (dist < min_dist) min_dist = dist, min_ndx = i, ret = hit;
    }
    // Without clip points there is nothing to measure, and the vehicle stays put.
    if (min_ndx < 0) return 0;
    pp->posx += x[min_ndx] - ox[min_ndx];
    pp->posy += y[min_ndx] - oy[min_ndx];
    return ret;
}

bool MultiClipTurn(PLAYER* pp, std::int16_t new_ang, std::int32_t z, std::int32_t floor_dist) {
    const SECTOR_OBJECT* sop = pp->sop;
    // A copy of the sector is probed, so testing a turn does not alter the player's own sector.
    std::int16_t sectnum = pp->cursectnum;
    for (int i = 0; i < sop->clip_point_count; ++i) {
        std::int32_t x, y, pz = z;
        if (Probe(pp, &x, &y, &pz, &sectnum, (new_ang + sop->clip_point_ang[i]) & 2047,
                  sop->clip_point_dist[i], floor_dist))
            return false;
    }
    return true;
}

// On failure point_num tells the two cases apart: 0 to 3 is the corner outside the sector, and -1
// means that all corners are inside but an edge is blocked, as when a wall juts in between two of
// them.
bool testquadinsect(int* point_num, const std::int32_t x[4], const std::int32_t y[4], std::int16_t sectnum) {
    *point_num = -1;
    for (int i = 0; i < 4; ++i)
        if (inside(x[i], y[i], sectnum) != 1) {
            *point_num = i;
            return false;
        }
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) & 3;
        if (!cansee(x[i], y[i], 0x3FFFFFFF, sectnum, x[j], y[j], 0x3FFFFFFF, sectnum)) return false;
    }
    return true;
}

bool RectClipMove(PLAYER* pp, const std::int32_t qx[4], const std::int32_t qy[4]) {
    std::int32_t x[4], y[4];
    int point_num;
    // Tests the outline shifted by the offset and moves the driver only if it fits; a failed try
    // leaves the position alone and updates point_num.
    auto fits = [&](std::int32_t dx, std::int32_t dy) {
        for (int i = 0; i < 4; ++i)
            x[i] = qx[i] + dx, y[i] = qy[i] + dy;
        if (!testquadinsect(&point_num, x, y, pp->cursectnum)) return false;
        pp->posx += dx, pp->posy += dy;
        return true;
    };
    if (fits(pp->xvect >> 14, pp->yvect >> 14)) return true;
    // With only an edge blocked there is no outside corner to steer away from, so no sidestep is
    // tried.
    if (point_num < 0) return false;
    // Half a step sideways, away from the corner that left the sector.
    if (point_num == 0 || point_num == 3)
        fits(-(pp->yvect >> 15), pp->xvect >> 15);
    else
        fits(pp->yvect >> 15, -(pp->xvect >> 15));
    // False means the full step failed; the driver may still have moved by the sideways half step.
    return false;
}

bool RectClipTurn(PLAYER* pp, std::int16_t new_ang, std::int32_t qx[4], std::int32_t qy[4],
                  const std::int32_t ox[4], const std::int32_t oy[4]) {
    const SECTOR_OBJECT* sop = pp->sop;
    // The mask wraps negative sums: angle 100 with spin 0 and original angle 2000 gives -1900,
    // which becomes 148.
    std::int16_t rot_ang = static_cast<std::int16_t>((new_ang + sop->spin_ang - sop->ang_orig) & 2047);
    std::int32_t x[4], y[4];
    for (int i = 0; i < 4; ++i)
        rotatepoint(pp->posx, pp->posy, ox[i], oy[i], rot_ang, &x[i], &y[i]);
    int point_num;
    if (!testquadinsect(&point_num, x, y, pp->cursectnum)) return false;
    // The caller's outline is replaced only after the test passes, so a refused turn leaves it
    // intact.
    for (int i = 0; i < 4; ++i)
        qx[i] = x[i], qy[i] = y[i];
    return true;
}

// Counts edge crossings along a horizontal line through the point, with the sign bit of c flipping
// at each one on the negative x side. For the square from 0,0 to 10,10 and the point 5,5, the
// right edge gives x1 = 5 and leaves the sign, the left gives -5 and flips it, so the point is
// inside.
bool testpointinquad(std::int32_t x, std::int32_t y, const std::int32_t qx[4], const std::int32_t qy[4]) {
    std::int32_t c = 0;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) & 3;
        std::int32_t y1 = qy[i] - y, y2 = qy[j] - y;
        // Edges with both ends on the same side of the line cannot cross it.
        if ((y1 ^ y2) >= 0) continue;
        std::int32_t x1 = qx[i] - x, x2 = qx[j] - x;
        if ((x1 ^ x2) >= 0)
            c ^= x1;
        else // the cross product in 32 bits, wrapping as the engine's did
            c ^= static_cast<std::int32_t>(static_cast<std::uint32_t>(x1) * static_cast<std::uint32_t>(y2) -
                                           static_cast<std::uint32_t>(x2) * static_cast<std::uint32_t>(y1)) ^
                 y2;
    }
    return c < 0;
}
