// The big ripper: the ripper's leaps, hangs and heart, and besides a charge, a chest beat, swarms and
// the hatch from a teleport flash.
// Rotations: groups of consecutive pictures take rotation starts spaced by their length (the run
// 4320, 4324, ... 4336; the fast run 4340 ... 4356; the chest beat 4360 ... 4376; the swipe 4394 ...
// 4410; the jumps 4374, 4377, ... 4386; the heart 4422 ... 4430); one-picture groups step by one
// (the stand 4377 ..., the hang 4369 ..., the pain 4414 ...); the death groups have one rotation.
#include "game/actors/ripper2.h"
#include "game/frame/symutil.h"

#include "audio/fx_man.h"
#include "game/actors/hornet.h"
#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/ripper.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/tags.h"
#include "game/world/track.h"

#include <cstdlib>

namespace {

// Both flags are ORed into a row's tic count. A row of 0 | Q holds no picture time and is there
// for its call alone; A stands on the run rows only.
constexpr std::int32_t Q = SF_QUICK_CALL, A = SF_TIC_ADJUST;
// 4320 is both the id given to SpawnUser and the first picture of the run.
constexpr std::int16_t ID_RIPPER2 = 4320, SWARM_MEMBER = 1008;
constexpr std::uint8_t PAL_BROWN = 7;
constexpr std::int16_t DIGI_RIPPER2AMBIENT = 313, DIGI_RIPPER2ALERT = 314, DIGI_RIPPER2ATTACK = 315,
                       DIGI_RIPPER2PAIN = 316, DIGI_RIPPER2SCREAM = 317, DIGI_RIPPER2HEARTOUT = 318,
                       DIGI_RIPPER2CHEST = 431;

// Gives 4374, 4377, 4380, 4383 and 4386. With offsets 0 to 2 the first rotation shows 4374 to
// 4376, and five tables below share these starts.
constexpr std::array<std::int16_t, 5> jump_starts = RotationStarts<5>(4374, 3);

// The heart-beat sound all big rippers share.
std::int32_t Ripper2HeartHandle = -1;

} // namespace

// A row holds picture offset, tics with flags, the function to run and the index of the next row.
// Here 0, 1, 2, 3 and back to 0 make a loop of 64 tics, before any adjustment. SetupRipper2 starts
// the actor on row 0 of this table.
STATE_TABLE<5, 4> s_Ripper2Run = ExpandStates<5, 4>(RotationStarts<5>(4320, 4),
                                                    {{{0, 16 | A, DoRipper2Move, 1},
                                                      {1, 16 | A, DoRipper2Move, 2},
                                                      {2, 16 | A, DoRipper2Move, 3},
                                                      {3, 16 | A, DoRipper2Move, 0}}},
                                                    s_Ripper2Run.s);
// The same loop at 14 tics a picture, 56 in all. InitRipper2Charge switches to it; the moving is
// still done by DoRipper2Move.
STATE_TABLE<5, 4> s_Ripper2RunFast = ExpandStates<5, 4>(RotationStarts<5>(4340, 4),
                                                        {{{0, 14 | A, DoRipper2Move, 1},
                                                          {1, 14 | A, DoRipper2Move, 2},
                                                          {2, 14 | A, DoRipper2Move, 3},
                                                          {3, 14 | A, DoRipper2Move, 0}}},
                                                        s_Ripper2RunFast.s);
// The one state leads to itself but still runs DoRipper2Move, so the current action function goes
// on being called while it stands.
STATE_TABLE<5, 1> s_Ripper2Stand =
    ExpandStates<5, 1>(RotationStarts<5>(4377, 1), {{{0, 12, DoRipper2Move, 0}}}, s_Ripper2Stand.s);
// The first slash falls after 28 tics and the second after 56. InitActorDecide is called once in
// passing, and the last row then repeats with DoRipper2Move to carry out what was decided. Until
// then NullRipper2 runs no action function, so no other action interrupts the swipe.
STATE_TABLE<5, 8> s_Ripper2Swipe = ExpandStates<5, 8>(RotationStarts<5>(4394, 4),
                                                      {{{0, 14, NullRipper2, 1},
                                                        {1, 14, NullRipper2, 2},
                                                        {1, 0 | Q, InitRipperSlash, 3},
                                                        {2, 14, NullRipper2, 4},
                                                        {3, 14, NullRipper2, 5},
                                                        {3, 0 | Q, InitRipperSlash, 6},
                                                        {3, 0 | Q, InitActorDecide, 7},
                                                        {3, 14, DoRipper2Move, 7}}},
                                                      s_Ripper2Swipe.s);
