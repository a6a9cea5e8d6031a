// Actor decisions: the weighted draw, the decision tree, the choice of target, the sight and
// line-of-fire tests and the action routines the kinds' lists name. Every draw comes from krand in
// the order written here: network games and demos depend on it.
#include "game/actors/ai.h"
#include "game/frame/symutil.h"

#include "game/actors/actor.h"
#include "game/actors/move.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"
#include "game/world/tags.h"
#include "game/world/track.h"
#include "game/world/vator.h"

#include <cstdlib>

// Drives each actor through one stored routine, ActorActionFunc, which DoActorDecide occupies
// whenever a new choice is due. DoActorDecide has DoActorActionDecide weigh sight, distance and
// facing, draw an entry from a personality list, and then runs it. An action that lasts stores its
// own Do routine, which runs on later calls until its distance, tics or flags send it back to
// deciding. Movement prefers a track and falls back on InitActorReposition, which probes headings
// with move_scan. The target, timers and flags in the User record carry state between these calls,
// so one action can steer the next.
DECISION GenericFlaming[] = {{30, InitActorAttack}, {512, InitActorRunToward}, {1024, InitActorRunAway}};

namespace {

constexpr std::int16_t ID_ZOMBIE = 1095, ID_RIPPER = 1580, ID_RIPPER2 = 4320, ID_COOLIE_GHOST = 4277;
// Compared with a sprite's hitag, not with the ID in its record as the constants above are.
constexpr std::int16_t SWARM_MEMBER = 1008;

// Null until a target has been picked; callers that use the result without a test rely on an
// earlier check.
spritetype* Target(std::int16_t SpriteNum) {
    return User[SpriteNum]->tgt_sp;
}

// The index comes from pointer subtraction, so sp must point into the sprite array; a null pointer
// is not allowed. The result can be null for a sprite without a record.
USER* UserOf(const spritetype* sp) {
    return User[sp - sprite];
}

// Null both for a sprite without a record and for one whose record belongs to no player, so one
// test covers both.
PLAYER* PlayerOf(const spritetype* sp) {
    const USER* u = UserOf(sp);
    return u ? u->PlayerP : nullptr;
}

// A quarter of the height below the top, since z grows downward. With a top at -16000 and a height
// of 16000 this is -12000, about where the eyes would be.
std::int32_t UpperZ(const spritetype& sp) {
    return SpriteTopZ(sp) + SpriteSizeZ(sp) / 4;
}

// Takes z as the foot of the sprite: with z 0 and a height of 16000 the result is -8000.
std::int32_t MiddleZ(const spritetype& sp) {
    return sp.z - SpriteSizeZ(sp) / 2;
}

std::int32_t DistanceTo(const spritetype* a, const spritetype* b) {
    return Distance(a->x, a->y, b->x, b->y);
}

// Needs a target; there is no null test here.
void FaceTarget(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    const spritetype* tp = Target(SpriteNum);
    sp->ang = static_cast<std::int16_t>(getangle(tp->x - sp->x, tp->y - sp->y));
}

// Turns the actor toward the current point of the track it was given.
void FaceTrackPoint(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    const USER* u = User[SpriteNum];
    const TRACK& t = Track[u->track];
    // The point comes from the record and may not fit the track, so the heading is kept when the
    // track is empty or the index is out of range.
    if (!t.points || u->point < 0 || u->point >= t.point_count) return;
    const TRACK_POINT& tp = t.points[u->point];
    sp->ang = static_cast<std::int16_t>(getangle(tp.x - sp->x, tp.y - sp->y));
}

// The slot is a member pointer, so one helper serves all groups of the action set. An actor
// without a set keeps the group it has.
void NewGroup(std::int16_t SpriteNum, STATE_GROUP* ACTOR_ACTION_SET::*slot) {
    if (const ACTOR_ACTION_SET* set = User[SpriteNum]->ActorActionSet) NewStateGroup(SpriteNum, set->*slot);
}

// Compares the running group's address with the slot, which lets callers avoid restarting an
// animation already playing.
bool InGroup(std::int16_t SpriteNum, STATE_GROUP* ACTOR_ACTION_SET::*slot) {
    const USER* u = User[SpriteNum];
    return u->ActorActionSet && u->Rot == u->ActorActionSet->*slot;
}

// The walking step along the actor's heading at its speed.
bool StepForward(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    // Adding 512, a quarter of the 2048-step circle, turns the sine table into a cosine. The table
    // is scaled by 2 to the 14th, which the shift takes out again.
    return move_actor(SpriteNum, sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14,
                      sp->xvel * sintable[sp->ang & 2047] >> 14, 0);
}

// The routine is stored before it is called, so that an action chosen inside may replace it.
// Storing it afterwards would wipe out the action just started.
int Decide(std::int16_t SpriteNum) {
    User[SpriteNum]->ActorActionFunc = DoActorDecide;
    return DoActorDecide(SpriteNum);
}

// Invisible actors and a translucent coolie ghost choose from Evasive in place of the fighting lists.
bool Evasive(std::int16_t SpriteNum) {
    const spritetype& sp = sprite[SpriteNum];
    return (sp.cstat & 0x8000) || (User[SpriteNum]->ID == ID_COOLIE_GHOST && (sp.cstat & 0x2));
}

DECISION* Fighting(std::int16_t SpriteNum, DECISION* PERSONALITY::*list) {
    const PERSONALITY* p = User[SpriteNum]->Personality;
    // Only the lists passed through here are replaced by Evasive; LostTarget, Surprised, Broadcast
    // and TouchTarget are read directly from the personality.
    return Evasive(SpriteNum) ? p->Evasive : p->*list;
}

// The target faces the actor.
bool TargetFacing(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    const spritetype* tp = Target(SpriteNum);
    auto toward = static_cast<std::int16_t>(getangle(sp->x - tp->x, sp->y - tp->y));
    // 512 is a quarter turn, so the test accepts the whole half circle in front of the target and
    // not just a direct look.
    return std::abs(GetDeltaAngle(tp->ang, toward)) < 512;
}

// A zombie never attacks its own master or a player the rules keep it from hurting.
bool ZombieSpares(std::int16_t SpriteNum) {
    const USER* u = User[SpriteNum];
    const spritetype* tp = u->tgt_sp;
    PLAYER* pp = tp ? PlayerOf(tp) : nullptr;
    if (u->ID != ID_ZOMBIE || !pp) return false;
    return sprite[SpriteNum].owner == tp - sprite || !PlayerTakeDamage(pp, SpriteNum);
}

// A player the actor may go for: a friend of a player skips its master and those it cannot hurt.
bool MayTarget(std::int16_t SpriteNum, PLAYER* pp, bool friendly) {
    return !friendly || (pp->PlayerSprite != sprite[SpriteNum].owner && PlayerTakeDamage(pp, SpriteNum));
}

// Looks from the top of the first sprite to the upper part of the second, so a low obstacle that
// hides only the legs does not block sight.
bool SeesPoint(const spritetype& sp, const spritetype& tp) {
    return FAFcansee(sp.x, sp.y, SpriteTopZ(sp), sp.sectnum, tp.x, tp.y, UpperZ(tp), tp.sectnum);
}

// Leaves the target as it was when no living enemy is both visible and nearer than 42000;
// otherwise it overwrites the one chosen before.
void PickEnemyTarget(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    const spritetype& sp = sprite[SpriteNum];
    std::int32_t nearest = 42000;
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        const USER* eu = User[i];
        if (i == SpriteNum || !eu || (eu->Flags & (UF_DEAD | UF_SUICIDE))) continue;
        std::int32_t d = Distance(sp.x, sp.y, sprite[i].x, sprite[i].y);
        // Distance is tested first, so the sight line is traced only for a candidate that would
        // beat the current best.
        if (d < nearest && SeesPoint(sp, sprite[i])) {
            nearest = d;
            u->tgt_sp = &sprite[i];
        }
    }
}

