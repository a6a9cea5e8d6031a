// The ripper: a leaping beast that jumps at its target, leaps onto walls and hangs there before it
// pounces, and stands over the player it killed. Also the jump-speed routines the big ripper, the
// bunny and the track follower use, and the smooth scaling of the rippers and bunnies.
// Rotations: a group of consecutive pictures takes its rotation starts spaced by its length (the run
// 1580, 1584, ... 1596; the swipe 1600 ... 1616; the stand, jump and pain 1620, 1622, ... 1628; the
// heart 1635 ... 1639; the hang 1645 ... 1649); the death groups have one rotation.
#include "game/actors/ripper.h"
#include "game/frame/symutil.h"

#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/tags.h"
#include "game/world/track.h"
#include "game/world/vator.h"

#include <cstdlib>

namespace {

// Drives one enemy kind through state tables: each row gives a picture, a duration, a function and
// the row that follows, and that function moves the actor or picks what comes next. SetupRipper
// ties the tables to a sprite; from then on decisions choose state groups, while the leap, hang
// and wait functions also switch groups themselves. What they hand to each other sits in the
// sprite's USER record: jump_speed, jump_grav, the jumping and falling flags, WaitTics and ret.
// WaitTics has to be set on entry to a timed group, because the functions there just count it
// down.
constexpr std::int32_t Q = SF_QUICK_CALL, A = SF_TIC_ADJUST;
constexpr std::int16_t ID_RIPPER = 1580;
constexpr std::uint8_t PAL_BROWN = 7;
constexpr std::int16_t DIGI_RIPPERAMBIENT = 95, DIGI_RIPPERALERT = 96, DIGI_RIPPERATTACK = 97,
                       DIGI_RIPPERPAIN = 98, DIGI_RIPPERSCREAM = 99, DIGI_RIPPERHEARTOUT = 100;

// A row's picture number is added to the start of its rotation: rotation 2 of the run starts at
// 1580 + 2 * 4 = 1588, so its row with picture 2 shows 1590.
constexpr std::array<std::int16_t, 5> run_starts = RotationStarts<5>(1580, 4);
constexpr std::array<std::int16_t, 5> swipe_starts = RotationStarts<5>(1600, 4);
constexpr std::array<std::int16_t, 5> jump_starts = RotationStarts<5>(1620, 2);

} // namespace

// The last number of a row is the index of the row that follows within the same rotation; row 3
// names row 0, so the run loops until something changes the group.
STATE_TABLE<5, 4> s_RipperRun = ExpandStates<5, 4>(run_starts,
                                                   {{{0, 16 | A, DoRipperMove, 1},
                                                     {1, 16 | A, DoRipperMove, 2},
                                                     {2, 16 | A, DoRipperMove, 3},
                                                     {3, 16 | A, DoRipperMove, 0}}},
                                                   s_RipperRun.s);
STATE_TABLE<5, 1> s_RipperStand =
    ExpandStates<5, 1>(jump_starts, {{{0, 12, DoRipperMove, 0}}}, s_RipperStand.s);
// The zero-tic rows call their function between two pictures, so the blows fall after 16 and 32
// tics of the swing. InitActorDecide then normally picks a new group; row 7 names itself and keeps
// the actor moving if the decision leaves this group in place.
STATE_TABLE<5, 8> s_RipperSwipe = ExpandStates<5, 8>(swipe_starts,
                                                     {{{0, 8, NullRipper, 1},
                                                       {1, 8, NullRipper, 2},
                                                       {1, 0 | Q, InitRipperSlash, 3},
                                                       {2, 8, NullRipper, 4},
                                                       {3, 8, NullRipper, 5},
                                                       {3, 0 | Q, InitRipperSlash, 6},
                                                       {3, 0 | Q, InitActorDecide, 7},
                                                       {3, 8, DoRipperMove, 7}}},
                                                     s_RipperSwipe.s);
