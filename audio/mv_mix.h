// The mixing routines and the echo routines of the software mixer. They read the frame layout and
// the volume rows from the mixer's shared variables (rovuzuza.h).
#pragma once

#include <cstdint>

// (16.16 position, 16.16 step, first sample of the chunk, output frames); an even count.
using MV_MixRoutine = void (*)(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                               std::uint32_t length);

void MV_Mix8BitMono(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                    std::uint32_t length);
void MV_Mix8BitStereo(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                      std::uint32_t length);
void MV_Mix16BitMono(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                     std::uint32_t length);
void MV_Mix16BitStereo(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                       std::uint32_t length);
void MV_Mix8BitMono16(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                      std::uint32_t length);
void MV_Mix8BitStereo16(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                        std::uint32_t length);
void MV_Mix16BitMono16(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                       std::uint32_t length);
void MV_Mix16BitStereo16(std::uint32_t position, std::uint32_t rate, const std::uint8_t* start,
                         std::uint32_t length);

// Echo: writes count samples of the scaled source to the destination.
void MV_16BitReverb(const std::uint8_t* src, std::uint8_t* dest, const std::int16_t* volume, int count);
void MV_8BitReverb(const std::uint8_t* src, std::uint8_t* dest, const std::int16_t* volume, int count);
void MV_16BitReverbFast(const std::uint8_t* src, std::uint8_t* dest, int count, int shift);
void MV_8BitReverbFast(const std::uint8_t* src, std::uint8_t* dest, int count, int shift);