struct NoiseMarker {
    ANIMATOR marker;
    int slot;
    std::int32_t flags;
};
// Maps a marker's address to its sound slot. DoActorNoise searches this table, which is why the
// eleven markers must be distinct functions although none of them plays anything.
const NoiseMarker noise_markers[] = {
    {InitActorAmbientNoise, 0, V3DF_FOLLOW}, {InitActorAlertNoise, 1, V3DF_FOLLOW},
    {InitActorAttackNoise, 2, V3DF_FOLLOW},  {InitActorPainNoise, 3, V3DF_FOLLOW},
    {InitActorDieNoise, 4, V3DF_NONE},       {InitActorExtra1Noise, 5, V3DF_FOLLOW},
    {InitActorExtra2Noise, 6, V3DF_FOLLOW},  {InitActorExtra3Noise, 7, V3DF_FOLLOW},
    {InitActorExtra4Noise, 8, V3DF_FOLLOW},  {InitActorExtra5Noise, 9, V3DF_FOLLOW},
    {InitActorExtra6Noise, 10, V3DF_FOLLOW},
};

// A noise marker run as an action starts nothing. The slot keeps the eleven bodies distinct, so no
// two markers can be folded into one address.
int NoiseAction(std::int16_t SpriteNum, int slot) {
    // Hands the next call back to the decision, so a marker drawn from an action list cannot leave
    // the actor stuck.
    User[SpriteNum]->ActorActionFunc = DoActorDecide;
    return slot & 0;
}

// Angle deltas tried in order; -99 ends a list.
constexpr std::int16_t END_DELTAS = -99;
// Offsets from the bearing to the target, where 512 is a right angle. The rows hold the same eight
// angles and differ in which side and which size is tried first, so a random row varies the path.
// Straight ahead is not among them.
constexpr std::int16_t toward_deltas[4][9] = {
    {-160, -384, 160, 384, -256, 256, -512, 512, END_DELTAS},
    {-384, -160, 384, 160, -256, 256, -512, 512, END_DELTAS},
    {160, 384, -160, -384, 256, -256, 512, -512, END_DELTAS},
    {384, 160, -384, -160, 256, -256, 512, -512, END_DELTAS},
};
// Offsets beyond a right angle, between 640 and 1024. Directly away, 1024, comes last in each row,
// so the actor slants off when it can.
constexpr std::int16_t away_deltas[4][8] = {
    {-768, 768, -640, 640, -896, 896, 1024, END_DELTAS},
    {768, -768, 640, -640, -896, 896, 1024, END_DELTAS},
    {896, -896, -768, 768, -640, 640, 1024, END_DELTAS},
    {896, -896, 768, -768, 640, -640, 1024, END_DELTAS},
};

// The three tables share the index drawn in InitActorReposition, so a draw that makes the actor
// shy at a longer distance also makes it walk at least as far.
constexpr std::int32_t away_move[8] = {17000, 20000, 26000, 26000, 26000, 32000, 32000, 42000};
constexpr std::int32_t toward_move[8] = {10000, 15000, 20000, 20000, 25000, 30000, 35000, 40000};
constexpr std::int32_t away_threshold[8] = {2000, 3000, 3000, 5000, 5000, 5000, 9000, 9000};

