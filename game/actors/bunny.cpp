// The bunnies. The white one (pal 17) bites and never grows, mates or eats; a male (pal 24) looks for
// a partner, fights another male now and then; a female (pal 16) mates, carries and gives birth while
// fewer than 20 bunnies live. The young grow a step every 60 units to full size.
#include "game/actors/bunny.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/ripper.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/frame/qxconfig.h"
#include "game/front/menus.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/track.h"
#include "game/world/vator.h"

#include <algorithm>
#include <cstdlib>

// Goes up by one in each SetupBunny call and down where a bunny here kills another. DoBunnyGrowUp
// compares it with MAX_BUNNIES before a birth, so a new way of adding or removing bunnies has to
// keep it in step or births stop too early or too late.
std::int16_t Bunny_Count;

namespace {

constexpr std::int32_t Q = SF_QUICK_CALL, A = SF_TIC_ADJUST;
constexpr std::int16_t ID_BUNNY = 4550;
constexpr std::uint8_t PAL_FEMALE = 16, PAL_WHITE = 17, PAL_MALE = 24;
constexpr std::int16_t DIGI_BUNNYAMBIENT = 428, DIGI_BUNNYATTACK = 424, DIGI_BUNNYDIE3 = 426;
constexpr std::int16_t MAX_BUNNIES = 20;

// First picture of each of the five rotations. A run rotation owns five consecutive pictures, so
// the picture offsets in the rows below must stay within 0 to 4.
constexpr std::array<std::int16_t, 5> run_starts = {4550, 4555, 4560, 4565, 4570};
constexpr std::array<std::int16_t, 5> swipe_starts = {4575, 4580, 4580, 4580, 4580};

} // namespace

// Each row holds a picture offset, its duration with flags, the routine to run and the number of
// the next row. Growth sits in a zero-length quick row, so DoBunnyGrowUp runs once per trip round
// the cycle and not with each move.
STATE_TABLE<5, 6> s_BunnyRun = ExpandStates<5, 6>(run_starts,
                                                  {{{0, 10 | A, DoBunnyMove, 1},
                                                    {1, 10 | A, DoBunnyMove, 2},
                                                    {2, 10 | A, DoBunnyMove, 3},
                                                    {3, 10 | A, DoBunnyMove, 4},
                                                    {4, 0 | Q, DoBunnyGrowUp, 5},
                                                    {4, 10 | A, DoBunnyMove, 0}}},
                                                  s_BunnyRun.s);
// The eating pose borrows pictures 0 and 4 of the run. It carries its own growth row, so the young
// keep growing and a female keeps carrying while they graze.
STATE_TABLE<5, 3> s_BunnyStand = ExpandStates<5, 3>(
    run_starts, {{{0, 12, DoBunnyEat, 1}, {0, 0 | Q, DoBunnyGrowUp, 2}, {4, 12, DoBunnyEat, 0}}},
    s_BunnyStand.s);
STATE_TABLE<5, 2> s_BunnyScrew =
    ExpandStates<5, 2>(run_starts, {{{0, 16, DoBunnyScrew, 1}, {2, 16, DoBunnyScrew, 0}}}, s_BunnyScrew.s);
// Two slashes per swipe, each in a quick row right after its picture has been shown. The decision
// comes only after both, and the last row loops on itself with DoBunnyMove until that decision has
// put the bunny into another state.
STATE_TABLE<5, 8> s_BunnySwipe = ExpandStates<5, 8>(swipe_starts,
                                                    {{{0, 8, NullBunny, 1},
                                                      {1, 8, NullBunny, 2},
                                                      {1, 0 | Q, InitBunnySlash, 3},
                                                      {2, 8, NullBunny, 4},
                                                      {3, 8, NullBunny, 5},
                                                      {3, 0 | Q, InitBunnySlash, 6},
                                                      {3, 0 | Q, InitActorDecide, 7},
                                                      {3, 8, DoBunnyMove, 7}}},
                                                    s_BunnySwipe.s);
STATE_TABLE<5, 1> s_BunnyHeart =
    ExpandStates<5, 1>(swipe_starts, {{{0, 14, DoBunnyStandKill, 0}}}, s_BunnyHeart.s);