STATE_TABLE<5, 7> s_RipperSpew = ExpandStates<5, 7>(swipe_starts,
                                                    {{{0, 8, NullRipper, 1},
                                                      {1, 8, NullRipper, 2},
                                                      {1, 0 | Q, InitCoolgFire, 3},
                                                      {2, 8, NullRipper, 4},
                                                      {3, 8, NullRipper, 5},
                                                      {3, 0 | Q, InitActorDecide, 6},
                                                      {3, 8, DoRipperMove, 6}}},
                                                    s_RipperSpew.s);
// Row 0 is a crouch of 35 tics in which the ripper does not steer. Row 1 launches the leap once,
// and row 2 repeats until DoRipperMoveJump sees a landing or a wall.
STATE_TABLE<5, 3> s_RipperJumpAttack = ExpandStates<5, 3>(
    jump_starts,
    {{{0, 35, NullRipper, 1}, {0, 0 | Q, DoRipperBeginJumpAttack, 2}, {1, 35, DoRipperMoveJump, 2}}},
    s_RipperJumpAttack.s);
STATE_TABLE<5, 2> s_RipperJump = ExpandStates<5, 2>(
    jump_starts, {{{0, 25, DoRipperMoveJump, 1}, {1, 25, DoRipperMoveJump, 1}}}, s_RipperJump.s);
STATE_TABLE<5, 1> s_RipperFall =
    ExpandStates<5, 1>(jump_starts, {{{1, 25, DoRipperMoveJump, 0}}}, s_RipperFall.s);
STATE_TABLE<5, 1> s_RipperHang =
    ExpandStates<5, 1>(RotationStarts<5>(1645, 1), {{{0, 14, DoRipperHang, 0}}}, s_RipperHang.s);
STATE_TABLE<5, 2> s_RipperHangJump = ExpandStates<5, 2>(
    jump_starts, {{{0, 20, DoRipperHangJF, 1}, {1, 20, DoRipperHangJF, 1}}}, s_RipperHangJump.s);
STATE_TABLE<5, 1> s_RipperHangFall =
    ExpandStates<5, 1>(jump_starts, {{{1, 25, DoRipperHangJF, 0}}}, s_RipperHangFall.s);
STATE_TABLE<5, 1> s_RipperHeart =
    ExpandStates<5, 1>(RotationStarts<5>(1635, 1), {{{0, 14, DoRipperStandHeart, 0}}}, s_RipperHeart.s);
STATE_TABLE<5, 1> s_RipperPain =
    ExpandStates<5, 1>(jump_starts, {{{0, 38, DoRipperPain, 0}}}, s_RipperPain.s);
// The last row repeats picture 3 with DoActorDebris, so the body stays in this table until other
// code moves it on.
STATE_TABLE<1, 5> s_RipperDie = ExpandStates<1, 5>({1640},
                                                   {{{0, 16, NullRipper, 1},
                                                     {1, 16, NullRipper, 2},
                                                     {2, 16, NullRipper, 3},
                                                     {3, 16, NullRipper, 4},
                                                     {3, 16, DoActorDebris, 4}}},
                                                   s_RipperDie.s);
// The start 1642 makes these the last two pictures of the death sequence, 1640 + 2 and 1640 + 3.
// The blood row lies outside the final loop, so it is passed once.
STATE_TABLE<1, 4> s_RipperDead = ExpandStates<1, 4>({1642},
                                                    {{{0, 8, DoActorDebris, 1},
                                                      {1, 8, DoActorDebris, 2},
                                                      {1, 0 | Q, QueueFloorBlood, 3},
                                                      {1, 8, DoActorDebris, 3}}},
                                                    s_RipperDead.s);
STATE_TABLE<1, 1> s_RipperDeathJump =
    ExpandStates<1, 1>({1640}, {{{0, 16, DoActorDeathMove, 0}}}, s_RipperDeathJump.s);
STATE_TABLE<1, 1> s_RipperDeathFall =
    ExpandStates<1, 1>({1641}, {{{0, 16, DoActorDeathMove, 0}}}, s_RipperDeathFall.s);

