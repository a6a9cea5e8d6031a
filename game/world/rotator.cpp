// Rotators: swinging doors whose walls turn about the nearest pivot of their match.
#include "game/world/rotator.h"
#include "game/frame/symutil.h"

#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/world/interp.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/vator.h"

#include <cstdlib>

// Swings the walls of a door sector about a pivot sprite, with the turn held as a position between
// 0 and open_position. Switching by match or by sector picks the rotators and either activates or
// reverses them; DoRotatorMove then advances the position by one step per call and places the
// walls. Reaching an end prepares the target and speed for the opposite swing before the door goes
// inactive. The choosing and reversing code takes a ROTATOR_KIND, so the sprite list, hitag and
// callbacks come from the caller.
bool RotatorPositionStep(ROTATOR* r) {
    if (r->position < r->target) {
        r->position += r->speed;
        r->speed += r->speed_step;
        // Clamping makes the end exact: from 500 with speed 32 and target 512 the sum 532 becomes
        // 512. Without it the equality test below could miss the target.
        if (r->position > r->target) r->position = r->target;
    }
    if (r->position > r->target) {
        r->position -= r->speed;
        r->speed += r->speed_step;
        if (r->position < r->target) r->position = r->target;
    }
    return r->position == r->target;
}

namespace {

// Setting and stopping share this walk so that exactly the coordinates registered are later
// released.
void RotatorInterp(std::int16_t SpriteNum, void (*interp)(std::int32_t*)) {
    const sectortype& sec = sector[sprite[SpriteNum].sectnum];
    for (int w = sec.wallptr; w < sec.wallptr + sec.wallnum; ++w) {
        interp(&wall[w].x);
        interp(&wall[w].y);
        if (wall[w].nextwall >= 0) {
            // The wall on the other side runs the opposite way, so its end point is this wall's
            // start. That copy of the corner moves with the door and has to be interpolated as
            // well.
            walltype& other = wall[wall[wall[w].nextwall].point2];
            interp(&other.x);
            interp(&other.y);
        }
    }
}

std::int16_t NearestPivot(const spritetype& sp) {
    std::int16_t best = -1;
    std::int32_t best_dist = 0x7fffffff;
    for (std::int16_t i = headspritestat[STAT_ROTATOR_PIVOT]; i >= 0; i = nextspritestat[i]) {
        if (sprite[i].lotag != sp.lotag) continue;
        std::int32_t d = Distance(sp.x, sp.y, sprite[i].x, sprite[i].y);
        // The comparison is strict, so of two pivots equally far away the first in the list is
        // kept.
        if (d < best_dist) best = i, best_dist = d;
    }
    return best;
}

} // namespace

void DoRotatorSetInterp(std::int16_t SpriteNum) {
    RotatorInterp(SpriteNum, setinterpolation);
}
void DoRotatorStopInterp(std::int16_t SpriteNum) {
    RotatorInterp(SpriteNum, stopinterpolation);
}

void SetRotatorActive(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    DoRotatorSetInterp(SpriteNum);
    DoSoundSpotMatch(sprite[SpriteNum].lotag, 1);
    u->Flags |= UF_ACTIVE;
    // Clears any pending wait, since the door is now moving.
    u->Tics = 0;
    // Passes 1 when the door is heading for a nonzero target and 0 when it is closing.
    VatorSwitch(sprite[SpriteNum].lotag, u->rotator->target ? 1 : 0);
}

// Leaves Tics alone, which lets DoRotatorMove set the wait after calling this.
void SetRotatorInactive(std::int16_t SpriteNum) {
    DoRotatorStopInterp(SpriteNum);
    DoSoundSpotMatch(sprite[SpriteNum].lotag, 2);
    User[SpriteNum]->Flags &= ~UF_ACTIVE;
}

void ReverseRotatorKind(const ROTATOR_KIND& kind, std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    ROTATOR* r = u->rotator;
    // A door waiting at its end already has its next target set, so it is started at once;
    // swapping the target here would send it to where it already is.
    if (u->Tics) {
        u->Tics = 0;
        kind.activate(SpriteNum);
        return;
    }
    // With an open_position of 512, a target of 512 becomes 0 and the reverse. The speed stays
    // positive, as RotatorPositionStep picks the direction from the target; only its rate of
    // change switches sign.
    if (r->target == 0)
        r->target = r->open_position;
    else if (r->target == r->open_position)
        r->target = 0;
    r->speed_step = -r->speed_step;
}

