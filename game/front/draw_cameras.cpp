// The cameras that move the frame's eye: the chase view behind the viewed player, and the demo
// cameras placed in the map (status list 59) that show the player from where they stand, one of
// them orbiting round him.
#include "game/front/draw.h"

#include "game/frame/game.h"
#include "game/player/player.h"
#include "game/world/rooms.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Moves the eye that the caller passes by pointer, either backward along a ray from the player or
// onto a camera sprite. BackView and CircleCamera share one scheme: CastCamera measures how much
// of the ray is free, a fraction kept in the player shrinks to that at once and grows back a
// little each call, and MoveAlongRay applies it. CameraView searches the camera sprites for one
// that sees the player, and calls CircleCamera when that camera is an orbiting one. It also
// records in the player's Flags whether a camera is in use.
constexpr std::int16_t STAT_DEMO_CAMERA = 59;
constexpr std::int16_t BLOCKING = 0x0101, WALL_SPRITE = 0x10;
// The low half of a hitscan mask selects walls and the high half sprites. The chase ray stops at
// what blocks movement, the orbit ray at walls and sprites with their hitscan bits set.
constexpr std::int32_t CHASE_CLIP = 0x10001, ORBIT_CLIP = 0x41000040;
// Fractions of the ray regained per call, with FULL as the whole ray. From 0 the chase view needs
// 22 calls to be fully out, and from 12000 the orbit needs 70.
constexpr std::int32_t CHASE_BACK_OUT = 3072, ORBIT_BACK_OUT = 768, FULL = 65536;

struct Ray {
    std::int32_t vx, vy, vz;
};

// What a camera ray hit, as the distance it may travel: the fraction of the ray and the sector.
struct RayStop {
    bool near;
    std::int32_t frac;
    std::int16_t sectnum;
};

// Gives the part of the ray that runs square to a wall of direction dir, scaled by the sine
// table's 16384. It is largest head-on and near zero for a ray skimming along the wall.
std::int32_t PullOff(const Ray& r, std::int16_t dir) {
    return r.vx * sintable[dir & 2047] + r.vy * sintable[(dir + 1536) & 2047];
}

// Casts the ray from the eye; a face sprite in the way is made see-through and the ray cast again.
RayStop CastCamera(const PLAYER* pp, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t sectnum,
                   const Ray& r, std::int32_t clip, bool pull_wall_sprite) {
    // The ray starts inside the player's own sprite, so its blocking bits are taken off for the
    // cast and put back straight after.
    spritetype* self = pp->SpriteP;
    std::int16_t bits = self ? static_cast<std::int16_t>(self->cstat & BLOCKING) : 0;
    if (self) self->cstat &= ~BLOCKING;
    std::int16_t hitsect = -1, hitwall = -1, hitsprite = -1;
    std::int32_t hx = x, hy = y, hz = z;
    hitscan(x, y, z, sectnum, r.vx, r.vy, r.vz, &hitsect, &hitwall, &hitsprite, &hx, &hy, &hz,
            static_cast<std::uint32_t>(clip));
    if (self) self->cstat |= bits;
    hx -= x, hy -= y;
    RayStop stop{false, FULL, sectnum};
    // hitscan looks beyond the ray's end, so a hit at least as far off as the ray is long counts
    // as no hit and leaves the fraction at FULL.
    if (std::abs(hx) + std::abs(hy) >= std::abs(r.vx) + std::abs(r.vy)) return stop;
    // Working on the longer component keeps the later division away from zero, as when the ray
    // runs straight along y.
    bool along_x = std::abs(r.vx) > std::abs(r.vy);
    if (hitsprite >= 0 && hitwall < 0 && !(sprite[hitsprite].cstat & WALL_SPRITE)) {
        spritetype& in_way = sprite[hitsprite];
        std::int16_t its = static_cast<std::int16_t>(in_way.cstat & BLOCKING);
        // The bits stay off until the deeper cast returns, so several sprites in a row are out of
        // the way together. The deeper result is final and is not shortened for this sprite.
        in_way.cstat &= ~BLOCKING;
        stop = CastCamera(pp, x, y, z, sectnum, r, clip, pull_wall_sprite);
        in_way.cstat |= its;
        return stop;
    }
    if (hitsect >= 0) stop.sectnum = hitsect;
    std::int32_t i = 0;
    bool pull = false;
    if (hitwall >= 0) {
        const walltype& w = wall[hitwall];
        i = PullOff(r, static_cast<std::int16_t>(getangle(wall[w.point2].x - w.x, wall[w.point2].y - w.y)));
        pull = true;
    } else if (hitsprite >= 0 && pull_wall_sprite && self) {
        // A wall sprite is treated as a wall square to the player's facing. Its own angle plays no
        // part.
        i = PullOff(r, static_cast<std::int16_t>((self->ang - 512) & 2047));
        pull = true;
    }
    // Stops the camera short of the surface, or the view would cut into it. Straight at a wall
    // with vx 2048, i is 2048 x 16384 and the step back is 256, an eighth of the ray; slanting
    // hits step back less.
    if (pull) {
        if (along_x)
            hx -= mulscale(r.vx, i, 28);
        else
            hy -= mulscale(r.vy, i, 28);
    } else if (hitsprite < 0) {
        // With neither wall nor sprite hit, the ray met a floor or ceiling. A fixed thirty-second
        // of the ray is taken off.
        if (along_x)
            hx -= r.vx / 32;
        else
            hy -= r.vy / 32;
    }
    stop.near = true;
    // Turns the shortened distance into a share of the ray: 1024 of a vx of 2048 gives 32768, half
    // way.
    stop.frac = along_x ? scale(hx, FULL, r.vx) : scale(hy, FULL, r.vy);
    return stop;
}

