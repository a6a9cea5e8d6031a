// Inventory items: the seven kinds a player carries, the selection keys with the bar of icons, the
// item box of the status bar and of the mini bar, the timed items' charge and the use routines.
// A bar icon is removed at its next update once marked (pSetSuicide). The icons are one-frame panel states:
// pictures 2396 to 2400, 2407 and 2408 (24 by 20), the selection frame 2409 (34 by 30), drawn by the sample
// art.
#include "game/player/inv.h"
#include "game/frame/symutil.h"

#include "engine/build.h"
#include "game/frame/input.h"
#include "game/frame/qxconfig.h"
#include "game/front/border.h"
#include "game/front/colormap.h"
#include "game/front/sounds.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "game/weapons/panel.h"
#include "game/weapons/weapon.h"

#include <cstdio>

namespace {

// Runs a player's carried items from key press to screen. InventoryKeys turns input bits into a
// selection or a call through InventoryData, the use routines change InvAmount, InvPercent and
// InvActive, and InventoryTimer drains the timed items and closes the bar. Changes of selection or
// charge normally end in PlayerUpdateInventory, which reshades the bar icons, wraps the selection
// and redraws the item box for the viewed player. That call also sets the box position and the
// text routine that the percent and state printers depend on, so it has to run before them.
constexpr std::int16_t ICON_PRIORITY = 192, ITEM_COUNT = 7;
constexpr std::uint32_t SK_INV_LEFT = 1u << 26, SK_INV_RIGHT = 1u << 27, SK_INV_USE = 1u << 29,
                        SK_INV_HOTKEY = 0x70;
constexpr std::uint8_t TINT_NIGHT_VISION = 148;
// These values index InventoryData and the player's Inv arrays, so they have to match the order of
// the rows.
constexpr int INV_MEDKIT = 0, INV_REPAIR_KIT = 1, INV_NIGHT_VISION = 3, INV_CHEM_BOMB = 4, INV_FLASH_BOMB = 5,
              INV_CALTROPS = 6;

constexpr std::uint32_t PANF_STATUS_PIECE = 0x10 | 0x20;

constexpr PANEL_FRAME Icon(std::int16_t pic) {
    return {pic, 100, nullptr, 0, 0};
}

} // namespace

PANEL_STATE_TABLE<1> ps_PanelMedkit = ExpandPanelStates<1>({Icon(2396)}, ps_PanelMedkit.s),
                     ps_PanelRepairKit = ExpandPanelStates<1>({Icon(2397)}, ps_PanelRepairKit.s),
                     ps_PanelCloak = ExpandPanelStates<1>({Icon(2398)}, ps_PanelCloak.s),
                     ps_PanelNightVision = ExpandPanelStates<1>({Icon(2399)}, ps_PanelNightVision.s),
                     ps_PanelChemBomb = ExpandPanelStates<1>({Icon(2400)}, ps_PanelChemBomb.s),
                     ps_PanelFlashBomb = ExpandPanelStates<1>({Icon(2407)}, ps_PanelFlashBomb.s),
                     ps_PanelCaltrops = ExpandPanelStates<1>({Icon(2408)}, ps_PanelCaltrops.s),
                     ps_PanelSelectionBox = ExpandPanelStates<1>({Icon(2409)}, ps_PanelSelectionBox.s);

// The row number is the item number, and a hotkey's value is that number plus one. The repair kit
// has no use routine here, so the keys can select it but not use it. Its loss step of 100 is not
// read by InventoryTimer, which skips rows without INVF_TIMED.
const INVENTORY_DATA InventoryData[ITEM_COUNT + 1] = {
    {"PORTABLE MEDKIT", UseInventoryMedkit, nullptr, ps_PanelMedkit.s, 0, 1, 1 << 16, 0},
    {"REPAIR KIT", nullptr, nullptr, ps_PanelRepairKit.s, 100, 1, 1 << 16, INVF_AUTO_USE},
    {"SMOKE BOMB", UseInventoryCloak, StopInventoryCloak, ps_PanelCloak.s, 4, 1, 1 << 16, INVF_TIMED},
    {"NIGHT VISION", UseInventoryNightVision, StopInventoryNightVision, ps_PanelNightVision.s, 3, 1, 1 << 16,
     INVF_TIMED},
    {"GAS BOMB", UseInventoryChemBomb, nullptr, ps_PanelChemBomb.s, 0, 1, 1 << 16, INVF_COUNT},
    {"FLASH BOMB", UseInventoryFlashBomb, nullptr, ps_PanelFlashBomb.s, 0, 2, 1 << 16, INVF_COUNT},
    {"CALTROPS", UseInventoryCaltrops, nullptr, ps_PanelCaltrops.s, 0, 3, 1 << 16, INVF_COUNT},
    {nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0},
};

