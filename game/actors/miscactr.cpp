// The civilians, the trash can and the pachinko machines with their lamps: tables, set-ups, the
// civilians' idle behaviour and their reaction when hurt or spoken to, the can's rattle, and the
// machines' play and pay-out. Every synchronised draw is made whether or not a sound then plays: which
// sounds still play differs between machines, the world may not.
#include "game/actors/miscactr.h"
#include "game/frame/symutil.h"

#include "audio/fx_man.h"
#include "game/actors/ai.h"
#include "game/actors/items.h"
#include "game/actors/move.h"
#include "game/actors/ninja.h"
#include "game/actors/sprite.h"
#include "game/frame/game.h"
#include "game/front/sounds.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"
#include "game/world/rooms.h"
#include "game/world/sector.h"

// Animates actors that stay put and react. Every set-up goes through SetupStill, which gives a
// record without action set or personality, so the state tables and their animators do all the
// work. A civilian stands in CivilianStand until aux_value is 1, then remarks and may switch to an
// action table, where CivilianAction counts WaitTics down and returns her to standing. A machine's
// play table ends in PachinkoCheckWin, which pays out and lights the lamps whose hitag equals the
// machine's xvel. WaitTics and aux_value carry the timing between these steps.
std::int32_t Pachinko_Win_Cheat;
// Counts the items thrown with remark 559. All sailor girls share it, and Remark stops choosing
// 559 once it reaches 3.
std::int16_t alreadythrew;

namespace {

constexpr std::int32_t Q = SF_QUICK_CALL;
constexpr std::int16_t DIGI_TGSCREAM = 388, DIGI_TGPAIN = 391, DIGI_TRASHLID = 416, DIGI_PALARM = 419,
                       PACHINKO_LAMP = 9997;

// Eight shots, the two firing pictures alternating; the first wait may be longer.
constexpr std::array<STATE_FRAME, 16> UziBurst(ANIMATOR still, std::int32_t first_tics) {
    std::array<STATE_FRAME, 16> f{};
    // Each shot takes two rows, a timed picture and a quick call that fires. For k = 1 these are
    // rows 2 and 3 with picture 1, leading on to row 4.
    for (std::int16_t k = 0; k < 8; ++k) {
        std::int16_t pic = k % 2;
        f[2 * k] = {pic, k == 0 ? first_tics : 8, still, static_cast<std::int16_t>(2 * k + 1)};
        // For k = 7 the next index is 16 % 16 = 0, so the burst repeats until the still animator
        // changes the state.
        f[2 * k + 1] = {pic, 0 | Q, InitEnemyUzi, static_cast<std::int16_t>((2 * k + 2) % 16)};
    }
    return f;
}

// The two rows point at each other, so the pictures swap until an animator leaves the table.
constexpr std::array<STATE_FRAME, 2> TwoPictures(std::int32_t tics, ANIMATOR a) {
    return {{{0, tics, a, 1}, {1, tics, a, 0}}};
}

// The 22 pictures of a play, then the win check on the 23rd and back to the stand state.
constexpr STATE_TABLE<1, 23> PachinkoPlay(std::int16_t first, STATE (*self)[23], STATE* stand) {
    std::array<STATE_FRAME, 23> f{};
    // The 22 pictures at 12 tics make a play of 264 tics; the row for k = 21 leads to the win
    // check at 22.
    for (std::int16_t k = 0; k < 22; ++k)
        f[k] = {k, 12, Pachinko1Operate, static_cast<std::int16_t>(k + 1)};
    f[22] = {22, 0 | Q, PachinkoCheckWin, 22};
    // Play pictures begin one past the standing one: for 4768 they run from 4769 to 4790, with
    // 4791 on the check, and 4792 is the next machine's standing picture.
    STATE_TABLE<1, 23> t = ExpandStates<1, 23>({static_cast<std::int16_t>(first + 1)}, f, self);
    // An index can name only a row of this table, so the 22 given above is a placeholder that is
    // replaced here by the stand state of another table.
    t.s[0][22].NextState = stand;
    return t;
}

} // namespace

STATE_TABLE<1, 2> s_ToiletGirlStand =
    ExpandStates<1, 2>({5023}, TwoPictures(60, DoToiletGirl), s_ToiletGirlStand.s);