// A free heading toward (dir 1) or away from (dir -1) the target over dist; the record's Dist is the
// way to walk. -1 for none.
std::int16_t FindNewAngle(std::int16_t SpriteNum, int dir, std::int32_t dist) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A burning actor looks only three eighths as far: 16000 becomes 4000 + 2000 = 6000.
    if (ActorFlaming(SpriteNum)) dist = dist / 4 + dist / 8;
    const spritetype* tp = Target(SpriteNum);
    auto base = static_cast<std::int16_t>(getangle(tp->x - sp->x, tp->y - sp->y));
    // A clear shot selects the toward table even when the caller asked for away. The hit scan is
    // skipped for dir 1.
    bool toward = dir == 1 || CanHitPlayer(SpriteNum);
    int set = (krand() & 1023) >> 8;
    const std::int16_t* deltas = toward ? toward_deltas[set] : away_deltas[set];
    // In these states the actor does not rely on the floor ahead, so a ledge must not rule out a
    // heading.
    constexpr std::int32_t no_drop_test = UF_JUMPING | UF_FALLING | UF_DEAD | UF_SWIMMING | UF_FLYING;
    // A blocked heading counts only when it leaves more than 500 to walk; if none does, the search
    // fails with -1.
    std::int32_t best_dist = 500;
    std::int16_t best_ang = -1;
    for (; *deltas != END_DELTAS; ++deltas) {
        auto a = static_cast<std::int16_t>((base + *deltas) & 2047);
        if (!(u->Flags & no_drop_test)) {
            // DropAhead takes no angle, so the sprite is turned to the candidate for the test. It
            // is then set to the bearing of the target, not to the heading it had on entry;
            // callers store the returned angle themselves.
            sp->ang = a;
            bool drops = DropAhead(SpriteNum, u->lo_step);
            sp->ang = base;
            if (drops) continue;
        }
        std::int32_t x, y, z;
        std::int16_t sect;
        std::int32_t ret = move_scan(SpriteNum, a, dist, &x, &y, &z, &sect);
        std::int32_t stop = Distance(sp->x, sp->y, x, y);
        // The first heading that is free over the full distance wins at once, which makes the
        // order within a row matter. Blocked headings are compared only if no free one turns up.
        if (ret == 0) {
            u->Dist = static_cast<std::int16_t>(stop);
            return a;
        }
        if (stop > best_dist) {
            best_dist = stop;
            best_ang = a;
        }
    }
    if (best_ang < 0) return -1;
    // Stops well short of the obstacle on long ways: 5000 becomes 1500, while 4000 or less is
    // walked in full.
    if (best_dist > 4000) best_dist -= 3500;
    u->Dist = static_cast<std::int16_t>(best_dist);
    sp->ang = best_ang;
    return best_ang;
}

// No way to go: a short pause before deciding again.
int PauseFor(std::int16_t SpriteNum, std::int16_t tics) {
    User[SpriteNum]->PauseTics = tics;
    return InitActorPause(SpriteNum);
}

// Tries the kinds in the order given, so each list is a ranking. A track that is found is marked
// occupied and its point and direction go into the record. On -1 the record is unchanged, and the
// caller stores the result in u->track.
std::int16_t FindTrack(USER* u, std::int8_t dir, std::span<const std::uint32_t> kinds) {
    for (std::uint32_t kind : kinds) {
        std::int16_t point, direction;
        std::int16_t t = ActorFindTrack(u->SpriteNum, dir, kind, &point, &direction);
        if (t < 0) continue;
        u->point = point;
        u->direction = direction;
        Track[t].flags |= TF_TRACK_OCCUPIED;
        return t;
    }
    return -1;
}

constexpr std::uint32_t toward_above[] = {0x20, 0x40, 0x4, 0x80, 0x4000, 0x1000};
constexpr std::uint32_t toward_below[] = {0x8, 0x40, 0x80, 0x4000, 0x1000};
constexpr std::uint32_t toward_level[] = {0x100, 0x200, 0x80, 0x400, 0x4000, 0x1000};
constexpr std::uint32_t away_kinds[] = {0x400, 0x20, 0x80, 0x40, 0x4, 0x8, 0x100, 0x200, 0x4000, 0x1000};
constexpr std::uint32_t wander_kinds[] = {0x100, 0x200, 0x800, 0x8, 0x4, 0x80, 0x40, 0x20, 0x400, 0x4000};

} // namespace

ANIMATOR ChooseAction(const DECISION* decision) {
    // The draw lies between 0 and 1023. For GenericFlaming 0 to 30 attacks, 31 to 512 runs toward
    // the target and 513 to 1023 runs away.
    std::int32_t r = (krand() & 0x7fff) >> 5;
    int i = 0;
    // Ranges are running upper bounds and there is no length test, so the last entry of a list
    // must reach at least 1023 or the loop reads past the end.
    while (r > decision[i].range)
        ++i;
    return decision[i].action;
}

// Uses the same draw and running bounds as ChooseAction: with 512 and 1024, draws up to 512 give 0
// and the rest give 1. If no bound is high enough the last index is returned, so an array that is
// not empty gives a valid index.
int ChooseActionNumber(std::span<const std::int16_t> percents) {
    std::int32_t r = (krand() & 0x7fff) >> 5;
    for (std::size_t i = 0; i < percents.size(); ++i)
        if (percents[i] >= r) return static_cast<int>(i);
    return static_cast<int>(percents.size()) - 1;
}

