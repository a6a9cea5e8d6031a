// The zombie: raised by a player's heart weapon, it fights for its owner's side, and after 400 calls
// of its animators it bursts into blood and is gone. Its death group is its run group.
// Rotations: the run, stand, pain and rail 1094, 1098, ... 1110; the fall 1077, 1081, ... 1093.
#include "game/actors/zombie.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/track.h"

namespace {

// Makes a short-lived ally at a weapon's position and animates it until its time is up.
// SpawnZombie2 checks the spot, creates the sprite and calls SetupZombie, after which the state
// tables drive it. DoZombieMove carries out movement and actions, while NullZombie holds a pose;
// both first count the call in Counter3 and pick a new target if needed. DoZombiePain goes through
// NullZombie, so its calls count as well.
constexpr std::int32_t Q = SF_QUICK_CALL, A = SF_TIC_ADJUST;
constexpr std::int16_t ID_ZOMBIE = 1095, ZOMBIE_LIFE = 400, PIC_SEE_THROUGH = 2356;
constexpr std::int16_t DIGI_NINJAAMBIENT = 88, DIGI_NINJAALERT = 92, DIGI_STAR = 2, DIGI_NINJAPAIN = 90,
                       DIGI_NINJASCREAM = 91;
constexpr std::int16_t SECTFX_LIQUID = 0x0400 | 0x0800, SECTFX_UNDERWATER = 0x0100 | 0x0200;

constexpr std::array<std::int16_t, 5> run_starts = RotationStarts<5>(1094, 4);

// Counts one call of the zombie's life; true once it has burst.
bool ZombieLifeOver(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // Counter3 is read before it is raised: calls 1 to 400 see 0 to 399 and go on, call 401 sees
    // 400 and bursts.
    std::int16_t calls = u->Counter3;
    u->Counter3 = static_cast<std::int16_t>(calls + 1);
    if (calls < ZOMBIE_LIFE) return false;
    for (int k = 0; k < 3; ++k)
        InitBloodSpray(SpriteNum, true, 105);
    SetSuicide(SpriteNum);
    return true;
}

// A zombie whose target is being aimed at turns to the nearest.
void ZombieRetarget(std::int16_t SpriteNum) {
    // tgt_sp points into the sprite array, so subtracting the array's base gives the number that
    // indexes User.
    const spritetype* tp = User[SpriteNum]->tgt_sp;
    if (tp && User[tp - sprite] && (User[tp - sprite]->Flags & UF_TARGETED))
        DoActorPickClosePlayer(SpriteNum);
}

bool Airborne(const USER* u) {
    return u->Flags & (UF_JUMPING | UF_FALLING);
}

} // namespace

STATE_TABLE<5, 4> s_ZombieRun = ExpandStates<5, 4>(run_starts,
                                                   {{{0, 32 | A, DoZombieMove, 1},
                                                     {1, 32 | A, DoZombieMove, 2},
                                                     {2, 32 | A, DoZombieMove, 3},
                                                     {3, 32 | A, DoZombieMove, 0}}},
                                                   s_ZombieRun.s);
STATE_TABLE<5, 1> s_ZombieStand = ExpandStates<5, 1>(run_starts, {{{0, 10, NullZombie, 0}}}, s_ZombieStand.s);
// The second frame repeats until DoZombiePain finds WaitTics used up.
STATE_TABLE<5, 2> s_ZombiePain =
    ExpandStates<5, 2>(run_starts, {{{0, 15, DoZombiePain, 1}, {1, 15, DoZombiePain, 1}}}, s_ZombiePain.s);
// One rail per pass, 28 tics in, with the decision 14 later. Frame 4 then repeats DoZombieMove, so
// a chosen action runs even if the state stays.
STATE_TABLE<5, 5> s_ZombieRail = ExpandStates<5, 5>(run_starts,
                                                    {{{0, 28, NullZombie, 1},
                                                      {0, 0 | Q, InitEnemyRail, 2},
                                                      {0, 14, NullZombie, 3},
                                                      {0, 0 | Q, InitActorDecide, 4},
                                                      {0, 14, DoZombieMove, 4}}},
                                                    s_ZombieRail.s);
