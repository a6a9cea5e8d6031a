// Weapon selection and ammunition: the weapon keys of each tic, the fall-back when a weapon runs dry,
// the switch that lowers the weapon in the hands, and the holster key.
#include "game/actors/user.h"
#include "game/frame/symutil.h"
#include "game/front/console.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/inv.h"
#include "game/weapons/panel_family.h"
#include "game/weapons/weapon.h"
#include "game/world/track.h"

#include "engine/build.h"
#include "audio/fx_man.h"

#include <iterator>

using namespace panel_family;

namespace {

// Turns the player's keys into the weapon in the hands. WeaponOperate lets one weapon key through
// per press to WeaponKey, which may step the weapon's mode and then calls its InitWeapon function.
// WeaponOK picks a replacement when ammunition runs short, and RetractCurWpn starts the held
// weapon down. Weapon states poll pWeaponHideKeys and pWeaponUnHideKeys, where a set bit in
// KeyPressFlags means that the key was released since its last use. WpnUziType ties these paths
// together: 2 lets a held uzi go down, and 3 or more blocks the weapon keys.
constexpr std::int16_t FALLBACK_ORDER[] = {WPN_SHOTGUN, WPN_UZI,     WPN_MICRO, WPN_GRENADE, WPN_MINE,
                                           WPN_RAIL,    WPN_HOTHEAD, WPN_HEART, WPN_STAR,    WPN_FIST};
// Indexed by HotheadMode, which WeaponKey keeps within 0 to 2 by taking it modulo 3.
constexpr std::int16_t HOTHEAD_MODE_PICS[3] = {2055, 2056, 2057};

// The weapon number is a bit position in WpnFlags, so it must lie within 0 to 31 for the shift to
// be defined.
bool Owned(const PLAYER* pp, std::int16_t weapon) {
    return pp->WpnFlags & (1u << weapon);
}

// A driven turret, tank or boat with a gun: the fire button works the gun.
bool OperatesArmedVehicle(const PLAYER* pp) {
    const SECTOR_OBJECT* sop = pp->sop;
    return sop && sop->track >= 96 && sop->track <= 99 && (sop->flags & SOBJ_HAS_WEAPON);
}

// Stores the choice as well, so that key 1 pressed later from another weapon brings the same one
// back. Values other than WPN_FIST raise the sword.
void ChooseMelee(PLAYER* pp, std::uint8_t choice) {
    MeleeChoice(pp) = choice;
    if (choice == WPN_FIST)
        InitWeaponFist(pp);
    else
        InitWeaponSword(pp);
}

// Keys 1, 3, 4, 5 and 9 change a mode when their weapon is already in the hands; pressed from
// another weapon they leave the mode as it was.
void WeaponKey(PLAYER* pp, std::uint32_t key) {
    std::int8_t current = CurrentWeapon(pp);
    switch (key) {
    case 1:
        if (current == WPN_FIST || current == WPN_SWORD)
            MeleeChoice(pp) = MeleeChoice(pp) == WPN_FIST ? WPN_SWORD : WPN_FIST;
        ChooseMelee(pp, MeleeChoice(pp));
        break;
    case 2:
        InitWeaponStar(pp);
        break;
    case 3:
        if (current == WPN_SHOTGUN) {
            WpnShotgunType(pp) ^= 1;
            WeaponSound(pp, 240, V3DF_NONE);
        }
        InitWeaponShotgun(pp);
        break;
    case 4:
        // Type 0 is a pair and 1 a single uzi. With two owned, a press flips between them:
        // InitWeaponUzi then lowers the left one for 1, and pUziRest raises it again for 0.
        if (current == WPN_UZI) {
            if (pp->Flags & PLF_TWO_UZIS)
                WpnUziType(pp) ^= 1;
            else
                WpnUziType(pp) = 1;
        }
        InitWeaponUzi(pp);
        break;
    case 5:
        if (current == WPN_MICRO) {
            std::uint8_t& type = WpnRocketType(pp);
            type = static_cast<std::uint8_t>(type + 1);
            // Type 2 is skipped without a nuke: from 1 the sum is 2, which becomes 0. With one,
            // the next press gives 3, which also wraps to 0, and NukeReady is taken back.
            if (type > 2 || (type == 2 && !WpnRocketNuke(pp))) type = 0;
            NukeReady(pp) = type == 2;
        }
        InitWeaponMicro(pp);
        break;
    case 6:
        InitWeaponGrenade(pp);
        break;
    case 7:
        InitWeaponMine(pp);
        break;
    case 8:
        InitWeaponRail(pp);
        break;
    case 9:
        if (current == WPN_HOTHEAD || current == WPN_NAPALM || current == WPN_RING) {
            std::uint8_t& mode = HotheadMode(pp);
            mode = static_cast<std::uint8_t>((mode + 1) % 3);
            if (PANEL_SPRITE* head = pp->Wpn[WPN_HOTHEAD]) head->overlay[0].pic = HOTHEAD_MODE_PICS[mode];
            WeaponSound(pp, 508, V3DF_FOLLOW | V3DF_NO_PAN);
        }
        InitWeaponHothead(pp);
        break;
    case 10:
        InitWeaponHeart(pp);
        break;
    case 14:
        ChooseMelee(pp, WPN_FIST);
        break;
    case 15:
        ChooseMelee(pp, WPN_SWORD);
        break;
    default:
        break;
    }
}

// Leaves the warm-up alone while the launcher is in the hands with type 2. Otherwise the handle is
// zeroed along with the voice, so that the calls of later tics do not stop it again.
void StopNukeWarmUp(PLAYER* pp) {
    if (WpnRocketType(pp) == 2 && pp->CurWpn && pp->CurWpn == pp->Wpn[WPN_MICRO]) return;
    if (NukeVoice(pp) > 0) FX_StopSound(NukeVoice(pp));
    NukeVoice(pp) = 0;
    NukeWarmUp(pp) = 0;
}

} // namespace

