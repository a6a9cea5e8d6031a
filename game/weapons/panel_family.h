// The common pattern of the weapon panel families, shared by their files.
#pragma once

#include "game/weapons/panel_weapons.h"

#include <cstdint>

struct USER;

namespace panel_family {

constexpr std::uint8_t WEAPON_PRIORITY = 128;

// A family's numbers: where its sprite comes from and rests, and how it bobs.
struct Family {
    std::int16_t weapon;
    std::int16_t x, y; // spawn position and rest height
    std::int16_t bob_width, bob_height_shift;
};

std::int32_t Sin(std::int32_t a);
USER* BodyUser(PLAYER* pp);
std::int8_t CurrentWeapon(PLAYER* pp);
// The height of the sprite's current picture.
std::int32_t PicHeight(const PANEL_SPRITE* psp);
std::int32_t PicWidth(const PANEL_SPRITE* psp);
std::int32_t WholeX(const PANEL_SPRITE* psp);
std::int32_t WholeY(const PANEL_SPRITE* psp);
void SetX(PANEL_SPRITE* psp, std::int32_t x);
void SetY(PANEL_SPRITE* psp, std::int32_t y);
void AddX(PANEL_SPRITE* psp, std::int32_t dx);
void AddY(PANEL_SPRITE* psp, std::int32_t dy);
// Fire held, and fire held with its edge flag set.
bool FireHeld(const PLAYER* pp);
bool FireEdge(const PLAYER* pp);
// One step along move_ang at speed.
void pWeaponMove(PANEL_SPRITE* psp);
// The next row of the sprite's state table.
void pNextState(PANEL_SPRITE* psp);

// Pattern step 1: the weapon's sprite, spawned below the screen when missing; null when nothing may
// be chosen now.
PANEL_SPRITE* WeaponSprite(PLAYER* pp, const Family& f, PANEL_STATE* present);
// Pattern step 1, the switch: false when the sprite is already in the hands.
bool WeaponTakeHands(PLAYER* pp, PANEL_SPRITE* psp, std::int16_t weapon);
void SetEntryStates(PANEL_SPRITE* psp, PANEL_STATE* present, PANEL_STATE* rest, PANEL_STATE* fire,
                    PANEL_STATE* retract);
// The switch's end: environment look, present state, the chosen sound, fire armed.
void WeaponPresent(PLAYER* pp, PANEL_SPRITE* psp, std::int32_t sound, std::int32_t flags);
// Pattern step 2; true when the weapon reached its rest height and rests.
bool WeaponRise(PANEL_SPRITE* psp, std::int32_t rest_y);
// Pattern step 3.2: the bob, set up when it is not running.
void WeaponBob(PANEL_SPRITE* psp, std::int16_t width, std::int16_t height_shift);
// Pattern step 3.3: true when the fire state was entered.
bool WeaponRestFire(PANEL_SPRITE* psp);
// Pattern step 6.
void WeaponRestTest(PANEL_SPRITE* psp);
// Pattern step 7 and 8.
void WeaponHide(PANEL_SPRITE* psp, std::int32_t hidden_y);
void WeaponRetract(PANEL_SPRITE* psp, std::int32_t retracted_y);
// Recoil moves: the speed falls to a limit and turns back, then rises until the rest height.
void WeaponRecoilDown(PANEL_SPRITE* psp, std::int16_t limit);
void WeaponRecoilUp(PANEL_SPRITE* psp, std::int32_t rest_x, std::int32_t rest_y);
// A light flash at the player's sprite.
void WeaponFlash(PLAYER* pp, std::int16_t amount);
void WeaponSound(PLAYER* pp, std::int32_t sound, std::int32_t flags);
bool LocalPlayer(const PLAYER* pp);
// A fading copy of a swinging blade or fist, stepped by tic_fn.
void SpawnBlur(PANEL_SPRITE* psp, PANEL_ANIMATOR tic_fn);
// A blur's step: it fades and sinks behind the newer pieces of its trail.
void pBlurStep(PANEL_SPRITE* psp);

} // namespace panel_family
