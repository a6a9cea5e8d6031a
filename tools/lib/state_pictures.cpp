/*
 * Collects the picture numbers that the game's state tables, panel tables and a few fixed lists
 * use, together with how each should look, and draws a picture from such a description.
 * game_state_pictures fills one Found by walking actors, missiles, effects, debris, icons and
 * finally the weapons in the hands; state_picture later turns an entry into an image. Entries are
 * added with emplace, so the first finder of a number normally decides its look, and the order of
 * the calls is a priority. The current look and pose in Found are shared state that the callers
 * set before adding groups.
 */
#include "tools/lib/state_pictures.h"

#include "game/actors/actor.h"
#include "game/actors/bunny.h"
#include "game/actors/coolg.h"
#include "game/actors/coolie.h"
#include "game/actors/eel.h"
#include "game/actors/girlninj.h"
#include "game/actors/goro.h"
#include "game/actors/hornet.h"
#include "game/actors/items.h"
#include "game/actors/lava.h"
#include "game/actors/miscactr.h"
#include "game/actors/ninja.h"
#include "game/actors/ripper.h"
#include "game/actors/ripper2.h"
#include "game/actors/serp.h"
#include "game/actors/skel.h"
#include "game/actors/skull.h"
#include "game/actors/sumo.h"
#include "game/actors/zilla.h"
#include "game/actors/zombie.h"
#include "game/actors/state.h"
#include "game/frame/symutil.h"
#include "game/player/player.h"
#include "game/weapons/panel_weapons.h"
#include "game/weapons/weapon.h"

#include <set>
#include <span>
#include <vector>

namespace sample {

namespace {

// The pictures found so far, each with the look, pose, rotation and frame it was first found at;
// `look` and `pose` say how the groups added next are shown.
struct Found {
    // These two stay in force until they are set again, so a group added without setting them
    // takes over whatever the previous step left.
    Look look = Look::figure;
    Pose pose = Pose::stand;
    std::map<int, Shown> pictures;

