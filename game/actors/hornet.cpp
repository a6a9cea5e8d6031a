// The hornet: its tables, set-up, height keeping with a bob, circling, the swarm's hive search and the
// death fall, which keeps its buzz until it lands. Rotations 1 to 4 show the two wing pictures that
// follow their own start picture.
#include "game/actors/hornet.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/track.h"

#include <cstdlib>

namespace {

constexpr std::int16_t ID_HORNET = 800, SWARM_MEMBER = 1008, SWARM_HIVE_LOTAG = 2, DIGI_HORNETBUZZ = 119,
                       DIGI_HORNETSTING = 120, DIGI_HORNETDEATH = 122;
// The starts step by 2 because each view owns two successive pictures, which the state rows below
// pick by offset 0 or 1.
constexpr std::array<std::int16_t, 5> run_starts = {800, 802, 804, 806, 808};

// The sine table spans a turn in 2048 steps and is scaled by 2 to the 14th; adding 512, a quarter
// turn, reads the cosine. A speed of 400 at angle 0 gives about 400 along x.
std::int32_t CosStep(std::int32_t vel, std::int32_t ang) {
    return vel * sintable[(ang + 512) & 2047] >> 14;
}
std::int32_t SinStep(std::int32_t vel, std::int32_t ang) {
    return vel * sintable[ang & 2047] >> 14;
}

// The liquid a flyer keeps above: the floor's sector record raises the floor by its depth.
std::int32_t FlyFloor(const USER* u) {
    // Heights grow downward, so subtracting raises the floor. A depth of 20 lifts it by 20 * 256 -
    // 2048 = 3072.
    std::int32_t loz = u->loz;
    if (u->lo_sectp) {
        const SECT_USER* su = SectUser[u->lo_sectp - sector];
        if (su && su->depth) loz -= su->depth * 256 - 2048;
    }
    return loz;
}

} // namespace

// A row is picture offset, tics, animator and the row that follows. The two rows name each other,
// so the wings beat until another state group is set.
STATE_TABLE<5, 2> s_HornetRun =
    ExpandStates<5, 2>(run_starts, {{{0, 7, DoHornetMove, 1}, {1, 7, DoHornetMove, 0}}}, s_HornetRun.s);
// Standing differs from running just in the slower beat, 12 tics against 7; the same animator
// keeps a standing hornet hovering and thinking.
STATE_TABLE<5, 2> s_HornetStand =
    ExpandStates<5, 2>(run_starts, {{{0, 12, DoHornetMove, 1}, {1, 12, DoHornetMove, 0}}}, s_HornetStand.s);
STATE_TABLE<1, 1> s_HornetDie = ExpandStates<1, 1>({810}, {{{0, 20, DoHornetDeath, 0}}}, s_HornetDie.s);
STATE_TABLE<1, 1> s_HornetDead = ExpandStates<1, 1>({811}, {{{0, 20, DoActorDebris, 0}}}, s_HornetDead.s);

STATE_GROUP sg_HornetRun = GroupOf(s_HornetRun), sg_HornetStand = GroupOf(s_HornetStand),
            sg_HornetDie = GroupOf(s_HornetDie), sg_HornetDead = GroupOf(s_HornetDead);

ACTOR_ACTION_SET HornetActionSet = {
    .Stand = &sg_HornetStand, .Run = &sg_HornetRun, .Death1 = &sg_HornetDie, .Dead = &sg_HornetDead};

// The left numbers are rising limits that end at 1024, so a row's share is its number less the one
// before: 50 to circle, 748 to close in, 2 for noise, 224 to run. Keep them in rising order.
DECISION HornetBattle[] = {
    {50, InitHornetCircle}, {798, InitActorMoveCloser}, {800, InitActorAlertNoise}, {1024, InitActorRunAway}};