int DoActorDecide(std::int16_t SpriteNum) {
    ANIMATOR action = DoActorActionDecide(SpriteNum);
    USER* u = User[SpriteNum];
    // An empty entry starts nothing: the actor decides again on its next call.
    if (!action || !u) return 0;
    // The stored routine is left alone here, so a refused attack simply leads to another decision
    // on the next call.
    if (action == InitActorAttack && (u->WeaponNum == 0 || ZombieSpares(SpriteNum))) return 0;
    // This value stands for having nothing to do. Calling it like other actions would enter
    // DoActorDecide again and could recurse without end, so the actor is put in its Stand group
    // instead.
    if (action == InitActorDecide) {
        NewGroup(SpriteNum, &ACTOR_ACTION_SET::Stand);
        return 0;
    }
    return action(SpriteNum);
}

int InitActorDecide(std::int16_t SpriteNum) {
    return Decide(SpriteNum);
}

ANIMATOR DoActorActionDecide(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    const PERSONALITY* p = u->Personality;
    // Restarts the count that DoActorMoveCloser compares with 1536, so each decision grants a
    // fresh stretch of walking.
    u->TargetDist = 0;
    if (u->Flags & (UF_JUMPING | UF_FALLING)) return InitActorDecide;
    // Tested before the target and the personality, so a burning actor needs neither to get an
    // action.
    if (ActorFlaming(SpriteNum)) return ChooseAction(GenericFlaming);
    if (!u->tgt_sp) DoActorPickClosePlayer(SpriteNum);
    if (!u->tgt_sp || !p) return InitActorDecide;
    bool seen = CanSeePlayer(SpriteNum);
    if (u->Flags & UF_ACTIVE) {
        DoActorOperate(SpriteNum);
        const spritetype* tp = u->tgt_sp;
        std::int32_t dist = DistanceTo(sp, tp);
        // Both conditions are needed: a visible target is kept at any distance, and an unseen one
        // within 30000 leaves the actor active but still draws from LostTarget below.
        if (dist > 30000 && !seen) {
            SetEnemyInactive(SpriteNum);
            return ChooseAction(p->LostTarget);
        }
        const USER* tu = UserOf(tp);
        // A player whose weapon number is 0 draws the close range list at any distance, even
        // unseen. The two ripper kinds are excepted and must really be near.
        bool fist = tu && tu->PlayerP && tu->WeaponNum == 0 && u->ID != ID_RIPPER && u->ID != ID_RIPPER2;
        if ((dist < CloseRangeDist(sp, tp) && seen) || fist)
            return ChooseAction(Fighting(SpriteNum, &PERSONALITY::CloseRange));
        if (TargetFacing(SpriteNum) && (u->Flags & UF_TARGETED) && seen) {
            if (u->Flags & UF_MISSILE_LOCK) {
                // Cleared before the draw, so one lock gives one chance to duck. Without a Duck
                // group no random number is taken, and the sequence of draws depends on that.
                u->Flags &= ~UF_MISSILE_LOCK;
                if (u->ActorActionSet && u->ActorActionSet->Duck && ((krand() & 0x3ffff) >> 8) < 100)
                    return InitActorDuck;
            }
            return ChooseAction(Fighting(SpriteNum, &PERSONALITY::Battle));
        }
        if (!seen) return ChooseAction(p->LostTarget);
        return ChooseAction(Fighting(SpriteNum, &PERSONALITY::Offense));
    }
    // An actor that is not yet active looks for a nearer player on each decision; a swarm member
    // keeps the target it has.
    if (sp->hitag != SWARM_MEMBER) DoActorPickClosePlayer(SpriteNum);
    std::int32_t dist = DistanceTo(sp, u->tgt_sp);
    if (dist >= 15000 && !seen) return InitActorDecide;
    // A near target that faces the actor wakes it even without a line of sight. At 12000 unseen,
    // neither this nor the test above applies, and the actor only makes a noise and stands.
    if ((TargetFacing(SpriteNum) && dist < 10000) || seen) {
        DoActorOperate(SpriteNum);
        ANIMATOR action = ChooseAction(p->Surprised);
        if (!u->DidAlert && seen) {
            DoActorNoise(InitActorAlertNoise, SpriteNum);
            // Must be set after the noise, because DoActorNoise drops the alert once this is set.
            u->DidAlert = 1;
        }
        return action;
    }
    DoActorNoise(ChooseAction(p->Broadcast), SpriteNum);
    return InitActorDecide;
}

// Chooses in falling order of preference: the nearest visible player, then for a friendly actor
// the nearest visible enemy, then the nearest player regardless of sight. No random number is
// drawn.
int DoActorPickClosePlayer(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u) return 0;
    const spritetype& sp = sprite[SpriteNum];
    bool friendly = u->Flags2 & UF2_FRIEND;
    // In this game type a zombie never considers players and goes straight to the enemy search if
    // it is friendly.
    if (!(u->ID == ID_ZOMBIE && gNet.MultiGameType == 3)) {
        // A default for when no player lies within 42000. For a friend it is replaced by the first
        // player that is not its owner.
        u->tgt_sp = Player[0].SpriteP;
        if (friendly)
            for (std::int16_t pn = connecthead; pn >= 0; pn = connectpoint2[pn])
                if (Player[pn].PlayerSprite != sp.owner) {
                    u->tgt_sp = Player[pn].SpriteP;
                    break;
                }
        std::int32_t nearest = 42000;
        for (std::int16_t pn = connecthead; pn >= 0; pn = connectpoint2[pn]) {
            PLAYER* pp = &Player[pn];
            if (!MayTarget(SpriteNum, pp, friendly)) continue;
            std::int32_t d = Distance(sp.x, sp.y, pp->posx, pp->posy);
            if (d < nearest) {
                nearest = d;
                u->tgt_sp = pp->SpriteP;
            }
        }
        // The second pass starts afresh, since a visible player further off must beat a hidden one
        // close by. The first pass's choice stays when nobody is seen.
        nearest = 42000;
        bool found = false;
        for (std::int16_t pn = connecthead; pn >= 0; pn = connectpoint2[pn]) {
            PLAYER* pp = &Player[pn];
            if (!pp->SpriteP || !MayTarget(SpriteNum, pp, friendly)) continue;
            std::int32_t d = Distance(sp.x, sp.y, pp->posx, pp->posy);
            if (d < nearest && SeesPoint(sp, *pp->SpriteP)) {
                nearest = d;
                u->tgt_sp = pp->SpriteP;
                found = true;
            }
        }
        if (found) return 0;
    }
    if (friendly) PickEnemyTarget(SpriteNum);
    return 0;
}