STATE_TABLE<5, 1> s_BunnyPain =
    ExpandStates<5, 1>(RotationStarts<5>(4575, 0), {{{0, 38, DoBunnyPain, 0}}}, s_BunnyPain.s);
// The second row names itself as next, so the stretched picture holds for as long as the leap
// lasts; DoBunnyMoveJump leaves the state on landing.
STATE_TABLE<5, 2> s_BunnyJump = ExpandStates<5, 2>(
    RotationStarts<5>(4551, 5), {{{0, 25, DoBunnyMoveJump, 1}, {1, 25, DoBunnyMoveJump, 1}}}, s_BunnyJump.s);
STATE_TABLE<5, 1> s_BunnyFall =
    ExpandStates<5, 1>(RotationStarts<5>(4553, 5), {{{0, 25, DoBunnyMoveJump, 0}}}, s_BunnyFall.s);
// The last row repeats itself with DoActorDebris, so the corpse stays on its final picture and
// does not start the sequence again.
STATE_TABLE<1, 6> s_BunnyDie = ExpandStates<1, 6>({4580},
                                                  {{{0, 16, NullBunny, 1},
                                                    {0, 0 | Q, BunnySpew, 2},
                                                    {1, 16, NullBunny, 3},
                                                    {2, 16, NullBunny, 4},
                                                    {2, 16, NullBunny, 5},
                                                    {4, 16, DoActorDebris, 5}}},
                                                  s_BunnyDie.s);
STATE_TABLE<1, 6> s_BunnyDead = ExpandStates<1, 6>({4580},
                                                   {{{0, 8, nullptr, 1},
                                                     {0, 0 | Q, BunnySpew, 2},
                                                     {1, 8, nullptr, 3},
                                                     {2, 8, nullptr, 4},
                                                     {2, 0 | Q, QueueFloorBlood, 5},
                                                     {4, 8, DoActorDebris, 5}}},
                                                   s_BunnyDead.s);
STATE_TABLE<1, 1> s_BunnyDeathJump =
    ExpandStates<1, 1>({4580}, {{{0, 16, DoActorDeathMove, 0}}}, s_BunnyDeathJump.s);
STATE_TABLE<1, 1> s_BunnyDeathFall =
    ExpandStates<1, 1>({4581}, {{{0, 16, DoActorDeathMove, 0}}}, s_BunnyDeathFall.s);

STATE_GROUP sg_BunnyRun = GroupOf(s_BunnyRun), sg_BunnyStand = GroupOf(s_BunnyStand),
            sg_BunnyScrew = GroupOf(s_BunnyScrew), sg_BunnySwipe = GroupOf(s_BunnySwipe),
            sg_BunnyHeart = GroupOf(s_BunnyHeart), sg_BunnyPain = GroupOf(s_BunnyPain),
            sg_BunnyJump = GroupOf(s_BunnyJump), sg_BunnyFall = GroupOf(s_BunnyFall),
            sg_BunnyDie = GroupOf(s_BunnyDie), sg_BunnyDead = GroupOf(s_BunnyDead),
            sg_BunnyDeathJump = GroupOf(s_BunnyDeathJump), sg_BunnyDeathFall = GroupOf(s_BunnyDeathFall);

namespace {

constexpr ACTOR_ACTION_SET BunnyMoves() {
    ACTOR_ACTION_SET a{.Stand = &sg_BunnyStand,
                       .Run = &sg_BunnyRun,
                       .Jump = &sg_BunnyJump,
                       .Fall = &sg_BunnyFall,
                       .Pain = &sg_BunnyPain,
                       .Death1 = &sg_BunnyDie,
                       .Dead = &sg_BunnyDead,
                       .DeathJump = &sg_BunnyDeathJump,
                       .DeathFall = &sg_BunnyDeathFall};
    a.Special[0] = &sg_BunnyHeart;
    a.Special[1] = &sg_BunnyRun;
    return a;
}

} // namespace

