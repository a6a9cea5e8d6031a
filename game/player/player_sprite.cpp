// The player's body sprite: its animation tables, its set-up at level start with the three resets,
// its per-tic animation and its placement at the player.
#include "game/player/player.h"
#include "game/frame/symutil.h"

#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/qxconfig.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/weapons/weapon.h"
#include "game/world/warp.h"

#include <cstring>

namespace {

constexpr std::int16_t PLAYER_BODY_ID = 4096;
// PlayerStateControl treats the two flags differently. A QC state runs its animator once as it is
// passed and is never waited on, while a PF state's animator runs at the end of every call that
// finds the state current.
constexpr std::int32_t PF = SF_PLAYER_FUNC, QC = SF_QUICK_CALL;

} // namespace

// Each group is written once, per rotation only its start picture; ExpandStates makes the rotations.
// The footprint frames take no tic; an attack's last frame hands back to walking.
STATE_TABLE<5, 1> s_PlayerNinjaStand =
    ExpandStates<5, 1>(RotationStarts<5>(1094, 4), {{{0, 10, nullptr, 0}}}, s_PlayerNinjaStand.s);
// The last number in a row is the index of the next state in the same rotation, so row 5 leads
// back to 0 and the run loops. The table's own array is passed in because those links must point
// into the finished table.
STATE_TABLE<5, 6> s_PlayerNinjaRun = ExpandStates<5, 6>(RotationStarts<5>(1094, 4),
                                                        {{{0, 14 | SF_TIC_ADJUST, nullptr, 1},
                                                          {1, 14 | SF_TIC_ADJUST, nullptr, 2},
                                                          {1, 0 | QC, DoFootPrints, 3},
                                                          {2, 14 | SF_TIC_ADJUST, nullptr, 4},
                                                          {3, 14 | SF_TIC_ADJUST, nullptr, 5},
                                                          {3, 0 | QC, DoFootPrints, 0}}},
                                                        s_PlayerNinjaRun.s);
// The crawl plays pictures 0, 1, 2, 1, so the middle picture serves both halves of the cycle. A
// footprint is tried after each showing of picture 1, twice per loop.
STATE_TABLE<5, 6> s_PlayerNinjaCrawl = ExpandStates<5, 6>(RotationStarts<5>(1044, 4),
                                                          {{{0, 14, nullptr, 1},
                                                            {1, 14, nullptr, 2},
                                                            {1, 0 | QC, DoFootPrints, 3},
                                                            {2, 14, nullptr, 4},
                                                            {1, 14, nullptr, 5},
                                                            {1, 0 | QC, DoFootPrints, 0}}},
                                                          s_PlayerNinjaCrawl.s);
// The last state links to itself, so a long jump holds its final picture until another group is
// set. The fall below ends the same way.
STATE_TABLE<5, 4> s_PlayerNinjaJump =
    ExpandStates<5, 4>(RotationStarts<5>(1074, 4),
                       {{{0, 24, nullptr, 1}, {1, 24, nullptr, 2}, {2, 24, nullptr, 3}, {3, 24, nullptr, 3}}},
                       s_PlayerNinjaJump.s);
STATE_TABLE<5, 2> s_PlayerNinjaFall = ExpandStates<5, 2>(
    RotationStarts<5>(1075, 4), {{{0, 16, nullptr, 1}, {1, 16, nullptr, 1}}}, s_PlayerNinjaFall.s);
STATE_TABLE<5, 4> s_PlayerNinjaClimb =
    ExpandStates<5, 4>(RotationStarts<5>(1024, 4),
                       {{{0, 20, nullptr, 1}, {1, 20, nullptr, 2}, {2, 20, nullptr, 3}, {3, 20, nullptr, 0}}},
                       s_PlayerNinjaClimb.s);
STATE_TABLE<5, 4> s_PlayerNinjaSwim =
    ExpandStates<5, 4>(RotationStarts<5>(1114, 4),
                       {{{0, 22, nullptr, 1}, {1, 22, nullptr, 2}, {2, 22, nullptr, 3}, {3, 22, nullptr, 0}}},
                       s_PlayerNinjaSwim.s);