int WeaponOperate(PLAYER* pp) {
    InventoryKeys(pp);
    // pUziStartReload adds 3 to the type. Returning here keeps weapon changes out while the clip
    // and the hand still point at the uzi.
    if (WpnUziType(pp) >= 3) return 1;
    if (FirePause(pp)) {
        // Goes down by 3 a call and ends at 0: 7 becomes 4, then 1, then -2, which is stored as 0.
        FirePause(pp) -= 3;
        if (FirePause(pp) < 1) FirePause(pp) = 0;
    }
    if (OperatesArmedVehicle(pp)) {
        if (FireEdge(pp) && !FirePause(pp)) InitSobjGun(pp);
        return 0;
    }
    std::uint32_t key = pp->input.bits & SK_WEAPON_BITS;
    // KPF_WEAPON records that no weapon key was down. The press it lets through clears it, so a
    // held key acts once.
    if (!key) {
        pp->KeyPressFlags |= KPF_WEAPON;
    } else if (pp->KeyPressFlags & KPF_WEAPON) {
        pp->KeyPressFlags &= ~KPF_WEAPON;
        // Has to come before WeaponKey: RetractCurWpn keeps a held uzi up unless the type is 2.
        if (key != 4) WpnUziType(pp) = 2;
        WeaponKey(pp, key);
    }
    StopNukeWarmUp(pp);
    return 0;
}

// True means that the weapon may fire or has nothing to check: no USER, a number outside 0 to
// WPN_SWORD, or a max_ammo of -1. False means that another weapon has been selected already, so
// the caller must not go on to fire.
bool WeaponOK(PLAYER* pp) {
    USER* u = BodyUser(pp);
    if (!u) return true;
    std::int16_t w = u->WeaponNum;
    if (w < 0 || w > WPN_SWORD || DamageData[w].max_ammo == -1) return true;
    std::int16_t min_ammo = DamageData[w].min_ammo;
    if (pp->WpnAmmo[w] >= min_ammo) return true;
    if (w == WPN_UZI) WpnUziType(pp) = 2;
    if (w == WPN_MICRO && WpnRocketNuke(pp)) {
        if (!NukeArmed(pp)) NukeReady(pp) = 1;
        u->WeaponNum = WPN_MICRO;
        InitWeaponMicro(pp);
        return true;
    }
    pp->KeyPressFlags &= ~SK_FIRE;
    // The sword is the result when the loop finds nothing. With a minimum of 1, an owned uzi with
    // 0 rounds is passed over and an owned launcher with 5 rockets is taken.
    std::int16_t next = WPN_SWORD;
    for (std::int16_t n : FALLBACK_ORDER)
        if (Owned(pp, n) && pp->WpnAmmo[n] >= min_ammo) {
            next = n;
            break;
        }
    u->WeaponNum = static_cast<std::int8_t>(next);
    if (next == WPN_HOTHEAD) HotheadMode(pp) = 0;
    DamageData[next].select_fn(pp);
    return false;
}

