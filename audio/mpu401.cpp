/*
 * Drives an MPU-401 compatible device by polling: data bytes go to MPU_BaseAddr, while commands
 * and status use the port one above it. MPU_Init chooses the port, resets the device and switches
 * it to UART mode; after that the message functions send their bytes in order through
 * MPU_SendMidi. Each wait is a bounded count of polls, so a silent device cannot hang the caller.
 */
#include "audio/mpu401.h"

#include "audio/user.h"
#include "platform/pc/ports.h"

#include <cstdlib>

std::int32_t MPU_BaseAddr = MPU_DefaultAddress;
std::int32_t MPU_Delay = 0x5000;

namespace {

constexpr int MPU_ReadyToWrite = 0x40;
constexpr int MPU_ReadyToRead = 0x80;
constexpr int MPU_CmdEnterUART = 0x3F;
constexpr int MPU_CmdReset = 0xFF;
constexpr int MPU_CmdAcknowledge = 0xFE;

unsigned status_port() {
    return static_cast<unsigned>(MPU_BaseAddr + 1);
}

void MPU_SendCommand(int data) {
    // The byte is written even if the port is still busy after the last poll.
    for (int count = 0xFFFF; count > 0 && (inp(status_port()) & MPU_ReadyToWrite); count--) {
    }
    outp(status_port(), data);
}

// Sends a command and waits for the port's acknowledge.
bool acknowledged(int command) {
    MPU_SendCommand(command);
    // A clear MPU_ReadyToRead bit means a byte is waiting; bytes other than the acknowledge are
    // read and dropped.
    for (int count = 0xFFFF; count > 0; count--)
        if (!(inp(status_port()) & MPU_ReadyToRead) &&
            inp(static_cast<unsigned>(MPU_BaseAddr)) == MPU_CmdAcknowledge)
            return true;
    return false;
}

int MPU_EnterUART() {
    return acknowledged(MPU_CmdEnterUART) ? MPU_Ok : MPU_Warning;
}

void message(int status, int channel, int data1) {
    // The channel, 0 to 15, fills the low four bits: 0x90 with channel 3 gives 0x93.
    MPU_SendMidi(status | channel);
    MPU_SendMidi(data1);
}

void message(int status, int channel, int data1, int data2) {
    message(status, channel, data1);
    MPU_SendMidi(data2);
}

} // namespace

void MPU_SendMidi(int data) {
    for (int count = MPU_Delay; count > 0 && (inp(status_port()) & MPU_ReadyToWrite); count--) {
    }
    outp(static_cast<unsigned>(MPU_BaseAddr), data);
}

int MPU_Reset() {
    return acknowledged(MPU_CmdReset) ? MPU_Ok : MPU_Error;
}

int MPU_Init(int addr) {
    // Text that does not start with a number gives 0, which makes MPU_SendMidi write without
    // polling.
    if (const char* delay = USER_GetText("MPUDELAY"))
        MPU_Delay = static_cast<std::int32_t>(std::strtol(delay, nullptr, 10));
    MPU_BaseAddr = addr;
    for (int tries = 0; tries < 4; tries++)
        if (MPU_Reset() == MPU_Ok) return MPU_EnterUART();
    return MPU_Error;
}

void MPU_NoteOff(int channel, int key, int velocity) {
    message(0x80, channel, key, velocity);
}
void MPU_NoteOn(int channel, int key, int velocity) {
    message(0x90, channel, key, velocity);
}
void MPU_PolyAftertouch(int channel, int key, int pressure) {
    message(0xA0, channel, key, pressure);
}
void MPU_ControlChange(int channel, int number, int value) {
    message(0xB0, channel, number, value);
}
void MPU_ProgramChange(int channel, int program) {
    message(0xC0, channel, program);
}
void MPU_ChannelAftertouch(int channel, int pressure) {
    message(0xD0, channel, pressure);
}
void MPU_PitchBend(int channel, int lsb, int msb) {
    message(0xE0, channel, lsb, msb);
}
