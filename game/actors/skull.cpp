// The skull and Betty mines: tables, set-up resting or floating, the wait that screams and leaps, the
// leap that explodes near the target, at the floor or when it tops out, and the payloads.
#include "game/actors/skull.h"
#include "game/frame/symutil.h"

#include "game/actors/ai.h"
#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/vator.h"

#include <algorithm>

namespace {

// Drives both mines with one set of routines that take a MineKind, a record of tables, sounds and
// callbacks. Set-up decides whether a mine rests or floats, and MineWait later tells the two apart
// by height alone. Once a target is near, MineWait sets the speeds and switches to the jump group,
// where MineJump moves the mine until it explodes. Explode calls the kind's death handler, which
// throws the payload and retires the sprite. The exported functions supply the kind, since frame
// tables can pass only a sprite number. Heights follow the Build engine, where a larger z is
// lower.
constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t ID_SKULL = 820, ID_BETTY = 817, DIGI_AHAMBIENT = 115, DIGI_AHSCREAM = 116,
                       DIGI_AHEXPLODE = 117, DIGI_STSCAN = 26;

// The mine's picture y offset, as the engine centres it.
std::int32_t PicYOffset(const spritetype& sp) {
    // The offset is the signed byte in bits 16 to 23, so the cast matters: 0xF8 must become -8,
    // not 248.
    return static_cast<std::int8_t>((picanm[sp.picnum & (MAXTILES - 1)] >> 16) & 0xFF);
}

std::int32_t TargetDistance(const spritetype* sp, const USER* u) {
    // Without a target the distance is the largest int, so each range test in the callers fails
    // without a check of its own.
    return u->tgt_sp ? Distance(u->tgt_sp->x, u->tgt_sp->y, sp->x, sp->y) : 0x7FFFFFFF;
}

// What differs between the mines. The records are filled by position, so a new field must be added
// at the same place in both skull_kind and betty_kind.
struct MineKind {
    std::int16_t id;
    STATE* wait;
    STATE_GROUP* wait_group;
    STATE_GROUP* jump_group;
    STATE* explode;
    ATTRIBUTE* attrib;
    std::int16_t scream;
    bool random_scream;
    int (*bob)(std::int16_t);
    int (*move)(std::int16_t);
    int (*begin_death)(std::int16_t);
};

} // namespace

// One frame for each rotation, each linked to itself: the picture stays and DoSkullWait goes on
// being called until it changes the group.
STATE s_SkullWait[] = {{820, 10, DoSkullWait, &s_SkullWait[0], nullptr},
                       {821, 10, DoSkullWait, &s_SkullWait[1], nullptr},
                       {822, 10, DoSkullWait, &s_SkullWait[2], nullptr},
                       {823, 10, DoSkullWait, &s_SkullWait[3], nullptr},
                       {824, 10, DoSkullWait, &s_SkullWait[4], nullptr}};
// The same five pictures as the waiting skull, but driven by DoSerpRing, so a skull in the
// serpent's ring does not run the mine logic.
STATE s_SkullRing[] = {{820, 10, DoSerpRing, &s_SkullRing[0], nullptr},
                       {821, 10, DoSerpRing, &s_SkullRing[1], nullptr},
                       {822, 10, DoSerpRing, &s_SkullRing[2], nullptr},
                       {823, 10, DoSerpRing, &s_SkullRing[3], nullptr},
                       {824, 10, DoSerpRing, &s_SkullRing[4], nullptr}};
STATE s_SkullJump[] = {{820, 10, DoSkullJump, &s_SkullJump[0], nullptr},
                       {821, 10, DoSkullJump, &s_SkullJump[1], nullptr},
                       {822, 10, DoSkullJump, &s_SkullJump[2], nullptr},
                       {823, 10, DoSkullJump, &s_SkullJump[3], nullptr},
                       {824, 10, DoSkullJump, &s_SkullJump[4], nullptr}};