STATE_GROUP sg_RipperRun = GroupOf(s_RipperRun), sg_RipperStand = GroupOf(s_RipperStand),
            sg_RipperSwipe = GroupOf(s_RipperSwipe), sg_RipperSpew = GroupOf(s_RipperSpew),
            sg_RipperJumpAttack = GroupOf(s_RipperJumpAttack), sg_RipperJump = GroupOf(s_RipperJump),
            sg_RipperFall = GroupOf(s_RipperFall), sg_RipperHang = GroupOf(s_RipperHang),
            sg_RipperHangJump = GroupOf(s_RipperHangJump), sg_RipperHangFall = GroupOf(s_RipperHangFall),
            sg_RipperHeart = GroupOf(s_RipperHeart), sg_RipperPain = GroupOf(s_RipperPain),
            sg_RipperDie = GroupOf(s_RipperDie), sg_RipperDead = GroupOf(s_RipperDead),
            sg_RipperDeathJump = GroupOf(s_RipperDeathJump), sg_RipperDeathFall = GroupOf(s_RipperDeathFall);

namespace {

// Fills what both colours share. AttackPercent is left to the caller, and close1 may be null when
// its threshold is then set to 0, as the brown set does.
constexpr ACTOR_ACTION_SET RipperMoves(STATE_GROUP* close0, std::int16_t close0_percent, STATE_GROUP* close1,
                                       STATE_GROUP* attack1) {
    ACTOR_ACTION_SET a{.Stand = &sg_RipperStand,
                       .Run = &sg_RipperRun,
                       .Jump = &sg_RipperJump,
                       .Fall = &sg_RipperFall,
                       .Pain = &sg_RipperPain,
                       .Death1 = &sg_RipperDie,
                       .Dead = &sg_RipperDead,
                       .DeathJump = &sg_RipperDeathJump,
                       .DeathFall = &sg_RipperDeathFall};
    a.CloseAttack[0] = close0;
    // The percent fields are rising thresholds on a scale of 1024, not separate shares: 800
    // followed by 1024 gives the first attack 800 parts and the second 224.
    a.CloseAttackPercent[0] = close0_percent;
    a.CloseAttack[1] = close1;
    a.CloseAttackPercent[1] = 1024;
    a.Attack[0] = &sg_RipperJumpAttack;
    a.Attack[1] = attack1;
    a.Special[0] = &sg_RipperHeart;
    // DoRipperMoveHang reads slot 1 as the group to enter on touching a wall, so an actor whose
    // states use that function needs a hang group here.
    a.Special[1] = &sg_RipperHang;
    return a;
}

} // namespace

ACTOR_ACTION_SET RipperActionSet = []() constexpr {
    ACTOR_ACTION_SET a = RipperMoves(&sg_RipperSwipe, 800, &sg_RipperSpew, &sg_RipperSpew);
    // 400 parts in 1024 go to the leap and the other 624 to the spew.
    a.AttackPercent[0] = 400;
    a.AttackPercent[1] = 1024;
    return a;
}
();
ACTOR_ACTION_SET RipperBrownActionSet = []() constexpr {
    ACTOR_ACTION_SET a = RipperMoves(&sg_RipperSwipe, 1024, nullptr, &sg_RipperSwipe);
    // Overrides the 1024 set by RipperMoves. Slot 0 already reaches 1024, so the null group in
    // slot 1 has no share.
    a.CloseAttackPercent[1] = 0;
    a.AttackPercent[0] = 800;
    a.AttackPercent[1] = 1024;
    return a;
}
();

// Thresholds accumulate here as well: 748 parts move closer, 2 and 5 make a noise, and the
// remaining 269 attack. Rows must stay in rising order and end at 1024 so that the whole scale is
// covered.
DECISION RipperBattle[] = {{748, InitActorMoveCloser},
                           {750, InitActorAlertNoise},
                           {755, InitActorAttackNoise},
                           {1024, InitActorAttack}};
