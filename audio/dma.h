// The 8237 DMA controllers as the card drivers program them. Addresses are physical (linear).
#pragma once

#include <cstdint>

enum DMA_ERRORS { DMA_Error = -1, DMA_Ok = 0, DMA_ChannelOutOfRange, DMA_InvalidChannel };

enum DMA_Modes { DMA_SingleShotRead, DMA_SingleShotWrite, DMA_AutoInitRead, DMA_AutoInitWrite };

extern int DMA_ErrorCode;

const char* DMA_ErrorString(int ErrorNumber);
int DMA_VerifyChannel(int channel);
int DMA_SetupTransfer(int channel, std::uint32_t address, int length, int mode);
int DMA_EndTransfer(int channel);
std::uint32_t DMA_GetCurrentPos(int channel);
int DMA_GetTransferCount(int channel);
