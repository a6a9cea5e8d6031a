// Demo state the command line sets; recording and playback come with the demo files.
#include "game/frame/demo.h"

std::uint8_t DemoPlaying, DemoRecording, DemoDebugMode, DemoEdit, DemoMode, DemoInitOnce;
std::uint8_t DemoSyncRecord, DemoSyncTest;
std::int32_t DemoRecCnt;
char DemoFileName[16] = "demo.dmo";
char DemoLevelName[16];

void DemoRecordSetup() {}
void DemoPlaySetup() {}
void DemoPlayBack() {}
void DemoTerm() {}