// The last state repeats picture 2 and calls DoPlayerSpriteReset in the same PlayerStateControl
// call that enters it, so it does not wait out its own 12 tics. The swing therefore lasts about 36
// tics, the sum of the first three states.
STATE_TABLE<5, 4> s_PlayerNinjaSword = ExpandStates<5, 4>(
    RotationStarts<5>(1161, 3),
    {{{0, 12, nullptr, 1}, {1, 12, nullptr, 2}, {2, 12, nullptr, 3}, {2, 12 | PF, DoPlayerSpriteReset, 3}}},
    s_PlayerNinjaSword.s);
STATE_TABLE<5, 3> s_PlayerNinjaPunch = ExpandStates<5, 3>(
    RotationStarts<5>(1176, 2),
    {{{0, 15, nullptr, 1}, {1, 15, nullptr, 2}, {1, 15 | PF, DoPlayerSpriteReset, 2}}}, s_PlayerNinjaPunch.s);
// All four states use offset 0, so the picture stands still while the time runs. The start
// pictures are listed by hand because they follow no even step.
STATE_TABLE<5, 4> s_PlayerNinjaThrow = ExpandStates<5, 4>(
    {1069, 1071, 1072, 1073, 1070},
    {{{0, 12, nullptr, 1}, {0, 12, nullptr, 2}, {0, 12, nullptr, 3}, {0, 12 | PF, DoPlayerSpriteReset, 3}}},
    s_PlayerNinjaThrow.s);
STATE_TABLE<5, 1> s_PlayerNinjaFly =
    ExpandStates<5, 1>(RotationStarts<5>(1200, 0), {{{0, 15, nullptr, 0}}}, s_PlayerNinjaFly.s);
// State 8 queues the floor blood once on the way through. State 9 then shows the same picture and
// links to itself, so the body stays down without queuing more blood.
STATE_TABLE<5, 10> s_PlayerDeath = ExpandStates<5, 10>(RotationStarts<5>(1152, 0),
                                                       {{{0, 22, nullptr, 1},
                                                         {1, 22, nullptr, 2},
                                                         {2, 22, nullptr, 3},
                                                         {3, 22, nullptr, 4},
                                                         {4, 22, nullptr, 5},
                                                         {5, 22, nullptr, 6},
                                                         {6, 22, nullptr, 7},
                                                         {7, 22, nullptr, 8},
                                                         {8, 0 | QC, QueueFloorBlood, 9},
                                                         {8, 22, nullptr, 9}}},
                                                       s_PlayerDeath.s);
STATE_TABLE<5, 8> s_PlayerHeadFly = ExpandStates<5, 8>(RotationStarts<5>(1134, 0),
                                                       {{{0, 16, nullptr, 1},
                                                         {1, 16, nullptr, 2},
                                                         {2, 16, nullptr, 3},
                                                         {3, 16, nullptr, 4},
                                                         {4, 16, nullptr, 5},
                                                         {5, 16, nullptr, 6},
                                                         {6, 16, nullptr, 7},
                                                         {7, 16, nullptr, 0}}},
                                                       s_PlayerHeadFly.s);
STATE_TABLE<5, 1> s_PlayerHead =
    ExpandStates<5, 1>(RotationStarts<5>(1142, 1), {{{0, 16, nullptr, 0}}}, s_PlayerHead.s);
STATE_TABLE<5, 1> s_PlayerHeadHurl =
    ExpandStates<5, 1>(RotationStarts<5>(1147, 1), {{{0, 16, nullptr, 0}}}, s_PlayerHeadHurl.s);

STATE_GROUP sg_PlayerDeath = GroupOf(s_PlayerDeath), sg_PlayerNinjaStand = GroupOf(s_PlayerNinjaStand),
            sg_PlayerNinjaRun = GroupOf(s_PlayerNinjaRun), sg_PlayerNinjaCrawl = GroupOf(s_PlayerNinjaCrawl),
            sg_PlayerNinjaJump = GroupOf(s_PlayerNinjaJump), sg_PlayerNinjaFall = GroupOf(s_PlayerNinjaFall),
            sg_PlayerNinjaClimb = GroupOf(s_PlayerNinjaClimb),
            sg_PlayerNinjaSwim = GroupOf(s_PlayerNinjaSwim),
            sg_PlayerNinjaSword = GroupOf(s_PlayerNinjaSword),
            sg_PlayerNinjaPunch = GroupOf(s_PlayerNinjaPunch),
            sg_PlayerNinjaThrow = GroupOf(s_PlayerNinjaThrow), sg_PlayerNinjaFly = GroupOf(s_PlayerNinjaFly),
            sg_PlayerHeadFly = GroupOf(s_PlayerHeadFly), sg_PlayerHead = GroupOf(s_PlayerHead),
            sg_PlayerHeadHurl = GroupOf(s_PlayerHeadHurl);

