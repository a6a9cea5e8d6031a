// The MPU-401 back end: every MIDI message as bytes to an MPU-401 compatible port in UART mode.
#pragma once

#include <cstdint>

enum MPU_ERRORS { MPU_Warning = -2, MPU_Error = -1, MPU_Ok = 0 };

constexpr int MPU_DefaultAddress = 0x330;

extern std::int32_t MPU_BaseAddr;
extern std::int32_t MPU_Delay;

void MPU_SendMidi(int data);
int MPU_Reset();
int MPU_Init(int addr);
void MPU_NoteOff(int channel, int key, int velocity);
void MPU_NoteOn(int channel, int key, int velocity);
void MPU_PolyAftertouch(int channel, int key, int pressure);
void MPU_ControlChange(int channel, int number, int value);
void MPU_ProgramChange(int channel, int program);
void MPU_ChannelAftertouch(int channel, int pressure);
void MPU_PitchBend(int channel, int lsb, int msb);