// Damage is tested after a single tic, and the shrapnel comes later, during picture 826. The last
// frame loops on DoSuicide.
STATE s_SkullExplode[] = {{825, 1, NullAnimator, &s_SkullExplode[1], nullptr},
                          {825, 0 | Q, DoDamageTest, &s_SkullExplode[2], nullptr},
                          {825, 11, NullAnimator, &s_SkullExplode[3], nullptr},
                          {826, 11, NullAnimator, &s_SkullExplode[4], nullptr},
                          {826, 0 | Q, DoSkullSpawnShrap, &s_SkullExplode[5], nullptr},
                          {827, 11, NullAnimator, &s_SkullExplode[6], nullptr},
                          {828, 11, NullAnimator, &s_SkullExplode[7], nullptr},
                          {829, 11, NullAnimator, &s_SkullExplode[8], nullptr},
                          {830, 11, NullAnimator, &s_SkullExplode[9], nullptr},
                          {831, 11, NullAnimator, &s_SkullExplode[10], nullptr},
                          {832, 11, NullAnimator, &s_SkullExplode[11], nullptr},
                          {833, 11, NullAnimator, &s_SkullExplode[12], nullptr},
                          {834, 11, NullAnimator, &s_SkullExplode[13], nullptr},
                          {835, 11, NullAnimator, &s_SkullExplode[14], nullptr},
                          {836, 11, NullAnimator, &s_SkullExplode[15], nullptr},
                          {837, 11, NullAnimator, &s_SkullExplode[16], nullptr},
                          {838, 11, NullAnimator, &s_SkullExplode[17], nullptr},
                          {838, 11, DoSuicide, &s_SkullExplode[17], nullptr}};
STATE_GROUP sg_SkullWait = {
    {&s_SkullWait[0], &s_SkullWait[1], &s_SkullWait[2], &s_SkullWait[3], &s_SkullWait[4]}};
STATE_GROUP sg_SkullRing = {
    {&s_SkullRing[0], &s_SkullRing[1], &s_SkullRing[2], &s_SkullRing[3], &s_SkullRing[4]}};
STATE_GROUP sg_SkullJump = {
    {&s_SkullJump[0], &s_SkullJump[1], &s_SkullJump[2], &s_SkullJump[3], &s_SkullJump[4]}};
STATE_GROUP sg_SkullExplode = {{s_SkullExplode}};

STATE_TABLE<5, 3> s_BettyWait = ExpandStates<5, 3>(
    RotationStarts<5>(817, 0), {{{0, 10, DoBettyWait, 1}, {1, 10, DoBettyWait, 2}, {2, 10, DoBettyWait, 0}}},
    s_BettyWait.s);
STATE_TABLE<5, 1> s_BettyJump =
    ExpandStates<5, 1>(RotationStarts<5>(817, 0), {{{0, 10, DoBettyJump, 0}}}, s_BettyJump.s);
STATE_TABLE<1, 2> s_BettyExplode =
    ExpandStates<1, 2>({817}, {{{0, 0 | Q, DoDamageTest, 1}, {0, 11, DoSuicide, 1}}}, s_BettyExplode.s);
STATE_GROUP sg_BettyWait = GroupOf(s_BettyWait), sg_BettyJump = GroupOf(s_BettyJump),
            sg_BettyExplode = GroupOf(s_BettyExplode);

ATTRIBUTE SkullAttrib = {{60, 80, 100, 130},
                         {3, 0, -2, -3},
                         {DIGI_AHAMBIENT, 0, 0, 0, DIGI_AHSCREAM, DIGI_AHEXPLODE, 0, 0, 0, 0, 0}};
