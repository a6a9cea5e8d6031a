// The civilians, the trash can and the pachinko machines.
#pragma once

#include <cstdint>

// While set, every pachinko play pays out.
extern std::int32_t Pachinko_Win_Cheat;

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

struct STATE;
// The trash can's shake when a star hits it.
extern STATE s_TrashCanPain[];