void RetractCurWpn(PLAYER* pp) {
    PANEL_SPRITE* cur = pp->CurWpn;
    if (!cur) return;
    // An uzi whose type is not 2 stays up and its partner alone goes down, which is how
    // InitWeaponUzi turns a pair into one.
    if (!(cur == pp->Wpn[WPN_UZI] && WpnUziType(pp) != 2)) {
        pSetState(cur, cur->retract_state);
        pp->Flags |= PLF_WEAPON_RETRACT;
    }
    if (cur->sibling) {
        pSetState(cur->sibling, cur->sibling->retract_state);
        return;
    }
    // The clip or the hand of a reload may still point at this uzi. They lose the link and their
    // state and sink by themselves, since the uzi can be freed before them.
    for (PANEL_SPRITE* p = pFirstSprite(pp); !pListEnd(pp, p); p = p->next)
        if (p->sibling == cur) {
            p->tic_fn = SpecialUziRetractFunc;
            p->pic = p->state_pic;
            p->state = nullptr;
            p->sibling = nullptr;
        }
}

void SpecialUziRetractFunc(PANEL_SPRITE* psp) {
    AddY(psp, 12);
    if (WholeY(psp) >= 200 + PicHeight(psp)) pKillSprite(psp);
}

// True means that the weapon is on its way down and the caller must stop its rest work. Death sets
// PANF_HOLSTERED, which pWeaponUnHideKeys does not lift; PLF_WEAPON_DOWN sets PANF_KEYS_HIDDEN,
// which ends when that flag does.
bool pWeaponHideKeys(PANEL_SPRITE* psp, PANEL_STATE* hide_state) {
    PLAYER* pp = psp->owner;
    if (pp->Flags & PLF_DEAD) {
        psp->flags |= PANF_HOLSTERED;
        pSetState(psp, hide_state);
        return true;
    }
    if (pp->Flags & PLF_WEAPON_DOWN) {
        psp->flags |= PANF_KEYS_HIDDEN;
        pSetState(psp, hide_state);
        return true;
    }
    if (!(pp->input.bits & SK_HOLSTER)) {
        pp->KeyPressFlags |= SK_HOLSTER;
        return false;
    }
    if (!(pp->KeyPressFlags & SK_HOLSTER)) return false;
    PutStringInfo(pp, "Weapon Holstered");
    pp->KeyPressFlags &= ~SK_HOLSTER;
    pSetState(psp, hide_state);
    return true;
}

bool pWeaponUnHideKeys(PANEL_SPRITE* psp, PANEL_STATE* present_state) {
    PLAYER* pp = psp->owner;
    if (psp->flags & PANF_HOLSTERED) return false;
    if (psp->flags & PANF_KEYS_HIDDEN) {
        if (pp->Flags & PLF_WEAPON_DOWN) return false;
        psp->flags &= ~PANF_KEYS_HIDDEN;
        pSetState(psp, present_state);
        return true;
    }
    if (pp->input.bits & SK_HOLSTER) {
        // The press that holstered the weapon cleared this bit, so the key must be released before
        // it can draw again.
        if (pp->KeyPressFlags & SK_HOLSTER) {
            pp->KeyPressFlags &= ~SK_HOLSTER;
            pSetState(psp, present_state);
            return true;
        }
    } else {
        pp->KeyPressFlags |= SK_HOLSTER;
    }
    if (FireEdge(pp)) {
        // Tells the rest state to fire once the weapon is up, even if the key has been let go by
        // then.
        psp->flags |= PANF_UNHIDE_PENDING;
        pSetState(psp, present_state);
        return true;
    }
    return false;
}

// A player can die with no weapon in the hands (between an uzi's reload and its return).
void pWeaponForceRest(PLAYER* pp) {
    if (pp->CurWpn) pSetState(pp->CurWpn, pp->CurWpn->rest_state);
}

const std::int16_t PanelOverlayPictures[] = {
    2078,                                           // the shotgun's drum
    2040, 2041, 2042, 2043,                         // the uzi's clip, thrown clip, flash, empty clip
    2075, 2076, 2077, 2084, 2085, 2086, 2087, 2088, // the launcher's rocket, nuke, sight, seeker count
    2055, 2056, 2057,                               // the fireball head's modes
    2225, 2226, 2227,                               // the shotgun in automatic mode
    4051, 4074, 4075, 4076, 4077, 4090, 4091, 4092, 4093, 2138, // bloody blades and fists
    2510, 2511, 2512, 2513, 2514, 2515, 2516, 2517, 2518,       // darts
};
const int PanelOverlayPictureCount = static_cast<int>(std::size(PanelOverlayPictures));

SYM_CODE(SpecialUziRetractFunc, StopNukeWarmUp, RetractCurWpn, pWeaponForceRest);