DECISION RipperOffense[] = {{700, InitActorMoveCloser}, {710, InitActorAlertNoise}, {1024, InitActorAttack}};
DECISION RipperBroadcast[] = {{3, InitActorAlertNoise}, {6, InitActorAmbientNoise}, {1024, InitActorDecide}};
DECISION RipperSurprised[] = {{30, InitRipperHang}, {701, InitActorMoveCloser}, {1024, InitActorDecide}};
// The null action covers nearly the whole scale: about 6 times in 1024 the ripper looks for a wall
// to hang on, otherwise this table names nothing to do.
DECISION RipperEvasive[] = {{6, InitRipperHang}, {1024, nullptr}};
DECISION RipperLostTarget[] = {{980, InitActorFindPlayer}, {1024, InitActorWanderAround}};
DECISION RipperCloseRange[] = {{900, InitActorAttack}, {1024, InitActorReposition}};

// The close-range table fills the last two slots, so a change to it alters both situations.
PERSONALITY RipperPersonality = {RipperBattle,  RipperOffense,    RipperBroadcast,  RipperSurprised,
                                 RipperEvasive, RipperLostTarget, RipperCloseRange, RipperCloseRange};

ATTRIBUTE RipperAttrib = {{200, 220, 240, 280},
                          {5, 0, -2, -4},
                          {DIGI_RIPPERAMBIENT, DIGI_RIPPERALERT, DIGI_RIPPERATTACK, DIGI_RIPPERPAIN,
                           DIGI_RIPPERSCREAM, DIGI_RIPPERHEARTOUT, 0, 0, 0, 0, 0}};

int SetupRipper(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // A sprite that is already marked and has its USER record keeps that record, and with it the
    // health it had; 35 is given just to a newly spawned one.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, ID_RIPPER, &s_RipperRun.s[0][0]);
        u->Health = 35;
    }
    ChangeState(SpriteNum, &s_RipperRun.s[0][0]);
    u->Attrib = &RipperAttrib;
    DoActorSetSpeed(SpriteNum, 3);
    u->StateEnd = &s_RipperDie.s[0][0];
    u->Rot = &sg_RipperRun;
    sp->xrepeat = sp->yrepeat = 64;
    if (sp->pal == PAL_BROWN) {
        // EnemyDefaults runs while the sprite still has the common scale of 64. The brown one's
        // size, health and wider clipping come afterwards, so they replace or add to what the
        // set-up left.
        EnemyDefaults(SpriteNum, &RipperBrownActionSet, &RipperPersonality);
        sp->xrepeat = 106;
        sp->yrepeat = 90;
        u->Health = 500;
        sp->clipdist = static_cast<std::uint8_t>(sp->clipdist + 32);
    } else
        EnemyDefaults(SpriteNum, &RipperActionSet, &RipperPersonality);
    u->Flags |= UF_ALT_ROTATION;
    return 0;
}

std::int32_t GetJumpHeight(std::int16_t jump_speed, std::int16_t jump_grav) {
    std::int32_t speed = std::abs(jump_speed);
    // The inner division is done in whole numbers, which makes the height grow in steps. For speed
    // -600 and gravity 8: 600 / 48 = 12, 600 * 12 * 6 = 43200, and shifted right by 9 that is 84.
    // A zero gravity would divide by zero.
    return (speed * (speed / (6 * jump_grav)) * 6) >> 9;
}

// Finds the weakest jump, in steps of 100 from -600, that rises more than 20 above pix_height, and
// leaves speed and gravity in the USER record. For 64 the limit is 84: -600 reaches exactly 84 and
// is refused, -700 reaches 114 and is taken.
std::int16_t PickJumpSpeed(std::int16_t SpriteNum, std::int16_t pix_height) {
    USER* u = User[SpriteNum];
    u->jump_speed = -600;
    u->jump_grav = 8;
    while (GetJumpHeight(u->jump_speed, u->jump_grav) <= pix_height + 20)
        u->jump_speed = static_cast<std::int16_t>(u->jump_speed - 100);
    return u->jump_speed;
}