STATE_TABLE<1, 16> s_ToiletGirlUzi =
    ExpandStates<1, 16>({5025}, UziBurst(ToiletGirlUzi, 8), s_ToiletGirlUzi.s);
STATE_TABLE<1, 2> s_WashGirlStand =
    ExpandStates<1, 2>({5032}, TwoPictures(60, DoWashGirl), s_WashGirlStand.s);
// Same pictures as standing, but at 20 tics instead of 60, so she moves three times as fast.
STATE_TABLE<1, 2> s_WashGirlStandScrub =
    ExpandStates<1, 2>({5032}, TwoPictures(20, DoWashGirl), s_WashGirlStandScrub.s);
STATE_TABLE<1, 16> s_WashGirlUzi = ExpandStates<1, 16>({5034}, UziBurst(WashGirlUzi, 8), s_WashGirlUzi.s);
STATE_TABLE<1, 2> s_CarGirlStand = ExpandStates<1, 2>({4594}, TwoPictures(60, DoCarGirl), s_CarGirlStand.s);
// The first picture holds for 240 tics before the first shot, where the other bursts wait 8. Her
// delay_base of 360 outlasts that wait; a shorter one could end the action before she fires.
STATE_TABLE<1, 16> s_CarGirlUzi = ExpandStates<1, 16>({4596}, UziBurst(CarGirlUzi, 240), s_CarGirlUzi.s);
STATE_TABLE<1, 2> s_MechanicGirlStand =
    ExpandStates<1, 2>({4590}, TwoPictures(60, DoMechanicGirl), s_MechanicGirlStand.s);
STATE_TABLE<1, 2> s_MechanicGirlDrill =
    ExpandStates<1, 2>({4592}, TwoPictures(32, MechanicGirlDrill), s_MechanicGirlDrill.s);
STATE_TABLE<1, 2> s_SailorGirlStand =
    ExpandStates<1, 2>({4600}, TwoPictures(60, DoSailorGirl), s_SailorGirlStand.s);
STATE_TABLE<1, 1> s_SailorGirlThrow =
    ExpandStates<1, 1>({4602}, {{{0, 128, SailorGirlThrow, 0}}}, s_SailorGirlThrow.s);
STATE_TABLE<1, 2> s_PruneGirlStand =
    ExpandStates<1, 2>({4604}, TwoPictures(60, DoPruneGirl), s_PruneGirlStand.s);

STATE_TABLE<1, 1> s_TrashCan = ExpandStates<1, 1>({2540}, {{{0, 120, DoTrashCan, 0}}}, s_TrashCan.s);
// One round is 7 x 8 = 56 tics and then starts over; TrashCanPain ends the rattle when WaitTics
// runs out, wherever the round stands.
STATE s_TrashCanPain[] = {{2540, 8, TrashCanPain, &s_TrashCanPain[1], nullptr},
                          {2541, 8, TrashCanPain, &s_TrashCanPain[2], nullptr},
                          {2542, 8, TrashCanPain, &s_TrashCanPain[3], nullptr},
                          {2543, 8, TrashCanPain, &s_TrashCanPain[4], nullptr},
                          {2544, 8, TrashCanPain, &s_TrashCanPain[5], nullptr},
                          {2545, 8, TrashCanPain, &s_TrashCanPain[6], nullptr},
                          {2546, 8, TrashCanPain, &s_TrashCanPain[0], nullptr}};

// With no animator, a lamp at rest does nothing until PachinkoCheckWin changes its state.
STATE_TABLE<1, 1> s_PachinkoLight = ExpandStates<1, 1>({623}, {{{0, 120, nullptr, 0}}}, s_PachinkoLight.s);
// The offsets count down, so the pictures run from 623 to 618 and then start again at 623.
STATE_TABLE<1, 6> s_PachinkoLightOperate = ExpandStates<1, 6>({623},
                                                              {{{0, 12, PachinkoLightOperate, 1},
                                                                {-1, 12, PachinkoLightOperate, 2},
                                                                {-2, 12, PachinkoLightOperate, 3},
                                                                {-3, 12, PachinkoLightOperate, 4},
                                                                {-4, 12, PachinkoLightOperate, 5},
                                                                {-5, 12, PachinkoLightOperate, 0}}},
                                                              s_PachinkoLightOperate.s);