void MoveAlongRay(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum, const Ray& r,
                  std::int32_t frac) {
    *x += mulscale16(r.vx, frac);
    *y += mulscale16(r.vy, frac);
    *z += mulscale16(r.vz, frac);
    updatesectorz(*x, *y, *z, sectnum);
}

// The field test compares the signed difference, so a viewer on its negative side always passes.
bool InCameraField(const spritetype& c, std::int16_t a) {
    return GetDeltaAngle(c.ang, a) < c.lotag;
}

std::int32_t SpriteHeight(const spritetype* sp) {
    if (!sp || sp->picnum < 0 || sp->picnum >= MAXTILES) return 0;
    return sp->yrepeat == 64 ? tilesizy[sp->picnum] * 256 : tilesizy[sp->picnum] * sp->yrepeat * 4;
}

// Tries the eye first and then a point one sprite height lower, z growing downward, so a player
// whose upper part is hidden still counts as seen.
bool CameraSees(const PLAYER* pp, const spritetype& c, std::int32_t x, std::int32_t y, std::int32_t z) {
    if (FAFcansee(c.x, c.y, c.z, c.sectnum, x, y, z, pp->cursectnum)) return true;
    return FAFcansee(c.x, c.y, c.z, c.sectnum, x, y, z + SpriteHeight(pp->SpriteP), pp->cursectnum);
}

// The camera's horizon toward the eye: the eye's height difference over the longer way across.
std::int32_t HorizonToward(const spritetype& c, std::int16_t a, std::int32_t x, std::int32_t y,
                           std::int32_t z) {
    std::int32_t xv = sintable[(a + 512) & 2047] / 8, yv = sintable[a & 2047] / 8, zd = c.z - z, zv = 0;
    // x serves as soon as it differs by more than 1000, then y; smaller differences are a last
    // resort because dividing by them is coarse. A camera 4096 west of the eye and 16384 z units
    // higher gives 2048 x -16384 / -4096 = 8192, so the horizon is 100 - 32 = 68, looking down.
    // Directly above or below, it stays 100.
    if (std::abs(c.x - x) > 1000)
        zv = scale(xv, zd, c.x - x);
    else if (std::abs(c.y - y) > 1000)
        zv = scale(yv, zd, c.y - y);
    else if (c.x != x)
        zv = scale(xv, zd, c.x - x);
    else if (c.y != y)
        zv = scale(yv, zd, c.y - y);
    return std::clamp(100 - zv / 256, -99, 299);
}

} // namespace