// Works the other way round from PickJumpSpeed: starts at the strongest jump allowed and weakens
// it until it fits under the ceiling height in hiz. It overwrites jump_grav with 8, so a caller
// wanting another gravity must set it after this call.
std::int16_t PickJumpMaxSpeed(std::int16_t SpriteNum, std::int16_t max_speed) {
    const spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->jump_grav = 8;
    u->jump_speed = max_speed;
    const std::int32_t top = SpriteTopZ(*sp);
    for (;;) {
        // z grows downward: the apex must stay more than 4096 below the ceiling.
        if (top - GetJumpHeight(u->jump_speed, u->jump_grav) * 256 - 4096 > u->hiz) break;
        u->jump_speed = static_cast<std::int16_t>(u->jump_speed + 100);
        // Ends the search under a low ceiling. Starting from -400, the values -400, -300 and -200
        // are tested, then -100 is returned without a test, so the result always points upward for
        // such a start.
        if (u->jump_speed > -200) break;
    }
    return u->jump_speed;
}

int DoScaleSprite(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (u->scale_speed == 0) return 0;
    // scale_value carries 8 fraction bits, so slow speeds add up over several passes: 16384 stands
    // for a repeat of 64.
    u->scale_value = static_cast<std::int16_t>(u->scale_value + u->scale_speed * ACTORMOVETICS);
    std::int32_t s = u->scale_value >> 8;
    // Scaling stops once the target has been passed, and that step is not applied: with a target
    // of 64 while growing, a value of 65 ends it and the sprite keeps its previous size.
    if ((u->scale_speed > 0 && s > u->scale_tgt) || (u->scale_speed < 0 && s < u->scale_tgt))
        u->scale_speed = 0;
    else
        sp->xrepeat = sp->yrepeat = static_cast<std::uint8_t>(s);
    return 0;
}

namespace {

// Landed on a player or an enemy: leap again at once.
bool RipperQuickJump(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // lo_sp is the sprite underfoot and is null when the actor stands on plain floor.
    if (!u->lo_sp || !(u->lo_sp->extra & SPRX_PLAYER_OR_ENEMY)) return false;
    NewStateGroup(SpriteNum, &sg_RipperJumpAttack);
    // Tics counts up towards the 35 of the crouch row, so starting at 30 leaves 5 before the
    // launch.
    u->Tics = 30;
    return true;
}

void JumpOrFall(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & UF_JUMPING)
        DoJump(SpriteNum);
    else if (u->Flags & UF_FALLING)
        DoFall(SpriteNum);
}

} // namespace

int DoRipperMove(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->scale_speed) DoScaleSprite(SpriteNum);
    JumpOrFall(SpriteNum);
    // Tested again after JumpOrFall because that call may have ended the jump. An airborne actor
    // must not be pulled to the floor.
    if (!(u->Flags & (UF_JUMPING | UF_FALLING))) {
        if (RipperQuickJump(SpriteNum)) return 0;
        KeepActorOnFloor(SpriteNum);
    }
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    // A track takes precedence over the current action, so the decision system does not steer an
    // actor that follows one.
    if (u->track >= 0)
        ActorFollowTrack(SpriteNum, ACTORMOVETICS);
    else if (u->ActorActionFunc)
        u->ActorActionFunc(SpriteNum);
    // The action may have removed the sprite together with its USER record. Returning 1 here keeps
    // the sector damage from touching a record that is gone.
    if (!User[SpriteNum]) return 1;
    DoActorSectorDamage(SpriteNum);
    return 0;
}

// Serves the rows in which the ripper holds its place: it still slides when pushed and still takes
// damage from the sector, but no action or track is run.
int NullRipper(std::int16_t SpriteNum) {
    if (User[SpriteNum]->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    return 0;
}

int DoRipperPain(std::int16_t SpriteNum) {
    NullRipper(SpriteNum);
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) InitActorDecide(SpriteNum);
    return 0;
}