// The standing machines have no animator either, so a play begins only when something else changes
// the state to the Operate table.
STATE_TABLE<1, 1> s_Pachinko1Stand = ExpandStates<1, 1>({4768}, {{{0, 120, nullptr, 0}}}, s_Pachinko1Stand.s);
STATE_TABLE<1, 1> s_Pachinko2Stand = ExpandStates<1, 1>({4792}, {{{0, 120, nullptr, 0}}}, s_Pachinko2Stand.s);
STATE_TABLE<1, 1> s_Pachinko3Stand = ExpandStates<1, 1>({4816}, {{{0, 120, nullptr, 0}}}, s_Pachinko3Stand.s);
STATE_TABLE<1, 1> s_Pachinko4Stand = ExpandStates<1, 1>({4840}, {{{0, 120, nullptr, 0}}}, s_Pachinko4Stand.s);
STATE_TABLE<1, 23> s_Pachinko1Operate = PachinkoPlay(4768, s_Pachinko1Operate.s, &s_Pachinko1Stand.s[0][0]);
STATE_TABLE<1, 23> s_Pachinko2Operate = PachinkoPlay(4792, s_Pachinko2Operate.s, &s_Pachinko2Stand.s[0][0]);
STATE_TABLE<1, 23> s_Pachinko3Operate = PachinkoPlay(4816, s_Pachinko3Operate.s, &s_Pachinko3Stand.s[0][0]);
STATE_TABLE<1, 23> s_Pachinko4Operate = PachinkoPlay(4840, s_Pachinko4Operate.s, &s_Pachinko4Stand.s[0][0]);

namespace {

// All four speeds are the same, so the choice of speed index makes no difference to a civilian.
constexpr ATTRIBUTE GirlAttrib(std::int16_t speed) {
    return {{speed, speed, speed, speed},
            {0, 0, 0, 0},
            {0, 0, DIGI_TGSCREAM, DIGI_TGPAIN, DIGI_TGSCREAM, 0, 0, 0, 0, 0, 0}};
}
constexpr ATTRIBUTE LidAttrib() {
    return {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, DIGI_TRASHLID, DIGI_TRASHLID, 0, 0, 0, 0, 0, 0, 0}};
}

} // namespace

// The 450 does not make the prune girl walk: CivilianStand clears her velocity on each pass that
// she survives.
ATTRIBUTE ToiletGirlAttrib = GirlAttrib(0), WashGirlAttrib = GirlAttrib(0), CarGirlAttrib = GirlAttrib(0),
          MechanicGirlAttrib = GirlAttrib(0), SailorGirlAttrib = GirlAttrib(0),
          PruneGirlAttrib = GirlAttrib(450);
// The lamps and machines take the can's values, its lid sound included; they are separate objects,
// so one can be changed without the others.
ATTRIBUTE TrashCanAttrib = LidAttrib(), PachinkoLightAttrib = LidAttrib(), Pachinko1Attrib = LidAttrib(),
          Pachinko2Attrib = LidAttrib(), Pachinko3Attrib = LidAttrib(), Pachinko4Attrib = LidAttrib();

