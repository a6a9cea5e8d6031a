// The TEN client kit: the arena that joins the players of a game, packets between them and to the
// service (index 15), the service's parcels, its millisecond clock, the log and the browser. Ours is
// a loopback service inside the program: the events it delivers from tenArIdleArena (the pre-game
// hook, players entering and leaving, packets, parcels, alerts) are scripted through ten_kit, and
// what the game sends is kept there for the script to read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kTenServiceIndex = 15;
constexpr int kTenMaxPlayers = 8;
constexpr int kTenOk = 0, kTenError = -1;

struct TenLogFile;
using TenLog = TenLogFile*;

using TenPregameHook = void (*)(const char* join_type, const char* game_options, const char* player_type,
                                const char* player_name);
using TenPlayerEntered = void (*)(int index, int is_local, const char* options, const char* join_type);
using TenPlayerLeft = void (*)(int index);
using TenTextRoutine = void (*)(const char* text);
using TenIncomingPacket = void (*)(int sender, const void* data, std::uint32_t size);

int tenArInitArena(const char* name);
int tenArSetOption(int option, const void* value, int size);
int tenArIdleArena();
int tenArRegisterGame(const char* options);
int tenArRegisterPlayer(const char* options);
int tenArSendToPlayer(int index, const void* buffer, int length);
int tenArSendToOtherPlayers(const void* buffer, int length);
int tenArSetGameState(const char* text);
void tenArSetPregameHookRoutine(TenPregameHook routine);
void tenArSetPlayerEnteredRoutine(TenPlayerEntered routine);
void tenArSetPlayerLeftRoutine(TenPlayerLeft routine);
void tenArSetAlertMessageRoutine(TenTextRoutine routine);
void tenArSetIncomingPacketRoutine(TenIncomingPacket routine);
void tenDbSetDebugMsgRoutine(TenTextRoutine routine);

void tenBnSetCommandLine(TenTextRoutine routine);
// 0 when the user chose a game and its command line went to the routine.
int tenBnStart();

std::uint32_t tenUtCurMsecs();
// The value of key in an option string of words `key 'value' `; kTenError when it is missing or
// longer than the buffer.
int tenUtGetStringParam(const char* options, const char* key, char* buffer, int size);

// A parcel's bytes in little-endian order; reading past its end gives 0 and marks it short.
class tenRParcel {
  public:
    tenRParcel(const void* buffer, int length, int flags);
    tenRParcel& operator>>(std::uint8_t& value);
    tenRParcel& operator>>(std::int32_t& value);
    bool short_read() const { return short_; }

  private:
    const std::uint8_t* data_;
    int length_, pos_ = 0;
    bool short_ = false;
};

class tenWParcel {
  public:
    tenWParcel(void* buffer, int size, int flags);
    tenWParcel& operator<<(std::uint8_t value);
    int length() const { return pos_; }

  private:
    std::uint8_t* data_;
    int size_, pos_ = 0;
};

void tenDbLprintf(TenLog log, int level, const char* format, ...);
void tenDbUseRelativeTime(TenLog log, int on);
void tenDbCloseLogFile(TenLog log);
void tenDbVerifyFailed(const char* expression, const char* file, int line);
void tenDbVerifyNoErrCore(int code, const char* call, const char* file, int line);

// The loopback service's script and record.
namespace ten_kit {

struct Sent {
    int to; // kTenServiceIndex for the service, -1 for all other players
    std::vector<std::uint8_t> bytes;
};

void reset();
// The pre-game hook the next idle call delivers.
void pregame(const std::string& join_type, const std::string& game_options, const std::string& player_type,
             const std::string& player_name);
void player_enters(int index, bool local, const std::string& options, const std::string& join_type);
void player_leaves(int index);
// A packet from a player (or from the service, index 15); a sender that has not entered is dropped.
void deliver(int sender, const std::vector<std::uint8_t>& bytes);
void alert(const std::string& text);
void debug_message(const std::string& text);
// The command line the browser hands back; empty: the user chose no game.
void browser_choice(const std::string& command_line);

const std::vector<Sent>& sent();
const std::vector<std::string>& game_states();
const std::vector<std::string>& log_lines();
const std::vector<std::string>& failed_checks();
bool arena_joined();

} // namespace ten_kit