// Indexed by the clamped border step, 0 to 16. Steps 0 and 1 put the bar low at 110,172; from step
// 2 on it sits higher, at 80,130.
const std::int16_t InventoryBarXpos[17] = {110, 110, 80, 80, 80, 80, 80, 80, 80,
                                           80,  80,  80, 80, 80, 80, 80, 80};
const std::int16_t InventoryBarYpos[17] = {172, 172, 130, 130, 130, 130, 130, 130, 130,
                                           130, 130, 130, 130, 130, 130, 130, 130};
std::int16_t InventoryBoxX, InventoryBoxY, InventoryXoff, InventoryYoff;
void (*InventoryDisplayString)(PLAYER* pp, std::int16_t x, std::int16_t y, std::uint8_t pal,
                               const char* text);

namespace {

// Tests for the player at this machine, which may differ from the one being viewed,
// Player[screenpeek]. Speech and border redraws use this test, while the item box and night vision
// tint use the other.
bool Local(const PLAYER* pp) {
    return pp == &Player[myconnectindex];
}

// A set bit in KeyPressFlags means the key has been seen up since its last press. A press is
// reported once and clears the bit, so a held key does not repeat until it is released.
bool PressedOnce(PLAYER* pp, std::uint32_t bit) {
    if (!(pp->input.bits & bit)) {
        pp->KeyPressFlags |= bit;
        return false;
    }
    if (!(pp->KeyPressFlags & bit)) return false;
    pp->KeyPressFlags &= ~bit;
    return true;
}

// Gives 0 when the player has no sprite or the sprite has no USER record, so callers need no check
// of their own.
std::int16_t Health(const PLAYER* pp) {
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    return u ? u->Health : 0;
}

void ItemSound(PLAYER* pp, std::int16_t num, std::int32_t flags) {
    PlaySound(num, &pp->posx, &pp->posy, &pp->posz, flags);
}
void ItemSpeech(PLAYER* pp, std::int16_t num) {
    if (Local(pp)) PlayerSound(num, &pp->posx, &pp->posy, &pp->posz, V3DF_FOLLOW | V3DF_NO_PAN, pp);
}

// Clamps the border setting so that it can index the 17-entry bar position tables.
std::int16_t BorderStep(const PLAYER*) {
    return static_cast<std::int16_t>(gs.BorderNum < 0 ? 0 : gs.BorderNum > 16 ? 16 : gs.BorderNum);
}

void UseOne(PLAYER* pp, int n) {
    if (pp->InvAmount[n] > 0) pp->InvAmount[n]--;
}

void ShowItemName(PLAYER* pp) {
    PutStringInfo(pp, InventoryData[pp->InvCurrent].name);
}

// A bar selection key: the bar shows, the item n is taken, its name shown.
void SelectItem(PLAYER* pp, std::int16_t n) {
    SpawnInventoryBar(pp);
    PlayerUpdateInventory(pp, n);
    ShowItemName(pp);
    InventoryBarUpdatePosition(pp);
    InvBorderRefresh(pp);
}

// A thrown item is used up when held.
void ThrowItem(PLAYER* pp, int n, void (*throw_it)(PLAYER*)) {
    if (!pp->InvAmount[n]) return;
    throw_it(pp);
    pp->InvPercent[n] = 0;
    UseOne(pp, n);
    AutoPickInventory(pp);
    PlayerUpdateInventory(pp, pp->InvCurrent);
}

// Switching off with charge left keeps the item and its percent for later. Only a spent charge
// costs one item, so InvPercent must be up to date before this is called.
void TimedItemOff(PLAYER* pp, int n) {
    pp->InvActive[n] = 0;
    if (pp->InvPercent[n] <= 0) {
        pp->InvPercent[n] = 0;
        UseOne(pp, n);
    }
}

} // namespace