namespace {

// A kind's tables and the rules of its reaction.
struct Civilian {
    // Serves as first standing picture, as the sprite's lotag and as the key by which Remark and
    // CivilianStand tell the kinds apart.
    std::int16_t id;
    STATE* stand;
    STATE* action; // null: she only remarks
    ATTRIBUTE* attrib;
    std::uint8_t xrepeat, yrepeat;
    // With base 120 and range 768 the shifted draw is 0, 1 or 2, giving 120, 240 or 360 tics; the
    // car girl's 360 and 512 give 360 or 480.
    std::int32_t delay_base, delay_range; // WaitTics after a remark: base + 120 x (RandomRange(range) >> 8)
};

const Civilian toilet_girl = {
    5023, &s_ToiletGirlStand.s[0][0], &s_ToiletGirlUzi.s[0][0], &ToiletGirlAttrib, 38, 32, 120, 768};
const Civilian wash_girl = {
    5032, &s_WashGirlStand.s[0][0], &s_WashGirlUzi.s[0][0], &WashGirlAttrib, 28, 24, 120, 768};
const Civilian car_girl = {4594, &s_CarGirlStand.s[0][0], &s_CarGirlUzi.s[0][0], &CarGirlAttrib, 29, 25, 360,
                           512};
const Civilian mechanic_girl = {
    4590, &s_MechanicGirlStand.s[0][0], &s_MechanicGirlDrill.s[0][0], &MechanicGirlAttrib, 27, 26, 120, 512};
const Civilian sailor_girl = {
    4600, &s_SailorGirlStand.s[0][0], &s_SailorGirlThrow.s[0][0], &SailorGirlAttrib, 28, 26, 120, 768};
const Civilian prune_girl = {4604, &s_PruneGirlStand.s[0][0], nullptr, &PruneGirlAttrib, 33, 28, 120, 768};

// The set-up the civilians, the can, the lamps and the machines share: a record with no decisions.
USER* SetupStill(std::int16_t SpriteNum, std::int16_t id, STATE* stand, ATTRIBUTE* attrib,
                 std::int16_t health) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // An existing record is kept, Health included, when bit 0x1000 is set. In all other cases
    // SpawnUser makes one, and the health argument applies only then.
    if (!(sp->cstat & 0x1000) || !u) {
        u = SpawnUser(SpriteNum, id, stand);
        u->Health = health;
    }
    EnemyDefaults(SpriteNum, nullptr, nullptr);
    ChangeState(SpriteNum, stand);
    u->Attrib = attrib;
    // The end state is the standing state, as these actors have no death table here.
    u->StateEnd = stand;
    // These follow EnemyDefaults, so they hold whatever it set: there is no rotation group to pick
    // a view from, and the states alone give the picture.
    u->Rot = nullptr;
    u->RotNum = 0;
    u->Flags &= ~UF_ALT_ROTATION;
    return u;
}

int SetupCivilian(std::int16_t SpriteNum, const Civilian& c) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = SetupStill(SpriteNum, c.id, c.stand, c.attrib, 60);
    sp->xrepeat = c.xrepeat;
    sp->yrepeat = c.yrepeat;
    sp->xvel = sp->yvel = sp->zvel = 0;
    sp->lotag = c.id;
    // Zero means no reaction is due; CivilianStand looks for 1.
    u->aux_value = 0;
    return 0;
}

// Height halfway up the sprite, used for both ends of the sight test so that neither feet nor head
// decide it.
std::int32_t Middle(const spritetype& s) {
    return (SpriteTopZ(s) + SpriteBottomZ(s)) / 2;
}

// The sound plays only while the routine's last one has ended.
void Speak(std::int32_t& handle, std::int32_t num, spritetype* sp) {
    if (FX_SoundActive(handle)) return;
    // The new handle replaces the ended one, and the next call tests it.
    handle = PlaySound(num, &sp->x, &sp->y, &sp->z, V3DF_NO_PAN);
}

// For r from 0 to 999 the shares are 249, 250, 250 and 251: 751 gives a, 750 gives b, 250 gives d.
std::int32_t ByQuarters(std::int32_t r, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    return r > 750 ? a : r > 500 ? b : r > 250 ? c : d;
}

// The remark a hurt civilian makes, drawn whether or not it then plays.
std::int32_t Remark(const Civilian& c) {
    switch (c.id) {
    case 5023:
    case 5032:
        // The shift brings the draw down to 0 to 999, so 481 comes from 501 upwards and 483 from
        // the rest.
        return (RandomRange(256000) >> 8) > 500 ? 481 : 483;
    case 4594:
        return ByQuarters(RandomRange(1000), 555, 556, 557, 558);
    case 4590:
        return ByQuarters(RandomRange(1000), 563, 564, 565, 566);
    case 4600: {
        std::int32_t r = RandomRange(1000);
        // Remark 559 also makes CivilianStand throw an item. After three throws a draw above 750
        // falls through to 560, which then covers everything above 500.
        if (r > 750 && alreadythrew < 3) return 559;
        return r > 500 ? 560 : r > 250 ? 561 : 562;
    }
    default:
        // This draw picks nothing but a sound, and none of the four is 559, so it need not be a
        // synchronised one.
        return ByQuarters(StdRandomRange(1000), 567, 568, 569, 570);
    }
}

