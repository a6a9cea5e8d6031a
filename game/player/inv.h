// Inventory items: the seven kinds a player carries, their use, timers, the bar and the mini bar.
#pragma once

#include <cstddef>
#include <cstdint>

struct PLAYER;
struct PANEL_SPRITE;
struct PANEL_STATE;
template <std::size_t N> struct PANEL_STATE_TABLE;

// INVENTORY_DATA flags.
constexpr std::int16_t INVF_AUTO_USE = 0x1, INVF_TIMED = 0x2, INVF_COUNT = 0x4;

struct INVENTORY_DATA {
    const char* name;
    void (*use)(PLAYER* pp);
    void (*stop)(PLAYER* pp, std::int16_t n);
    PANEL_STATE* icon_state;
    std::int16_t loss_step; // percent lost at each step of a timed item
    std::int16_t max_count;
    std::int32_t icon_scale; // 16.16
    std::int16_t flags;
};

// The seven rows, then a row with a null name.
extern const INVENTORY_DATA InventoryData[8];
extern const std::int16_t InventoryBarXpos[17], InventoryBarYpos[17];
extern std::int16_t InventoryBoxX, InventoryBoxY, InventoryXoff, InventoryYoff;
extern void (*InventoryDisplayString)(PLAYER* pp, std::int16_t x, std::int16_t y, std::uint8_t pal,
                                      const char* text);

// The item keys, once a tic from the weapon handling.
void InventoryKeys(PLAYER* pp);
// The bar's time-out and the timed items' charge, once a tic.
void InventoryTimer(PLAYER* pp);
void InventoryUse(PLAYER* pp);
void InventoryStop(PLAYER* pp, std::int16_t n);
// Selects a held item after the selected one ran out; the repair kit last.
void AutoPickInventory(PLAYER* pp);
// Selects item n (wrapping at both ends) and draws the status bar's item box.
void PlayerUpdateInventory(PLAYER* pp, std::int16_t n);
void PlayerUpdateInventoryPercent(PLAYER* pp);
void PlayerUpdateInventoryState(PLAYER* pp);
void PlayerUpdateInventoryPic(PLAYER* pp);

// The bar of icons.
void SpawnInventoryBar(PLAYER* pp);
void KillInventoryBar(PLAYER* pp);
void InventoryBarUpdatePosition(PLAYER* pp);
PANEL_SPRITE* SpawnInventoryIcon(PLAYER* pp, std::int16_t n);
PANEL_SPRITE* SpawnIcon(PLAYER* pp, PANEL_STATE* state);
void KillPanelInv(PLAYER* pp, std::int16_t n);
void KillAllPanelInv(PLAYER* pp);
void KillPlayerIcon(PLAYER* pp, PANEL_SPRITE** pspp);
void InvBorderRefresh(PLAYER* pp);

void UseInventoryMedkit(PLAYER* pp);
void UseInventoryRepairKit(PLAYER* pp);
void UseInventoryCloak(PLAYER* pp);
void StopInventoryCloak(PLAYER* pp, std::int16_t n);
void UseInventoryNightVision(PLAYER* pp);
void StopInventoryNightVision(PLAYER* pp, std::int16_t n);
void UseInventoryChemBomb(PLAYER* pp);
void UseInventoryFlashBomb(PLAYER* pp);
void UseInventoryCaltrops(PLAYER* pp);

void DoPlayerNightVisionPalette(PLAYER* pp);
// The mini status bar, every frame while the screen size step is 1.
void UpdateMiniBar(PLAYER* pp);