void InvBorderRefresh(PLAYER* pp) {
    if (Local(pp)) SetRedrawScreen(pp);
}

// Makes a panel sprite for the bar at 0,0 with its clip box set to the whole screen. The caller
// sets the position and stores the pointer.
PANEL_SPRITE* SpawnIcon(PLAYER* pp, PANEL_STATE* state) {
    PANEL_SPRITE* psp = pSpawnSprite(pp, state, ICON_PRIORITY, 0, 0);
    psp->flags |= PANF_STATUS_PIECE;
    psp->clip_x1 = psp->clip_y1 = 0;
    psp->clip_x2 = static_cast<std::int16_t>(xdim - 1);
    psp->clip_y2 = static_cast<std::int16_t>(ydim - 1);
    return psp;
}

PANEL_SPRITE* SpawnInventoryIcon(PLAYER* pp, std::int16_t n) {
    // An icon already on the bar is left alone and null is returned, so a slot never loses track
    // of a live sprite.
    if (pp->InvSprite[n] || !InventoryData[n].icon_state) return nullptr;
    std::int16_t b = BorderStep(pp);
    PANEL_SPRITE* psp = SpawnIcon(pp, InventoryData[n].icon_state);
    // Panel positions are 16.16 fixed point and icons stand 28 apart: at border step 0, item 3
    // goes to 110 + 84 = 194.
    psp->x = (InventoryBarXpos[b] + n * 28) << 16;
    psp->y = InventoryBarYpos[b] << 16;
    psp->scale = InventoryData[n].icon_scale;
    // Shade 100 darkens the icon of an item the player does not hold; PlayerUpdateInventory
    // applies the same rule later.
    psp->shade = pp->InvAmount[n] ? 0 : 100;
    pp->InvSprite[n] = psp;
    return psp;
}

void SpawnInventoryBar(PLAYER* pp) {
    // The selection frame doubles as the sign that the bar is up. A call while it is shown only
    // restarts the time-out: 240 tics, or 80 calls of InventoryTimer at 3 each.
    if (pp->InvSelectBox) {
        pp->InvBarTics = 240;
        return;
    }
    pp->InvSelectBox = SpawnIcon(pp, ps_PanelSelectionBox.s);
    for (std::int16_t n = 0; n < ITEM_COUNT; ++n)
        SpawnInventoryIcon(pp, n);
    pp->InvBarTics = 240;
    InventoryBarUpdatePosition(pp);
}

void InventoryBarUpdatePosition(PLAYER* pp) {
    std::int16_t b = BorderStep(pp);
    std::int32_t x = InventoryBarXpos[b], y = InventoryBarYpos[b];
    for (std::int16_t n = 0; n < ITEM_COUNT; ++n)
        if (PANEL_SPRITE* psp = pp->InvSprite[n]) {
            psp->x = (x + n * 28) << 16;
            psp->y = y << 16;
        }
    if (pp->InvSelectBox) {
        // The frame is 34 by 30 and an icon 24 by 20, so moving it 5 left and 5 up centres it
        // around the selected icon.
        pp->InvSelectBox->x = (x + pp->InvCurrent * 28 - 5) << 16;
        pp->InvSelectBox->y = (y - 5) << 16;
    }
}

// Clears the caller's pointer as well as marking the sprite. A second call then does nothing, and
// the spawn routines see the slot as free.
void KillPlayerIcon(PLAYER*, PANEL_SPRITE** pspp) {
    if (!*pspp) return;
    pSetSuicide(*pspp);
    *pspp = nullptr;
}

void KillPanelInv(PLAYER* pp, std::int16_t n) {
    pp->InvTics[n] = 0;
    KillPlayerIcon(pp, &pp->InvSprite[n]);
}

