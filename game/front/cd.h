// CD audio through the CD-ROM extensions: the disc's table of contents, play, stop, resume, eject,
// reset and volume by device requests, the periodic update that loops a track and notices a changed
// disc, and the console command "cd".
#pragma once

#include <cstdint>

extern std::uint8_t cdvalid;
extern std::int32_t lastUpdate; // clock value of the last update
extern const std::uint8_t RedBookSong[30];
extern std::uint8_t playTrack; // the track that plays or played last

int CDAudio_Init();
void CDAudio_Shutdown();
bool CDAudio_CheckEnable();
void CDAudio_Play(std::uint8_t track, std::uint8_t looping);
void CDAudio_Stop();
void CDAudio_Resume();
void CDAudio_Eject();
void CDAudio_Reset();
void CDAudio_SetVolume(std::uint8_t volume);
std::uint8_t CDAudio_GetVolume();
std::uint8_t CDAudio_Playing();
void CDAudio_Update();
int CDAudio_GetAudioDiskInfo();
int CDAudio_GetAudioTrackInfo(std::uint8_t track, std::int32_t* start);
int CDAudio_GetAudioStatus();
int CDAudio_MediaChange();
void CD_f();
