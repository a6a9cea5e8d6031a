// The weapons in the hands: selection, the common pattern of the weapon panel families and each
// family's state tables, and the names of the player's weapon bytes.
#pragma once

#include "game/player/player.h"
#include "game/weapons/panel.h"

#include <cstdint>

// Bits of the input packet and of KeyPressFlags.
constexpr std::uint32_t SK_WEAPON_BITS = 0xF, SK_FIRE = 1u << 17, SK_HOLSTER = 1u << 30;
constexpr std::uint32_t KPF_WEAPON = 1u << 0;
// Player flags of the weapon code.
constexpr std::uint32_t PLF_UZI_TO_SHOW = 0x2000;

// The weapon bytes of PLAYER by their meaning.
inline std::uint8_t& HotheadMode(PLAYER* pp) {
    return pp->WpnModes[0];
}
inline std::uint8_t& WpnShotgunType(PLAYER* pp) {
    return pp->WpnModes[1];
}
inline std::uint8_t& WpnRocketType(PLAYER* pp) {
    return pp->WpnModes[2];
}
inline std::uint8_t& WpnRocketNuke(PLAYER* pp) {
    return pp->WpnModes[3];
}
inline std::uint8_t& WpnUziType(PLAYER* pp) {
    return pp->WpnState[0];
}
inline std::uint8_t& ShotgunShells(PLAYER* pp) {
    return pp->WpnState[1];
}
inline std::uint8_t& WpnRocketHeat(PLAYER* pp) {
    return pp->WpnState[2];
}
inline std::uint8_t& WpnShotgunAuto(PLAYER* pp) {
    return pp->WpnState[3];
}
inline std::int32_t& NukeVoice(PLAYER* pp) {
    return pp->WpnState2Long;
}
inline std::uint8_t& NukeReady(PLAYER* pp) {
    return pp->WpnState2Bytes[0];
}
inline std::uint8_t& NukeWarmUp(PLAYER* pp) {
    return pp->WpnState2Bytes[1];
}
inline std::uint8_t& NukeArmed(PLAYER* pp) {
    return pp->WpnState2Bytes[2];
}
inline std::int16_t& SwingAngle(PLAYER* pp) {
    return pp->WpnState2Word;
}
inline std::int16_t& FistAngle(PLAYER* pp) {
    return pp->WpnWord;
}
inline std::int32_t& FirePause(PLAYER* pp) {
    return pp->WpnLong;
}
inline std::uint8_t& MeleeChoice(PLAYER* pp) {
    return pp->WpnMelee;
}

// The swing directions of the blade and the fist: the tables' angles, and offsets added to every blow.
extern std::int16_t SwordAng, FistAng;
extern const std::int16_t SwordAngTable[3], FistAngTable[3];

// Selection (per tic) and the ammunition test of the rest routines.
bool WeaponOK(PLAYER* pp);
void RetractCurWpn(PLAYER* pp);
void SpecialUziRetractFunc(PANEL_SPRITE* psp);
bool pWeaponHideKeys(PANEL_SPRITE* psp, PANEL_STATE* hide_state);
bool pWeaponUnHideKeys(PANEL_SPRITE* psp, PANEL_STATE* present_state);
PANEL_SPRITE* InitWeaponUzi2(PANEL_SPRITE* uzi);
PANEL_SPRITE* InitWeaponUziSecondaryReload(PANEL_SPRITE* old);

// The families' state tables (the sample-data tool draws their pictures).
extern PANEL_STATE ps_PresentShotgun[], ps_ShotgunRest[], ps_ShotgunHide[], ps_ShotgunFire[],
    ps_ShotgunAutoFire[], ps_ShotgunRecoil[], ps_ShotgunRecoilAuto[], ps_ShotgunReload[], ps_RetractShotgun[];
extern PANEL_STATE ps_FireUzi[], ps_FireUzi2[], ps_PresentUzi[], ps_PresentUzi2[], ps_PresentUziReload[],
    ps_UziHide[], ps_Uzi2Hide[], ps_RetractUzi[], ps_RetractUzi2[], ps_UziEject[], ps_UziClip[],
    ps_UziReload[], ps_UziDoneReload[];
extern PANEL_STATE ps_PresentRail[], ps_RailRest[], ps_RailHide[], ps_RailFire[], ps_RetractRail[];
extern PANEL_STATE ps_PresentMicro[], ps_MicroRest[], ps_MicroHide[], ps_InitNuke[], ps_MicroSingleFire[],
    ps_RetractMicro[], ps_MicroNukeFlash[], ps_MicroHeatFlash[];
extern PANEL_STATE ps_PresentGrenade[], ps_GrenadeRest[], ps_GrenadeHide[], ps_GrenadeFire[],
    ps_RetractGrenade[];
extern PANEL_STATE ps_PresentMine[], ps_MineRest[], ps_MineHide[], ps_MineThrow[], ps_RetractMine[];
extern PANEL_STATE ps_PresentHothead[], ps_HotheadRest[], ps_HotheadRestRing[], ps_HotheadRestNapalm[],
    ps_HotheadAttack[], ps_HotheadRing[], ps_HotheadNapalm[], ps_HotheadHide[], ps_RetractHothead[];
extern PANEL_STATE ps_PresentHeart[], ps_HeartRest[], ps_HeartHide[], ps_HeartAttack[], ps_RetractHeart[],
    ps_HeartBlood[], ps_HeartBloodSmall[];
extern PANEL_STATE ps_PresentSword[], ps_SwordRest[], ps_SwordHide[], ps_SwordSwing[], ps_RetractSword[];
extern PANEL_STATE ps_PresentFist[], ps_FistRest[], ps_PresentFist2[], ps_Fist2Rest[], ps_FistHide[],
    ps_FistSwing[], ps_RetractFist[];
extern PANEL_STATE ps_PresentStar[], ps_StarRest[], ps_StarHide[], ps_ThrowStar[], ps_RetractStar[];
extern PANEL_STATE ps_ChopsAttack1[], ps_ChopsAttack2[], ps_ChopsAttack3[], ps_ChopsAttack4[], ps_ChopsWait[],
    ps_ChopsRetract[];
// Pictures the families draw as overlays and fixed pictures rather than through their states.
extern const std::int16_t PanelOverlayPictures[];
extern const int PanelOverlayPictureCount;