// The target need not be a player: for a friendly actor it may be an enemy.
bool CanSeePlayer(std::int16_t SpriteNum) {
    const spritetype* tp = Target(SpriteNum);
    return tp && SeesPoint(sprite[SpriteNum], *tp);
}

bool CanHitPlayer(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    const spritetype* tp = Target(SpriteNum);
    if (!tp) return false;
    std::int32_t dx = tp->x - sp->x, dy = tp->y - sp->y;
    // Without a horizontal offset there is no direction to scan, and the slope below would divide
    // by zero.
    if (dx == 0 && dy == 0) return false;
    std::int32_t zhs = MiddleZ(*sp), dz = MiddleZ(*tp) - zhs;
    std::int32_t ang = getangle(dx, dy);
    std::int32_t xvect = sintable[(ang + 512) & 2047], yvect = sintable[ang & 2047];
    // Scales the rise by the same factor as the horizontal vector. The y offset is used only when
    // dx is 0, and the test above then ensures dy is not.
    std::int32_t zvect = dx ? xvect * (dz / dx) : yvect * (dz / dy);
    std::int16_t hitsect, hitwall, hitsprite;
    std::int32_t hitx, hity, hitz;
    FAFhitscan(sp->x, sp->y, zhs, sp->sectnum, xvect, yvect, zvect, &hitsect, &hitwall, &hitsprite, &hitx,
               &hity, &hitz, CLIPMASK_MISSILE);
    // The target itself must be the first thing struck; a wall or another sprite in between makes
    // this false.
    return hitsect >= 0 && hitsprite == tp - sprite;
}

// Gives 0 when the target is missing or is not the sprite of a connected player.
std::int16_t GetPlayerSpriteNum(std::int16_t SpriteNum) {
    const spritetype* tp = Target(SpriteNum);
    for (std::int16_t pn = connecthead; pn >= 0; pn = connectpoint2[pn])
        if (tp && Player[pn].SpriteP == tp) return Player[pn].PlayerSprite;
    return 0;
}

// Grows with the width of both bodies: clip distances of 32 and 20 give 128 + 80 + 400 = 608.
std::int32_t CloseRangeDist(const spritetype* sp1, const spritetype* sp2) {
    return sp1->clipdist * 4 + sp2->clipdist * 4 + 400;
}

int DoActorOperate(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->ID == 800 || u->ID == 3780 || u->ID == 4550) return 0;
    if (InGroup(SpriteNum, &ACTOR_ACTION_SET::Sit) || InGroup(SpriteNum, &ACTOR_ACTION_SET::Stand)) return 0;
    // Counts down 6 per call and shares the field with the duck timer. After a success sets 240,
    // the next probe comes on the 40th call that gets this far.
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 6);
    if (u->WaitTics > 0) return 0;
    std::int16_t nsect, nwall, nsprite;
    std::int32_t dist;
    neartag(sp->x, sp->y, MiddleZ(*sp), sp->sectnum, sp->ang, &nsect, &nwall, &nsprite, &dist, 1024, 3);
    if (nsect >= 0 && dist < 1024 && OperateSector(nsect, false)) {
        // Only an operation that succeeded starts the long wait; after a failure the next call
        // probes again.
        u->WaitTics = 240;
        NewGroup(SpriteNum, &ACTOR_ACTION_SET::Sit);
    }
    if (nwall >= 0 && dist < 1024 && OperateWall(nwall, false)) {
        u->WaitTics = 240;
        NewGroup(SpriteNum, &ACTOR_ACTION_SET::Stand);
    }
    return 1;
}

void DoActorSetSpeed(std::int16_t SpriteNum, std::uint8_t speed) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if ((sp->cstat & 0x1000) || !u->Attrib) return;
    u->speed = speed;
    // The mask keeps the index inside the four speeds, while u->speed keeps the value as passed.
    std::int32_t v = u->Attrib->Speed[speed & 3];
    // Burning adds half: 200 becomes 300.
    if (ActorFlaming(SpriteNum)) v += v / 2;
    sp->xvel = static_cast<std::int16_t>(v);
}

bool ActorFlaming(std::int16_t SpriteNum) {
    const USER* u = User[SpriteNum];
    // The flame is a sprite index, so it is range checked before it is used on the sprite array.
    if (u->flame < 0 || u->flame >= MAXSPRITES) return false;
    std::int32_t size = SpriteSizeZ(sprite[SpriteNum]);
    // The flame must be taller than three quarters of the actor: for a height of 4000 it has to
    // exceed 3000. A smaller one does not change behaviour.
    return SpriteSizeZ(sprite[u->flame]) > size - size / 4;
}

