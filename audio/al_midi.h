// The FM synthesizer: a MIDI back end for the OPL2 (9 voices) and OPL3 (18 voices) chips, programming
// two-operator voices from the instrument bank.
#pragma once

#include <cstdint>

enum AL_Errors { AL_Warning = -2, AL_Error = -1, AL_Ok = 0 };

constexpr int AL_NumChipSlots = 18;
constexpr int NUM_VOICES = 9;
constexpr int AL_VoiceNotFound = -1;

extern int AL_LeftPort;
extern int AL_RightPort;
extern int AL_OPL3;
extern int AL_MaxMidiChannel;

int AL_DetectFM();
int AL_Init(int soundcard);
void AL_Shutdown();
void AL_Reset();
void AL_ResetVoices();
void AL_NoteOff(int channel, int key, int velocity);
void AL_NoteOn(int channel, int key, int velocity);
void AL_ControlChange(int channel, int type, int data);
void AL_ProgramChange(int channel, int patch);
void AL_SetPitchBend(int channel, int lsb, int msb);
void AL_SetMaxMidiChannel(int channel);
void AL_RegisterTimbreBank(const std::uint8_t* timbres);