int DoRipperBeginJumpAttack(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    std::int16_t a = sp->ang;
    // Without a target the short step below goes the way the ripper already faces.
    if (const spritetype* tp = u->tgt_sp)
        a = static_cast<std::int16_t>(getangle(tp->x - sp->x, tp->y - sp->y));
    std::int32_t ret = move_sprite(SpriteNum, sintable[(a + 512) & 2047] >> 7, sintable[a & 2047] >> 7, 0,
                                   u->ceiling_dist, u->floor_dist, CLIPMASK_ACTOR, ACTORMOVETICS);
    // k spans sixteen turns: the leap goes in a direction spread evenly over the circle.
    std::int32_t k = krand() & 0x7fff;
    if (ret)
        sp->ang = static_cast<std::int16_t>((sp->ang + 1024 + k - 256) & 2047);
    else
        sp->ang = static_cast<std::int16_t>((a + k - 256) & 2047);
    DoActorSetSpeed(SpriteNum, 3);
    // The height is tested with gravity 8, and 17 is set only afterwards. The real leap is
    // therefore lower than the tested one: speed 400 gives 37 at gravity 8 and 14 at 17.
    PickJumpMaxSpeed(SpriteNum, -400);
    u->Flags |= UF_JUMPING;
    u->Flags &= ~UF_FALLING;
    u->jump_grav = 17;
    DoActorZrange(SpriteNum);
    DoJump(SpriteNum);
    return 0;
}

// One airborne pass: first the vertical part, then the forward step. On landing the ripper leaps
// again if it stands on a player or enemy, otherwise it decides anew.
int DoRipperMoveJump(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    JumpOrFall(SpriteNum);
    if (!(u->Flags & (UF_JUMPING | UF_FALLING))) {
        if (RipperQuickJump(SpriteNum)) return 0;
        InitActorDecide(SpriteNum);
    }
    // Also runs in the pass that lands, so touching a wall then puts the hang group in place of
    // the one just decided on.
    DoRipperMoveHang(SpriteNum);
    return 0;
}

int DoRipperHangJF(std::int16_t SpriteNum) {
    return DoRipperMoveJump(SpriteNum);
}

int DoRipperMoveHang(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    if (move_actor(SpriteNum, sp->xvel * sintable[(sp->ang + 512) & 2047] >> 14,
                   sp->xvel * sintable[sp->ang & 2047] >> 14, 0))
        return 0;
    // move_actor failed, and ret tells what stopped it. Floors, sprites and other hits leave the
    // group alone; a wall alone leads to hanging.
    if (u->ret <= 0 || (u->ret & HIT_MASK) != HIT_WALL) return 0;
    const walltype& w = wall[u->ret & (MAXWALLS - 1)];
    NewStateGroup(SpriteNum, u->ActorActionSet->Special[1]);
    // The random part shifts down to 0 to 3, so the wait is 2, 122, 242 or 362 tics.
    u->WaitTics = static_cast<std::int16_t>(2 + 120 * ((krand() & 1023) >> 8));
    const walltype& w2 = wall[w.point2];
    // Sets the ripper at right angles to the wall it struck: a wall running at angle 0 gives -512,
    // which wraps to 1536.
    sp->ang = static_cast<std::int16_t>((getangle(w2.x - w.x, w2.y - w.y) - 512) & 2047);
    return 0;
}

int DoRipperHang(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics > 0) return 0;
    NewStateGroup(SpriteNum, &sg_RipperJumpAttack);
    // The pounce starts at the next pass.
    u->Tics += s_RipperJumpAttack.s[0][0].Tics & SF_TICS_MASK;
    return 0;
}

namespace {

// The first of 16 directions, from the actor's own, with a wall 2000 to 7000 away.
bool FindHangWall(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // Steps of 128 out of 2048 make 16 directions. The angle is changed only on success, so a
    // failed search leaves the ripper facing as before.
    for (std::int16_t d = 0; d < 2048; d += 128) {
        auto ang = static_cast<std::int16_t>((sp->ang + d) & 2047);
        std::int16_t hitsect, hitwall, hitsprite;
        std::int32_t hitx, hity, hitz;
        FAFhitscan(sp->x, sp->y, sp->z - SpriteSizeZ(*sp), sp->sectnum, sintable[(ang + 512) & 2047],
                   sintable[ang & 2047], 0, &hitsect, &hitwall, &hitsprite, &hitx, &hity, &hitz,
                   CLIPMASK_MISSILE);
        // A ray stopped by a sprite, floor or ceiling reports no wall, and that direction is
        // passed over.
        if (hitsect < 0 || hitwall < 0) continue;
        std::int32_t dist = Distance(sp->x, sp->y, hitx, hity);
        if (dist < 2000 || dist > 7000) continue;
        sp->ang = ang;
        return true;
    }
    return false;
}

} // namespace