// Meant to follow a failed step, as it reads the hit kept in u->ret. True means an action has
// already been started, so the caller must not start its own fallback over it.
bool ActorMoveHitReact(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->ret <= 0 || (u->ret & 0xE000) != HIT_SPRITE) return false;
    const USER* hu = User[NORM_SPRITE(u->ret)];
    // Only contact with a player counts; walls and other actors are left to the caller.
    if (!hu || !hu->PlayerP) return false;
    DoActorPickClosePlayer(SpriteNum);
    ANIMATOR action = ChooseAction(u->Personality->TouchTarget);
    if (!action) return false;
    action(SpriteNum);
    return true;
}

// Matches the action by address and plays its slot. A null action or one that is no marker matches
// nothing and is silent, so lists may hold silent entries.
void DoActorNoise(ANIMATOR Action, std::int16_t SpriteNum) {
    for (const NoiseMarker& n : noise_markers) {
        if (n.marker != Action) continue;
        if (Action == InitActorAlertNoise && User[SpriteNum]->DidAlert) return;
        PlaySpriteSound(SpriteNum, n.slot, n.flags);
        return;
    }
}

int InitActorMoveCloser(std::int16_t SpriteNum) {
    User[SpriteNum]->ActorActionFunc = DoActorMoveCloser;
    // The group is not set again while it is already running, as that would restart the animation.
    if (!InGroup(SpriteNum, &ACTOR_ACTION_SET::Run)) NewGroup(SpriteNum, &ACTOR_ACTION_SET::Run);
    return DoActorMoveCloser(SpriteNum);
}

int DoActorMoveCloser(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!StepForward(SpriteNum)) {
        // A touched player takes precedence over looking for a way round.
        if (!ActorMoveHitReact(SpriteNum)) DoActorCantMoveCloser(SpriteNum);
        return 0;
    }
    DoActorNoise(ChooseAction(u->Personality->Broadcast), SpriteNum);
    // Sight and heading are refreshed only after a stretch of more than 550, not on each step, so
    // the actor walks in straight legs and corrects between them.
    if (u->DistCheck > 550) {
        u->DistCheck = 0;
        if (!CanSeePlayer(SpriteNum)) {
            Decide(SpriteNum);
            // Returning here prevents a second decision from the distance test below.
            return 0;
        }
        FaceTarget(SpriteNum);
    }
    if (u->TargetDist > 1536) Decide(SpriteNum);
    return 0;
}

int DoActorCantMoveCloser(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->track = FindTrackToPlayer(u);
    if (u->track < 0) return InitActorReposition(SpriteNum);
    FaceTrackPoint(SpriteNum);
    DoActorSetSpeed(SpriteNum, 2);
    u->Flags |= UF_ROCKET_SEEK;
    // Movement along the track is not done here; the stored routine only makes the next choice.
    u->ActorActionFunc = DoActorDecide;
    NewGroup(SpriteNum, &ACTOR_ACTION_SET::Run);
    return 0;
}

int InitActorAttack(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    spritetype* tp = u->tgt_sp;
    if (!tp || ZombieSpares(SpriteNum)) return 0;
    const USER* tu = UserOf(tp);
    // The translucent target is dealt with before the health and line-of-fire tests, so it is fled
    // from even when it could be hit.
    if (tp->cstat & 0x2) return InitActorRunAway(SpriteNum);
    if (tu && tu->Health <= 0) {
        // A new target is picked first, so that the repositioning measures from a living one where
        // possible.
        DoActorPickClosePlayer(SpriteNum);
        return InitActorReposition(SpriteNum);
    }
    if (!CanHitPlayer(SpriteNum)) return InitActorReposition(SpriteNum);
    if (tu && tu->PlayerP && (tu->PlayerP->Flags & PLF_DEAD)) {
        DoActorPickClosePlayer(SpriteNum);
        return InitActorReposition(SpriteNum);
    }
    u->ActorActionFunc = DoActorAttack;
    FaceTarget(SpriteNum);
    // Actors of the same kind do not fight each other. InitActorRunAway also replaces the attack
    // routine stored just above.
    if (tu && !tu->PlayerP && tu->ID == u->ID) return InitActorRunAway(SpriteNum);
    // Below 38 health, about one attack in ten (100 of 1024) becomes the Death2 group instead. The
    // random number comes last in the test, so it is drawn only when the rest holds.
    if (u->ActorActionSet && u->ActorActionSet->Death2 && u->Health < 38 && (krand() & 1023) < 100) {
        u->ActorActionFunc = DoActorDecide;
        NewStateGroup(SpriteNum, u->ActorActionSet->Death2);
        return 0;
    }
    return u->ActorActionFunc(SpriteNum);
}

int DoActorAttack(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    const ACTOR_ACTION_SET* set = u->ActorActionSet;
    // The noise draw comes before the attack draw and is taken even without an action set;
    // swapping them would change the random sequence.
    DoActorNoise(ChooseAction(u->Personality->Broadcast), SpriteNum);
    if (!set) return 0;
    const spritetype* tp = u->tgt_sp;
    const USER* tu = UserOf(tp);
    bool fist = tu && tu->PlayerP && tu->WeaponNum == 0;
    // The close branch leaves DoActorAttack stored, so the actor strikes again without deciding
    // anew. The other branch returns to deciding after one attack.
    if ((set->CloseAttack[0] &&
         DistanceTo(&sprite[SpriteNum], tp) < CloseRangeDist(&sprite[SpriteNum], tp)) ||
        fist) {
        int n = ChooseActionNumber(set->CloseAttackPercent);
        NewStateGroup(SpriteNum, set->CloseAttack[n]);
    } else {
        int n = ChooseActionNumber(set->AttackPercent);
        NewStateGroup(SpriteNum, set->Attack[n]);
        u->ActorActionFunc = DoActorDecide;
    }
    return 0;
}

