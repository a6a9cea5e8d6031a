// Slidors: sliding doors whose tagged walls move along x or y as the door opens.
#include "game/world/slidor.h"
#include "game/frame/symutil.h"

#include "game/actors/sprite.h"
#include "game/player/player.h"
#include "game/world/interp.h"
#include "game/world/rotator.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/vator.h"

#include <cstdlib>

namespace {

// The change of x and y a slidor wall makes for a change of position amt; false for other walls.
bool SlideOf(std::int16_t lotag, std::int32_t amt, std::int32_t* dx, std::int32_t* dy) {
    *dx = *dy = 0;
    // The sign carries the direction: an amt of 64 moves a left wall by -64 in x and a down wall
    // by 64 in y. A negative amt, as when closing, moves each wall back.
    switch (lotag) {
    case TAG_WALL_SLIDOR_LEFT:
        *dx = -amt;
        return true;
    case TAG_WALL_SLIDOR_RIGHT:
        *dx = amt;
        return true;
    case TAG_WALL_SLIDOR_UP:
        *dy = -amt;
        return true;
    case TAG_WALL_SLIDOR_DOWN:
        *dy = amt;
        return true;
    default:
        return false;
    }
}

// The walls of the sector's first loop, from wallptr along point2, at most wallnum of them.
template <typename F> void ForFirstLoop(std::int16_t sectnum, F f) {
    const sectortype& sec = sector[sectnum];
    std::int16_t w = sec.wallptr;
    // The count bounds the walk even if the point2 chain does not come back to the first wall.
    for (int n = 0; n < sec.wallnum; ++n) {
        f(w);
        w = wall[w].point2;
        if (w == sec.wallptr) break;
    }
}

// The four points a free-standing slidor wall moves: its own, the previous wall's, the next two.
void FreeWallPoints(std::int16_t w, std::int16_t out[4]) {
    const sectortype& sec = sector[sectorofwall(w)];
    out[0] = w;
    // The previous wall is taken by number, wrapping at the sector's first: with walls 40 to 43,
    // wall 40 is preceded by 43. Wall 41 then gives the points 41, 40, 42 and 43, so it slides
    // together with both its neighbours as one rigid piece.
    out[1] = static_cast<std::int16_t>(w == sec.wallptr ? sec.wallptr + sec.wallnum - 1 : w - 1);
    out[2] = wall[w].point2;
    out[3] = wall[out[2]].point2;
}

void SlidorBlocked(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    for (std::int16_t i = headspritesect[sp->sectnum]; i >= 0; i = nextspritesect[i])
        if (MoverBlockedBySprite(i)) {
            ReverseSlidor(SpriteNum);
            // Keeps the reopened door from firing its match again; DoSlidorMove removes the mark
            // once the door is fully closed.
            sp->extra |= SPRX_REVERSED;
            return;
        }
    for (std::int16_t p = connecthead; p >= 0; p = connectpoint2[p])
        if (PlayerOnOrUnder(&Player[p], sp->sectnum)) ReverseSlidor(SpriteNum);
}

} // namespace

void DoSlidorInterp(std::int16_t SpriteNum, void (*interp)(std::int32_t*)) {
    ForFirstLoop(sprite[SpriteNum].sectnum, [&](std::int16_t w) {
        std::int32_t dx, dy;
        // The amount of 1 only serves to learn the axis: a non-zero dx means x, otherwise y.
        if (!SlideOf(wall[w].lotag, 1, &dx, &dy)) return;
        auto coordinate = [&](std::int16_t k) { interp(dx ? &wall[k].x : &wall[k].y); };
        if (wall[w].nextwall < 0) {
            std::int16_t pts[4];
            FreeWallPoints(w, pts);
            for (std::int16_t k : pts)
                coordinate(k);
            return;
        }
        // A wall with a sector behind it shares both ends with the wall on the other side, so that
        // side's points are smoothed too. These points must follow the ones DoSlidorMoveWalls
        // moves.
        std::int16_t p2 = wall[w].point2, nw = wall[w].nextwall;
        coordinate(w);
        coordinate(p2);
        coordinate(nw);
        coordinate(wall[nw].point2);
    });
}

// amt is a change of position, not a position; calling this twice with the same value moves the
// walls twice.
void DoSlidorMoveWalls(std::int16_t SpriteNum, std::int32_t amt) {
    ForFirstLoop(sprite[SpriteNum].sectnum, [&](std::int16_t w) {
        std::int32_t dx, dy;
        if (!SlideOf(wall[w].lotag, amt, &dx, &dy)) return;
        if (wall[w].nextwall < 0) {
            std::int16_t pts[4];
            FreeWallPoints(w, pts);
            for (std::int16_t k : pts)
                wall[k].x += dx, wall[k].y += dy;
            return;
        }
        std::int16_t p2 = wall[w].point2;
        // dragpoint takes the other walls that meet at the point along, so the neighbouring sector
        // stays joined. The free-standing case above has no sector behind it and writes its four
        // points directly.
        dragpoint(w, wall[w].x + dx, wall[w].y + dy);
        dragpoint(p2, wall[p2].x + dx, wall[p2].y + dy);
    });
}