STATE_TABLE<5, 1> s_ZombieFall =
    ExpandStates<5, 1>(RotationStarts<5>(1077, 4), {{{0, 25, DoZombieMove, 0}}}, s_ZombieFall.s);

STATE_GROUP sg_ZombieRun = GroupOf(s_ZombieRun), sg_ZombieStand = GroupOf(s_ZombieStand),
            sg_ZombiePain = GroupOf(s_ZombiePain), sg_ZombieRail = GroupOf(s_ZombieRail),
            sg_ZombieFall = GroupOf(s_ZombieFall);

// There is one attack, and its threshold of 1024 covers the whole range, near and far.
ACTOR_ACTION_SET ZombieActionSet = []() constexpr {
    ACTOR_ACTION_SET a{.Stand = &sg_ZombieStand,
                       .Run = &sg_ZombieRun,
                       .Fall = &sg_ZombieFall,
                       .Rise = &sg_ZombieRun,
                       .Sit = &sg_ZombieRun,
                       .Pain = &sg_ZombiePain,
                       .Death1 = &sg_ZombieRun};
    a.CloseAttack[0] = a.Attack[0] = &sg_ZombieRail;
    a.CloseAttackPercent[0] = a.AttackPercent[0] = 1024;
    return a;
}
();

DECISION ZombieBattle[] = {{399, InitActorMoveCloser}, {1024, InitActorAttack}};
DECISION ZombieOffense[] = {{399, InitActorMoveCloser}, {1024, InitActorAttack}};
DECISION ZombieBroadcast[] = {{6, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION ZombieSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// Up to 400 it ducks; the rest of the range holds a null action, which code drawing from this
// table must allow for.
DECISION ZombieEvasive[] = {{400, InitActorDuck}, {1024, nullptr}};
DECISION ZombieLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION ZombieCloseRange[] = {{800, InitActorAttack}, {1024, InitActorReposition}};

PERSONALITY ZombiePersonality = {ZombieBattle,  ZombieOffense,    ZombieBroadcast,  ZombieSurprised,
                                 ZombieEvasive, ZombieLostTarget, ZombieCloseRange, ZombieCloseRange};

ATTRIBUTE ZombieAttrib = {
    {120, 140, 170, 200},
    {4, 0, 0, -2},
    {DIGI_NINJAAMBIENT, DIGI_NINJAALERT, DIGI_STAR, DIGI_NINJAPAIN, DIGI_NINJASCREAM, 0, 0, 0, 0, 0, 0}};

// The record must exist already: unlike SetupZilla, this makes none. The radius of 280 replaces
// SpawnUser's 220.
int SetupZombie(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->Health = 100;
    u->StateEnd = &s_ZombiePain.s[0][0];
    u->Rot = &sg_ZombieRun;
    sp->xrepeat = 47;
    sp->yrepeat = 33;
    u->Attrib = &ZombieAttrib;
    EnemyDefaults(SpriteNum, &ZombieActionSet, &ZombiePersonality);
    ChangeState(SpriteNum, &s_ZombieRun.s[0][0]);
    DoActorSetSpeed(SpriteNum, 1);
    u->Radius = 280;
    u->Flags |= UF_ALT_ROTATION;
    return 0;
}

// Returns the new sprite's number, or -1 when the weapon has no owner or the spot is liquid or
// under water. The tests come before SpawnSprite, so a refusal leaves nothing to undo.
std::int16_t SpawnZombie2(std::int16_t Weapon) {
    const spritetype* wp = &sprite[Weapon];
    const std::int16_t owner = wp->owner;
    if (owner < 0) return -1;
    const std::int16_t sect = wp->sectnum;
    const sectortype& sec = sector[sect];
    if (SectUser[sect] && (sec.extra & SECTFX_LIQUID)) return -1;
    if (sec.extra & SECTFX_UNDERWATER) return -1;
    // Z grows downwards in Build, so z + 2560 asks for the sector below; updatesectorz leaves -1
    // in below when it finds none.
    if (sec.ceilingpicnum == PIC_SEE_THROUGH || sec.floorpicnum == PIC_SEE_THROUGH) {
        std::int16_t below = sect;
        updatesectorz(wp->x, wp->y, wp->z + 2560, &below);
        if (below >= 0 && (sector[below].extra & SECTFX_UNDERWATER)) return -1;
    }
    std::int16_t n =
        SpawnSprite(STAT_ENEMY, ID_ZOMBIE, &s_ZombieRun.s[0][0], sect, wp->x, wp->y, wp->z, wp->ang, 0);
    spritetype* np = &sprite[n];
    USER* nu = User[n];
    nu->Counter3 = 0;
    np->owner = owner;
    // The owner's colour.
    nu->spal = np->pal = User[owner] ? User[owner]->spal : 0;
    // The mask covers Build's full circle of 2048 angle units; this replaces the weapon's angle
    // given at the spawn.
    np->ang = static_cast<std::int16_t>(krand() & 2047);
    SetupZombie(n);
    np->shade = -10;
    nu->Flags2 |= UF2_FRIEND;
    np->cstat |= 0x2;
    DoActorPickClosePlayer(n);
    nu->Flags |= UF_ACTIVE;
    // With both bits clear, the first DoZombieMove keeps it on the floor instead of working a jump
    // or fall.
    nu->Flags &= ~(UF_JUMPING | UF_FALLING);
    DoActorZrange(n);
    return n;
}

int DoZombieMove(std::int16_t SpriteNum) {
    if (ZombieLifeOver(SpriteNum)) return 0;
    ZombieRetarget(SpriteNum);
    USER* u = User[SpriteNum];
    if (u->Flags & UF_JUMPING)
        DoActorJump(SpriteNum);
    else if (u->Flags & UF_FALLING)
        DoActorFall(SpriteNum);
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // Read again because the action may have freed the record.
    if (!(u = User[SpriteNum])) return 1;
    if (!Airborne(u)) KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// Runs no track or action and does not advance a jump or fall. It slides only on the ground, while
// DoZombieMove also slides in the air.
int NullZombie(std::int16_t SpriteNum) {
    if (ZombieLifeOver(SpriteNum)) return 0;
    ZombieRetarget(SpriteNum);
    USER* u = User[SpriteNum];
    if (u->WaitTics > 0) u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if ((u->Flags & UF_SLIDING) && !Airborne(u)) DoActorSlide(SpriteNum);
    if (!Airborne(u)) KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// NullZombie has already taken ACTORMOVETICS off a positive WaitTics and this takes it off again,
// so a wait of 8 * ACTORMOVETICS is gone after 4 calls.
int DoZombiePain(std::int16_t SpriteNum) {
    NullZombie(SpriteNum);
    USER* u = User[SpriteNum];
    // If the zombie burst inside NullZombie, a decision now would give a new action to a sprite on
    // its way out.
    if (!u || (u->Flags & UF_SUICIDE)) return 0;
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

SYM_DATA(s_ZombieRun, s_ZombieStand, s_ZombiePain, s_ZombieRail, s_ZombieFall, sg_ZombieRun, ZombieActionSet,
         ZombieBattle, ZombieOffense, ZombieBroadcast, ZombieSurprised, ZombieEvasive, ZombieLostTarget,
         ZombieCloseRange, ZombiePersonality, ZombieAttrib, sg_ZombieStand, sg_ZombiePain, sg_ZombieRail,
         sg_ZombieFall);
SYM_CODE(SetupZombie, DoZombieMove, NullZombie, DoZombiePain);