void BackView(std::int32_t* nx, std::int32_t* ny, std::int32_t* nz, std::int16_t* vsect, std::int16_t* nang,
              std::int32_t horiz) {
    PLAYER* pp = &Player[screenpeek];
    auto ang = static_cast<std::int16_t>(*nang + pp->chase_ang);
    // The sine offsets give the direction opposite to ang: at angle 0 the ray is 2048 units toward
    // negative x. A horizon above 100 makes vz positive and lowers the camera, so that it looks up
    // past the player.
    Ray r{sintable[(ang + 1536) & 2047] / 8, sintable[(ang + 1024) & 2047] / 8, (horiz - 100) * 256};
    RayStop stop = CastCamera(pp, *nx, *ny, *nz, *vsect, r, CHASE_CLIP, true);
    if (stop.near) {
        *vsect = stop.sectnum;
        // An obstacle pulls the camera in at once, while the way back out is gradual, so the view
        // never waits behind a wall.
        if (stop.frac < pp->chase_frac) pp->chase_frac = stop.frac;
    }
    MoveAlongRay(nx, ny, nz, vsect, r, pp->chase_frac);
    // Grows only after the move, so the next call can cut the larger fraction back before it is
    // used.
    pp->chase_frac = std::min(pp->chase_frac + CHASE_BACK_OUT, FULL);
    *nang = ang;
}

void CircleCamera(std::int32_t* nx, std::int32_t* ny, std::int32_t* nz, std::int16_t* vsect,
                  std::int16_t* nang, std::int32_t horiz) {
    PLAYER* pp = &Player[screenpeek];
    auto ang = static_cast<std::int16_t>(*nang + pp->orbit_ang);
    std::int32_t sx = sintable[(ang + 1536) & 2047], sy = sintable[(ang + 1024) & 2047];
    // One sixteenth plus one thirty-second makes the orbit ray 1536 units long, three quarters of
    // the chase ray.
    Ray r{sx / 16 + sx / 32, sy / 16 + sy / 32, (horiz - 100) * 256};
    RayStop stop = CastCamera(pp, *nx, *ny, *nz, *vsect, r, ORBIT_CLIP, false);
    if (stop.near) {
        *vsect = stop.sectnum;
        if (stop.frac < pp->orbit_frac) pp->orbit_frac = stop.frac;
    }
    MoveAlongRay(nx, ny, nz, vsect, r, pp->orbit_frac);
    pp->orbit_frac = std::min(pp->orbit_frac + ORBIT_BACK_OUT, FULL);
    *nang = ang;
}

void CameraView(PLAYER* pp, std::int32_t* tx, std::int32_t* ty, std::int32_t* tz, std::int16_t* tsectnum,
                std::int16_t* tang, std::int32_t* thoriz) {
    bool used = false, seen = false;
    if (pp == &Player[screenpeek]) {
        for (std::int16_t i = headspritestat[STAT_DEMO_CAMERA]; i >= 0 && !used; i = nextspritestat[i]) {
            spritetype& c = sprite[i];
            auto a = static_cast<std::int16_t>(getangle(*tx - c.x, *ty - c.y));
            seen = InCameraField(c, a) && CameraSees(pp, c, *tx, *ty, *tz);
            // The first camera in list order that sees the player wins. One that does not is kept
            // only if it was the last in use and camera_hold has not run out, which avoids a cut
            // whenever the player slips briefly behind something.
            if (!seen && (pp->camera_hold <= 0 || &c != pp->last_camera)) continue;
            pp->last_camera = &c;
            used = true;
            // An orbiting camera only decides when the orbit is shown. The view circles the
            // player's eye, not the sprite's position, and the level horizon of 100 leaves thoriz
            // unchanged.
            if (c.clipdist == 1) {
                CircleCamera(tx, ty, tz, tsectnum, tang, 100);
                continue;
            }
            *thoriz = HorizonToward(c, a, *tx, *ty, *tz);
            *tang = a;
            *tx = c.x, *ty = c.y, *tz = c.z;
            *tsectnum = c.sectnum;
        }
    }
    // seen still belongs to the camera that ended the search. Only real sight renews the hold, so
    // a camera kept by it cannot prolong itself.
    if (seen) {
        pp->camera_hold = 60;
        pp->Flags |= PLF_VIEW_FROM_CAMERA;
    } else if (used) {
        pp->Flags |= PLF_VIEW_FROM_CAMERA;
    } else {
        // With no camera in use the next orbit starts afresh, close in at 12000 of 65536, and
        // widens from there.
        pp->orbit_ang = 0;
        pp->orbit_frac = 12000;
        pp->Flags &= ~PLF_VIEW_FROM_CAMERA;
    }
}