// The body's own groups for the moves a player makes; the other slots name the ninja's.
ACTOR_ACTION_SET PlayerNinjaActionSet = {.Stand = &sg_PlayerNinjaStand,
                                         .Run = &sg_PlayerNinjaRun,
                                         .Jump = &sg_PlayerNinjaJump,
                                         .Fall = &sg_PlayerNinjaFall,
                                         .Crawl = &sg_PlayerNinjaCrawl,
                                         .Swim = &sg_PlayerNinjaSwim,
                                         .Fly = &sg_NinjaFly,
                                         .Rise = &sg_NinjaRise,
                                         .Sit = &sg_NinjaSit,
                                         .Climb = &sg_NinjaClimb,
                                         .Pain = &sg_NinjaPain,
                                         .Death1 = &sg_NinjaDie,
                                         .Death2 = &sg_NinjaHariKari,
                                         .Dead = &sg_NinjaDead,
                                         .DeathJump = &sg_NinjaDeathJump,
                                         .DeathFall = &sg_NinjaDeathFall,
                                         .CloseAttack = {&sg_NinjaUzi, &sg_NinjaStar},
                                         .CloseAttackPercent = {1000, 1024},
                                         .Attack = {&sg_NinjaUzi, &sg_NinjaStar},
                                         .AttackPercent = {800, 1024},
                                         .Duck = &sg_NinjaDuck,
                                         .Dive = &sg_PlayerNinjaSwim};

namespace {

// Gives null for a negative sprite number, a sprite without user data, or one that no player owns.
// The animators below return early on that null.
PLAYER* PlayerOf(std::int16_t SpriteNum) {
    USER* u = SpriteNum >= 0 ? User[SpriteNum] : nullptr;
    return u ? u->PlayerP : nullptr;
}

// The sound system's reverb and the player's stored level are cleared together so that the two
// stay in step.
void EchoOff(PLAYER* pp) {
    COVER_SetReverb(0);
    pp->ReverbLevel = 0;
}

// The viewed player's palette takes the options' brightness.
void ViewedPalette(PLAYER* pp) {
    // The palette is set for the whole screen, so a reset of any player other than the one being
    // viewed must leave it alone.
    if (pp != &Player[screenpeek]) return;
    setbrightness(static_cast<std::uint8_t>(gs.Brightness), palette);
    std::memcpy(pp->temp_pal, palette, sizeof pp->temp_pal);
}

// The weapons every new life starts with: the fist, weapon 1 and the sword, 30 rounds each.
void StartingWeapons(PLAYER* pp) {
    std::memset(pp->WpnModes, 0, sizeof pp->WpnModes);
    pp->WpnState[0] = 2;
    pp->WpnState[1] = pp->WpnState[2] = pp->WpnState[3] = 0;
    pp->BloodyWeapon = 0;
    pp->WpnState2Long = 0;
    std::memset(pp->WpnState2Bytes, 0, sizeof pp->WpnState2Bytes);
    pp->WpnState2Byte = 0;
}

void StartingAmmo(PLAYER* pp) {
    pp->WpnAmmo[0] = pp->WpnAmmo[1] = pp->WpnAmmo[13] = 30;
    // The bit numbers match the ammo slots: 1 + 2 + 0x2000 gives 0x2003. This is an assignment, so
    // any other weapon the player held is dropped.
    pp->WpnFlags = (1u << 0) | (1u << 1) | (1u << 13);
    pp->WpnMelee = 13;
    pp->WpnLong = 0;
    pp->Flags &= ~(PLF_TWO_UZIS | 0x2000u);
}

// The panel update comes last so that it runs with the effect fields already cleared.
void ClearEffects(PLAYER* pp) {
    pp->night_vision_on = 0;
    pp->FlashColor = 0;
    pp->FadeAmt = 0;
    pp->DeathType = 0;
    PlayerUpdatePanelInfo(pp);
}

// All four pointers go together. UpdatePlayerSprite tests sop_control to choose the body's height,
// so a pointer left over from before the reset would place the body wrongly.
void ClearObjects(PLAYER* pp) {
    pp->sop_control = pp->sop_riding = pp->sop_remote = pp->sop = nullptr;
}

// BringWeaponUp reads this number back from the body's user data, so a reset that changes the
// weapon must call this first.
void SetBodyWeapon(PLAYER* pp, std::int8_t weapon) {
    if (USER* u = User[pp->PlayerSprite]) u->WeaponNum = weapon;
}

// The weapon in hand comes up.
void BringWeaponUp(PLAYER* pp) {
    USER* u = User[pp->PlayerSprite];
    // WeaponNum indexes DamageData, so a negative number or one past the sword stops here. An
    // entry without a select function leaves the hand as it is.
    if (!u || u->WeaponNum < 0 || u->WeaponNum > WPN_SWORD) return;
    if (auto select = DamageData[u->WeaponNum].select_fn) select(pp);
}

} // namespace