ATTRIBUTE BettyAttrib = {{60, 80, 100, 130}, {3, 0, -2, -3}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

namespace {

// The callbacks are the exported wrappers, so a call such as k.bob passes through DoSkullBob to
// MineBob.
const MineKind skull_kind = {ID_SKULL,       s_SkullWait,  &sg_SkullWait,    &sg_SkullJump,
                             s_SkullExplode, &SkullAttrib, DIGI_AHSCREAM,    true,
                             DoSkullBob,     DoSkullMove,  DoSkullBeginDeath};
const MineKind betty_kind = {
    ID_BETTY,         &s_BettyWait.s[0][0], &sg_BettyWait, &sg_BettyJump, &s_BettyExplode.s[0][0],
    &BettyAttrib,     DIGI_STSCAN,          false,         DoBettyBob,    DoBettyMove,
    DoBettyBeginDeath};

int SetupMine(std::int16_t SpriteNum, const MineKind& k) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, k.id, k.wait);
        u->Health = 4;
    }
    ChangeState(SpriteNum, k.wait);
    u->Attrib = k.attrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = k.explode;
    u->Rot = k.wait_group;
    u->ID = k.id;
    // A mine has no action set or personality, as its wait and jump frames do all its deciding.
    EnemyDefaults(SpriteNum, nullptr, nullptr);
    sp->clipdist = 48;
    u->Flags |= UF_ALT_ROTATION;
    // Bit 0x80 centres the sprite on its z, so it is set before the bottom edge is measured below.
    sp->cstat |= 0x80;
    u->Radius = 400;
    // Picture pixels become z units at 256 each: an offset of -8 gives -2048.
    std::int32_t yoff = PicYOffset(*sp) * 256;
    // A bottom edge less than 4096 above the floor, or below it, counts as resting.
    if (SpriteBottomZ(*sp) > u->loz - 4096) {
        // Resting on the floor.
        sp->z = u->loz = u->loz + yoff;
        // This leaves z below loz, which is the mark MineWait looks for. With a height of 8192 and
        // no offset, z ends at loz + 4096 - 768 = loz + 3328.
        sp->z += SpriteSizeZ(*sp) / 2 + yoff - 768;
    } else {
        // A random starting phase keeps floating mines from bobbing in step; sz keeps the height
        // they swing around.
        u->Counter = static_cast<std::int16_t>(krand() & 2047);
        u->sz = sp->z;
    }
    return 0;
}

// A resting mine hops straight up when a player comes within 3500; a floating one spins and bobs, and
// leaps at one within 8000.
int MineWait(std::int16_t SpriteNum, const MineKind& k) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The distance is to the target held before the pick on the next line, so a newly picked
    // player is measured on the next call.
    std::int32_t d = TargetDistance(sp, u);
    DoActorPickClosePlayer(SpriteNum);
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) {
        PlaySound(k.scream, &sp->x, &sp->y, &sp->z, V3DF_NONE);
        // A Betty repeats its sound every 360 tics or so; a skull adds a random part, so that
        // several do not scream together.
        u->WaitTics = static_cast<std::int16_t>(360 + (k.random_scream ? RandomRange(360) : 0));
    }
    if (sp->z > u->loz) {
        if (d < 3500) {
            // Zero xvel is also a signal: MineJump takes it to mean a straight hop.
            sp->xvel = 0;
            u->jump_speed = -600;
            NewStateGroup(SpriteNum, k.jump_group);
            DoBeginJump(SpriteNum);
        }
        return 0;
    }
    // Turns 288 of the 2048 units in a circle, about 51 degrees, on each call.
    sp->ang = static_cast<std::int16_t>((sp->ang + 288) & 2047);
    k.bob(SpriteNum);
    // The pick may have changed tgt_sp since d was measured, so it is tested again before it is
    // read.
    if (d < 8000 && u->tgt_sp) {
        sp->ang = static_cast<std::int16_t>(getangle(u->tgt_sp->x - sp->x, u->tgt_sp->y - sp->y));
        // The random part is 0 to 255, giving a speed of 128 to 383. It is never zero, so MineJump
        // treats this as a leap.
        sp->xvel = static_cast<std::int16_t>(128 + (krand() & 65535) / 256);
        u->jump_speed = -700;
        NewStateGroup(SpriteNum, k.jump_group);
        DoBeginJump(SpriteNum);
    }
    return 0;
}

int Explode(std::int16_t SpriteNum, const MineKind& k) {
    // The kill is counted before the death handler retires the sprite.
    UpdateSinglePlayKills(SpriteNum);
    k.begin_death(SpriteNum);
    return 0;
}