    // For a number that comes without a state chain: rotation 0, frame 0 of 1. It leaves an
    // existing entry as it is.
    void insert(int pic) { pictures.emplace(pic, Shown{look, pose, 0, 0, 1}); }
};

// Every state reachable in each rotation of a group (a redirected picture is not a tile number).
void add_group(const STATE_GROUP* group, Found& pics) {
    // Callers pass a set's members without checking them, so an action the set lacks arrives here
    // as null and adds nothing.
    if (!group) return;
    for (int r = 0; r < MAX_ROTATIONS; ++r) {
        std::vector<int> chain;
        // State chains usually loop back on themselves; a state met a second time ends the walk,
        // and so does a null link.
        std::set<const STATE*> seen;
        for (const STATE* s = group->Rotation[r]; s && seen.insert(s).second; s = s->NextState)
            if (s->Pic > 0 && !(s->Tics & SF_PIC_REDIRECT)) chain.push_back(s->Pic);
        // The chain is gathered first because an entry needs the total number of frames. Repeats
        // count as frames but don't replace the first entry: pictures 10, 11, 10 give 10 as frame
        // 0 and 11 as frame 1, both of 3. In the same way a picture shared by two rotations keeps
        // the lower one.
        for (std::size_t f = 0; f < chain.size(); ++f)
            pics.pictures.emplace(chain[f], Shown{pics.look, pics.pose, r, static_cast<int>(f),
                                                  static_cast<int>(chain.size())});
    }
}

// Adds the groups of one actor as figures, with the pose that goes with the action. The order of
// the table matters: a picture used for both standing and running is recorded as standing, and one
// shared by pain and an attack as pain.
void add_action_set(const ACTOR_ACTION_SET& a, Found& pics) {
    const struct {
        const STATE_GROUP* group;
        Pose pose;
    } actions[] = {{a.Stand, Pose::stand},
                   {a.Run, Pose::run},
                   {a.Jump, Pose::jump},
                   {a.Fall, Pose::fall},
                   {a.Crawl, Pose::crawl},
                   {a.Swim, Pose::swim},
                   {a.Fly, Pose::fly},
                   {a.Rise, Pose::stand},
                   {a.Sit, Pose::sit},
                   {a.Look, Pose::stand},
                   {a.Climb, Pose::climb},
                   {a.Pain, Pose::pain},
                   {a.Death1, Pose::die},
                   {a.Death2, Pose::die},
                   {a.Dead, Pose::dead},
                   {a.DeathJump, Pose::die},
                   {a.DeathFall, Pose::die},
                   {a.Duck, Pose::duck},
                   {a.Dive, Pose::swim},
                   {a.CloseAttack[0], Pose::attack},
                   {a.CloseAttack[1], Pose::attack},
                   {a.Special[0], Pose::attack},
                   {a.Special[1], Pose::attack}};
    // The caller's look and pose are put back at the end, so a value set before a run of action
    // sets still holds for the groups added after them.
    Look look = pics.look;
    Pose pose = pics.pose;
    for (const auto& action : actions) {
        pics.look = Look::figure, pics.pose = action.pose;
        add_group(action.group, pics);
    }
    // The attack groups come after the table, so they claim just the pictures that no earlier
    // action has; the look is still figure from the loop.
    pics.pose = Pose::attack;
    for (const STATE_GROUP* g : a.Attack)
        add_group(g, pics);
    pics.look = look, pics.pose = pose;
}

// The rows of the registered table that holds s: a panel routine may step to the next row, which no
// link names.
std::span<const PANEL_STATE> table_rows(const PANEL_STATE* s) {
    const SYM_OBJECT* table = SymFindObject(s, false);
    // Without a registered table of matching row size the bounds are unknown, so the span covers
    // the one row at s. Otherwise it starts at the table's first row, even if s points into the
    // middle.
    if (!table || table->elem_size != sizeof(PANEL_STATE)) return {s, 1};
    return {static_cast<const PANEL_STATE*>(table->addr), table->size / sizeof(PANEL_STATE)};
}

// Every picture of a weapon's panel tables, every row and the rows their links reach, in the hand it
// is held in: the frame is its place among the family's pictures; a picture the game draws unshaded
// outside the rest table is a firing flash.
void add_panel_family(Held held, std::initializer_list<const PANEL_STATE*> tables, const PANEL_STATE* rest,
                      Found& pics) {
    // Works through a list of rows still to visit: a row brings in its whole table, and the rows'
    // links are put on the list in turn. seen holds the rows already handled, which lets the loop
    // end although the links form cycles.
    std::set<int> shown, bright, resting;
    std::set<const PANEL_STATE*> seen;
    std::vector<const PANEL_STATE*> todo(tables);
    while (!todo.empty()) {
        const PANEL_STATE* first = todo.back();
        todo.pop_back();
        if (!first || seen.count(first)) continue;
        for (const PANEL_STATE& s : table_rows(first)) {
            // A row seen before has had its link queued already, so skipping it loses nothing.
            if (!seen.insert(&s).second) continue;
            if (s.pic > 0) {
                shown.insert(s.pic);
                if (s.flags & PSF_SHADE_NONE) bright.insert(s.pic);
            }
            todo.push_back(s.next);
        }
    }
    // The rest pictures are found by links alone, not by table rows, so a flash that merely shares
    // the table with the rest rows isn't counted as resting. A null rest leaves the set empty, and
    // then each unshaded picture of the family counts as a flash.
    seen.clear();
    for (const PANEL_STATE* s = rest; s && seen.insert(s).second; s = s->next)
        resting.insert(s->pic);
    // shown is an ordered set, so frames follow the picture numbers and not the order of play:
    // pictures 2000, 2001 and 2005 become frames 0, 1 and 2 of 3.
    int frame = 0, frames = static_cast<int>(shown.size());
    for (int pic : shown) {
        Shown look{
            Look::hand, Pose::stand, 0, frame++, frames, held, bright.count(pic) && !resting.count(pic)};
        // A picture that an earlier family or an earlier look has claimed keeps that entry, but it
        // still uses up a frame number here.
        pics.pictures.emplace(pic, look);
    }
}

// The weapons in the hands: their tables, with the pictures they show as overlays and substitutes.
void add_panel_pictures(Found& pics) {
    add_panel_family(Held::shotgun,
                     {ps_PresentShotgun, ps_ShotgunRest, ps_ShotgunHide, ps_ShotgunFire, ps_ShotgunAutoFire,
                      ps_ShotgunRecoil, ps_ShotgunRecoilAuto, ps_ShotgunReload, ps_RetractShotgun},
                     ps_ShotgunRest, pics);
    add_panel_family(Held::uzi,
                     {ps_FireUzi, ps_FireUzi2, ps_PresentUzi, ps_PresentUzi2, ps_PresentUziReload, ps_UziHide,
                      ps_Uzi2Hide, ps_RetractUzi, ps_RetractUzi2, ps_UziEject, ps_UziReload,
                      ps_UziDoneReload},
                     ps_PresentUzi, pics);
    // With no rest table, as for the heart's drops below.
    add_panel_family(Held::clip, {ps_UziClip}, nullptr, pics);
    add_panel_family(Held::rail, {ps_PresentRail, ps_RailRest, ps_RailHide, ps_RailFire, ps_RetractRail},
                     ps_RailRest, pics);
    // The rail gun's first rest pictures are the fireball's in flight too: drawn for both.
    int frame = 0;
    // The one place where an existing entry is replaced. It has to follow the rail family, whose
    // emplace left alone the pictures already recorded as missiles; those now become Held::bolt.
    // frame counts table rows, including rows whose picture is already a hand's and stays
    // unchanged.
    for (const PANEL_STATE& s : table_rows(ps_RailRest)) {
        Shown& shown = pics.pictures[s.pic];
        if (shown.look != Look::hand) shown = Shown{Look::hand, Pose::stand, 0, frame, 4, Held::bolt};
        ++frame;
    }
    add_panel_family(Held::launcher,
                     {ps_PresentMicro, ps_MicroRest, ps_MicroHide, ps_InitNuke, ps_MicroSingleFire,
                      ps_RetractMicro, ps_MicroNukeFlash, ps_MicroHeatFlash},
                     ps_MicroRest, pics);
    add_panel_family(Held::grenade,
                     {ps_PresentGrenade, ps_GrenadeRest, ps_GrenadeHide, ps_GrenadeFire, ps_RetractGrenade},
                     ps_GrenadeRest, pics);
    add_panel_family(Held::mine, {ps_PresentMine, ps_MineRest, ps_MineHide, ps_MineThrow, ps_RetractMine},
                     ps_MineRest, pics);
    add_panel_family(Held::hothead,
                     {ps_PresentHothead, ps_HotheadRest, ps_HotheadRestRing, ps_HotheadRestNapalm,
                      ps_HotheadAttack, ps_HotheadRing, ps_HotheadNapalm, ps_HotheadHide, ps_RetractHothead},
                     ps_HotheadRest, pics);
    add_panel_family(Held::heart,
                     {ps_PresentHeart, ps_HeartRest, ps_HeartHide, ps_HeartAttack, ps_RetractHeart},
                     ps_HeartRest, pics);
    add_panel_family(Held::drop, {ps_HeartBlood, ps_HeartBloodSmall}, nullptr, pics);
    add_panel_family(Held::sword,
                     {ps_PresentSword, ps_SwordRest, ps_SwordHide, ps_SwordSwing, ps_RetractSword},
                     ps_SwordRest, pics);
    add_panel_family(Held::fist,
                     {ps_PresentFist, ps_FistRest, ps_PresentFist2, ps_Fist2Rest, ps_FistHide, ps_FistSwing,
                      ps_RetractFist},
                     ps_FistRest, pics);
    add_panel_family(Held::star, {ps_PresentStar, ps_StarRest, ps_StarHide, ps_ThrowStar, ps_RetractStar},
                     ps_StarRest, pics);
    add_panel_family(
        Held::chops,
        {ps_ChopsAttack1, ps_ChopsAttack2, ps_ChopsAttack3, ps_ChopsAttack4, ps_ChopsWait, ps_ChopsRetract},
        ps_ChopsWait, pics);
    // insert takes the look and pose the caller left, here item and stand, and affects only
    // overlay pictures that the families above haven't recorded.
    for (int k = 0; k < PanelOverlayPictureCount; ++k)
        pics.insert(PanelOverlayPictures[k]);
}

} // namespace

// Runs from the most specific use to the most general: figures first, then missiles, effects,
// debris and icons, with the hands last. Moving a block changes the look of pictures it shares
// with another.
std::map<int, Shown> game_state_pictures() {
    Found pics;
    add_action_set(PlayerNinjaActionSet, pics);
    for (const ACTOR_ACTION_SET* set : {&NinjaActionSet, &NinjaRedActionSet, &NinjaSeekerActionSet,
                                        &NinjaGrenadeActionSet, &NinjaGreenActionSet, &NinjaSniperActionSet})
        add_action_set(*set, pics);
    // This pose outlasts the groups right below: add_action_set restores it after its own work, so
    // the ripper, bunny and player groups added further down carry it too, for pictures their sets
    // haven't already recorded.
    pics.pose = Pose::die;
    for (const STATE_GROUP* g : {&sg_NinjaDieSliced, &sg_NinjaGrabThroat, &sg_NinjaKneelCrawl})
        add_group(g, pics);
    // Rippers, coolies and their ghosts, bunnies, the skeleton priest, guardian, lava monster, girl ninja
    // and zombie, with the groups their sets do not name.
    for (const ACTOR_ACTION_SET* set :
         {&RipperActionSet, &RipperBrownActionSet, &Ripper2ActionSet, &Ripper2BrownActionSet,
          &CoolieActionSet, &CoolgActionSet, &BunnyActionSet, &BunnyWhiteActionSet, &SkelActionSet,
          &GoroActionSet, &LavaActionSet, &GirlNinjaActionSet, &ZombieActionSet})
        add_action_set(*set, pics);
    for (const STATE_GROUP* g : {&sg_RipperHangJump, &sg_RipperHangFall, &sg_Ripper2RunFast,
                                 &sg_Ripper2HangJump, &sg_Ripper2HangFall, &sg_CoolgBirth, &sg_BunnyScrew})
        add_group(g, pics);
    for (const STATE_GROUP* g : {&sg_PlayerDeath, &sg_PlayerHeadFly, &sg_PlayerHead, &sg_PlayerHeadHurl,
                                 &sg_PlayerNinjaSword, &sg_PlayerNinjaPunch, &sg_PlayerNinjaThrow})
        add_group(g, pics);
    // The flyers, the eel, the mines, the bosses, the civilians and the machines; the mines' blasts;
    // the bosses' bars.
    for (const ACTOR_ACTION_SET* set : {&HornetActionSet, &EelActionSet, &SerpActionSet, &SumoActionSet,
                                        &MiniSumoActionSet, &ZillaActionSet})
        add_action_set(*set, pics);
    // The serpent's action set has been added by now, so this group fills in only pictures that
    // set didn't record.
    pics.look = Look::figure, pics.pose = Pose::attack;
    add_group(&sg_SerpSkullSpell, pics);
    pics.pose = Pose::fly;
    for (const STATE_GROUP* g : {&sg_SkullWait, &sg_SkullRing, &sg_SkullJump, &sg_BettyWait, &sg_BettyJump})
        add_group(g, pics);
    pics.pose = Pose::stand;
    // These are single states rather than groups. Each is wrapped in a temporary group with the
    // state as rotation 0 and the other rotations null, so add_group walks one chain. The group
    // may live on the stack because add_group stores picture numbers and not pointers.
    for (STATE* s : {&s_ToiletGirlStand.s[0][0],   &s_ToiletGirlUzi.s[0][0],
                     &s_WashGirlStand.s[0][0],     &s_WashGirlStandScrub.s[0][0],
                     &s_WashGirlUzi.s[0][0],       &s_CarGirlStand.s[0][0],
                     &s_CarGirlUzi.s[0][0],        &s_MechanicGirlStand.s[0][0],
                     &s_MechanicGirlDrill.s[0][0], &s_SailorGirlStand.s[0][0],
                     &s_SailorGirlThrow.s[0][0],   &s_PruneGirlStand.s[0][0],
                     &s_TrashCan.s[0][0],          s_TrashCanPain,
                     &s_PachinkoLight.s[0][0],     &s_PachinkoLightOperate.s[0][0],
                     &s_Pachinko1Operate.s[0][0],  &s_Pachinko2Operate.s[0][0],
                     &s_Pachinko3Operate.s[0][0],  &s_Pachinko4Operate.s[0][0]}) {
        STATE_GROUP held = {{s}};
        add_group(&held, pics);
    }
    // Added after the waiting and jumping groups, so a picture the blasts share with those stays a
    // figure.
    pics.look = Look::effect, pics.pose = Pose::die;
    for (const STATE_GROUP* g : {&sg_SkullExplode, &sg_BettyExplode})
        add_group(g, pics);
    pics.look = Look::item, pics.pose = Pose::stand;
    // These 32 numbers are entered directly, as still pictures of one frame.
    for (int pic = 5376; pic <= 5407; ++pic)
        pics.insert(pic);
    pics.look = Look::item;
    for (STATE* key : {s_RedKey, s_BlueKey, s_GreenKey, s_YellowKey, s_RedCard, s_BlueCard, s_GreenCard,
                       s_YellowCard, s_GoldSkelKey, s_SilverSkelKey, s_BronzeSkelKey, s_RedSkelKey}) {
        STATE_GROUP held = {{key}};
        add_group(&held, pics);
    }
    // The missiles come before the effects, so a picture used by both is drawn as a missile.
    // s_Fireball is entered here, which is why the rail's rest pictures need their correction in
    // add_panel_pictures.
    pics.look = Look::missile;
    // The missiles, their trails and the water's and drips' effects.
    for (const STATE_GROUP* g : {&sg_Rocket, &sg_BunnyRocket, &sg_Rail, &sg_Grenade, &sg_RailPuff, &sg_Micro,
                                 &sg_MicroMini, &sg_CrossBolt, &sg_MirvMeteor})
        add_group(g, pics);
    for (STATE* s : {s_Star,          s_StarDown,       s_StarStuck,       s_StarDownStuck, s_Mine,
                     s_MineStuck,     s_PlasmaFountain, s_Splash,          s_Bubble,        s_VehicleSmoke,
                     s_WaterSmoke,    s_Fireball,       s_Napalm,          s_Ring,          s_BloodWorm,
                     s_CoolgDrip,     s_TeleportEffect, s_TeleportEffect2, s_Laser,         s_LaserPuff,
                     s_Tracer,        s_TankShell,      s_Electro,         s_CoolgFire,     s_CoolgFireDone,
                     s_VulcanBoulder, s_LavaBoulder,    s_EMPBurst,        s_SerpMeteor,    s_Mirv,
                     s_MirvMeteorExp}) {
        STATE_GROUP held = {{s}};
        add_group(&held, pics);
    }
    pics.look = Look::effect;
    // The weapons' effects: explosions, flames, blood, hazards, decals and the pieces of every table.
    for (STATE* first : {&s_BoltExp.s[0][0],
                         &s_TankShellExp.s[0][0],
                         &s_SectorExp.s[0][0],
                         &s_MicroExp.s[0][0],
                         &s_GrenadeSmallExp.s[0][0],
                         &s_TracerExp.s[0][0],
                         &s_GrenadeExp.s[0][0],
                         &s_MineExp.s[0][0],
                         &s_FireballExp.s[0][0],
                         &s_MeteorExp.s[0][0],
                         &s_NapExp.s[0][0],
                         s_BigGunFlame,
                         s_UziShellShrap,
                         s_ShotgunShellShrap,
                         &s_FireballFlames.s[0][0],
                         &s_BreakFlames.s[0][0],
                         &s_NukeMushroom.s[0][0],
                         &s_RadiationCloud.s[0][0],
                         &s_PhosphorExp.s[0][0],
                         s_BloodSprayChunk,
                         s_BloodSprayDrip,
                         s_BloodSpray,
                         s_GoreSplash,
                         s_GoreFloorSplash,
                         s_ChemBomb,
                         s_Phosphorus,
                         s_Caltrops,
                         s_CaltropsStick,
                         s_Puff,
                         s_VomitSplash,
                         s_FloorBlood1,
                         s_FootPrint1,
                         s_FootPrint2,
                         s_FootPrint3,
                         s_WallBlood1,
                         s_WallBlood2,
                         s_WallBlood3,
                         s_WallBlood4,
                         s_DeadLoKesh}) {
        STATE_GROUP held = {{first}};
        add_group(&held, pics);
    }
    pics.look = Look::debris;
    // A table ends at the row whose piece_id is 0, so that row's state isn't read. Several pieces
    // may begin with the same state; adding it again changes nothing.
    for (const SHRAP_PIECE* table :
         {ShrapGlass,      ShrapWood,       ShrapStone,         ShrapMetal,         ShrapPaper,
          ShrapCoins,      ShrapMarbles,    ShrapEMP,           ShrapElectro,       ShrapLava,
          ShrapLavaFlameA, ShrapLavaFlameB, ShrapDrips,         ShrapFlamingGore,   ShrapGore,
          ShrapGoreBurst,  ShrapSkelGore,   ShrapPlayerCrumble, ShrapPlayerExplode, ShrapHeadDrips,
          ShrapVomit,      BloodPlasma,     BloodSelf})
        for (const SHRAP_PIECE* row = table; row->piece_id; ++row) {
            STATE_GROUP held = {{row->first_state}};
            add_group(&held, pics);
        }
    // Lying debris, bullet holes and static fires take pictures no state shows.
    for (int pic : {2151, 2152, 2153, 2154, 2155, 2156, 2157, 2181, 2183, 2187, 900,
                    901,  902,  915,  916,  917,  930,  931,  932,  1670, 3143, 3157})
        pics.insert(pic);
    // Back to effect after the debris, so smoke or sparks that a debris table also shows remain
    // debris.
    pics.look = Look::effect;
    for (STATE* shot : {s_UziSmoke, s_UziSpark, s_ShotgunSmoke}) {
        STATE_GROUP held = {{shot}};
        add_group(&held, pics);
    }
    pics.look = Look::item;
    // Asks for an icon at each tile number, since the icons aren't listed here by name; a null
    // answer means the number has none. The whole chain behind an icon is added, so its animation
    // frames are covered as well.
    for (int n = 0; n < MAXTILES; ++n)
        if (STATE* icon = IconState(static_cast<std::int16_t>(n))) {
            STATE_GROUP held = {{icon}};
            add_group(&held, pics);
        }
    // The panel tables go last, so a picture already recorded for the world keeps that look, apart
    // from the rail's rest rows.
    add_panel_pictures(pics);
    return pics.pictures;
}

// Draws one entry of the map at the size w by h. A figure is drawn first and then fitted to that
// size, and it alone uses ramp; the other kinds are given the size directly. Debris and items
// depend on the number and not on the pose or frame, while a hand depends on the entry and not on
// the number.
Image state_picture(int number, const Shown& shown, int ramp, int w, int h) {
    switch (shown.look) {
    case Look::figure:
        return fitted(figure_picture(ramp, shown), w, h);
    case Look::missile:
        return missile_picture(number, shown, w, h);
    case Look::effect:
        return effect_picture(number, shown, w, h);
    case Look::debris:
        return debris_picture(number, w, h);
    case Look::hand:
        return hand_picture(shown, w, h);
    case Look::item:
        break;
    }
    // Items leave the switch to arrive here, which also gives a result for a look that no case
    // names.
    return item_picture(number, w, h);
}

} // namespace sample