void IdleToiletGirl(std::int16_t SpriteNum, std::int32_t& handle) {
    // Draws of 981 to 999 pass, 19 in 1000 passes through the animator.
    if (RandomRange(1000) <= 980) return;
    // Masking and shifting leave 0 to 1023, not 0 to 999. The draw comes before Speak, which may
    // stay silent, so the random sequence does not depend on the sound.
    std::int32_t c = (krand() & 16383) >> 4;
    Speak(handle, c > 750 ? 488 : c > 350 ? 489 : 490, &sprite[SpriteNum]);
}

void IdleWashGirl(std::int16_t SpriteNum, std::int32_t& handle) {
    USER* u = User[SpriteNum];
    // The draw stands on the left so that it is made on every pass, even while she scrubs.
    // Swapping the operands would change the random sequence.
    if (RandomRange(1000) > 980 && u->action_tics <= 0) {
        std::int32_t c = (krand() & 16383) >> 4;
        Speak(handle, c > 500 ? 480 : 482, &sprite[SpriteNum]);
        ChangeState(SpriteNum, &s_WashGirlStandScrub.s[0][0]);
        // Scrubbing is set to last 240 to 479 tics, and the countdown below starts in this same
        // pass.
        u->action_tics = 240 + RandomRange(240);
    }
    if (u->action_tics > 0) {
        u->action_tics -= ACTORMOVETICS;
        if (u->action_tics < 0) {
            ChangeState(SpriteNum, &s_WashGirlStand.s[0][0]);
            u->action_tics = 0;
        }
    }
}

void IdlePruneGirl(std::int16_t SpriteNum, std::int32_t& handle) {
    // Returning before the draw is allowed here because StdRandomRange is not the synchronised
    // source; a RandomRange call could not be skipped on a sound's account.
    if (FX_SoundActive(handle)) return;
    std::int32_t s = StdRandomRange(1000);
    // Draws above 975 speak: 991 to 999 give 578, and the three bands of five below it give 579,
    // 580 and 568. Zero means silence.
    std::int32_t n = s > 990 ? 578 : s > 985 ? 579 : s > 980 ? 580 : s > 975 ? 568 : 0;
    if (n) Speak(handle, n, &sprite[SpriteNum]);
}

// Shared animator of the standing tables. The caller supplies the kind and its two sound handles;
// the result is 1 if the civilian was removed during the pass, otherwise 0.
int CivilianStand(std::int16_t SpriteNum, const Civilian& c, std::int32_t& idle_handle,
                  std::int32_t& remark_handle) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    DoActorPickClosePlayer(SpriteNum);
    const spritetype* tp = u->tgt_sp;
    // Testing tp first keeps the sight test from reading a null target; without a target she sees
    // nobody.
    bool sees =
        tp && FAFcansee(sp->x, sp->y, Middle(*sp), sp->sectnum, tp->x, tp->y, Middle(*tp), tp->sectnum);
    bool hurt = u->aux_value == 1;
    // The idle routines run ahead of the reaction, so when both change the state in one pass the
    // action table wins.
    if (c.id == 5023 && !hurt) IdleToiletGirl(SpriteNum, idle_handle);
    if (c.id == 5032) IdleWashGirl(SpriteNum, idle_handle);
    if (c.id == 4604 && !hurt) IdlePruneGirl(SpriteNum, idle_handle);
    if (hurt) {
        u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
        // Time alone is not enough: with no player in sight aux_value stays 1 and the reaction
        // waits for a later pass.
        if (u->WaitTics <= 0 && sees) {
            std::int32_t remark = Remark(c);
            Speak(remark_handle, remark, sp);
            // The test is on the remark drawn, not on whether Speak played it, since the thrown
            // item is part of the world and must not hang on a sound handle.
            if (remark == 559) {
                ActorCoughItem(SpriteNum);
                ++alreadythrew;
            }
            if (c.action) ChangeState(SpriteNum, c.action);
            // For a kind with an action this is how long CivilianAction lets it run. The prune
            // girl has none, so for her it is the delay before she can answer the next hurt.
            u->WaitTics = static_cast<std::int16_t>(c.delay_base + 120 * (RandomRange(c.delay_range) >> 8));
            u->aux_value = 0;
        }
    }
    if (!(u->Flags & (UF_JUMPING | UF_FALLING | UF_Z_FREE))) KeepActorOnFloor(SpriteNum);
    DoActorSectorDamage(SpriteNum);
    // Sector damage may have removed her, so the record is checked before the sprite is written.
    if (!User[SpriteNum]) return 1;
    // Clearing the velocity on each pass keeps her on her spot, whatever a hit added.
    sp->xvel = sp->yvel = sp->zvel = 0;
    return 0;
}

