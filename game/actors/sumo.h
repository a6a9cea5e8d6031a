// The sumo and the mini sumo, and the bosses' watch: their slots, sightings, music and health bars.
#pragma once

#include "game/actors/actor.h"
#include "game/actors/ai.h"

#include <cstdint>

// The serpent's, the sumo's and the zilla's sprite: -1 not found yet, -2 dead.
extern std::int16_t BossSpriteNum[3];
extern std::uint8_t serpwasseen, sumowasseen, zillawasseen;

// Draws the bars of the bosses seen, and starts the boss music at the first sight of one.
void BossHealthMeter();
// A boss's death brings the level music back; `cd_switched` is that death routine's own flag, set once
// it switched the CD track back. With stop_song the MIDI branch stops the song instead of playing it.
void BossLevelMusic(std::uint8_t& cd_switched, bool stop_song);
// The flags of the program's run: each death routine's, and the bar's boss-music keep-alive's; set once,
// never cleared.
extern std::uint8_t serp_cd_switched, sumo_cd_switched, zilla_cd_switched, meter_music_kept;

int SetupSumo(std::int16_t SpriteNum);
int NullSumo(std::int16_t SpriteNum);
int DoSumoMove(std::int16_t SpriteNum);
int InitSumoFart(std::int16_t SpriteNum);
int InitSumoStomp(std::int16_t SpriteNum);
int InitSumoClap(std::int16_t SpriteNum);
int DoSumoDeathMelt(std::int16_t SpriteNum);

extern ATTRIBUTE SumoAttrib;
extern PERSONALITY SumoPersonality;
extern ACTOR_ACTION_SET SumoActionSet, MiniSumoActionSet;
extern STATE_TABLE<5, 4> s_SumoRun;
extern STATE_GROUP sg_SumoRun, sg_SumoStand, sg_SumoPain, sg_SumoFart, sg_SumoClap, sg_SumoStomp, sg_SumoDie,
    sg_SumoDead;