// Returns the first rotator accepted, or -1 when there is none or a lock stops the player. Moving
// rotators turn back and resting ones start.
std::int16_t DoRotatorKindMatch(const ROTATOR_KIND& kind, PLAYER* pp, std::int16_t match, bool manual) {
    std::int16_t first = -1;
    for (std::int16_t i = headspritestat[kind.stat], next; i >= 0; i = next) {
        // Taken before the callbacks run, so the walk continues even if one of them relinks this
        // sprite.
        next = nextspritestat[i];
        const spritetype& sp = sprite[i];
        if (!User[i] || !User[i]->rotator || sp.hitag != kind.hitag || sp.lotag != match) continue;
        if (MoverRefused(pp, sp) || (manual && sp.clipdist == 1)) continue;
        if (first < 0) first = i;
        // A lock ends the whole walk, not just this sprite, and gives -1 even if earlier rotators
        // of the match were already switched.
        if (MoverKeyLocked(pp, sp.sectnum)) return -1;
        if (User[i]->Flags & UF_ACTIVE)
            kind.reverse(i);
        else
            kind.activate(i);
    }
    return first;
}

// Uses the sector's hitag as the match; 0 or less means nothing to operate. While a rotator of the
// match is reported active the request is ignored, so a door in motion is not reversed from here.
std::int16_t DoRotatorKindOperate(const ROTATOR_KIND& kind, PLAYER* pp, std::int16_t sectnum) {
    std::int16_t match = sector[sectnum].hitag;
    if (match > 0 && !TestMoverMatchActive(kind.stat, kind.hitag, match))
        return DoRotatorKindMatch(kind, pp, match, true);
    return -1;
}

namespace {
// Connects the shared routines to this mover: ReverseRotator passes this same table back in, so a
// waiting door restarts through SetRotatorActive.
constexpr ROTATOR_KIND rotator_kind = {STAT_ROTATOR, MOVER_ROTATOR, SetRotatorActive, ReverseRotator};
}

void ReverseRotator(std::int16_t SpriteNum) {
    ReverseRotatorKind(rotator_kind, SpriteNum);
}

bool TestRotatorMatchActive(std::int16_t match) {
    return TestMoverMatchActive(STAT_ROTATOR, MOVER_ROTATOR, match);
}

std::int16_t DoRotatorMatch(PLAYER* pp, std::int16_t match, bool manual) {
    return DoRotatorKindMatch(rotator_kind, pp, match, manual);
}

std::int16_t DoRotatorOperate(PLAYER* pp, std::int16_t sectnum) {
    return DoRotatorKindOperate(rotator_kind, pp, sectnum);
}

void DoRotatorMove(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    ROTATOR* r = u->rotator;
    bool kill = false;
    if (RotatorPositionStep(r)) {
        if (r->position == r->open_position) {
            // The next swing goes back to closed. The speed reached is kept and its step negated,
            // so a door that sped up by 2 a step slows by 2 a step on the way back.
            r->target = 0;
            r->speed_step = -r->speed_step;
            SetRotatorInactive(SpriteNum);
            if (sp->yvel) DoMatchEverything(nullptr, sp->yvel, -1);
            // Must come after SetRotatorInactive; a nonzero Tics is also what ReverseRotatorKind
            // reads as waiting.
            if (u->WaitTics) u->Tics = u->WaitTics;
        } else if (r->position == 0) {
            // Back at closed, speed and step return to their opening values, which removes any
            // sign change or leftover speed from reversals along the way.
            r->speed = r->start_speed;
            r->target = r->open_position;
            r->speed_step = std::abs(r->speed_step);
            SetRotatorInactive(SpriteNum);
            // The match is triggered at the closed end only if the sprite asks for it, unlike at
            // the open end.
            if (sp->yvel && (sp->extra & SPRX_MATCH_AT_START)) DoMatchEverything(nullptr, sp->yvel, -1);
        }
        kill = (sp->extra & SPRX_KILL_AT_END) != 0;
    }
    std::int16_t pivot = NearestPivot(*sp);
    if (pivot < 0) return;
    const sectortype& sec = sector[sp->sectnum];
    // The sector's walls as they were at level start; a count that no longer fits stops at the smaller.
    std::int32_t n = r->wall_count < sec.wallnum ? r->wall_count : sec.wallnum;
    for (std::int32_t j = 0; j < n; ++j) {
        std::int32_t nx, ny;
        // Each step rotates the level-start corners by the full angle instead of turning the
        // current ones a little more, so rounding does not build up and position 0 puts the door
        // back exactly.
        rotatepoint(sprite[pivot].x, sprite[pivot].y, r->start_x[j], r->start_y[j],
                    static_cast<std::int16_t>(r->position), &nx, &ny);
        dragpoint(static_cast<std::int16_t>(sec.wallptr + j), nx, ny);
    }
    // Done last, so the walls have already taken their final place. The interpolations are
    // released while the sprite still exists, because they are found through its sector.
    if (kill) {
        SetRotatorInactive(SpriteNum);
        KillSprite(SpriteNum);
    }
}

int DoRotator(std::int16_t SpriteNum) {
    DoRotatorMove(SpriteNum);
    return 0;
}

SYM_CODE(DoRotator);