DECISION HornetOffense[] = {{1022, InitActorMoveCloser}, {1024, InitActorAlertNoise}};
DECISION HornetBroadcast[] = {{3, InitActorAlertNoise}, {6, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION HornetSurprised[] = {{100, InitHornetCircle}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
DECISION HornetEvasive[] = {{20, InitHornetCircle}, {1024, nullptr}};
DECISION HornetLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION HornetCloseRange[] = {{900, InitActorMoveCloser}, {1024, InitActorReposition}};
DECISION HornetTouchTarget[] = {{500, InitHornetCircle}, {1024, InitHornetSting}};

PERSONALITY HornetPersonality = {HornetBattle,  HornetOffense,    HornetBroadcast,  HornetSurprised,
                                 HornetEvasive, HornetLostTarget, HornetCloseRange, HornetTouchTarget};

// The last speed, 400, equals the xvel that InitHornetCircle sets by hand; change the two
// together.
ATTRIBUTE HornetAttrib = {{300, 350, 375, 400},
                          {0, 0, 0, 0},
                          {0, 0, DIGI_HORNETSTING, DIGI_HORNETSTING, DIGI_HORNETDEATH, 0, 0, 0, 0, 0, 0}};

int SetupHornet(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A sprite that has bit 0x1000 and already owns a record keeps it, health included. Otherwise
    // a new record is made with 4 health.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_HORNET, &s_HornetRun.s[0][0]);
        u->Health = 4;
    }
    ChangeState(SpriteNum, &s_HornetRun.s[0][0]);
    u->Attrib = &HornetAttrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_HornetDie.s[0][0];
    u->Rot = &sg_HornetRun;
    EnemyDefaults(SpriteNum, &HornetActionSet, &HornetPersonality);
    u->Flags |= UF_ALT_ROTATION | UF_FLYING;
    sp->clipdist = 25;
    sp->cstat |= 0x80;
    u->floor_dist = u->ceiling_dist = 4096;
    // From here on u->sz is the steady height and sp->z is that height plus the bob. Code that
    // steers the hornet must change u->sz, since DoHornetMatchPlayerZ overwrites sp->z.
    u->sz = sp->z;
    sp->xrepeat = 37;
    sp->yrepeat = 32;
    // The buzz follows the hornet until its body lands.
    PlaySound(DIGI_HORNETBUZZ, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW | V3DF_START_ANYWAY);
    // Ties the sound just started to this sprite, so it has to follow PlaySound directly.
    // DoHornetDeath ends the tie through DeleteNoSoundOwner.
    Set3DSoundOwner(SpriteNum);
    return 0;
}

int DoHornetMatchPlayerZ(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The tolerated gap is drawn anew on each call, from 5120 up to about 56000, so the correction
    // sets in irregularly: a small gap is seldom corrected and a wide one nearly always.
    std::int32_t bound = 5120 + RandomRange(200) * 256;
    if (const spritetype* tp = u->tgt_sp) {
        std::int32_t mid = (SpriteTopZ(*tp) + SpriteBottomZ(*tp)) / 2;
        // The hornet sinks 6144 towards a lower target but climbs just 1536 towards a higher one,
        // four times as slowly.
        if (std::labs(mid - u->sz) > bound) u->sz += mid > u->sz ? 6144 : -1536;
    }
    std::int32_t loz = FlyFloor(u);
    // The first two limits keep 4096 spare for the bob unless a sprite bounds that side; the next
    // two are the bare limits. With the floor at 40000 and a distance of 4096, sz stops at 31808,
    // or at 35904 above a sprite. The ceiling limit comes last and so wins in a gap too low for
    // both.
    u->sz = std::min(u->sz, loz - u->floor_dist - (u->lo_sp ? 0 : 4096));
    u->sz = std::max(u->sz, u->hiz + u->ceiling_dist + (u->hi_sp ? 0 : 4096));
    u->sz = std::min(u->sz, loz - u->floor_dist);
    u->sz = std::max(u->sz, u->hiz + u->ceiling_dist);
    // The bob's phase moves 60 of 2048 a call, about 34 calls to a full swing of 4096 either way.
    u->Counter = static_cast<std::int16_t>((u->Counter + 60) & 2047);
    sp->z = u->sz + (sintable[u->Counter] * 4096 >> 14);
    // If the upswing comes within 4096 of the ceiling limit, the steady height drops too. At 8192
    // below the limit, a full upswing still leaves the 4096 gap, so the next swing doesn't trip
    // this again.
    if (u->hiz + u->ceiling_dist + 4096 > sp->z) sp->z = u->sz = u->hiz + u->ceiling_dist + 8192;
    return 0;
}

int InitHornetCircle(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->ActorActionFunc = DoHornetCircle;
    NewStateGroup(SpriteNum, u->ActorActionSet->Run);
    DoActorSetSpeed(SpriteNum, 3);
    sp->xvel = 400;
    // The turn per call is 400 / 3 = 133, roughly 15 calls to a circle; the sign, drawn evenly,
    // picks the direction.
    u->Counter2 = static_cast<std::int16_t>(sp->xvel / 3);
    if ((krand() & 1023) < 512) u->Counter2 = static_cast<std::int16_t>(-u->Counter2);
    // A climb rate of 200 to 327. DoHornetCircle subtracts it from the height, so a positive value
    // rises.
    u->jump_speed = static_cast<std::int16_t>(200 + (krand() & 127));
    // Nearer the ceiling it circles downward.
    if (std::labs(u->sz - u->hiz) < std::labs(u->sz - u->loz))
        u->jump_speed = static_cast<std::int16_t>(-u->jump_speed);
    u->WaitTics = static_cast<std::int16_t>(60 * (RandomRange(3) + 1));
    DoHornetCircle(SpriteNum);
    return 0;
}

int DoHornetCircle(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    sp->ang = static_cast<std::int16_t>((sp->ang + u->Counter2) & 2047);
    // When blocked, it reverses both its turn and its heading and tries once more in the same
    // call. A second block gives up the circle for a reposition.
    if (!move_actor(SpriteNum, CosStep(sp->xvel, sp->ang), SinStep(sp->xvel, sp->ang), 0)) {
        u->Counter2 = static_cast<std::int16_t>(-u->Counter2);
        sp->ang = static_cast<std::int16_t>((sp->ang + 1024) & 2047);
        if (!move_actor(SpriteNum, CosStep(sp->xvel, sp->ang), SinStep(sp->xvel, sp->ang), 0)) {
            InitActorReposition(SpriteNum);
            return 0;
        }
    }
    u->sz -= ACTORMOVETICS * u->jump_speed;
    std::int32_t top = u->hiz + u->ceiling_dist + 4096;
    if (top > u->sz) {
        u->sz = top;
        InitActorReposition(SpriteNum);
        return 0;
    }
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics < 0) {
        InitActorReposition(SpriteNum);
        // Written after InitActorReposition, so the zero replaces whatever wait that call leaves.
        u->WaitTics = 0;
    }
    return 0;
}

int DoHornetMove(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The swarm check runs before the action, so a newly chosen hive already steers this call's
    // movement.
    if (sp->hitag == SWARM_MEMBER && sp->lotag == 1) DoCheckSwarm(SpriteNum);
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The track or action may have removed the hornet. The record is looked up afresh because u
    // would then point at a dead one.
    if (!User[SpriteNum]) return 1;
    DoHornetMatchPlayerZ(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// The hover without a decision: the height keeping still runs, so the hornet bobs on while it has
// no action.
int NullHornet(std::int16_t SpriteNum) {
    if (User[SpriteNum]->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    DoHornetMatchPlayerZ(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// The first call prepares the fall and later calls, known by UF_FALLING, continue it. The ground
// found at the start is kept in zclip and put back into loz before each further step, so the
// landing test uses that same ground.
int DoHornetDeath(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & UF_FALLING) {
        u->loz = u->zclip;
        DoFall(SpriteNum);
    } else {
        // The living hornet is centred on its z by bit 0x80. Clearing it, with floor_dist at 0,
        // lets the body come down to the floor itself.
        sp->cstat &= ~0x80;
        u->jump_speed = 0;
        u->floor_dist = 0;
        DoBeginFall(SpriteNum);
        DoFindGroundPoint(SpriteNum);
        u->zclip = u->loz;
    }
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    // The hornet's last speed and heading still apply, so the body drifts forward as it drops.
    u->ret = move_sprite(SpriteNum, CosStep(sp->xvel, sp->ang), SinStep(sp->xvel, sp->ang), 0,
                         u->ceiling_dist, u->floor_dist, 1, ACTORMOVETICS);
    if (sp->z >= u->loz) {
        u->Flags &= ~(UF_FALLING | UF_SLIDING);
        sp->cstat &= ~0x8;
        NewStateGroup(SpriteNum, u->ActorActionSet->Dead);
        DeleteNoSoundOwner(SpriteNum);
    }
    return 0;
}

int DoCheckSwarm(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The search is skipped on calls where MoveSkip8 is 0, and without a target there is nothing
    // to compare.
    if (MoveSkip8 == 0 || !u->tgt_sp) return 0;
    DoActorPickClosePlayer(SpriteNum);
    const USER* tu = u->tgt_sp ? User[u->tgt_sp - sprite] : nullptr;
    if (!tu || !tu->PlayerP) return 0;
    std::int32_t pdist = Distance(tu->PlayerP->posx, tu->PlayerP->posy, sp->x, sp->y);
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        const spritetype& hive = sprite[i];
        const USER* hu = User[i];
        // A hive is itself a sprite with the hornet's ID, told apart by lotag 2 where the
        // searching members have 1.
        if (!hu || hive.hitag != SWARM_MEMBER || hive.lotag != SWARM_HIVE_LOTAG || hu->ID != u->ID) continue;
        // The player's distance is the limit: a hive exactly as far away does not replace him.
        if (Distance(hive.x, hive.y, sp->x, sp->y) < pdist) u->tgt_sp = &sprite[i];
    }
    return 1;
}

SYM_DATA(s_HornetRun, s_HornetStand, s_HornetDie, s_HornetDead, sg_HornetRun, HornetActionSet, HornetBattle,
         HornetOffense, HornetBroadcast, HornetSurprised, HornetEvasive, HornetLostTarget, HornetCloseRange,
         HornetTouchTarget, HornetPersonality, HornetAttrib, sg_HornetStand, sg_HornetDie, sg_HornetDead);
SYM_CODE(SetupHornet, DoHornetMatchPlayerZ, InitHornetCircle, DoHornetCircle, DoHornetMove, NullHornet,
         DoHornetDeath, DoCheckSwarm);