void InitAllPlayerSprites() {
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        InitPlayerSprite(&Player[i]);
}

// Spawns the body, ties it to the player, sets its looks and animation, and only then runs a
// reset. The order matters because the resets reach the body through PlayerSprite and SpriteP and
// would otherwise act on stale values.
void InitPlayerSprite(PLAYER* pp) {
    EchoOff(pp);
    std::int16_t slot = static_cast<std::int16_t>(pp - Player);
    // The spawn needs some first state, because u->State->Pic is read further down. The ninja's
    // run serves until NewStateGroup puts in the player's own run group.
    STATE* first = &s_NinjaRun.s[0][0];
    std::int16_t sn = SpawnSprite(static_cast<std::int16_t>(STAT_PLAYER0 + slot), PLAYER_BODY_ID, first,
                                  pp->cursectnum, pp->posx, pp->posy, pp->posz, pp->pang, 0);
    pp->PlayerSprite = sn;
    pp->SpriteP = &sprite[sn];
    pp->pnum = slot;
    spritetype* sp = pp->SpriteP;
    // In Build's cstat, 0x101 makes the sprite block movement and hitscans, and 0x2 is
    // translucency. A value of 0x2 thus becomes 0x101.
    sp->cstat = static_cast<std::int16_t>((sp->cstat | 0x101) & ~0x2);
    sp->extra |= 0x800;
    USER* u = User[sn];
    u->Rot = &sg_NinjaRun;
    u->ActorActionSet = &PlayerNinjaActionSet;
    u->RotNum = 5;
    u->Radius = 400;
    u->PlayerP = pp;
    u->Flags |= UF_ALT_ROTATION;
    sp->shade = -60;
    sp->clipdist = 64;
    sp->xrepeat = 47;
    sp->yrepeat = 33;
    sp->picnum = u->State->Pic;
    // Each slot gets its own palette number, so slot 3 uses 19, and spal holds the same number.
    sp->pal = static_cast<std::uint8_t>(16 + slot);
    u->spal = sp->pal;
    NewStateGroup(sn, PlayerNinjaActionSet.Run);
    // -1 is what UpdatePlayerUnderSprite takes to mean "no under-water sprite", so a number from
    // an earlier level must not survive here.
    pp->PlayerUnderSprite = -1;
    pp->UnderSpriteP = nullptr;
    DoPlayerZrange(pp);
    if (NewGame)
        PlayerGameReset(pp);
    else {
        // Weapon and health carried from the last level go into the new user data before the
        // reset, because PlayerLevelReset ends by raising u->WeaponNum. In game type 1 that call
        // becomes a death reset, which overwrites both.
        u->WeaponNum = puser[slot].WeaponNum;
        u->Health = puser[slot].Health;
        PlayerLevelReset(pp);
    }
    std::memset(pp->InvTics, 0, sizeof pp->InvTics);
    ViewedPalette(pp);
    ClearEffects(pp);
}