void KillAllPanelInv(PLAYER* pp) {
    for (std::int16_t n = 0; n < ITEM_COUNT; ++n)
        KillPanelInv(pp, n);
}

void KillInventoryBar(PLAYER* pp) {
    KillAllPanelInv(pp);
    KillPlayerIcon(pp, &pp->InvSelectBox);
}

void InventoryKeys(PLAYER* pp) {
    // The index may become -1 or 7 here; PlayerUpdateInventory wraps it to 6 or 0 before
    // SelectItem looks up the name.
    if (PressedOnce(pp, SK_INV_LEFT)) SelectItem(pp, static_cast<std::int16_t>(pp->InvCurrent - 1));
    if (PressedOnce(pp, SK_INV_RIGHT)) SelectItem(pp, static_cast<std::int16_t>(pp->InvCurrent + 1));
    // PressedOnce comes first, so the press is consumed even when the selected item has no use
    // routine.
    if (PressedOnce(pp, SK_INV_USE) && InventoryData[pp->InvCurrent].use) {
        if (!pp->InvAmount[pp->InvCurrent]) {
            char text[48];
            std::snprintf(text, sizeof text, "No %s", InventoryData[pp->InvCurrent].name);
            PutStringInfo(pp, text);
        } else
            InventoryUse(pp);
    }
    // The hotkeys share a three-bit number in bits 4 to 6: 0 means none, and 1 to 7 select items 0
    // to 6. For example, 0x30 gives k = 3, the smoke bomb.
    std::uint32_t k = (pp->input.bits & SK_INV_HOTKEY) >> 4;
    if (!k) {
        // All three bits are armed together once no hotkey is down. Going straight from one hotkey
        // to another without a release is therefore ignored.
        pp->KeyPressFlags |= SK_INV_HOTKEY;
        return;
    }
    if (!(pp->KeyPressFlags & SK_INV_HOTKEY)) return;
    pp->KeyPressFlags &= ~SK_INV_HOTKEY;
    // The selection changes even if the item cannot be used. Nothing is redrawn at this point;
    // that is left to the use routine.
    pp->InvCurrent = static_cast<std::int16_t>(k - 1);
    if (InventoryData[pp->InvCurrent].use && !(pp->Flags & PLF_CLIMBING) && pp->InvAmount[pp->InvCurrent])
        InventoryUse(pp);
}

void InventoryUse(PLAYER* pp) {
    if (auto use = InventoryData[pp->InvCurrent].use) use(pp);
}

void InventoryStop(PLAYER* pp, std::int16_t n) {
    if (auto stop = InventoryData[n].stop) stop(pp, n);
}

void InventoryTimer(PLAYER* pp) {
    // Zero means the bar is closed. While it is open its icons are placed again on each call, so
    // they follow a change of the border size.
    if (pp->InvBarTics) {
        InventoryBarUpdatePosition(pp);
        pp->InvBarTics = static_cast<std::int16_t>(pp->InvBarTics - 3);
        if (pp->InvBarTics <= 0) {
            KillInventoryBar(pp);
            pp->InvBarTics = 0;
            InvBorderRefresh(pp);
        }
    }
    for (std::int16_t n = 0; n < ITEM_COUNT; ++n) {
        if (!(InventoryData[n].flags & INVF_TIMED) || !pp->InvActive[n]) continue;
        // Each call takes 3 tics, so a reload of 120 lasts 40 calls. From 100 percent the smoke
        // bomb, losing 4 a step, lasts 25 steps; night vision, losing 3, runs out on the 34th.
        pp->InvTics[n] = static_cast<std::int16_t>(pp->InvTics[n] - 3);
        if (pp->InvTics[n] > 0) continue;
        pp->InvPercent[n] = static_cast<std::int16_t>(pp->InvPercent[n] - InventoryData[n].loss_step);
        if (pp->InvPercent[n] > 0)
            pp->InvTics[n] = 120;
        else {
            // The percent is zeroed before the stop routine runs because TimedItemOff reads it to
            // decide whether an item is used up.
            pp->InvPercent[n] = 0;
            InventoryStop(pp, n);
            pp->InvActive[n] = 0;
        }
        PlayerUpdateInventory(pp, pp->InvCurrent);
    }
}

