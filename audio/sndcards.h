// The device numbers and card records every module of the sound library shares.
#pragma once

#include <cstdint>

enum SOUND_CARD {
    SoundBlaster,
    ProAudioSpectrum,
    SoundMan16,
    Adlib,
    GenMidi,
    SoundCanvas,
    Awe32,
    WaveBlaster,
    SoundScape,
    UltraSound,
    SoundSource,
    TandySoundSource,
    PC,
    NumSoundCards
};

// Passed by value; a field the settings do not give holds -1.
struct BLASTER_CONFIG {
    std::int32_t Address;
    std::int32_t Type;
    std::int32_t Interrupt;
    std::int32_t Dma8;
    std::int32_t Dma16;
    std::int32_t Midi;
    std::int32_t Emu;
};
static_assert(sizeof(BLASTER_CONFIG) == 28);

struct FX_CARD_INFO {
    std::int32_t MaxVoices;
    std::int32_t MaxSampleBits;
    std::int32_t MaxChannels;
};