ACTOR_ACTION_SET BunnyActionSet = BunnyMoves();
// Starts from the common set and adds the bite. The single percentage of 1024 lies above the
// highest draw of 1023, so ChooseActionNumber can only return entry 0, the swipe.
ACTOR_ACTION_SET BunnyWhiteActionSet = []() constexpr {
    ACTOR_ACTION_SET a = BunnyMoves();
    a.CloseAttack[0] = a.Attack[0] = &sg_BunnySwipe;
    a.CloseAttackPercent[0] = a.AttackPercent[0] = 1024;
    a.Special[1] = &sg_BunnySwipe;
    return a;
}
();

// Ranges are cumulative upper bounds, not weights: a draw of 748 moves closer, 749 or 750 makes
// the alert noise, 751 to 760 the attack noise, and the rest moves closer again. Keep them
// ascending with 1024 last, or some draws match the wrong entry or none.
DECISION BunnyBattle[] = {{748, InitActorMoveCloser},
                          {750, InitActorAlertNoise},
                          {760, InitActorAttackNoise},
                          {1024, InitActorMoveCloser}};
DECISION BunnyOffense[] = {
    {600, InitActorMoveCloser}, {700, InitActorAlertNoise}, {1024, InitActorMoveCloser}};
DECISION BunnyBroadcast[] = {{21, InitActorAlertNoise}, {51, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION BunnySurprised[] = {{500, InitActorRunAway}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
DECISION BunnyEvasive[] = {
    {500, InitActorWanderAround}, {1020, InitActorRunAway}, {1024, InitActorAmbientNoise}};
DECISION BunnyLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION BunnyCloseRange[] = {{1024, InitActorAttack}};
DECISION BunnyWander[] = {{1024, InitActorReposition}};

// Slots follow the order of PERSONALITY, so the Surprised, Evasive and LostTarget slots hold
// BunnyWander and the other five BunnyEvasive. None of these lists names InitActorAttack or
// InitActorMoveCloser, which is what keeps the common bunnies from going for a player.
PERSONALITY BunnyPersonality = {BunnyEvasive, BunnyEvasive, BunnyEvasive, BunnyWander,
                                BunnyWander,  BunnyWander,  BunnyEvasive, BunnyEvasive};
PERSONALITY WhiteBunnyPersonality = {BunnyBattle,  BunnyOffense,    BunnyBroadcast,  BunnySurprised,
                                     BunnyEvasive, BunnyLostTarget, BunnyCloseRange, BunnyCloseRange};

ATTRIBUTE BunnyAttrib = {
    {100, 120, 140, 180},
    {5, 0, -2, -4},
    {DIGI_BUNNYAMBIENT, 0, DIGI_BUNNYATTACK, DIGI_BUNNYATTACK, DIGI_BUNNYDIE3, 0, 0, 0, 0, 0, 0}};
ATTRIBUTE WhiteBunnyAttrib = {
    {200, 220, 340, 380},
    {5, 0, -2, -4},
    {DIGI_BUNNYAMBIENT, 0, DIGI_BUNNYATTACK, DIGI_BUNNYATTACK, DIGI_BUNNYDIE3, 0, 0, 0, 0, 0, 0}};

namespace {

// Decides where a bunny may graze. DoBunnyMove asks before it starts eating and DoBunnyEat asks
// again on each call, so a bunny that ends up over another floor picture goes back to running.
bool GrassFloor(const spritetype* sp) {
    std::int16_t pic = sector[sp->sectnum].floorpicnum;
    return pic == 153 || pic == 154 || pic == 193 || pic == 219 || pic == 2636 || pic == 2689 ||
           (pic >= 3561 && pic <= 3564);
}

bool ParentalLock() {
    return gs.Kiwi || Global_PLock;
}

// Advances a leap or a drop by one step and does nothing on the ground. Jumping is tested first,
// so with both flags set the rise wins.
void JumpOrFall(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & UF_JUMPING)
        DoActorJump(SpriteNum);
    else if (u->Flags & UF_FALLING)
        DoActorFall(SpriteNum);
}

void KeepOnFloor(std::int16_t SpriteNum) {
    if (!(User[SpriteNum]->Flags & (UF_JUMPING | UF_FALLING))) KeepActorOnFloor(SpriteNum);
}

void Slide(std::int16_t SpriteNum) {
    if (User[SpriteNum]->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
}

// A bunny sprite at a spot: the common start of both hatches.
std::int16_t NewBunny(const spritetype* at) {
    // The insertion links the sprite into its sector and status lists. Those two numbers are saved
    // and put back around the wipe, because a zeroed sprite would no longer agree with the lists
    // that hold it.
    std::int16_t n = COVERinsertsprite(at->sectnum, STAT_DEFAULT);
    spritetype* np = &sprite[n];
    const std::int16_t sect = np->sectnum, stat = np->statnum;
    *np = spritetype{};
    np->sectnum = sect, np->statnum = stat;
    np->x = at->x, np->y = at->y, np->z = at->z;
    np->owner = -1;
    np->xrepeat = 30;
    np->yrepeat = 24;
    np->ang = static_cast<std::int16_t>(krand() & 2047);
    // Palette 0 falls into the default case of SetupBunny, so the newborn is first set up as a
    // female with 600 grow_tics and counted in Bunny_Count. The hatches choose the real sex
    // afterwards and must write both pal and spal.
    np->pal = 0;
    SetupBunny(n);
    np->shade = at->shade;
    User[n]->Flags |= UF_ACTIVE;
    return n;
}

// The young's first leap out of the mother or the spot.
void HatchJump(std::int16_t n) {
    USER* nu = User[n];
    nu->Flags |= UF_JUMPING;
    nu->jump_grav = 8;
    nu->Flags &= ~UF_FALLING;
    DoActorZrange(n);
    DoActorJump(n);
}

// A bunny killed by another: by shrapnel when it throws any, else the common death.
void BunnyKilled(std::int16_t victim, std::int16_t killer) {
    User[victim]->Health = 0;
    InitBloodSpray(victim, true, -1);
    if (SpawnShrap(victim, killer))
        SetSuicide(victim);
    else
        DoActorDie(victim, killer);
}

// A player's remark at the sight of mating bunnies: only the local player's, facing them.
void Remark(std::int16_t SpriteNum, PLAYER* pp, std::int32_t sound) {
    const spritetype* sp = &sprite[SpriteNum];
    const spritetype* tp = User[SpriteNum]->tgt_sp;
    if (!pp || pp != &Player[myconnectindex] || !tp) return;
    if (!FAFcansee(sp->x, sp->y, SpriteTopZ(*sp), sp->sectnum, pp->posx, pp->posy, pp->posz, pp->cursectnum))
        return;
    // The bearing runs from the player's sprite to the bunny. With 2048 units to a circle, 512 is
    // a quarter turn to either side: a player facing 300 with the bunny at 700 is 400 off and
    // speaks, with the bunny at 900 he is 600 off and stays silent.
    auto to_bunny = static_cast<std::int16_t>(getangle(sp->x - tp->x, sp->y - tp->y));
    if (std::abs(GetDeltaAngle(to_bunny, tp->ang)) >= 512) return;
    PlayerSound(sound, &pp->posx, &pp->posy, &pp->posz, 13, pp);
}

} // namespace

// Readies a bunny placed on the map or just hatched. A sprite with the 0x1000 bit and a record
// keeps that record; otherwise a fresh one is made with 10 health. The white one and the male then
// get their own health in either case, while a female keeps what the record holds.
int SetupBunny(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_BUNNY, &s_BunnyRun.s[0][0]);
        u->Health = 10;
    }
    ++Bunny_Count;
    ChangeState(SpriteNum, &s_BunnyRun.s[0][0]);
    u->StateEnd = &s_BunnyDie.s[0][0];
    u->Rot = &sg_BunnyRun;
    u->action_tics = 0;
    u->aux_value = 0;
    sp->clipdist = 37;
    switch (sp->pal) {
    case PAL_WHITE:
        EnemyDefaults(SpriteNum, &BunnyWhiteActionSet, &WhiteBunnyPersonality);
        u->Attrib = &WhiteBunnyAttrib;
        sp->xrepeat = 96;
        sp->yrepeat = 90;
        sp->clipdist = 50;
        u->Health = 60;
        break;
    case PAL_MALE:
        EnemyDefaults(SpriteNum, &BunnyActionSet, &BunnyPersonality);
        u->Attrib = &BunnyAttrib;
        u->Health = 20;
        u->grow_tics = 0;
        break;
    // Any palette other than the white or the male one becomes female, on the sprite and in the
    // record. The 600 in grow_tics does not run for her until action_tics marks her as carrying.
    default:
        EnemyDefaults(SpriteNum, &BunnyActionSet, &BunnyPersonality);
        u->Attrib = &BunnyAttrib;
        sp->pal = u->spal = PAL_FEMALE;
        u->grow_tics = 600;
        break;
    }
    DoActorSetSpeed(SpriteNum, 3);
    u->zclip = 4096;
    u->floor_dist = 2048;
    u->ceiling_dist = 2048;
    u->lo_step = 4096;
    u->Flags |= UF_ALT_ROTATION;
    return 0;
}

// One movement step of the run state. Mating and fighting are tried only on the ground, then
// either the track or the current action moves the bunny.
int DoBunnyMove(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // Undoes the hiding that DoBunnyQuickJump applies under the parental lock, for a bunny that
    // left the mating state before DoBunnyScrew could show it again.
    sp->cstat &= ~0x8000;
    if (u->Health <= 0) {
        SetSuicide(SpriteNum);
        return 0;
    }
    if (u->scale_speed) DoScaleSprite(SpriteNum);
    if (u->Flags & (UF_JUMPING | UF_FALLING))
        JumpOrFall(SpriteNum);
    else
        DoBunnyQuickJump(SpriteNum);
    Slide(SpriteNum);
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The track or action routine may have removed the sprite, so the record is fetched again
    // before anything else touches it.
    if (!(u = User[SpriteNum])) return 1;
    KeepOnFloor(SpriteNum);
    if (DoActorSectorDamage(SpriteNum)) return 0;
    // The draw stands first in the condition and is therefore taken for every bunny that gets
    // here, the white one included. Moving it behind the other tests would change the sequence of
    // random numbers that later code receives.
    if (RandomRange(1000) > 985 && sp->pal != PAL_WHITE && u->track < 0) {
        if (GrassFloor(sp))
            NewStateGroup(SpriteNum, &sg_BunnyStand);
        else {
            // A range of 131072 shifted right by 6 gives 2048 values, one for each direction of
            // the circle. The negative jump speed is upward, since z grows downwards.
            sp->ang = static_cast<std::int16_t>((RandomRange(131072) >> 6) & 2047);
            u->jump_speed = -350;
            DoActorBeginJump(SpriteNum);
            u->ActorActionFunc = DoActorMoveJump;
        }
    }
    return 0;
}

int DoBunnyEat(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & (UF_JUMPING | UF_FALLING))
        JumpOrFall(SpriteNum);
    else
        DoBunnyQuickJump(SpriteNum);
    Slide(SpriteNum);
    KeepOnFloor(SpriteNum);
    if (DoActorSectorDamage(SpriteNum)) return 0;
    if (!GrassFloor(sp) || RandomRange(1000) > 970) NewStateGroup(SpriteNum, &sg_BunnyRun);
    return 0;
}