void PlayerGameReset(PLAYER* pp) {
    EchoOff(pp);
    SetBodyWeapon(pp, 13);
    StartingWeapons(pp);
    pp->secrets_found = 0;
    StartingAmmo(pp);
    pp->MaxHealth = 100;
    PlayerUpdateHealth(pp, 500);
    pp->Armor = 0;
    PlayerUpdateArmor(pp, 0);
    pp->Killer = -1;
    ViewedPalette(pp);
    ClearEffects(pp);
    pp->SpriteP->cstat &= ~0x2;
    ClearObjects(pp);
    DoPlayerResetMovement(pp);
    BringWeaponUp(pp);
}

// Between levels the player keeps weapons, ammo, health and armor; only per-level state, such as
// kills, secrets and effects, is cleared. Game type 1 starts each level as a new life instead.
void PlayerLevelReset(PLAYER* pp) {
    if (gNet.MultiGameType == 1) {
        PlayerDeathReset(pp);
        return;
    }
    // The flag clearing below does not touch PLF_UNDER_WATER, so a dive still in progress is ended
    // by its own routine.
    if (pp->Flags & PLF_UNDER_WATER) DoPlayerStopDiveNoWarp(pp);
    EchoOff(pp);
    pp->secrets_found = 0;
    pp->WpnMelee = 13;
    pp->Kills = 0;
    pp->Killer = -1;
    ClearEffects(pp);
    // Bit 0x80 centres a sprite on its z. Clearing it makes the body stand on its z again, which
    // SpriteTopZ and SpriteBottomZ take into account.
    pp->SpriteP->cstat &= ~(0x2 | 0x80);
    ClearObjects(pp);
    pp->Flags &= ~(PLF_DEAD | PLF_WEAPON_RETRACT | PLF_WEAPON_DOWN);
    DoPlayerResetMovement(pp);
    BringWeaponUp(pp);
}

void PlayerDeathReset(PLAYER* pp) {
    if (pp->Flags & PLF_UNDER_WATER) DoPlayerStopDiveNoWarp(pp);
    EchoOff(pp);
    SetBodyWeapon(pp, 13);
    StartingWeapons(pp);
    // The ammo must be wiped before StartingAmmo, which writes only slots 0, 1 and 13. In the
    // other order its 30 rounds would be lost, and without the wipe the other slots would keep
    // their old counts.
    std::memset(pp->WpnAmmo, 0, sizeof pp->WpnAmmo);
    std::memset(pp->InvTics, 0, sizeof pp->InvTics);
    std::memset(pp->InvPercent, 0, sizeof pp->InvPercent);
    std::memset(pp->InvAmount, 0, sizeof pp->InvAmount);
    std::memset(pp->InvActive, 0, sizeof pp->InvActive);
    StartingAmmo(pp);
    if (USER* u = User[pp->PlayerSprite]) u->Health = 100;
    pp->MaxHealth = 100;
    // InitPlayerSprite copies the puser health into the body when a level starts without a new
    // game, so the stored value has to follow the reset as well.
    puser[pp - Player].Health = 100;
    pp->Armor = 0;
    PlayerUpdateArmor(pp, 0);
    pp->Killer = -1;
    ClearEffects(pp);
    pp->SpriteP->cstat &= ~0x2;
    ClearObjects(pp);
    pp->Flags &= ~(PLF_DEAD | PLF_WEAPON_RETRACT | PLF_WEAPON_DOWN);
    DoPlayerResetMovement(pp);
    BringWeaponUp(pp);
}

// Shows each connected player's current weapon on the panel. A player with no sprite or no user
// data yet is passed over.
void PlayerPanelSetup() {
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i]) {
        PLAYER* pp = &Player[i];
        if (USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr)
            PlayerUpdateWeapon(pp, u->WeaponNum);
    }
}