int MineJump(std::int16_t SpriteNum, const MineKind& k) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (sp->xvel)
        k.move(SpriteNum);
    else
        sp->ang = static_cast<std::int16_t>((sp->ang + 384) & 2047);
    // A rising mine returns here, so it cannot explode on the way up, even beside its target.
    if (u->Flags & UF_JUMPING) return DoJump(SpriteNum);
    // Neither rising nor falling means the jump is over, and the mine goes off at once.
    if (!(u->Flags & UF_FALLING)) return Explode(SpriteNum, k);
    DoFall(SpriteNum);
    // A straight hop ignores the target and explodes when its speed, which began at -600, has
    // passed 200 downwards.
    if (!sp->xvel) return u->jump_speed > 200 ? Explode(SpriteNum, k) : 0;
    const spritetype* tp = u->tgt_sp;
    // Being within 1000 on the map is not enough: the heights must overlap too, with 8192 of
    // slack, or a mine would go off far above or below its target.
    if (tp && TargetDistance(sp, u) < 1000 &&
        SpriteOverlapZ(SpriteNum, static_cast<std::int16_t>(tp - sprite), 8192))
        return Explode(SpriteNum, k);
    if (sp->z > u->loz - 9216) {
        // The mine is held 9216 above the floor, so the blast does not start inside it: with loz
        // at 100000 it explodes at 90784.
        sp->z = u->loz - 9216;
        return Explode(SpriteNum, k);
    }
    return 0;
}

int MineMove(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // An angle of 512 is a quarter turn, so adding it turns the sine table into a cosine for x.
    // The table peaks near 16384, which the shift by 14 divides out again.
    u->ret = move_missile(SpriteNum, sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14,
                          sp->xvel * sintable[sp->ang & 2047] >> 14, sp->zvel, 4096, 4096, 0x41000040,
                          ACTORMOVETICS);
    // The floor may differ after the move, and MineJump compares z with loz, so the ground is
    // looked up each time.
    DoFindGroundPoint(SpriteNum);
    return 0;
}

int MineBob(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // Steps of 60 complete a swing in about 34 calls.
    u->Counter = static_cast<std::int16_t>((u->Counter + 60) & 2047);
    std::int32_t s = sintable[u->Counter];
    // The two terms share one phase and add up to a swing of about 6144 either side of sz. Working
    // from sz instead of the current z keeps the mine from drifting.
    sprite[SpriteNum].z = u->sz + (s * 4096 >> 14) + (s * 2048 >> 14);
    return 0;
}

// The pieces a payload throws: the map's lotag with a default for 0 and a cap; none when negative.
std::int32_t PayloadCount(std::int16_t lotag, std::int32_t none_given, std::int32_t cap) {
    // With a default of 2 and a cap of 3, a lotag of 0 gives 2, 7 gives 3 and -1 stays -1, which
    // ends the callers' loops before their first pass.
    return std::min<std::int32_t>(lotag ? lotag : none_given, cap);
}

void ThrowPayload(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // The payload calls receive only the sprite number, so the direction of a throw is set by
    // turning the mine itself.
    auto turn = [sp](std::int32_t a) { sp->ang = static_cast<std::int16_t>(a & 2047); };
    switch (sp->hitag) {
    case 1:
        for (std::int32_t i = 0, n = PayloadCount(sp->lotag, 2, 3); i < n; ++i) {
            // The default of two bombs leaves in opposite directions.
            turn(sp->ang + i * 1024);
            InitSpriteChemBomb(SpriteNum);
        }
        break;
    case 2:
        for (std::int32_t i = 0, n = PayloadCount(sp->lotag, 5, 10); i < n; ++i) {
            turn(RandomRange(2048));
            InitCaltrops(SpriteNum);
        }
        break;
    case 3:
        UpdateSinglePlayKills(SpriteNum);
        InitFlashBomb(SpriteNum);
        break;
    case 4:
        for (std::int32_t i = 0, n = PayloadCount(sp->lotag, 5, 10); i < n; ++i) {
            // Each turn starts from the angle the last one left. From 0 with four grenades the
            // angles are 0, 512, 1536 and 1024. The division is reached only inside the loop,
            // where n is at least 1.
            turn(sp->ang + i * (2048 / n));
            InitSpriteGrenade(SpriteNum);
        }
        break;
    // Any other hitag, including 0, gives a mine explosion and three pieces of phosphorus at
    // random angles.
    default:
        SpawnMineExp(SpriteNum);
        for (int i = 0; i < 3; ++i) {
            turn(RandomRange(2048));
            InitPhosphorus(SpriteNum);
        }
        break;
    }
}

