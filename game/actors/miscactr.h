// The civilians, the trash can and the pachinko machines with their lamps: non-hostile sprites with
// records, no action set and no personality; their stand animators do all they do.
#pragma once

#include "game/actors/actor.h"

#include <cstdint>

// While set, every pachinko play pays out.
extern std::int32_t Pachinko_Win_Cheat;
// Items the sailor girls dropped since the last sailor girl's set-up.
extern std::int16_t alreadythrew;

int SetupToiletGirl(std::int16_t SpriteNum);
int SetupWashGirl(std::int16_t SpriteNum);
int SetupCarGirl(std::int16_t SpriteNum);
int SetupMechanicGirl(std::int16_t SpriteNum);
int SetupSailorGirl(std::int16_t SpriteNum);
int SetupPruneGirl(std::int16_t SpriteNum);
int SetupTrashCan(std::int16_t SpriteNum);
int SetupPachinkoLight(std::int16_t SpriteNum);
int SetupPachinko1(std::int16_t SpriteNum);
int SetupPachinko2(std::int16_t SpriteNum);
int SetupPachinko3(std::int16_t SpriteNum);
int SetupPachinko4(std::int16_t SpriteNum);

int DoToiletGirl(std::int16_t SpriteNum);
int DoWashGirl(std::int16_t SpriteNum);
int DoCarGirl(std::int16_t SpriteNum);
int DoMechanicGirl(std::int16_t SpriteNum);
int DoSailorGirl(std::int16_t SpriteNum);
int DoPruneGirl(std::int16_t SpriteNum);
int ToiletGirlUzi(std::int16_t SpriteNum);
int WashGirlUzi(std::int16_t SpriteNum);
int CarGirlUzi(std::int16_t SpriteNum);
int MechanicGirlDrill(std::int16_t SpriteNum);
int SailorGirlThrow(std::int16_t SpriteNum);
int DoTrashCan(std::int16_t SpriteNum);
int TrashCanPain(std::int16_t SpriteNum);
int PachinkoLightOperate(std::int16_t SpriteNum);
int Pachinko1Operate(std::int16_t SpriteNum);
int PachinkoCheckWin(std::int16_t SpriteNum);

// The trash can's rattle when a weapon hits it.
extern STATE s_TrashCanPain[];
// The plays the use key starts, one per machine.
extern STATE_TABLE<1, 23> s_Pachinko1Operate, s_Pachinko2Operate, s_Pachinko3Operate, s_Pachinko4Operate;
extern ATTRIBUTE ToiletGirlAttrib, WashGirlAttrib, CarGirlAttrib, MechanicGirlAttrib, SailorGirlAttrib,
    PruneGirlAttrib, TrashCanAttrib, PachinkoLightAttrib, Pachinko1Attrib, Pachinko2Attrib, Pachinko3Attrib,
    Pachinko4Attrib;
extern STATE_TABLE<1, 2> s_ToiletGirlStand, s_WashGirlStand, s_WashGirlStandScrub, s_CarGirlStand,
    s_MechanicGirlStand, s_MechanicGirlDrill, s_SailorGirlStand, s_PruneGirlStand;
extern STATE_TABLE<1, 16> s_ToiletGirlUzi, s_WashGirlUzi, s_CarGirlUzi;
extern STATE_TABLE<1, 1> s_SailorGirlThrow, s_TrashCan, s_PachinkoLight, s_Pachinko1Stand, s_Pachinko2Stand,
    s_Pachinko3Stand, s_Pachinko4Stand;
extern STATE_TABLE<1, 6> s_PachinkoLightOperate;