// The sound starts after the first 18 tics, and the decision comes after 72. Row 6 leads to
// itself, so neither call is repeated while it waits for a new group.
STATE_TABLE<5, 7> s_Ripper2Kong = ExpandStates<5, 7>(RotationStarts<5>(4360, 4),
                                                     {{{0, 18, NullRipper2, 1},
                                                       {0, 0 | Q, ChestRipper2, 2},
                                                       {1, 18, NullRipper2, 3},
                                                       {2, 18, NullRipper2, 4},
                                                       {3, 18, NullRipper2, 5},
                                                       {3, 0 | Q, InitActorDecide, 6},
                                                       {0, 18, DoRipper2Move, 6}}},
                                                     s_Ripper2Kong.s);
// 4374 - 4376 - 4375: the crouch, the leap, the flight.
STATE_TABLE<5, 4> s_Ripper2JumpAttack = ExpandStates<5, 4>(jump_starts,
                                                           {{{0, 35, NullRipper2, 1},
                                                             {0, 0 | Q, DoRipper2BeginJumpAttack, 2},
                                                             {2, 35, DoRipper2MoveJump, 3},
                                                             {1, 35, DoRipper2MoveJump, 3}}},
                                                           s_Ripper2JumpAttack.s);
// The first picture shows for 25 tics, then row 1 repeats for as long as the flight lasts. The way
// out is DoRipper2MoveJump finding a landing or a wall, not the tic count.
STATE_TABLE<5, 2> s_Ripper2Jump = ExpandStates<5, 2>(
    jump_starts, {{{0, 25, DoRipper2MoveJump, 1}, {1, 25, DoRipper2MoveJump, 1}}}, s_Ripper2Jump.s);
STATE_TABLE<5, 1> s_Ripper2Fall =
    ExpandStates<5, 1>(jump_starts, {{{2, 25, DoRipper2MoveJump, 0}}}, s_Ripper2Fall.s);
STATE_TABLE<5, 1> s_Ripper2Hang =
    ExpandStates<5, 1>(RotationStarts<5>(4369, 1), {{{0, 14, DoRipper2Hang, 0}}}, s_Ripper2Hang.s);
// Like the plain jump, but the first picture gives way after 20 tics instead of 25.
STATE_TABLE<5, 2> s_Ripper2HangJump = ExpandStates<5, 2>(
    jump_starts, {{{0, 20, DoRipper2HangJF, 1}, {1, 20, DoRipper2HangJF, 1}}}, s_Ripper2HangJump.s);
STATE_TABLE<5, 1> s_Ripper2HangFall =
    ExpandStates<5, 1>(jump_starts, {{{2, 25, DoRipper2HangJF, 0}}}, s_Ripper2HangFall.s);
// Two pictures alternate in a loop of 40 tics. DoRipper2StandHeart ends it by its own countdown.
STATE_TABLE<5, 2> s_Ripper2Heart = ExpandStates<5, 2>(
    RotationStarts<5>(4422, 2), {{{0, 20, DoRipper2StandHeart, 1}, {1, 20, DoRipper2StandHeart, 0}}},
    s_Ripper2Heart.s);
// The row repeats itself, so its 38 tics do not limit the pain; WaitTics does, in DoRipper2Pain.
STATE_TABLE<5, 1> s_Ripper2Pain =
    ExpandStates<5, 1>(RotationStarts<5>(4414, 1), {{{0, 38, DoRipper2Pain, 0}}}, s_Ripper2Pain.s);
// Seven pictures of 18 tics, 126 in all, lead to the last one, which repeats. StateEnd is set to
// this table in SetupRipper2.
STATE_TABLE<1, 8> s_Ripper2Die = ExpandStates<1, 8>({4414},
                                                    {{{0, 18, NullRipper2, 1},
                                                      {1, 18, NullRipper2, 2},
                                                      {2, 18, NullRipper2, 3},
                                                      {3, 18, NullRipper2, 4},
                                                      {4, 18, NullRipper2, 5},
                                                      {5, 18, NullRipper2, 6},
                                                      {6, 18, NullRipper2, 7},
                                                      {7, 18, DoActorDebris, 7}}},
                                                    s_Ripper2Die.s);