int BeginDeath(std::int16_t SpriteNum, std::int16_t id) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // The payload goes first, while the mine still has its own status and collision bits.
    ThrowPayload(SpriteNum);
    sp->cstat &= ~0x101;
    u->RotNum = 0;
    u->Tics = 0;
    u->ID = id;
    // The blast radius from the damage table replaces the 400 given at set-up, and is in place
    // before the explosion is spawned.
    u->Radius = static_cast<std::int32_t>(DamageData[DMG_SKULL_EXP].radius);
    u->overlap_z = 16384;
    change_sprite_stat(SpriteNum, STAT_DEAD_ACTOR);
    sp->shade = -40;
    SpawnLittleExp(SpriteNum);
    // Comes last, as the calls above still need the sprite.
    SetSuicide(SpriteNum);
    return 0;
}

} // namespace

int SetupSkull(std::int16_t SpriteNum) {
    return SetupMine(SpriteNum, skull_kind);
}
int SetupBetty(std::int16_t SpriteNum) {
    return SetupMine(SpriteNum, betty_kind);
}
int DoSkullWait(std::int16_t SpriteNum) {
    return MineWait(SpriteNum, skull_kind);
}
int DoBettyWait(std::int16_t SpriteNum) {
    return MineWait(SpriteNum, betty_kind);
}
int DoSkullJump(std::int16_t SpriteNum) {
    return MineJump(SpriteNum, skull_kind);
}
int DoBettyJump(std::int16_t SpriteNum) {
    return MineJump(SpriteNum, betty_kind);
}
int DoSkullMove(std::int16_t SpriteNum) {
    return MineMove(SpriteNum);
}
int DoBettyMove(std::int16_t SpriteNum) {
    return MineMove(SpriteNum);
}
int DoSkullBob(std::int16_t SpriteNum) {
    return MineBob(SpriteNum);
}
int DoBettyBob(std::int16_t SpriteNum) {
    return MineBob(SpriteNum);
}

int DoSkullSpawnShrap(std::int16_t SpriteNum) {
    SpawnShrap(SpriteNum, -1);
    return 0;
}

int DoSkullBeginDeath(std::int16_t SpriteNum) {
    // The serpent counts the skulls of its ring still alive.
    std::int16_t o = sprite[SpriteNum].owner;
    // Not each skull has a living owner, so the index and the USER are checked before use.
    // DoSerpMove waits for this count to reach zero before casting another ring. In the owner
    // Counter is a tally, while in a floating mine the same field holds the bob phase.
    if (o >= 0 && o < MAXSPRITES && User[o])
        User[o]->Counter = static_cast<std::int16_t>(User[o]->Counter - 1);
    return BeginDeath(SpriteNum, ID_SKULL);
}

int DoBettyBeginDeath(std::int16_t SpriteNum) {
    // No owner is told, so a Betty's death leaves the serpent's count alone.
    return BeginDeath(SpriteNum, ID_BETTY);
}

SYM_DATA(s_SkullRing, sg_SkullRing, s_SkullExplode);

SYM_DATA(s_BettyWait, s_BettyJump, s_BettyExplode, s_SkullWait, s_SkullJump, sg_SkullWait, sg_SkullJump,
         sg_SkullExplode, sg_BettyWait, SkullAttrib, BettyAttrib, sg_BettyJump, sg_BettyExplode);
SYM_CODE(MineMove, MineBob, SetupSkull, SetupBetty, DoSkullWait, DoBettyWait, DoSkullJump, DoBettyJump,
         DoSkullMove, DoBettyMove, DoSkullBob, DoBettyBob, DoSkullSpawnShrap, DoSkullBeginDeath,
         DoBettyBeginDeath);