// An uzi burst, a drill or a throw lasts WaitTics, then she stands again.
int CivilianAction(std::int16_t SpriteNum, const Civilian& c) {
    USER* u = User[SpriteNum];
    if (!(u->Flags & UF_Z_FREE)) KeepActorOnFloor(SpriteNum);
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) {
        // Leaves 120 to 359 tics on the clock, which CivilianStand must count off before she can
        // react again.
        u->WaitTics = static_cast<std::int16_t>(120 + RandomRange(240));
        ChangeState(SpriteNum, c.stand);
        // A hurt that arrived during the action is dropped here instead of starting another one
        // straight away.
        u->aux_value = 0;
    }
    return 0;
}

// What sets one machine's set-up apart from another's. The play table is not held here, as
// SetupMachine only puts the machine at rest.
struct Machine {
    std::int16_t id;
    STATE* stand;
    ATTRIBUTE* attrib;
};
// The order matters: SetupPachinko1 to SetupPachinko4 use indexes 0 to 3.
const Machine machines[4] = {{4768, &s_Pachinko1Stand.s[0][0], &Pachinko1Attrib},
                             {4792, &s_Pachinko2Stand.s[0][0], &Pachinko2Attrib},
                             {4816, &s_Pachinko3Stand.s[0][0], &Pachinko3Attrib},
                             {4840, &s_Pachinko4Stand.s[0][0], &Pachinko4Attrib}};

int SetupMachine(std::int16_t SpriteNum, const Machine& m) {
    spritetype* sp = &sprite[SpriteNum];
    SetupStill(SpriteNum, m.id, m.stand, m.attrib, 1);
    sp->yvel = sp->zvel = 0; // xvel keeps the match of the machine's lamps
    sp->lotag = m.id;
    // Cleared after SetupStill, which the civilians share, so the machine does not count as a
    // player or enemy whatever that set-up left.
    sp->extra &= ~SPRX_PLAYER_OR_ENEMY;
    return 0;
}

} // namespace

int SetupToiletGirl(std::int16_t SpriteNum) {
    return SetupCivilian(SpriteNum, toilet_girl);
}
int SetupWashGirl(std::int16_t SpriteNum) {
    return SetupCivilian(SpriteNum, wash_girl);
}
int SetupCarGirl(std::int16_t SpriteNum) {
    return SetupCivilian(SpriteNum, car_girl);
}
int SetupMechanicGirl(std::int16_t SpriteNum) {
    return SetupCivilian(SpriteNum, mechanic_girl);
}
int SetupSailorGirl(std::int16_t SpriteNum) {
    // Setting up any sailor girl starts the shared allowance of three throws again for all of
    // them.
    alreadythrew = 0;
    return SetupCivilian(SpriteNum, sailor_girl);
}
int SetupPruneGirl(std::int16_t SpriteNum) {
    return SetupCivilian(SpriteNum, prune_girl);
}