// Turns to a wall within reach and leaps at it; the hanging itself begins later, when the airborne
// state strikes a wall. With no such wall the actor decides anew and no jump is set up.
int StartRipperHang(std::int16_t SpriteNum, STATE_GROUP* jump, STATE_GROUP* fall, std::int16_t max_speed) {
    USER* u = User[SpriteNum];
    if (!FindHangWall(SpriteNum)) return InitActorDecide(SpriteNum);
    NewStateGroup(SpriteNum, jump);
    u->fall_group = fall;
    DoActorSetSpeed(SpriteNum, 3);
    PickJumpMaxSpeed(SpriteNum, max_speed);
    // The speed must be chosen before DoJump, which makes the first step of the leap. Gravity
    // stays at the 8 used for the choice, so the leap keeps to the height that was tested.
    u->Flags |= UF_JUMPING;
    u->jump_grav = 8;
    u->Flags &= ~UF_FALLING;
    DoJump(SpriteNum);
    return 0;
}

int InitRipperHang(std::int16_t SpriteNum) {
    // Allows up to -800, a rise of 150 against 37 for the attack's -400, though a low ceiling
    // still cuts it down.
    return StartRipperHang(SpriteNum, &sg_RipperHangJump, &sg_RipperHangFall, -800);
}

int DoRipperRipHeart(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    NewStateGroup(SpriteNum, &sg_RipperHeart);
    // DoRipperStandHeart counts these tics down and then returns the ripper to its run.
    u->WaitTics = 720;
    if (spritetype* tp = u->tgt_sp)
        tp->ang = static_cast<std::int16_t>(getangle(sp->x - tp->x, sp->y - tp->y));
    return 0;
}

int DoRipperStandHeart(std::int16_t SpriteNum) {
    NullRipper(SpriteNum);
    USER* u = User[SpriteNum];
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) NewStateGroup(SpriteNum, &sg_RipperRun);
    return 0;
}

SYM_DATA(s_RipperRun, s_RipperStand, s_RipperSwipe, s_RipperSpew, s_RipperJumpAttack, s_RipperJump,
         s_RipperFall, s_RipperHang, s_RipperHangJump, s_RipperHangFall, s_RipperHeart, s_RipperPain,
         s_RipperDie, s_RipperDead, s_RipperDeathJump, s_RipperDeathFall, sg_RipperRun, RipperActionSet,
         RipperBrownActionSet, RipperBattle, RipperOffense, RipperBroadcast, RipperSurprised, RipperEvasive,
         RipperLostTarget, RipperCloseRange, RipperPersonality, RipperAttrib, sg_RipperStand, sg_RipperSwipe,
         sg_RipperSpew, sg_RipperJumpAttack, sg_RipperJump, sg_RipperFall, sg_RipperHang, sg_RipperHangJump,
         sg_RipperHangFall, sg_RipperHeart, sg_RipperPain, sg_RipperDie, sg_RipperDead, sg_RipperDeathJump,
         sg_RipperDeathFall);
// Holds the functions of this file that the state and decision tables above refer to by address.
// GetJumpHeight, the two speed pickers and StartRipperHang are called directly and do not appear.
SYM_CODE(SetupRipper, DoScaleSprite, DoRipperMove, NullRipper, DoRipperPain, DoRipperBeginJumpAttack,
         DoRipperMoveJump, DoRipperHangJF, DoRipperMoveHang, DoRipperHang, InitRipperHang, DoRipperRipHeart,
         DoRipperStandHeart);
