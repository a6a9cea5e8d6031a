// The civilians, the trash can and the pachinko machines, and the machines' pay-out switch the console
// turns. Stand-ins until the kinds land: SetupToiletGirl, SetupWashGirl, SetupCarGirl, SetupMechanicGirl,
// SetupSailorGirl, SetupPruneGirl, SetupTrashCan, SetupPachinkoLight, SetupPachinko1, SetupPachinko2,
// SetupPachinko3, SetupPachinko4 leave the map sprite as it is; s_TrashCanPain holds the can's picture.
#include "game/actors/miscactr.h"
#include "game/frame/symutil.h"

#include "game/actors/state.h"

std::int32_t Pachinko_Win_Cheat;

STATE s_TrashCanPain[1] = {{2540, 100, nullptr, &s_TrashCanPain[0], nullptr}};

int SetupToiletGirl(std::int16_t) {
    return 0;
}
int SetupWashGirl(std::int16_t) {
    return 0;
}
int SetupCarGirl(std::int16_t) {
    return 0;
}
int SetupMechanicGirl(std::int16_t) {
    return 0;
}
int SetupSailorGirl(std::int16_t) {
    return 0;
}
int SetupPruneGirl(std::int16_t) {
    return 0;
}
int SetupTrashCan(std::int16_t) {
    return 0;
}
int SetupPachinkoLight(std::int16_t) {
    return 0;
}
int SetupPachinko1(std::int16_t) {
    return 0;
}
int SetupPachinko2(std::int16_t) {
    return 0;
}
int SetupPachinko3(std::int16_t) {
    return 0;
}
int SetupPachinko4(std::int16_t) {
    return 0;
}

SYM_DATA(s_TrashCanPain);