// Moves the sprite through its state chain by elapsed time, then sets the picture and runs a
// per-call animator. Quick calls and group changes are settled inside the loop, so the code after
// it sees a state that is meant to be shown.
void PlayerStateControl(std::int16_t SpriteNum) {
    USER* u = SpriteNum >= 0 ? User[SpriteNum] : nullptr;
    if (!u || !u->State) return;
    u->Tics += 3;
    while ((u->State->Tics & SF_TICS_MASK) <= u->Tics) {
        // The surplus is carried over, so timing does not drift. With 3 tics a call, a 14-tic
        // state ends on the fifth call at 15 and leaves 1 tic for the next state.
        u->Tics -= u->State->Tics & SF_TICS_MASK;
        u->State = u->State->NextState;
        // A quick call's animator may change the state; the chain ends at a state without the flag.
        while (u->State->Tics & SF_QUICK_CALL) {
            if (u->State->Animator) u->State->Animator(SpriteNum);
            // The animator may have removed the sprite, so the user data is fetched again before
            // it is used.
            if (!(u = User[SpriteNum])) return;
            // If the animator switched to an ordinary state, that state is kept. Stepping on from
            // here would skip the first frame of the new group.
            if (!(u->State->Tics & SF_QUICK_CALL)) break;
            u->State = u->State->NextState;
        }
        // A state with picture 0 is not shown; it only names the group that takes over.
        if (u->State->Pic == 0) NewStateGroup(SpriteNum, u->State->NextGroup);
    }
    spritetype* sp = &sprite[SpriteNum];
    // For a sprite with several rotations, picnum stays at the first picture of rotation 0 while
    // u->State holds the real frame. Height sums based on picnum therefore do not change from
    // frame to frame.
    sp->picnum = (u->RotNum > 1 && u->Rot) ? u->Rot->Rotation[0]->Pic : u->State->Pic;
    if ((u->State->Tics & SF_PLAYER_FUNC) && u->State->Animator) u->State->Animator(SpriteNum);
}

void DoPlayerSpriteThrow(PLAYER* pp) {
    if (pp->Flags & (PLF_UNDER_WATER | PLF_CRAWLING | PLF_FLYING)) return;
    USER* u = User[pp->PlayerSprite];
    // The null test on CurWpn matters because an empty hand would equal an empty slot 13. The
    // sword swing is chosen only if it is not already playing, so a second attack during a swing
    // shows the punch.
    if (pp->CurWpn && pp->CurWpn == pp->Wpn[13] && u && u->Rot != &sg_PlayerNinjaSword)
        NewStateGroup(pp->PlayerSprite, &sg_PlayerNinjaSword);
    else
        NewStateGroup(pp->PlayerSprite, &sg_PlayerNinjaPunch);
}

int DoPlayerSpriteReset(std::int16_t SpriteNum) {
    PLAYER* pp = PlayerOf(SpriteNum);
    if (!pp) return 0;
    // Crawling is tested before PLF_MOVED, so a player who crawls forward gets the crawl group and
    // not the run.
    if (pp->DoPlayerAction == DoPlayerCrawl)
        NewStateGroup(SpriteNum, PlayerNinjaActionSet.Crawl);
    else if (pp->Flags & PLF_MOVED)
        NewStateGroup(SpriteNum, PlayerNinjaActionSet.Run);
    else
        NewStateGroup(SpriteNum, PlayerNinjaActionSet.Stand);
    return 0;
}

// Called from the run and crawl tables as a quick call. It prints only while FootprintsLeft is
// above zero, and leaves that count unchanged.
int DoFootPrints(std::int16_t SpriteNum) {
    PLAYER* pp = PlayerOf(SpriteNum);
    if (!pp || pp->cursectnum < 0 || pp->FootprintsLeft <= 0) return 0;
    const sectortype& sec = sector[pp->cursectnum];
    if (sec.ceilingpicnum != 2356 && sec.floorpicnum != 2356) QueueFootPrint(SpriteNum);
    return 0;
}

// ChangeState is given only a state, so the rotation group and the action set are put back by
// hand. The sprite must already have user data.
void PlayerSpriteLoadLevel(std::int16_t SpriteNum) {
    ChangeState(SpriteNum, &s_PlayerNinjaStand.s[0][0]);
    User[SpriteNum]->Rot = &sg_PlayerNinjaStand;
    User[SpriteNum]->ActorActionSet = &PlayerNinjaActionSet;
}

// A tile pixel is 256 z units at repeat 64, hence rows times yrepeat times 4. A 100-row tile at
// the body's repeat of 33 is 13200 units high, and without the centre bit its top is that far
// above z.
std::int32_t SpriteTopZ(const spritetype* sp) {
    std::int32_t h = (tilesizy[sp->picnum] * sp->yrepeat) << 2;
    if (!(sp->cstat & 0x80)) return sp->z - h;
    return sp->z - (h >> 1) + (static_cast<std::int8_t>((picanm[sp->picnum] >> 16) & 0xff) << 8);
}