// The blood row is passed once, after 126 tics, because the final row leads back to itself and not
// to it.
STATE_TABLE<1, 9> s_Ripper2Dead = ExpandStates<1, 9>({4414},
                                                     {{{0, 18, DoActorDebris, 1},
                                                       {1, 18, DoActorDebris, 2},
                                                       {2, 18, DoActorDebris, 3},
                                                       {3, 18, DoActorDebris, 4},
                                                       {4, 18, DoActorDebris, 5},
                                                       {5, 18, DoActorDebris, 6},
                                                       {6, 18, DoActorDebris, 7},
                                                       {6, 0 | Q, QueueFloorBlood, 8},
                                                       {7, 8, DoActorDebris, 8}}},
                                                     s_Ripper2Dead.s);
STATE_TABLE<1, 1> s_Ripper2DeathJump =
    ExpandStates<1, 1>({4414}, {{{0, 18, DoActorDeathMove, 0}}}, s_Ripper2DeathJump.s);
STATE_TABLE<1, 1> s_Ripper2DeathFall =
    ExpandStates<1, 1>({4415}, {{{0, 18, DoActorDeathMove, 0}}}, s_Ripper2DeathFall.s);

// NewStateGroup, Rot and the action sets take these groups, not the tables; ChangeState and
// StateEnd take a single state out of a table.
STATE_GROUP sg_Ripper2Run = GroupOf(s_Ripper2Run), sg_Ripper2RunFast = GroupOf(s_Ripper2RunFast),
            sg_Ripper2Stand = GroupOf(s_Ripper2Stand), sg_Ripper2Swipe = GroupOf(s_Ripper2Swipe),
            sg_Ripper2Kong = GroupOf(s_Ripper2Kong), sg_Ripper2JumpAttack = GroupOf(s_Ripper2JumpAttack),
            sg_Ripper2Jump = GroupOf(s_Ripper2Jump), sg_Ripper2Fall = GroupOf(s_Ripper2Fall),
            sg_Ripper2Hang = GroupOf(s_Ripper2Hang), sg_Ripper2HangJump = GroupOf(s_Ripper2HangJump),
            sg_Ripper2HangFall = GroupOf(s_Ripper2HangFall), sg_Ripper2Heart = GroupOf(s_Ripper2Heart),
            sg_Ripper2Pain = GroupOf(s_Ripper2Pain), sg_Ripper2Die = GroupOf(s_Ripper2Die),
            sg_Ripper2Dead = GroupOf(s_Ripper2Dead), sg_Ripper2DeathJump = GroupOf(s_Ripper2DeathJump),
            sg_Ripper2DeathFall = GroupOf(s_Ripper2DeathFall);

namespace {

// Builds the action set of both kinds, which differ only in the threshold for the jump attack.
// Slots not named here stay empty.
constexpr ACTOR_ACTION_SET Ripper2Moves(std::int16_t jump_attack_percent) {
    ACTOR_ACTION_SET a{.Stand = &sg_Ripper2Stand,
                       .Run = &sg_Ripper2Run,
                       .Jump = &sg_Ripper2Jump,
                       .Fall = &sg_Ripper2Fall,
                       .Pain = &sg_Ripper2Pain,
                       .Death1 = &sg_Ripper2Die,
                       .Dead = &sg_Ripper2Dead,
                       .DeathJump = &sg_Ripper2DeathJump,
                       .DeathFall = &sg_Ripper2DeathFall};
    a.CloseAttack[0] = &sg_Ripper2Swipe;
    a.CloseAttackPercent[0] = 1024;
    // The thresholds rise to 1024, so the chest beat in slot 1 takes whatever the jump attack in
    // slot 0 leaves.
    a.Attack[0] = &sg_Ripper2JumpAttack;
    a.AttackPercent[0] = jump_attack_percent;
    a.Attack[1] = &sg_Ripper2Kong;
    a.AttackPercent[1] = 1024;
    a.Special[0] = &sg_Ripper2Heart;
    // DoRipper2MoveHang reads its hang group from this slot, so the index must stay 1.
    a.Special[1] = &sg_Ripper2Hang;
    return a;
}

} // namespace

