// Entry points of modules that are not written yet. Each has a weak stand-in in seams.cpp that does
// nothing (or the least the callers rely on); the module's own definition replaces it when it lands.
#pragma once

#include "game/frame/predict.h"
#include "game/frame/sync.h"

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
void PlayerOperateEnv(PLAYER* pp);
// The world's per-tic step.
void updateinterpolations();
void short_updateinterpolations();
void DoAnim(std::int32_t numtics);
void DoSector();
void ProcessVisOn();
void ProcessQuakeOn();
void ProcessQuakeSpot();
void JS_ProcessEchoSpot();
// Weapons.
void WeaponOperate(PLAYER* pp);
void pSpriteControl(PLAYER* pp);
void PlayerUpdateTimeLimit(PLAYER* pp);
void DoBloodSpray(std::int16_t SpriteNum, std::int16_t a, std::int16_t b);
// Text on the screen: messages, timed strings and the information line.
void adduserquote(const char* text);
void PutStringTimer(PLAYER* pp, std::int16_t x, std::int16_t y, const char* text, std::int16_t time);
void pClearTextLine(PLAYER* pp, std::int32_t y);
void PutStringInfoLine(PLAYER* pp, const char* text);
std::int16_t MNU_MeasureString(const char* text);
void MNU_DrawString(std::int16_t x, std::int16_t y, const char* text, std::int16_t shade, std::int16_t pal);
void SetRedrawScreen(PLAYER* pp);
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
// The menus' small text field: 1 still editing, 0 Enter, -1 Escape.
int MNU_InputSmallString(char* buffer, int width);