int InitActorRunAway(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->ActorActionFunc = DoActorDecide;
    NewGroup(SpriteNum, &ACTOR_ACTION_SET::Run);
    u->track = FindTrackAwayFromPlayer(u);
    // Set before the repositioning below, which reads it and then moves away however far the
    // target is.
    u->Flags |= UF_RUN_AWAY;
    if (u->track < 0) return InitActorReposition(SpriteNum);
    FaceTrackPoint(SpriteNum);
    DoActorSetSpeed(SpriteNum, 3);
    return 0;
}

int InitActorRunToward(std::int16_t SpriteNum) {
    User[SpriteNum]->ActorActionFunc = DoActorDecide;
    NewGroup(SpriteNum, &ACTOR_ACTION_SET::Run);
    InitActorReposition(SpriteNum);
    // Repositioning chooses a speed of its own, so full speed is set after it. The record is
    // looked up again because the actor has already taken a step by then.
    if (User[SpriteNum]) DoActorSetSpeed(SpriteNum, 3);
    return 0;
}

int InitActorEvade(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->ActorActionFunc = DoActorDecide;
    NewGroup(SpriteNum, &ACTOR_ACTION_SET::Run);
    u->track = FindTrackAwayFromPlayer(u);
    // Without a track this does not reposition as InitActorRunAway does; the actor just decides
    // again on its next call.
    if (u->track >= 0) {
        FaceTrackPoint(SpriteNum);
        DoActorSetSpeed(SpriteNum, 3);
        u->Flags &= ~UF_RUN_AWAY;
    }
    return 0;
}

int InitActorWanderAround(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->ActorActionFunc = DoActorDecide;
    NewGroup(SpriteNum, &ACTOR_ACTION_SET::Run);
    // The target is refreshed although the wander track does not depend on it, so the next
    // decision works with a current one.
    DoActorPickClosePlayer(SpriteNum);
    u->track = FindWanderTrack(u);
    if (u->track >= 0) {
        FaceTrackPoint(SpriteNum);
        DoActorSetSpeed(SpriteNum, 1);
    }
    return 0;
}

int InitActorFindPlayer(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->ActorActionFunc = DoActorDecide;
    NewGroup(SpriteNum, &ACTOR_ACTION_SET::Run);
    u->track = FindTrackToPlayer(u);
    if (u->track < 0) return InitActorReposition(SpriteNum);
    FaceTrackPoint(SpriteNum);
    DoActorSetSpeed(SpriteNum, 2);
    u->Flags |= UF_ROCKET_SEEK;
    NewGroup(SpriteNum, &ACTOR_ACTION_SET::Run);
    return 0;
}

int InitActorDuck(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u->ActorActionSet || !u->ActorActionSet->Duck) {
        u->ActorActionFunc = DoActorDecide;
        return 0;
    }
    u->ActorActionFunc = DoActorDuck;
    NewStateGroup(SpriteNum, u->ActorActionSet->Duck);
    // With 60 the actor rises on the 11th count, when the value falls to -6; with 190 it is the
    // 32nd, at -2. The first count is made by the call below.
    u->WaitTics = u->tgt_sp && DistanceTo(&sprite[SpriteNum], u->tgt_sp) > 8000 ? 190 : 60;
    return DoActorDuck(SpriteNum);
}

int DoActorDuck(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - 6);
    if (u->WaitTics < 0) {
        NewGroup(SpriteNum, &ACTOR_ACTION_SET::Rise);
        u->ActorActionFunc = DoActorDecide;
        // Drops a lock that arrived while ducking, so that it does not cause another duck straight
        // after rising.
        u->Flags &= ~UF_MISSILE_LOCK;
    }
    return 0;
}

int InitActorReposition(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->TargetDist = 0;
    if (!u->tgt_sp) return PauseFor(SpriteNum, 8);
    std::int32_t dist = DistanceTo(sp, u->tgt_sp);
    // An index from 0 to 7. At a distance of 4000, a 0 has the threshold 2000 and walks toward the
    // target, while a 3 has 5000 and walks away.
    int rnum = (krand() & 2047) >> 8;
    if (dist < away_threshold[rnum] || (u->Flags & UF_RUN_AWAY)) {
        std::int16_t a = FindNewAngle(SpriteNum, -1, away_move[rnum]);
        // The run-away flag is still set on this path, so the next repositioning tries to get away
        // again.
        if (a < 0) return PauseFor(SpriteNum, 8);
        sp->ang = a;
        DoActorSetSpeed(SpriteNum, 3);
        u->Flags &= ~UF_RUN_AWAY;
    } else {
        std::int16_t a = FindNewAngle(SpriteNum, 1, toward_move[rnum]);
        if (a >= 0) {
            // This draw is made only after a heading was found. In the fallback below the actor
            // keeps its former speed.
            DoActorSetSpeed(SpriteNum, (krand() & 1023) < 512 ? 1 : 2);
            sp->ang = a;
        } else {
            a = FindNewAngle(SpriteNum, -1, away_move[rnum]);
            if (a < 0) return PauseFor(SpriteNum, 8);
            sp->ang = a;
        }
    }
    u->ActorActionFunc = DoActorReposition;
    // A swimmer keeps its current group, as Run would show it walking in water.
    if (!(u->Flags & UF_SWIMMING)) NewGroup(SpriteNum, &ACTOR_ACTION_SET::Run);
    return DoActorReposition(SpriteNum);
}