// 500 of 1024 gives the jump attack about 49 percent, and the chest beat the rest.
ACTOR_ACTION_SET Ripper2ActionSet = Ripper2Moves(500);
// 400 of 1024 lowers the jump attack to about 39 percent, so the brown one beats its chest more
// often.
ACTOR_ACTION_SET Ripper2BrownActionSet = Ripper2Moves(400);

// The numbers are rising upper bounds, not separate chances, and the last must be 1024. The shares
// here are about 879 for the charge, 4 for the noise, 17 for the hang and 124 for the attack.
DECISION Ripper2Battle[] = {
    {879, InitRipper2Charge}, {883, InitActorAttackNoise}, {900, InitRipper2Hang}, {1024, InitActorAttack}};
// The attack gets about 224 of 1024 here against 124 in battle, and the approach is at plain speed
// in place of the charge.
DECISION Ripper2Offense[] = {
    {789, InitActorMoveCloser}, {790, InitActorAttackNoise}, {800, InitRipper2Hang}, {1024, InitActorAttack}};
DECISION Ripper2Broadcast[] = {{3, InitActorAmbientNoise}, {1024, InitActorDecide}};
// The shares are about 40 for the hang, 661 for moving closer and 323 for deciding again.
DECISION Ripper2Surprised[] = {{40, InitRipper2Hang}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
// Nothing here retreats: about 1014 of 1024 draws lead to the charge.
DECISION Ripper2Evasive[] = {{10, InitActorMoveCloser}, {1024, InitRipper2Charge}};
DECISION Ripper2LostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION Ripper2CloseRange[] = {{1024, InitActorAttack}};

// The lists are matched by position, so their order matters. The close range list fills the last
// two places.
PERSONALITY Ripper2Personality = {Ripper2Battle,  Ripper2Offense,    Ripper2Broadcast,  Ripper2Surprised,
                                  Ripper2Evasive, Ripper2LostTarget, Ripper2CloseRange, Ripper2CloseRange};

// The first row holds four speeds, picked by the index given to DoActorSetSpeed: 1 at setup is
// 120, 3 for leaps and charges is 380. The chest beat has no place among the sounds, since
// ChestRipper2 plays it directly.
ATTRIBUTE Ripper2Attrib = {{100, 120, 300, 380},
                           {5, 0, -2, -4},
                           {DIGI_RIPPER2AMBIENT, DIGI_RIPPER2ALERT, DIGI_RIPPER2ATTACK, DIGI_RIPPER2PAIN,
                            DIGI_RIPPER2SCREAM, DIGI_RIPPER2HEARTOUT, 0, 0, 0, 0, 0}};

// Palette 7 selects the larger, tougher kind, so pal must be set before the call. Ripper2Hatch
// relies on this for the ones it creates.
int SetupRipper2(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A USER that exists is kept when cstat has bit 0x1000, and its health is then not reset to
    // 200. The brown branch below sets 500 in either case.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_RIPPER2, &s_Ripper2Run.s[0][0]);
        u->Health = 200;
    }
    // SpawnUser was already given this state, but a kept USER was not, so it is set for both.
    ChangeState(SpriteNum, &s_Ripper2Run.s[0][0]);
    u->Attrib = &Ripper2Attrib;
    DoActorSetSpeed(SpriteNum, 1);
    u->StateEnd = &s_Ripper2Die.s[0][0];
    u->Rot = &sg_Ripper2Run;
    sp->xrepeat = sp->yrepeat = 55;
    if (sp->pal == PAL_BROWN) {
        EnemyDefaults(SpriteNum, &Ripper2BrownActionSet, &Ripper2Personality);
        // 55 and 40 make 95 in both directions, and clipdist grows by 32 to go with the size.
        sp->xrepeat = static_cast<std::uint8_t>(sp->xrepeat + 40);
        sp->yrepeat = static_cast<std::uint8_t>(sp->yrepeat + 40);
        u->Health = 500;
        sp->clipdist = static_cast<std::uint8_t>(sp->clipdist + 32);
    } else
        EnemyDefaults(SpriteNum, &Ripper2ActionSet, &Ripper2Personality);
    u->Flags |= UF_ALT_ROTATION;
    return 0;
}