// Each kind's sounds share one handle per routine across all of that kind.
int DoToiletGirl(std::int16_t SpriteNum) {
    static std::int32_t idle, remark;
    return CivilianStand(SpriteNum, toilet_girl, idle, remark);
}
int DoWashGirl(std::int16_t SpriteNum) {
    static std::int32_t idle, remark;
    return CivilianStand(SpriteNum, wash_girl, idle, remark);
}
int DoCarGirl(std::int16_t SpriteNum) {
    static std::int32_t idle, remark;
    return CivilianStand(SpriteNum, car_girl, idle, remark);
}
int DoMechanicGirl(std::int16_t SpriteNum) {
    static std::int32_t idle, remark;
    return CivilianStand(SpriteNum, mechanic_girl, idle, remark);
}
int DoSailorGirl(std::int16_t SpriteNum) {
    static std::int32_t idle, remark;
    return CivilianStand(SpriteNum, sailor_girl, idle, remark);
}
// With a null action she never leaves the standing table; her reaction is the remark alone.
int DoPruneGirl(std::int16_t SpriteNum) {
    static std::int32_t idle, remark;
    return CivilianStand(SpriteNum, prune_girl, idle, remark);
}
// Holds the burst for its WaitTics. The shots come from the InitEnemyUzi rows of the table, not
// from this animator.
int ToiletGirlUzi(std::int16_t SpriteNum) {
    return CivilianAction(SpriteNum, toilet_girl);
}
int WashGirlUzi(std::int16_t SpriteNum) {
    return CivilianAction(SpriteNum, wash_girl);
}
int CarGirlUzi(std::int16_t SpriteNum) {
    return CivilianAction(SpriteNum, car_girl);
}
int MechanicGirlDrill(std::int16_t SpriteNum) {
    return CivilianAction(SpriteNum, mechanic_girl);
}
// Keeps the throwing pose for its time; any item was already released in CivilianStand, together
// with remark 559.
int SailorGirlThrow(std::int16_t SpriteNum) {
    return CivilianAction(SpriteNum, sailor_girl);
}

int SetupTrashCan(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // The can goes through the same set-up as the civilians, but its lotag is left as it was.
    SetupStill(SpriteNum, 2540, &s_TrashCan.s[0][0], &TrashCanAttrib, 60);
    sp->xrepeat = 46;
    sp->yrepeat = 42;
    sp->xvel = sp->yvel = sp->zvel = 0;
    sp->extra &= ~SPRX_PLAYER_OR_ENEMY;
    return 0;
}

int DoTrashCan(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    // Sliding comes first and the velocity is cleared last, so a push moves the can through the
    // slide and leaves no drift behind.
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    if (!(u->Flags & (UF_JUMPING | UF_FALLING | UF_Z_FREE))) KeepActorOnFloor(SpriteNum);
    sp->xvel = sp->yvel = sp->zvel = 0;
    return 0;
}

int TrashCanPain(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    if (u->Flags & UF_SLIDING) DoActorSlide(SpriteNum);
    if (!(u->Flags & UF_Z_FREE)) KeepActorOnFloor(SpriteNum);
    // WaitTics decides how long the can rattles, so it must be set before this table is entered;
    // at zero or less the first pass ends it.
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) ChangeState(SpriteNum, &s_TrashCan.s[0][0]);
    return 0;
}

int SetupPachinkoLight(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = SetupStill(SpriteNum, 623, &s_PachinkoLight.s[0][0], &PachinkoLightAttrib, 1);
    sp->xvel = sp->yvel = sp->zvel = 0;
    // PachinkoCheckWin finds lamps by this value. The hitag is left alone because it ties the lamp
    // to its machine.
    sp->lotag = PACHINKO_LAMP;
    sp->shade = -2;
    // Keeps the sprite's own palette in the record.
    u->spal = sp->pal;
    sp->extra &= ~SPRX_PLAYER_OR_ENEMY;
    return 0;
}

int PachinkoLightOperate(std::int16_t SpriteNum) {
    USER* u = User[SpriteNum];
    // A win sets 360 tics, and one round of the table is 6 x 12 = 72, so a lamp runs about five
    // rounds.
    u->WaitTics = static_cast<std::int16_t>(u->WaitTics - ACTORMOVETICS);
    if (u->WaitTics <= 0) {
        // Undoes the bright shade of the win; the value must agree with the one in
        // SetupPachinkoLight.
        sprite[SpriteNum].shade = -2;
        ChangeState(SpriteNum, &s_PachinkoLight.s[0][0]);
    }
    return 0;
}

int SetupPachinko1(std::int16_t SpriteNum) {
    return SetupMachine(SpriteNum, machines[0]);
}
int SetupPachinko2(std::int16_t SpriteNum) {
    return SetupMachine(SpriteNum, machines[1]);
}
int SetupPachinko3(std::int16_t SpriteNum) {
    return SetupMachine(SpriteNum, machines[2]);
}
int SetupPachinko4(std::int16_t SpriteNum) {
    return SetupMachine(SpriteNum, machines[3]);
}