std::int32_t SpriteBottomZ(const spritetype* sp) {
    // Without the centre bit the sprite stands on its z, so no height is needed.
    if (!(sp->cstat & 0x80)) return sp->z;
    std::int32_t h = (tilesizy[sp->picnum] * sp->yrepeat) << 2;
    return sp->z + (h >> 1) - (static_cast<std::int8_t>((picanm[sp->picnum] >> 16) & 0xff) << 8);
}

// Makes the second body that shows the part of a wading player below the surface. It starts at the
// player's own position, and UpdatePlayerUnderSprite then moves it into the under-water room.
void SpawnPlayerUnderSprite(PLAYER* pp) {
    std::int16_t slot = static_cast<std::int16_t>(pp - Player);
    std::int16_t sn = SpawnSprite(static_cast<std::int16_t>(STAT_PLAYER_UNDER0 + slot), PLAYER_BODY_ID,
                                  nullptr, pp->cursectnum, pp->posx, pp->posy, pp->posz, pp->pang, 0);
    pp->PlayerUnderSprite = sn;
    pp->UnderSpriteP = &sprite[sn];
    spritetype* sp = pp->UnderSpriteP;
    const spritetype* body = pp->SpriteP;
    sp->cstat |= 0x101;
    sp->extra |= 0x800;
    USER* u = User[sn];
    const USER* bu = User[pp->PlayerSprite];
    u->Rot = &sg_PlayerNinjaRun;
    u->RotNum = bu->RotNum;
    NewStateGroup(sn, bu->Rot);
    u->Radius = bu->Radius;
    // Both sprites point to the same player, so PlayerOf gives the same answer for either one.
    u->PlayerP = pp;
    u->Health = pp->MaxHealth;
    u->Flags |= UF_ALT_ROTATION;
    u->ActorActionSet = bu->ActorActionSet;
    sp->picnum = body->picnum;
    sp->clipdist = body->clipdist;
    sp->xrepeat = body->xrepeat;
    sp->yrepeat = body->yrepeat;
}

namespace {

// The number and the pointer are cleared together, since other code tests the number before using
// the pointer. A second call finds -1 and does nothing.
void KillUnderSprite(PLAYER* pp) {
    if (pp->PlayerUnderSprite < 0) return;
    KillSprite(pp->PlayerUnderSprite);
    pp->PlayerUnderSprite = -1;
    pp->UnderSpriteP = nullptr;
}

// Where the body stands by the mode that moves the player.
std::int32_t BodyZ(PLAYER* pp) {
    // z grows downward, so each amount added to posz puts the body below the player's view. Diving
    // and climbing use smaller drops of 0xa00 and 0x1100, which are 10 and 17 pixels at 256 units
    // each.
    PLAYER_ACTION a = pp->DoPlayerAction;
    if (a == DoPlayerCrawl) return pp->posz + PLAYER_CRAWL_HEIGHT;
    if (a == DoPlayerWade) {
        // Compared with the depth value itself, so ordinary depths never bob.
        if (pp->WadeDepth <= 0x1d00) return pp->posz + PLAYER_HEIGHT;
        // The bob works on the sprite itself, so its z is read back and returned. Without that,
        // the assignment in UpdatePlayerSprite would undo the bob.
        DoPlayerSpriteBob(pp, PLAYER_HEIGHT, 0x300, 3);
        return pp->SpriteP->z;
    }
    if (a == DoPlayerDive) return pp->posz + 0xa00;
    if (a == DoPlayerClimb) return pp->posz + 0x1100;
    if (a == DoPlayerFly) {
        DoPlayerSpriteBob(pp, PLAYER_HEIGHT, 0x600, 3);
        return pp->SpriteP->z;
    }
    if (a == DoPlayerJump || a == DoPlayerFall || a == DoPlayerForceJump || a == DoPlayerTeleportPause)
        return pp->posz + PLAYER_HEIGHT;
    // In the remaining modes the body stands at pp->loz and not at a fixed distance below the
    // view, so movement of the view does not lift its feet.
    return pp->loz;
}

} // namespace