namespace {

// Leaps off a player or enemy it stands on. True tells the caller that a new group has been set
// and that it must stop there, or its own next step could replace the leap.
bool Ripper2QuickJump(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (!u->lo_sp || !(u->lo_sp->extra & SPRX_PLAYER_OR_ENEMY)) return false;
    NewStateGroup(SpriteNum, &sg_Ripper2JumpAttack);
    // The count is set to 30 against the 35 tics of the crouch row that the group starts with.
    u->Tics = 30;
    return true;
}

// Jumping goes before falling, and with neither flag nothing happens. The step may change the
// flags, so callers test them again afterwards to learn whether it has landed.
void JumpOrFall(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & UF_JUMPING)
        DoJump(SpriteNum);
    else if (u->Flags & UF_FALLING)
        DoFall(SpriteNum);
}

} // namespace

// The step of the run and stand states, and of the last rows of the swipe and chest beat. Size and
// height are settled first, then sliding, then a track or the action function, and sector damage
// last.
int DoRipper2Move(std::int16_t SpriteNum) {
    const spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (sp->hitag == SWARM_MEMBER && sp->lotag == 1) DoCheckSwarm(SpriteNum);
    if (u->scale_speed) DoScaleSprite(SpriteNum);
    JumpOrFall(SpriteNum);
    // The flags are read after the vertical step, so a landing counts in the same call. The leap
    // off another actor is tried before the floor is applied, and it skips the rest of the step.
    if (!(u->Flags & (UF_JUMPING | UF_FALLING))) {
        if (Ripper2QuickJump(SpriteNum)) return 0;
        KeepActorOnFloor(SpriteNum);
    }
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    // A track number of 0 or more takes over from the action function, which is not called while
    // it is followed.
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The action may have removed the actor, which leaves u pointing at nothing usable. The table
    // is therefore read afresh, and 1 is returned before sector damage touches it.
    if (!User[SpriteNum]) return 1;
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// Keeps outside forces working while an animation holds the actor in place: sliding and sector
// damage go on, but no action runs. The pain and heart steps start with it too.
int NullRipper2(std::int16_t SpriteNum) {
    if (User[SpriteNum]->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// WaitTics must be set by whoever starts the pain. At zero or below, the next call decides anew.
int DoRipper2Pain(std::int16_t SpriteNum) {
    NullRipper2(SpriteNum);
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

// Runs once, between the crouch and the leap. It aims at the target, or keeps its own heading when
// there is none, and then launches.
int DoRipper2BeginJumpAttack(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int16_t a = sp->ang;
    if (const spritetype* tp = u->tgt_sp)
        a = static_cast<std::int16_t>(getangle(tp->x - sp->x, tp->y - sp->y));
    // The test step really moves the sprite. The table peaks at 16383, so the shift by 7 gives at
    // most 127 units: heading 0 yields 127 in x and 0 in y.
    std::int32_t ret = move_sprite(SpriteNum, sintable[(a + 512) & 2047] >> 7, sintable[a & 2047] >> 7, 0,
                                   u->ceiling_dist, u->floor_dist, CLIPMASK_ACTOR, ACTORMOVETICS);
    if (ret)
        sp->ang = static_cast<std::int16_t>((sp->ang + 1024 + (krand() & 0x7fff) - 256) & 2047);
    else
        sp->ang = a;
    DoActorSetSpeed(SpriteNum, 3);
    // The limit is random, from -100 to about -500; negative is upward. A low ceiling can weaken
    // the jump further.
    PickJumpMaxSpeed(SpriteNum, static_cast<std::int16_t>(-(RandomRange(400) + 100)));
    u->Flags |= UF_JUMPING;
    u->Flags &= ~UF_FALLING;
    u->jump_grav = 8;
    // Floor and ceiling are looked up again after the test step has moved the sprite, and before
    // the first jump step uses them.
    DoActorZrange(SpriteNum);
    DoJump(SpriteNum);
    return 0;
}

// Steps every leap and fall, with HangJF passing on to it. After a landing without another actor
// underneath it decides anew, and the forward move below still takes place in that call.
int DoRipper2MoveJump(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    JumpOrFall(SpriteNum);
    if (!(u->Flags & (UF_JUMPING | UF_FALLING))) {
        if (Ripper2QuickJump(SpriteNum)) return 0;
        InitActorDecide(SpriteNum);
    }
    DoRipper2MoveHang(SpriteNum);
    return 0;
}

int DoRipper2HangJF(std::int16_t SpriteNum) {
    return DoRipper2MoveJump(SpriteNum);
}

// Moves forward along the heading and, where a wall stops it, changes to the hang. Speed 380 at
// heading 0 gives 380 * 16383 >> 14, or 379 in x.
int DoRipper2MoveHang(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (move_actor(SpriteNum, sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14,
                   sp->xvel * sintable[sp->ang & 2047] >> 14, 0))
        return 0;
    // Only a wall can be grabbed; a hit on a sprite or sector leaves the state as it is.
    if (u->ret <= 0 || (u->ret & HIT_MASK) != HIT_WALL) return 0;
    // Far below or above its target it grabs no wall.
    if (u->tgt_sp && std::labs(sp->z - u->tgt_sp->z) > 64000) return 0;
    // The low bits of the hit value are the wall number, and point2 leads to its other end.
    const walltype& w = wall[u->ret & (MAXWALLS - 1)];
    const walltype& w2 = wall[w.point2];
    NewStateGroup(SpriteNum, u->ActorActionSet->Special[1]);
    // With nothing to wait for, the first call of DoRipper2Hang already starts the leap from the
    // wall.
    u->WaitTics = 0;
    // Turns it at right angles to the wall. A wall running at angle 0 gives -512, which the mask
    // brings to 1536.
    sp->ang = static_cast<std::int16_t>((getangle(w2.x - w.x, w2.y - w.y) - 512) & 2047);
    return 0;
}

// Once the wait is over it leaves the wall by the jump attack, whose start aims at the target
// again.
int DoRipper2Hang(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics > 0) return 0;
    NewStateGroup(SpriteNum, &sg_Ripper2JumpAttack);
    // Adds the 35 tics of the crouch row to the count. The mask drops the flags kept in the same
    // number, and rotation 0 will do because all rotations are built from the same rows.
    u->Tics += s_Ripper2JumpAttack.s[0][0].Tics & SF_TICS_MASK;
    return 0;
}

// Draws a new limit between -100 and about -500 for each leap, so the height reached at the wall
// varies.
int InitRipper2Hang(std::int16_t SpriteNum) {
    return StartRipperHang(SpriteNum, &sg_Ripper2HangJump, &sg_Ripper2HangFall,
                           static_cast<std::int16_t>(-(RandomRange(400) + 100)));
}

// The fast run is set last, over whatever group InitActorMoveCloser left. That call may also have
// removed the actor, hence the test before the group is changed.
int InitRipper2Charge(std::int16_t SpriteNum) {
    DoActorSetSpeed(SpriteNum, 3);
    InitActorMoveCloser(SpriteNum);
    if (User[SpriteNum]) NewStateGroup(SpriteNum, &sg_Ripper2RunFast);
    return 0;
}

// Called from the zero-tic row of the chest beat. The coordinates go in by address, with the
// follow flag, so the sound can keep to the moving actor.
int ChestRipper2(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    PlaySound(DIGI_RIPPER2CHEST, &sp->x, &sp->y, &sp->z, V3DF_FOLLOW);
    return 0;
}

// Holds the heart for 720 tics, which is 18 rounds of the two-picture loop, and turns the victim
// to face its killer. Without a target only the pose and the wait are set.
int DoRipper2RipHeart(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    NewStateGroup(SpriteNum, &sg_Ripper2Heart);
    u->WaitTics = 720;
    if (spritetype* tp = u->tgt_sp)
        tp->ang = static_cast<std::int16_t>(getangle(sp->x - tp->x, sp->y - tp->y));
    return 0;
}

// All big rippers share one handle, so a second one starts no beat while the first still sounds.
// When the wait runs out it goes back to the run, where DoRipper2Move takes up the action function
// again.
int DoRipper2StandHeart(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    NullRipper2(SpriteNum);
    // The beat is heard only: it reaches no synchronised state.
    if (!FX_SoundActive(Ripper2HeartHandle))
        Ripper2HeartHandle = PlaySound(DIGI_RIPPER2HEARTOUT, &sp->x, &sp->y, &sp->z, V3DF_NONE);
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) NewStateGroup(SpriteNum, &sg_Ripper2Run);
    return 0;
}

// Creates a big ripper at the weapon's place and throws it into a jump at once. The weapon's own
// sprite is only read.
int Ripper2Hatch(std::int16_t Weapon) {
    const spritetype* wp = &sprite[Weapon];
    std::int16_t n = COVERinsertsprite(wp->sectnum, STAT_DEFAULT);
    spritetype* np = &sprite[n];
    // Insertion has put the sprite into the engine's sector and status lists, so these two fields
    // must survive the clearing or they would no longer match the lists.
    const std::int16_t sect = np->sectnum, stat = np->statnum;
    *np = spritetype{};
    np->sectnum = sect, np->statnum = stat;
    np->x = wp->x, np->y = wp->y, np->z = wp->z;
    // Clearing leaves 0, which would name sprite 0 as the owner.
    np->owner = -1;
    np->xrepeat = np->yrepeat = 64;
    np->ang = static_cast<std::int16_t>(krand() & 2047);
    // Palette 0 makes SetupRipper2 choose the ordinary kind. It also replaces the repeats of 64
    // set above with 55.
    np->pal = 0;
    np->shade = -10;
    // The cleared cstat lacks bit 0x1000, so a new USER with 200 health is always made. It must
    // exist before the next line reads it.
    SetupRipper2(n);
    USER* nu = User[n];
    nu->Flags |= UF_ACTIVE;
    NewStateGroup(n, nu->ActorActionSet->Jump);
    nu->ActorActionFunc = DoActorMoveJump;
    DoActorSetSpeed(n, 3);
    // The limit is fixed at -600, stronger than any that the jump attack or the hang draws.
    PickJumpMaxSpeed(n, -600);
    nu->Flags |= UF_JUMPING;
    nu->jump_grav = 8;
    nu->Flags &= ~UF_FALLING;
    DoActorZrange(n);
    // The first jump step is taken here, with flags, gravity and floor heights already in place;
    // DoRipper2MoveJump carries on from the jump states.
    DoJump(n);
    return 0;
}

SYM_DATA(s_Ripper2Run, s_Ripper2RunFast, s_Ripper2Stand, s_Ripper2Swipe, s_Ripper2Kong, s_Ripper2JumpAttack,
         s_Ripper2Jump, s_Ripper2Fall, s_Ripper2Hang, s_Ripper2HangJump, s_Ripper2HangFall, s_Ripper2Heart,
         s_Ripper2Pain, s_Ripper2Die, s_Ripper2Dead, s_Ripper2DeathJump, s_Ripper2DeathFall, sg_Ripper2Run,
         Ripper2ActionSet, Ripper2BrownActionSet, Ripper2Battle, Ripper2Offense, Ripper2Broadcast,
         Ripper2Surprised, Ripper2Evasive, Ripper2LostTarget, Ripper2CloseRange, Ripper2Personality,
         Ripper2Attrib, sg_Ripper2RunFast, sg_Ripper2Stand, sg_Ripper2Swipe, sg_Ripper2Kong,
         sg_Ripper2JumpAttack, sg_Ripper2Jump, sg_Ripper2Fall, sg_Ripper2Hang, sg_Ripper2HangJump,
         sg_Ripper2HangFall, sg_Ripper2Heart, sg_Ripper2Pain, sg_Ripper2Die, sg_Ripper2Dead,
         sg_Ripper2DeathJump, sg_Ripper2DeathFall);
// The two helpers in the unnamed namespace, Ripper2QuickJump and JumpOrFall, are not listed.
SYM_CODE(SetupRipper2, DoRipper2Move, NullRipper2, DoRipper2Pain, DoRipper2BeginJumpAttack, DoRipper2MoveJump,
         DoRipper2HangJF, DoRipper2MoveHang, DoRipper2Hang, InitRipper2Hang, InitRipper2Charge, ChestRipper2,
         DoRipper2RipHeart, DoRipper2StandHeart, Ripper2Hatch);
