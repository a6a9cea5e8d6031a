// Entry points of modules that are not written yet. Each has a weak stand-in in seams.cpp that does
// nothing (or the least the callers rely on); the module's own definition replaces it when it lands.
#pragma once

#include "game/frame/predict.h"
#include "game/frame/sync.h"
#include "game/front/border.h"
#include "game/front/menus.h"
#include "game/front/text.h"
#include "game/weapons/panel.h"

#include "engine/build.h"

#include <cstdint>

struct PLAYER;

// The player's per-tic step and its phases.
extern std::int16_t MoveSkip2, MoveSkip4, MoveSkip8;
void MoveSkipSavePos();
void UpdateScrollingMessages();
void DoPlayerSectorUpdatePreMove(PLAYER* pp);
void ChopsCheck(PLAYER* pp);
void DoPlayerAction(PLAYER* pp);
void UpdatePlayerSprite(PLAYER* pp);
void PlayerStateControl(std::int16_t SpriteNum);
void DoPlayerSectorUpdatePostMove(PLAYER* pp);
void PlayerGlobal(PLAYER* pp);
// The world's per-tic step.
void updateinterpolations();
void short_updateinterpolations();
void DoAnim(std::int32_t numtics);
void DoSector();
void ProcessVisOn();
void ProcessQuakeOn();
void ProcessQuakeSpot();
void JS_ProcessEchoSpot();
// Sector objects, quakes, actors and weapons the world's broadcast and movers reach.
struct SECTOR_OBJECT;
void DoQuakeMatch(std::int16_t match);
bool DoSectorObjectKillMatch(std::int16_t match);
void DoSectorObjectSetScale(std::int16_t match);
void DoSOevent(std::int16_t match, std::int16_t state);
void TurnSectorObject(std::int16_t sop_num, std::int16_t amount);
void SOBJ_AlignFloorToPoint(std::int16_t sop_num, std::int32_t x, std::int32_t y, std::int32_t z);
void SOBJ_AlignCeilingToPoint(std::int16_t sop_num, std::int32_t x, std::int32_t y, std::int32_t z);
void SOwallmove(std::int16_t wallnum, std::int16_t marker, std::int16_t dist, std::int32_t* dx,
                std::int32_t* dy);
void AttachSpriteToSectorObject(std::int16_t sectnum, std::int16_t SpriteNum);
bool ActorSpawn(spritetype* sp);
void SpawnItemsMatch(std::int16_t match);
int DoGrating(std::int16_t SpriteNum);
void UnlockKeyLock(std::int16_t key_num, std::int16_t hit_sprite);
std::int16_t SpawnSectorExp(std::int16_t Weapon);
int SpawnShrap(std::int16_t ParentNum, std::int16_t Secondary);
void InitFireballTrap(std::int16_t SpriteNum);
void InitBoltTrap(std::int16_t SpriteNum);
void InitSpearTrap(std::int16_t SpriteNum);
int MissileHitMatch(std::int16_t Weapon, std::int16_t WeaponNum, std::int16_t hit_sprite);
void SpriteQueueDelete(std::int16_t SpriteNum);
void InitBloodSpray(std::int16_t SpriteNum, bool dogib, std::int16_t velocity);
void UpdateSinglePlayKills(std::int16_t SpriteNum);
// Weapons.
void WeaponOperate(PLAYER* pp);
void PlayerUpdateTimeLimit(PLAYER* pp);
void DoBloodSpray(std::int16_t SpriteNum, std::int16_t a, std::int16_t b);
// The status bar's frag count of a player (weapons): adds value and redraws it.
void PlayerUpdateKills(PLAYER* pp, std::int16_t value);
// The frame's neighbours: rooms over rooms and mirrors, quakes and flashes, the cameras, the
// overhead map and the heads-up pieces of the modules still to come.
struct PLAYER;
struct spritetype;
extern std::int32_t zoom;
void DrawOverlapRoom(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang, std::int32_t horiz,
                     std::int16_t sectnum);
void JS_DrawMirrors(PLAYER* pp, std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t ang,
                    std::int32_t horiz);
void QuakeViewChange(const PLAYER* pp, std::int32_t* z, std::int32_t* x, std::int32_t* y, std::int16_t* ang);
void VisViewChange(const PLAYER* pp, std::int32_t* vis);
void JAnalyzeSprites(spritetype* tsp);
void BackView(std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum, std::int16_t* ang,
              std::int32_t horiz);
void CameraView(const PLAYER* pp, std::int32_t* x, std::int32_t* y, std::int32_t* z, std::int16_t* sectnum,
                std::int16_t* ang, std::int32_t* horiz);
void drawoverheadmap(std::int32_t x, std::int32_t y, std::int32_t zoom, std::int16_t ang);
void PrintLocationInfo(PLAYER* pp);
void PrintSpriteInfo(PLAYER* pp);
void DrawCrosshair(PLAYER* pp);
void DoPlayerDiveMeter(PLAYER* pp);
void BossHealthMeter();
void DrawConInput(PLAYER* pp);
void DrawMessageInput(PLAYER* pp);
void DrawCompass(PLAYER* pp);
void UpdateMiniBar(PLAYER* pp);
void MNU_DrawMenu();
void SecretInfo(PLAYER* pp);
void DrawCheckKeys(PLAYER* pp);
// Sounds (PlaySoundRTS and DoUpdateSounds3D are the sound layer's, game/front).
void PlaySoundRTS(std::int32_t rts_num);
void DoUpdateSounds3D();
void PlayMessageSound();
// The parental lock set for this run alone (the menus' password).
extern std::uint8_t Global_PLock;
// The god-mode cheat's toggle.
extern std::int32_t GodMode;
// The console.
void CON_ProcessUserCommand();
void CON_ConMessage(const char* format, ...);
// Set while the console panel is open.
extern std::uint8_t ConPanel;
// The menus' small text field: 1 still editing, 0 Enter, -1 Escape.
int MNU_InputSmallString(char* buffer, int width);