void AutoPickInventory(PLAYER* pp) {
    // A selection that is still held is kept. When nothing at all is held InvCurrent stays where
    // it was, so callers still have to check the amount.
    if (pp->InvAmount[pp->InvCurrent]) return;
    for (std::int16_t n : {0, 2, 3, 4, 5, 6})
        if (pp->InvAmount[n]) {
            pp->InvCurrent = n;
            return;
        }
    if (pp->InvAmount[INV_REPAIR_KIT]) pp->InvCurrent = INV_REPAIR_KIT;
}

void PlayerUpdateInventory(PLAYER* pp, std::int16_t n) {
    // Amounts may have changed since the icons were made, so a visible bar is reshaded here.
    if (pp->InvSelectBox)
        for (std::int16_t i = 0; i < ITEM_COUNT; ++i)
            if (pp->InvSprite[i]) pp->InvSprite[i]->shade = pp->InvAmount[i] ? 0 : 100;
    // Wraps by one item at either end: -1 becomes 6 and 7 becomes 0. This happens for every
    // player, while the drawing below is only for the viewed one.
    pp->InvCurrent = n < 0 ? 6 : n > 6 ? 0 : n;
    if (pp != &Player[screenpeek]) return;
    std::int16_t b = gs.BorderNum;
    if (b <= 0) return;
    // Step 1 is the mini bar and higher steps the full status bar, each with its own box corner,
    // text offset and string routine. The mini bar's background and icon come from UpdateMiniBar
    // instead, so only the other branch spawns pictures.
    if (b == 1) {
        InventoryBoxX = 64;
        InventoryBoxY = 174;
        InventoryXoff = InventoryYoff = 1;
        InventoryDisplayString = DisplayMiniBarSmString;
    } else {
        InventoryBoxX = 231;
        InventoryBoxY = 168;
        InventoryXoff = InventoryYoff = 0;
        InventoryDisplayString = DisplaySmString;
        // The box background is drawn even for an item with none held, which wipes the previous
        // item's picture and text.
        pSpawnFullScreenSprite(pp, 2403, 128, InventoryBoxX, InventoryBoxY);
        if (pp->InvAmount[pp->InvCurrent]) PlayerUpdateInventoryPic(pp);
    }
    if (pp->InvAmount[pp->InvCurrent]) {
        PlayerUpdateInventoryState(pp);
        PlayerUpdateInventoryPercent(pp);
    }
}

// Counted items show how many are held, the others their remaining charge, such as 3 or 75%. It
// calls through InventoryDisplayString, which is null until PlayerUpdateInventory has chosen a
// bar.
void PlayerUpdateInventoryPercent(PLAYER* pp) {
    char text[16];
    std::int16_t n = pp->InvCurrent;
    if (InventoryData[n].flags & INVF_COUNT)
        std::snprintf(text, sizeof text, "%d", pp->InvAmount[n]);
    else
        std::snprintf(text, sizeof text, "%d%c", pp->InvPercent[n], '%');
    InventoryDisplayString(pp, static_cast<std::int16_t>(InventoryBoxX + InventoryXoff + 19),
                           static_cast<std::int16_t>(InventoryBoxY + InventoryYoff + 13), 0, text);
}

void PlayerUpdateInventoryState(PLAYER* pp) {
    std::int16_t n = pp->InvCurrent;
    const char* state = nullptr;
    // The medkit and the counted items match neither flag, so they print no state.
    if (InventoryData[n].flags & INVF_AUTO_USE)
        state = "AUTO";
    else if (InventoryData[n].flags & INVF_TIMED)
        state = pp->InvActive[n] ? "ON" : "OFF";
    if (!state) return;
    char text[8];
    std::snprintf(text, sizeof text, "%s", state);
    InventoryDisplayString(pp, static_cast<std::int16_t>(InventoryBoxX + InventoryXoff + 19),
                           static_cast<std::int16_t>(InventoryBoxY + InventoryYoff + 1), 0, text);
}

