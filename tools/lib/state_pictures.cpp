#include "tools/lib/state_pictures.h"

#include "game/actors/actor.h"
#include "game/actors/items.h"
#include "game/actors/ninja.h"
#include "game/actors/state.h"
#include "game/player/player.h"
#include "game/weapons/weapon.h"

namespace sample {

namespace {

// Every state reachable in each rotation of a group (a redirected picture is not a tile number).
void add_group(const STATE_GROUP* group, std::set<int>& pics) {
    if (!group) return;
    for (const STATE* first : group->Rotation) {
        std::set<const STATE*> seen;
        for (const STATE* s = first; s && seen.insert(s).second; s = s->NextState)
            if (s->Pic > 0 && !(s->Tics & SF_PIC_REDIRECT)) pics.insert(s->Pic);
    }
}

void add_action_set(const ACTOR_ACTION_SET& a, std::set<int>& pics) {
    for (const STATE_GROUP* g :
         {a.Stand,      a.Run,       a.Jump,      a.Fall,  a.Crawl, a.Swim,           a.Fly,
          a.Rise,       a.Sit,       a.Look,      a.Climb, a.Pain,  a.Death1,         a.Death2,
          a.Dead,       a.DeathJump, a.DeathFall, a.Duck,  a.Dive,  a.CloseAttack[0], a.CloseAttack[1],
          a.Special[0], a.Special[1]})
        add_group(g, pics);
    for (const STATE_GROUP* g : a.Attack)
        add_group(g, pics);
}

} // namespace

std::set<int> game_state_pictures() {
    std::set<int> pics;
    add_action_set(PlayerNinjaActionSet, pics);
    for (const ACTOR_ACTION_SET* set : {&NinjaActionSet, &NinjaRedActionSet, &NinjaSeekerActionSet,
                                        &NinjaGrenadeActionSet, &NinjaGreenActionSet, &NinjaSniperActionSet})
        add_action_set(*set, pics);
    for (const STATE_GROUP* g : {&sg_NinjaDieSliced, &sg_NinjaGrabThroat, &sg_NinjaKneelCrawl})
        add_group(g, pics);
    for (const STATE_GROUP* g : {&sg_PlayerDeath, &sg_PlayerHeadFly, &sg_PlayerHead, &sg_PlayerHeadHurl,
                                 &sg_PlayerNinjaSword, &sg_PlayerNinjaPunch, &sg_PlayerNinjaThrow})
        add_group(g, pics);
    for (STATE* key : {s_RedKey, s_BlueKey, s_GreenKey, s_YellowKey, s_RedCard, s_BlueCard, s_GreenCard,
                       s_YellowCard, s_GoldSkelKey, s_SilverSkelKey, s_BronzeSkelKey, s_RedSkelKey}) {
        STATE_GROUP held = {{key}};
        add_group(&held, pics);
    }
    // The missiles, their trails and the water's and drips' effects.
    for (const STATE_GROUP* g : {&sg_Rocket, &sg_BunnyRocket, &sg_Rail, &sg_Grenade, &sg_RailPuff, &sg_Micro,
                                 &sg_MicroMini, &sg_CrossBolt, &sg_MirvMeteor})
        add_group(g, pics);
    for (STATE* s : {s_Star,         s_StarDown,      s_StarStuck,       s_StarDownStuck,  s_Mine,
                     s_MineStuck,    s_Puff,          s_PlasmaFountain,  s_Splash,         s_Bubble,
                     s_VehicleSmoke, s_WaterSmoke,    s_Fireball,        s_Napalm,         s_Ring,
                     s_BloodWorm,    s_CoolgDrip,     s_GoreFloorSplash, s_TeleportEffect, s_TeleportEffect2,
                     s_Laser,        s_LaserPuff,     s_Tracer,          s_TankShell,      s_Electro,
                     s_CoolgFire,    s_CoolgFireDone, s_VulcanBoulder,   s_LavaBoulder,    s_EMPBurst,
                     s_SerpMeteor,   s_Mirv,          s_MirvMeteorExp}) {
        STATE_GROUP held = {{s}};
        add_group(&held, pics);
    }
    for (int n = 0; n < MAXTILES; ++n)
        if (STATE* icon = IconState(static_cast<std::int16_t>(n))) {
            STATE_GROUP held = {{icon}};
            add_group(&held, pics);
        }
    return pics;
}

} // namespace sample