// The step for states in which a bunny stays put: it finishes a leap, slide or drop and takes
// floor damage, but runs neither a track nor the current action.
int NullBunny(std::int16_t SpriteNum) {
    JumpOrFall(SpriteNum);
    KeepOnFloor(SpriteNum);
    Slide(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// Holds the pain picture until WaitTics has run out. A count already at zero leads to a decision
// on the first call.
int DoBunnyPain(std::int16_t SpriteNum) {
    NullBunny(SpriteNum);
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

int DoBunnyMoveJump(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->Flags & (UF_JUMPING | UF_FALLING)) {
        // The cosine is read from the sine table a quarter circle ahead, and the shift by 14
        // removes the table's scale. At angle 0 nearly all of xvel goes into x and nothing into y;
        // at 512 it is the other way round.
        move_actor(SpriteNum, sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14,
                   sp->xvel * sintable[sp->ang & 2047] >> 14, 0);
        JumpOrFall(SpriteNum);
    }
    DoActorZrange(SpriteNum);
    // Tested after the jump or fall step, so the call in which the bunny lands already decides
    // what comes next.
    if (!(u->Flags & (UF_JUMPING | UF_FALLING))) InitActorDecide(SpriteNum);
    return 0;
}

int DoBunnyGrowUp(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (sp->pal == PAL_WHITE) return 0;
    u->Counter = static_cast<std::int16_t>(u->Counter - ACTORMOVETICS);
    // One step adds 1 to each repeat up to 64. A newborn of 30 by 24 thus reaches full width after
    // 34 steps and full height after 40. A larger bunny would be cut to 64 at its first step.
    if (u->Counter <= 0) {
        sp->xrepeat = static_cast<std::uint8_t>(std::min(sp->xrepeat + 1, 64));
        sp->yrepeat = static_cast<std::uint8_t>(std::min(sp->yrepeat + 1, 64));
        u->Counter = 60;
    }
    // grow_tics has two uses. For a male it is a delay during which no other male may pick him;
    // for a female it is the time left until birth and runs only while action_tics is set.
    if (sp->pal != PAL_FEMALE && u->grow_tics > 0) u->grow_tics -= ACTORMOVETICS;
    if (sp->pal == PAL_FEMALE && u->action_tics > 0) {
        u->grow_tics -= ACTORMOVETICS;
        if (u->grow_tics <= 0) {
            // With the limit reached no young appears, yet action_tics is cleared all the same, so
            // the litter is lost rather than postponed. The mother's record is written after
            // BunnyHatch, which may have killed her, so that call must leave the record in place.
            if (Bunny_Count < MAX_BUNNIES) {
                PlaySound(DIGI_BUNNYDIE3, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
                BunnyHatch(SpriteNum);
            }
            u->action_tics = 0;
        }
    }
    return 0;
}

// Returns the first bunny in the enemy list that is near and in sight, not the nearest, or -1 with
// both pointers unchanged. On success lo_sp and tgt_sp both point at it.
std::int16_t DoPickCloseBunny(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        if (i == SpriteNum || !User[i] || User[i]->ID != ID_BUNNY) continue;
        spritetype* ip = &sprite[i];
        std::int32_t dx = std::abs(ip->x - sp->x), dy = std::abs(ip->y - sp->y);
        // Estimates the distance without a square root, as the longer side plus half the shorter.
        // Offsets of 600 and 400 give 800 and pass; 800 and 600 give 1100 and fail.
        if (dx + dy - std::min(dx, dy) / 2 >= 1000) continue;
        if (!FAFcansee(sp->x, sp->y, SpriteTopZ(*sp), sp->sectnum, ip->x, ip->y,
                       SpriteTopZ(*ip) + SpriteSizeZ(*ip) / 4, ip->sectnum))
            continue;
        u->lo_sp = u->tgt_sp = ip;
        return i;
    }
    return -1;
}

// Lets a male fight or mount the bunny in lo_sp, looking for one first if there is none. Returns 1
// when either happened and 0 otherwise.
int DoBunnyQuickJump(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->spal != PAL_MALE) return 0;
    if (!u->lo_sp && MoveSkip4 != 0) DoPickCloseBunny(SpriteNum);
    if (!u->lo_sp) return 0;
    auto p = static_cast<std::int16_t>(u->lo_sp - sprite);
    spritetype* pp = &sprite[p];
    USER* pu = User[p];
    if (!pu || pu->ID != ID_BUNNY) return 0;
    // Both must be exactly full grown. This also rules out the white one, which is 96 by 90.
    if (sp->xrepeat != 64 || sp->yrepeat != 64 || pp->xrepeat != 64 || pp->yrepeat != 64) return 0;
    if (pu->spal == sp->pal && RandomRange(1000) > 995 && u->spal == PAL_MALE && pu->spal == PAL_MALE) {
        PlaySound(DIGI_BUNNYATTACK, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
        PlaySound(DIGI_BUNNYDIE3, &pp->x, &pp->y, &pp->z, V3DF_FOLLOW);
        BunnyKilled(p, SpriteNum);
        --Bunny_Count;
        u->lo_sp = nullptr;
        return 1;
    }
    // A partner that is carrying, or either bunny with WaitTics left, ends the attempt. Pain and
    // the heart pose use the same counter, so they block mating too.
    if (pu->action_tics > 0 || pu->WaitTics > 0 || u->WaitTics > 0 || !(pp->extra & SPRX_PLAYER_OR_ENEMY))
        return 0;
    std::int32_t choose = RandomRange(1000);
    // A female is accepted on any draw, another male only on 995 or more.
    if (choose < 995 && pu->spal != PAL_FEMALE) return 0;
    // DoPickCloseBunny may have left tgt_sp on the partner. It is turned to a player here because
    // Remark measures the view from tgt_sp.
    DoActorPickClosePlayer(SpriteNum);
    const USER* tu = u->tgt_sp ? User[u->tgt_sp - sprite] : nullptr;
    PLAYER* player = tu ? tu->PlayerP : nullptr;
    // The remarks draw only from the unsynchronised numbers.
    if (pu->spal == PAL_FEMALE) {
        if (player && RandomRange(1000) > 200) {
            static constexpr std::int32_t fdudes[] = {452, 453, 454};
            Remark(SpriteNum, player, fdudes[StdRandomRange(768) >> 8]);
        }
    } else {
        if (pu->grow_tics > 0) return 0;
        // Marks the male partner as held, which DoBunnyScrew reads to keep him still, and bars him
        // from being picked again until the 1200 have run down.
        pu->aux_value = 1;
        pu->grow_tics = 1200;
        static constexpr std::int32_t mdudes[] = {456, 457};
        Remark(SpriteNum, player, mdudes[StdRandomRange(512) >> 8]);
    }
    // The suitor is put on the partner's spot and faces the opposite way, 1024 being half a
    // circle, only while HelpMissileLateral shifts him. He then takes the partner's angle, so
    // these steps must stay in this order.
    setsprite(SpriteNum, pp->x, pp->y, sp->z);
    sp->ang = static_cast<std::int16_t>((pp->ang + 1024) & 2047);
    HelpMissileLateral(SpriteNum, 2000);
    sp->ang = pp->ang;
    u->PauseTics = pu->PauseTics = pp->ang;
    NewStateGroup(SpriteNum, &sg_BunnyScrew);
    NewStateGroup(p, &sg_BunnyScrew);
    if (ParentalLock()) {
        sp->cstat |= 0x8000;
        pp->cstat |= 0x8000;
    }
    // Both get the same count, which DoBunnyScrew runs down. While it lasts the WaitTics test
    // above keeps a third bunny from taking either of them.
    u->WaitTics = pu->WaitTics = 1200;
    return 1;
}

int DoBunnyScrew(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    JumpOrFall(SpriteNum);
    Slide(SpriteNum);
    KeepOnFloor(SpriteNum);
    if (DoActorSectorDamage(SpriteNum)) return 0;
    // The draw comes before the lock test, so the lock setting changes only the sound and not the
    // number of random draws.
    if (RandomRange(1000) > 990 && !ParentalLock())
        PlaySound(DIGI_BUNNYATTACK, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics > 0) {
        // The female and a held male stay still.
        if (u->spal == PAL_FEMALE || u->aux_value) NewStateGroup(SpriteNum, &sg_BunnyScrew);
        return 0;
    }
    // Mating is over. The female starts carrying with 600 to go, which DoBunnyGrowUp counts down
    // once per run or stand cycle.
    if (u->spal == PAL_FEMALE) {
        u->grow_tics = 600;
        u->action_tics = 1;
    }
    sp->cstat &= ~0x8000;
    u->aux_value = 0;
    NewStateGroup(SpriteNum, &sg_BunnyRun);
    return 0;
}

// Weapon is the mother. A draw above 500 gives a female; otherwise a male, who on a second draw
// above 500 kills her in being born. Bunny_Count then ends where it began, one up for the young
// and one down for her.
int BunnyHatch(std::int16_t Weapon) {
    std::int16_t n = NewBunny(&sprite[Weapon]);
    spritetype* np = &sprite[n];
    USER* nu = User[n];
    if (RandomRange(1000) > 500)
        np->pal = nu->spal = PAL_FEMALE;
    else {
        np->pal = nu->spal = PAL_MALE;
        if (RandomRange(1000) > 500) {
            --Bunny_Count;
            BunnyKilled(Weapon, n);
        }
    }
    nu->action_tics = 0;
    NewStateGroup(n, nu->ActorActionSet->Jump);
    nu->ActorActionFunc = DoActorMoveJump;
    DoActorSetSpeed(n, 3);
    PickJumpMaxSpeed(n, -600);
    HatchJump(n);
    return 0;
}

// Hatches from any sprite without harming it and returns the new bunny's number. Unlike in
// BunnyHatch, a male starts with no grow_tics and so can be picked as soon as he is full size.
std::int16_t BunnyHatch2(std::int16_t Weapon) {
    const spritetype* wp = &sprite[Weapon];
    std::int16_t n = NewBunny(wp);
    spritetype* np = &sprite[n];
    USER* nu = User[n];
    if (RandomRange(1000) > 500) {
        np->pal = PAL_FEMALE;
        nu->grow_tics = 600;
    } else {
        np->pal = PAL_MALE;
        nu->grow_tics = 0;
    }
    nu->spal = np->pal;
    nu->action_tics = 0;
    NewStateGroup(n, nu->ActorActionSet->Jump);
    nu->ActorActionFunc = DoActorMoveJump;
    DoActorSetSpeed(n, 3);
    // With this bit on the source the bunny appears at full size with 1 health, thrown out at a
    // random speed and with a jump starting between -600 and about -1200. The two angle draws pull
    // opposite ways, so the change stays under 128 either way and is mostly small.
    if (wp->extra & 0x100) {
        // Bursts out grown.
        PickJumpMaxSpeed(n, static_cast<std::int16_t>(-600 - RandomRange(600)));
        np->xrepeat = np->yrepeat = 64;
        np->xvel = static_cast<std::int16_t>(150 + RandomRange(1000));
        nu->Health = 1;
        np->ang = static_cast<std::int16_t>((np->ang - RandomRange(128)) & 2047);
        np->ang = static_cast<std::int16_t>((np->ang + RandomRange(128)) & 2047);
    } else
        PickJumpMaxSpeed(n, -600);
    nu->aux_value = 0;
    nu->active_range = 75000;
    HatchJump(n);
    return n;
}

// Shows the heart for 720 units of WaitTics and turns the victim to face the bunny. Without a
// target only the pose is taken.
int DoBunnyRipHeart(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    NewStateGroup(SpriteNum, &sg_BunnyHeart);
    u->WaitTics = 720;
    if (spritetype* tp = u->tgt_sp)
        tp->ang = static_cast<std::int16_t>(getangle(sp->x - tp->x, sp->y - tp->y));
    return 0;
}

// The heart state is a single row that repeats itself, so the count here is what ends it and sends
// the bunny back to running.
int DoBunnyStandKill(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    NullBunny(SpriteNum);
    if (RandomRange(1000) > 800) PlaySound(DIGI_BUNNYATTACK, &sp->x, &sp->y, &sp->z, V3DF_NONE);
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) NewStateGroup(SpriteNum, &sg_BunnyRun);
    return 0;
}

int BunnySpew(std::int16_t SpriteNum) {
    InitBloodSpray(SpriteNum, true, -1);
    return 0;
}

SYM_DATA(s_BunnyRun, s_BunnyStand, s_BunnyScrew, s_BunnySwipe, s_BunnyHeart, s_BunnyPain, s_BunnyJump,
         s_BunnyFall, s_BunnyDie, s_BunnyDead, s_BunnyDeathJump, s_BunnyDeathFall, sg_BunnyRun,
         BunnyActionSet, BunnyWhiteActionSet, BunnyBattle, BunnyOffense, BunnyBroadcast, BunnySurprised,
         BunnyEvasive, BunnyLostTarget, BunnyCloseRange, BunnyWander, BunnyPersonality, WhiteBunnyPersonality,
         BunnyAttrib, WhiteBunnyAttrib, sg_BunnyStand, sg_BunnyScrew, sg_BunnySwipe, sg_BunnyHeart,
         sg_BunnyPain, sg_BunnyJump, sg_BunnyFall, sg_BunnyDie, sg_BunnyDead, sg_BunnyDeathJump,
         sg_BunnyDeathFall);
SYM_CODE(SetupBunny, DoBunnyMove, DoBunnyEat, NullBunny, DoBunnyPain, DoBunnyMoveJump, DoBunnyGrowUp,
         DoBunnyQuickJump, DoBunnyScrew, BunnyHatch, DoBunnyRipHeart, DoBunnyStandKill, BunnySpew);