void PlayerUpdateInventoryPic(PLAYER* pp) {
    const INVENTORY_DATA& d = InventoryData[pp->InvCurrent];
    PANEL_SPRITE* psp = pSpawnFullScreenSprite(pp, d.icon_state->pic, 250, InventoryBoxX + InventoryXoff + 1,
                                               InventoryBoxY + InventoryYoff + 1);
    psp->scale = d.icon_scale;
}

void UseInventoryMedkit(PLAYER* pp) {
    std::int16_t health = Health(pp);
    // At 100 health or more the kit is not touched, so no charge is wasted.
    if (!pp->InvAmount[INV_MEDKIT] || health >= 100) return;
    std::int16_t need = static_cast<std::int16_t>(100 - health);
    std::int16_t healed = std::min(pp->InvPercent[INV_MEDKIT], need);
    PlayerUpdateHealth(pp, healed);
    // Takes off the whole need, not just the part healed, so that a shortfall shows as a negative
    // charge. At 60 health the need is 40: a charge of 100 drops to 60, while a charge of 20 heals
    // 20, falls to -20, is reset to 0 and costs the kit.
    pp->InvPercent[INV_MEDKIT] = static_cast<std::int16_t>(pp->InvPercent[INV_MEDKIT] - need);
    if (pp->InvPercent[INV_MEDKIT] < 0) {
        pp->InvPercent[INV_MEDKIT] = 0;
        UseOne(pp, INV_MEDKIT);
    }
    AutoPickInventory(pp);
    PlayerUpdateInventory(pp, pp->InvCurrent);
    ItemSpeech(pp, healed < 30 ? 418 : 417);
}

void UseInventoryChemBomb(PLAYER* pp) {
    ThrowItem(pp, INV_CHEM_BOMB, PlayerInitChemBomb);
}
void UseInventoryFlashBomb(PLAYER* pp) {
    ThrowItem(pp, INV_FLASH_BOMB, PlayerInitFlashBomb);
}
void UseInventoryCaltrops(PLAYER* pp) {
    ThrowItem(pp, INV_CALTROPS, PlayerInitCaltrops);
}

void UseInventoryRepairKit(PLAYER* pp) {
    ItemSpeech(pp, StdRandomRange(1000) <= 500 ? 443 : 370);
    // Drops the kit entirely, whatever its charge, before the selection moves to another held
    // item.
    pp->InvPercent[INV_REPAIR_KIT] = 0;
    pp->InvAmount[INV_REPAIR_KIT] = 0;
    AutoPickInventory(pp);
    PlayerUpdateInventory(pp, pp->InvCurrent);
}

void UseInventoryCloak(PLAYER* pp) {
    // An active cloak cannot be switched off by using it again; it ends through
    // StopInventoryCloak. InvCurrent must already be the smoke bomb, since this routine marks
    // whichever item is selected.
    if (pp->InvActive[pp->InvCurrent]) return;
    pp->InvActive[pp->InvCurrent] = 1;
    AutoPickInventory(pp);
    PlayerUpdateInventory(pp, pp->InvCurrent);
    if (pp->SpriteP) {
        // Bit 0x2 makes the sprite translucent. StopInventoryCloak undoes this and the dark shade.
        pp->SpriteP->cstat |= 0x2;
        pp->SpriteP->shade = 100;
    }
    ItemSound(pp, 283, V3DF_NONE);
    ItemSpeech(pp, 359);
}

void StopInventoryCloak(PLAYER* pp, std::int16_t n) {
    TimedItemOff(pp, n);
    // Makes the cloak's own slot the selected one, even if the player had moved to another item.
    PlayerUpdateInventory(pp, n);
    if (pp->SpriteP) {
        pp->SpriteP->cstat &= ~0x2;
        pp->SpriteP->shade = 0;
    }
    ItemSound(pp, 283, V3DF_NONE);
}

void UseInventoryNightVision(PLAYER* pp) {
    // Unlike the cloak, a second use switches the goggles off and keeps the remaining charge.
    if (pp->InvActive[pp->InvCurrent]) {
        StopInventoryNightVision(pp, pp->InvCurrent);
        return;
    }
    pp->InvActive[pp->InvCurrent] = 1;
    PlayerUpdateInventory(pp, pp->InvCurrent);
    DoPlayerNightVisionPalette(pp);
    ItemSound(pp, 289, V3DF_FOLLOW | V3DF_NO_PAN);
}