void UpdatePlayerUnderSprite(PLAYER* pp) {
    // A prediction pass must not spawn or kill sprites, because those changes belong to the real
    // game state.
    if (Prediction || !pp->SpriteP) return;
    const spritetype* body = pp->SpriteP;
    std::int16_t s = body->sectnum;
    std::int32_t water_line = s >= 0 ? sector[s].floorz : 0;
    std::int32_t bottom = SpriteBottomZ(body);
    // The under-water sprite exists only while the body's bottom is below the floor of a sector
    // with the 0x80 bit. The test for s < 0 comes first to keep the sector lookup in range.
    if (s < 0 || !(sector[s].extra & 0x80) || bottom <= water_line) {
        KillUnderSprite(pp);
        return;
    }
    if (pp->PlayerUnderSprite < 0) SpawnPlayerUnderSprite(pp);
    std::int16_t un = pp->PlayerUnderSprite;
    spritetype* sp = pp->UnderSpriteP;
    sp->x = body->x;
    sp->y = body->y;
    sp->z = body->z;
    // The sprite is first put in the body's sector, because the warp starts from there. It is
    // repeated on every update, so the copy follows the player.
    changespritesect(un, s);
    SpriteWarpToUnderwater(un);
    // This has to come after the warp, since it reads the ceiling of the new sector. With the
    // surface at 8192 and the body's bottom at 10240, the copy's z lies 2048 below the under-water
    // ceiling.
    sp->z = sector[sp->sectnum].ceilingz + (bottom - water_line);
    USER* u = User[un];
    const USER* bu = User[pp->PlayerSprite];
    // Animation is copied, not advanced separately, so both halves show the same frame.
    u->State = bu->State;
    u->Rot = bu->Rot;
    u->StateStart = bu->StateStart;
    sp->picnum = body->picnum;
}

void UpdatePlayerSprite(PLAYER* pp) {
    spritetype* sp = pp->SpriteP;
    if (!sp || pp->cursectnum < 0) return;
    sp->x = pp->posx;
    sp->y = pp->posy;
    // For a dead player z is left as it stands; only position, sector and angle follow the player.
    if (pp->Flags & PLF_DEAD) {
        changespritesect(pp->PlayerSprite, pp->cursectnum);
        sp->ang = pp->pang;
        UpdatePlayerUnderSprite(pp);
        return;
    }
    // While the player controls a sector object the body rests on the sector floor, whatever the
    // movement mode.
    sp->z = pp->sop_control ? sector[pp->cursectnum].floorz : BodyZ(pp);
    // The sector and z must be current before the next call, which reads both from the body to
    // decide whether it reaches into water.
    changespritesect(pp->PlayerSprite, pp->cursectnum);
    UpdatePlayerUnderSprite(pp);
    sp->ang = pp->pang;
}

SYM_DATA(s_PlayerNinjaStand, s_PlayerNinjaRun, s_PlayerNinjaCrawl, s_PlayerNinjaJump, s_PlayerNinjaFall,
         s_PlayerNinjaClimb, s_PlayerNinjaSwim, s_PlayerNinjaSword, s_PlayerNinjaPunch, s_PlayerNinjaThrow,
         s_PlayerNinjaFly, s_PlayerDeath, s_PlayerHeadFly, s_PlayerHead, s_PlayerHeadHurl, sg_PlayerDeath,
         PlayerNinjaActionSet, sg_PlayerNinjaStand, sg_PlayerNinjaRun, sg_PlayerNinjaCrawl,
         sg_PlayerNinjaJump, sg_PlayerNinjaFall, sg_PlayerNinjaClimb, sg_PlayerNinjaSwim, sg_PlayerNinjaSword,
         sg_PlayerNinjaPunch, sg_PlayerNinjaThrow, sg_PlayerNinjaFly, sg_PlayerHeadFly, sg_PlayerHead,
         sg_PlayerHeadHurl);
SYM_CODE(DoPlayerSpriteReset, DoFootPrints, EchoOff, ViewedPalette, StartingWeapons, StartingAmmo,
         ClearEffects, ClearObjects, InitPlayerSprite, PlayerGameReset, PlayerLevelReset, PlayerDeathReset,
         DoPlayerSpriteThrow, SpawnPlayerUnderSprite, KillUnderSprite, UpdatePlayerUnderSprite,
         UpdatePlayerSprite);

SYM_CODE(BringWeaponUp);