// Serves the play tables of all four machines, despite the 1 in its name.
int Pachinko1Operate(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    // About one pass in ten makes a noise: 901 to 999 passes. The second draw hangs on the first
    // alone, never on the sound system, so it stays in step.
    if (RandomRange(1000) > 900) {
        std::int32_t r = RandomRange(1000);
        PlaySound(r > 700 ? 421 : r > 400 ? 422 : 423, &sp->x, &sp->y, &sp->z, V3DF_NONE);
    }
    return 0;
}

int PachinkoCheckWin(std::int16_t SpriteNum) {
    spritetype* sp = &sprite[SpriteNum];
    USER* u = User[SpriteNum];
    u->WaitTics = 0;
    // Bit 0x40 is set by a win, so a machine pays out once and its later plays end here without
    // drawing.
    if (sp->extra & 0x40) return 0;
    // The result is unused, but the draw advances the shared random sequence; removing it would
    // shift each draw that follows.
    RandomRange(1000);
    // A win needs 901 to 999, 99 chances in 1000. The draw stands before the cheat flag so that it
    // is made with the cheat on as well.
    if (!(RandomRange(1000) > 900 || Pachinko_Win_Cheat)) return 0;
    if (ComboSwitchTest(213, sp->hitag)) {
        // The player who started the play: the same on every machine, where the local one is not.
        PLAYER* pp = u->play_pnum >= 0 && u->play_pnum < MAX_QX_PLAYERS ? &Player[u->play_pnum] : nullptr;
        DoMatchEverything(pp, sp->hitag, 1);
    }
    ActorCoughItem(SpriteNum);
    PlaySound(DIGI_PALARM, &sp->x, &sp->y, &sp->z, V3DF_NONE);
    sp->extra |= 0x40;
    for (std::int16_t i = headspritestat[STAT_ENEMY]; i >= 0; i = nextspritestat[i]) {
        // The lamp's hitag is compared with the machine's xvel, which is why SetupMachine leaves
        // xvel uncleared. Lamps without a record are passed over, as WaitTics is written below.
        if (sprite[i].lotag != PACHINKO_LAMP || sprite[i].hitag != sp->xvel || !User[i]) continue;
        // A lower shade is brighter, so -90 lights the lamp up from its resting -2 until
        // PachinkoLightOperate restores it.
        sprite[i].shade = -90;
        User[i]->WaitTics = 360;
        ChangeState(i, &s_PachinkoLightOperate.s[0][0]);
    }
    return 0;
}

SYM_DATA(CarGirlAttrib, MechanicGirlAttrib, Pachinko1Attrib, Pachinko2Attrib, Pachinko3Attrib,
         Pachinko4Attrib, PachinkoLightAttrib, PruneGirlAttrib, SailorGirlAttrib, WashGirlAttrib,
         s_TrashCanPain);

SYM_DATA(s_ToiletGirlStand, s_ToiletGirlUzi, s_WashGirlStand, s_WashGirlStandScrub, s_WashGirlUzi,
         s_CarGirlStand, s_CarGirlUzi, s_MechanicGirlStand, s_MechanicGirlDrill, s_SailorGirlStand,
         s_SailorGirlThrow, s_PruneGirlStand, s_TrashCan, s_PachinkoLight, s_PachinkoLightOperate,
         s_Pachinko1Stand, s_Pachinko2Stand, s_Pachinko3Stand, s_Pachinko4Stand, s_Pachinko1Operate,
         s_Pachinko2Operate, s_Pachinko3Operate, s_Pachinko4Operate, ToiletGirlAttrib, TrashCanAttrib);
SYM_CODE(SetupToiletGirl, SetupWashGirl, SetupCarGirl, SetupMechanicGirl, SetupSailorGirl, SetupPruneGirl,
         DoToiletGirl, DoWashGirl, DoCarGirl, DoMechanicGirl, DoSailorGirl, DoPruneGirl, ToiletGirlUzi,
         WashGirlUzi, CarGirlUzi, MechanicGirlDrill, SailorGirlThrow, SetupTrashCan, DoTrashCan, TrashCanPain,
         SetupPachinkoLight, PachinkoLightOperate, SetupPachinko1, SetupPachinko2, SetupPachinko3,
         SetupPachinko4, Pachinko1Operate, PachinkoCheckWin);