void StopInventoryNightVision(PLAYER* pp, std::int16_t n) {
    // InvActive has to be cleared first, because DoPlayerNightVisionPalette reads it to choose
    // between setting and removing the tint. DoPlayerDivePalette follows once that tint has been
    // dealt with.
    TimedItemOff(pp, n);
    AutoPickInventory(pp);
    PlayerUpdateInventory(pp, pp->InvCurrent);
    DoPlayerNightVisionPalette(pp);
    DoPlayerDivePalette(pp);
    ItemSound(pp, 290, V3DF_NONE);
}

void DoPlayerNightVisionPalette(PLAYER* pp) {
    // The tint belongs to the screen, so only the viewed player may change it.
    if (pp != &Player[screenpeek]) return;
    if (pp->InvActive[INV_NIGHT_VISION]) {
        SetFadeAmt(pp, -1005, TINT_NIGHT_VISION);
        pp->night_vision_on = 1;
        return;
    }
    // The tint is removed only while it is still the night vision colour, which leaves a different
    // flash in place.
    if (pp->FlashColor == TINT_NIGHT_VISION) RemoveTint(pp);
    pp->night_vision_on = 0;
}

void UpdateMiniBar(PLAYER* pp) {
    if (!PanelUpdateMode || gs.BorderNum != 1) return;
    constexpr std::uint8_t bits = 2 | 8 | 16;
    rotatesprite(4 << 16, 174 << 16, 65536, 0, 2437, 0, 0, bits, 0, 0, xdim - 1, ydim - 1);
    DisplayMiniBarNumber(pp, 7, 179, Health(pp));
    USER* u = pp->PlayerSprite >= 0 ? User[pp->PlayerSprite] : nullptr;
    // Weapons 0 and 13 get no ammo box. The range test also keeps the index into WpnAmmo between 1
    // and 12.
    if (u && u->WeaponNum != 0 && u->WeaponNum != 13 && u->WeaponNum >= 0 && u->WeaponNum < 14) {
        rotatesprite(32 << 16, 174 << 16, 65536, 0, 2437, 0, 0, bits, 0, 0, xdim - 1, ydim - 1);
        DisplayMiniBarNumber(pp, 35, 179, pp->WpnAmmo[u->WeaponNum]);
    }
    if (!pp->InvAmount[pp->InvCurrent]) return;
    rotatesprite(64 << 16, 174 << 16, 65536, 0, 2438, 0, 0, bits, 0, 0, xdim - 1, ydim - 1);
    rotatesprite(66 << 16, 176 << 16, InventoryData[pp->InvCurrent].icon_scale, 0,
                 InventoryData[pp->InvCurrent].icon_state->pic, 0, 0, bits, 0, 0, xdim - 1, ydim - 1);
    // Runs last so that the percent and state text land on top of the box and icon just drawn. Its
    // mini bar corner, 64,174, matches the box position used here.
    PlayerUpdateInventory(pp, pp->InvCurrent);
}

SYM_DATA(ps_PanelMedkit, ps_PanelRepairKit, ps_PanelCloak, ps_PanelNightVision, ps_PanelChemBomb,
         ps_PanelFlashBomb, ps_PanelCaltrops, ps_PanelSelectionBox);
SYM_CODE(ShowItemName, InvBorderRefresh, SpawnInventoryBar, InventoryBarUpdatePosition, KillAllPanelInv,
         KillInventoryBar, InventoryKeys, InventoryUse, InventoryTimer, AutoPickInventory,
         PlayerUpdateInventoryPercent, PlayerUpdateInventoryState, PlayerUpdateInventoryPic,
         UseInventoryMedkit, UseInventoryChemBomb, UseInventoryFlashBomb, UseInventoryCaltrops,
         UseInventoryRepairKit, UseInventoryCloak, UseInventoryNightVision, DoPlayerNightVisionPalette,
         UpdateMiniBar);
