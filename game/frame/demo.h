// Demos: recording and playing back every player's input packets.
#pragma once

#include <cstdint>

extern std::uint8_t DemoPlaying, DemoRecording, DemoDebugMode, DemoEdit, DemoMode, DemoInitOnce;
extern std::uint8_t DemoSyncRecord, DemoSyncTest;
extern std::int32_t DemoRecCnt;
extern char DemoFileName[16];
extern char DemoLevelName[16];

void DemoRecordSetup();
void DemoPlaySetup();
void DemoPlayBack();
void DemoTerm();
