// The setup program: start-up, the title, the main loop with the quit dialog, launching the next
// program through "launch.tmp", and the sound and music device set-up and tests behind the sound
// menus.
#pragma once

#include <cstdint>

// The program's entry: the title, the main loop, the goodbye line; 0 after a normal end.
int SetupMain(int argc, char** argv);
// 1 to go on, 0 after the command line help was shown.
std::int32_t Title();
void DoMainMenu();
void ShutDown();
void DrawBackground();

// With spawn 0 writes the launch file and ends the program; else runs the program as a child.
void LaunchProgram(const char* program, const char* const* args, std::int32_t numargs, std::int32_t spawn);
void LaunchGame(std::int32_t unused);
void LaunchMultiPlayer(std::int32_t commtype);

void InitializeSoundAndMusic();
void SetupSound(std::int32_t device);
void SetupMusic(std::int32_t device);
// The device tests: the test sound in the centre and on each side, the test song, and the first ten
// sounds of a remote-ridicule file on F1 to F10. Each starts the sound library and shuts it down.
void TestSound(std::int32_t unused);
void TestMusic(std::int32_t unused);
void TestRTS(const char* name);