int DoActorReposition(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!StepForward(SpriteNum)) {
        // The pause keeps an actor in a tight spot from searching for headings on each call.
        if (!ActorMoveHitReact(SpriteNum)) PauseFor(SpriteNum, 6);
        return 0;
    }
    // FindNewAngle set this distance; less than 50 left counts as arrived.
    if (u->Dist < 50) Decide(SpriteNum);
    return 0;
}

int InitActorPause(std::int16_t SpriteNum) {
    User[SpriteNum]->ActorActionFunc = DoActorPause;
    return DoActorPause(SpriteNum);
}

int DoActorPause(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // Both pauses in use last two counts: 8 goes to 2 and -4, and 6 goes to 0 and -6.
    // InitActorPause makes the first count itself.
    u->PauseTics = static_cast<std::int16_t>(u->PauseTics - 6);
    if (u->PauseTics < 0) {
        u->ActorActionFunc = DoActorDecide;
        u->Flags &= ~UF_MISSILE_LOCK;
    }
    return 0;
}

int DoActorMoveJump(std::int16_t SpriteNum) {
    // The result is ignored because being blocked in the air must not end the jump; only the loss
    // of both flags does.
    StepForward(SpriteNum);
    if (!(User[SpriteNum]->Flags & (UF_JUMPING | UF_FALLING))) Decide(SpriteNum);
    return 0;
}

int InitActorAmbientNoise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 0);
}
int InitActorAlertNoise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 1);
}
int InitActorAttackNoise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 2);
}
int InitActorPainNoise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 3);
}
int InitActorDieNoise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 4);
}
int InitActorExtra1Noise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 5);
}
int InitActorExtra2Noise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 6);
}
int InitActorExtra3Noise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 7);
}
int InitActorExtra4Noise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 8);
}
int InitActorExtra5Noise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 9);
}
int InitActorExtra6Noise(std::int16_t SpriteNum) {
    return NoiseAction(SpriteNum, 10);
}

std::int16_t FindTrackToPlayer(USER* u) {
    const spritetype& sp = sprite[u->SpriteNum];
    if (!u->tgt_sp) return -1;
    // Measured from 2048 below the actor's top, with negative values meaning a higher target. A
    // top of -10000 gives -7952, so a target at -20000 differs by -12048 and gets the list for
    // above. Up to 5120 either way counts as level.
    std::int32_t zdiff = UpperZ(*u->tgt_sp) - (SpriteTopZ(sp) + 2048);
    if (std::labs(zdiff) <= 5120) return FindTrack(u, 1, toward_level);
    return FindTrack(u, 1, zdiff < 0 ? std::span<const std::uint32_t>(toward_above) : toward_below);
}

std::int16_t FindTrackAwayFromPlayer(USER* u) {
    return FindTrack(u, -1, away_kinds);
}

std::int16_t FindWanderTrack(USER* u) {
    return FindTrack(u, -1, wander_kinds);
}

// Makes the real move, notes where it ended and puts the actor back, so a probe meets the same
// obstacles as a walk. Returns 0 for a free way, otherwise what move_sprite reported.
std::int32_t move_scan(std::int16_t SpriteNum, std::int16_t ang, std::int32_t dist, std::int32_t* stopx,
                       std::int32_t* stopy, std::int32_t* stopz, std::int16_t* stopsect) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The move can change the position, the sector and the floor and ceiling data in the record.
    // All of it is saved, as later steps would otherwise work with values from the probed spot.
    const std::int32_t x = sp->x, y = sp->y, z = sp->z;
    const std::int16_t sang = sp->ang, sectnum = sp->sectnum;
    const std::int32_t hiz = u->hiz, loz = u->loz;
    sectortype *hi_sectp = u->hi_sectp, *lo_sectp = u->lo_sectp;
    spritetype *hi_sp = u->hi_sp, *lo_sp = u->lo_sp;
    sp->ang = ang;
    std::int32_t ret =
        move_sprite(SpriteNum, dist * sintable[(ang + 512) & 2047] >> 14, dist * sintable[ang & 2047] >> 14,
                    0, u->ceiling_dist, u->floor_dist, CLIPMASK_ACTOR, 1);
    *stopx = sp->x, *stopy = sp->y, *stopz = sp->z, *stopsect = sp->sectnum;
    sp->x = x, sp->y = y, sp->z = z, sp->ang = sang;
    // The sector is restored through the engine and not by assignment, since sprites are also
    // linked into a list for each sector.
    if (sp->sectnum != sectnum) changespritesect(SpriteNum, sectnum);
    u->hiz = hiz, u->loz = loz;
    u->hi_sectp = hi_sectp, u->lo_sectp = lo_sectp;
    u->hi_sp = hi_sp, u->lo_sp = lo_sp;
    return ret;
}

SYM_DATA(GenericFlaming);
SYM_CODE(Decide, DoActorDecide, InitActorDecide, DoActorPickClosePlayer, DoActorOperate, InitActorMoveCloser,
         DoActorMoveCloser, DoActorCantMoveCloser, InitActorAttack, DoActorAttack, InitActorRunAway,
         InitActorRunToward, InitActorEvade, InitActorWanderAround, InitActorFindPlayer, InitActorDuck,
         DoActorDuck, InitActorReposition, DoActorReposition, InitActorPause, DoActorPause, DoActorMoveJump,
         InitActorAmbientNoise, InitActorAlertNoise, InitActorAttackNoise, InitActorPainNoise,
         InitActorDieNoise, InitActorExtra1Noise, InitActorExtra2Noise, InitActorExtra3Noise,
         InitActorExtra4Noise, InitActorExtra5Noise, InitActorExtra6Noise);
