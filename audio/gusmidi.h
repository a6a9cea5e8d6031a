// The UltraSound MIDI back end: the instrument map "ULTRAMID.INI" from ULTRADIR, the mapped ".pat"
// patches loaded into card memory at start-up by the card's memory size, and the toolkit's synthesizer.
#pragma once

extern int GUSMIDI_Installed;

int GUSMIDI_Init();
void GUSMIDI_Shutdown();
void GUSMIDI_NoteOn(int channel, int key, int velocity);
void GUSMIDI_NoteOff(int channel, int key, int velocity);
void GUSMIDI_ControlChange(int channel, int number, int value);
void GUSMIDI_ProgramChange(int channel, int program);
void GUSMIDI_PitchBend(int channel, int lsb, int msb);
void GUSMIDI_SetVolume(int volume);
int GUSMIDI_GetVolume();
// Reads the map; 0, or a GUS_ error code.
int GUS_GetPatchMap(const char* name);