// Brings the walls to the slidor sprite's own x or y. A left wall at 1000 with the sprite at 900
// gives an amount of 100, hence a dx of -100. Each call moves all the tagged walls, so of two
// leaves equally far from the sprite the first closes both and the second finds a distance of 0.
// The rotator's position is not changed.
void DoSlidorInstantClose(std::int16_t SpriteNum) {
    const spritetype& sp = sprite[SpriteNum];
    ForFirstLoop(sp.sectnum, [&](std::int16_t w) {
        switch (wall[w].lotag) {
        case TAG_WALL_SLIDOR_LEFT:
            DoSlidorMoveWalls(SpriteNum, wall[w].x - sp.x);
            break;
        case TAG_WALL_SLIDOR_RIGHT:
            DoSlidorMoveWalls(SpriteNum, -(wall[w].x - sp.x));
            break;
        case TAG_WALL_SLIDOR_UP:
            DoSlidorMoveWalls(SpriteNum, wall[w].y - sp.y);
            break;
        case TAG_WALL_SLIDOR_DOWN:
            DoSlidorMoveWalls(SpriteNum, -(wall[w].y - sp.y));
            break;
        default:
            break;
        }
    });
}

void SetSlidorActive(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    DoSlidorInterp(SpriteNum, setinterpolation);
    DoSoundSpotMatch(sprite[SpriteNum].lotag, 1);
    u->Flags |= UF_ACTIVE;
    u->Tics = 0;
    // The target tells the direction: non-zero is opening and switches on, 0 is closing and
    // switches off. It must therefore be set before the slidor is activated.
    VatorSwitch(sprite[SpriteNum].lotag, u->rotator->target ? 1 : 0);
}

void SetSlidorInactive(std::int16_t SpriteNum) {
    DoSlidorInterp(SpriteNum, stopinterpolation);
    DoSoundSpotMatch(sprite[SpriteNum].lotag, 2);
    User[SpriteNum]->Flags &= ~UF_ACTIVE;
}

namespace {
// Slidors share the rotators' matching, operating and reversing code; this record supplies what
// differs, including the routine that sets one moving.
constexpr ROTATOR_KIND slidor_kind = {STAT_SLIDOR, MOVER_SLIDOR, SetSlidorActive, ReverseSlidor};
}

void ReverseSlidor(std::int16_t SpriteNum) {
    ReverseRotatorKind(slidor_kind, SpriteNum);
}

bool TestSlidorMatchActive(std::int16_t match) {
    return TestMoverMatchActive(STAT_SLIDOR, MOVER_SLIDOR, match);
}

std::int16_t DoSlidorMatch(PLAYER* pp, std::int16_t match, bool manual) {
    return DoRotatorKindMatch(slidor_kind, pp, match, manual);
}

std::int16_t DoSlidorOperate(PLAYER* pp, std::int16_t sectnum) {
    return DoRotatorKindOperate(slidor_kind, pp, sectnum);
}

void DoSlidorMove(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    ROTATOR* r = u->rotator;
    // The walls take only the difference, so a step from 64 to 96 moves them by 32.
    std::int32_t old = r->position;
    bool kill = false;
    if (RotatorPositionStep(r)) {
        if (r->position == r->open_position) {
            // Once open, the slidor is prepared for closing: the target becomes 0 and the speed
            // step changes sign. The branch for position 0 restores the starting speed, a positive
            // step and the open target.
            r->target = 0;
            r->speed_step = -r->speed_step;
            SetSlidorInactive(SpriteNum);
            // yvel holds a match to set off when the door has opened fully; 0 means none, and an
            // opening caused by a blocked closing does not count.
            if (sp->yvel && !(sp->extra & SPRX_REVERSED)) DoMatchEverything(nullptr, sp->yvel, -1);
            if (u->WaitTics) u->Tics = u->WaitTics;
        } else if (r->position == 0) {
            r->speed = r->start_speed;
            r->speed_step = std::abs(r->speed_step);
            r->target = r->open_position;
            SetSlidorInactive(SpriteNum);
            sp->extra &= ~SPRX_REVERSED;
        }
        kill = (sp->extra & SPRX_KILL_AT_END) != 0;
    } else if ((sp->extra & SPRX_BLOCKED_REVERSE) && r->target == 0) {
        SlidorBlocked(SpriteNum);
    }
    DoSlidorMoveWalls(SpriteNum, r->position - old);
    // The sprite is removed only after the walls have made their last step, since moving them
    // needs its sector. Stopping the interpolation also reads the sprite and its User, so it comes
    // before KillSprite.
    if (kill) {
        SetSlidorInactive(SpriteNum);
        KillSprite(SpriteNum);
    }
}

int DoSlidor(std::int16_t SpriteNum) {
    DoSlidorMove(SpriteNum);
    return 0;
}

SYM_CODE(DoSlidor);
