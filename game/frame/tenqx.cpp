// The online service glue: the players gathered before the game, the queue of arriving packets,
// sends with the clock kept in step with the service's, jitter by time, the service's parcels, kill
// reports, the frag bar's debug text and the log. Every check names this file "tenqx".
#include "game/frame/tenqx.h"

#include "engine/build.h"
#include "game/frame/config.h"
#include "game/frame/game.h"
#include "game/frame/net.h"
#include "game/front/text.h"
#include "game/player/player.h"
#include "platform/kits/ten.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Connects the game to an online service: it gathers the players before play, then carries packets
// both ways. tenQxInit installs the callbacks and waits until PregameHook has set the player count
// and PlayerEntered has counted that many. IncomingPacket then fills the ring pgQueue, and
// tenQXGetPacket empties it, handling the service's own parcels itself. Broadcast input packets
// also pull totalclock towards the time elapsed since pgResetTime. pgDonePlayerRoundup marks the
// end of gathering; from then on alerts end the game.
std::uint8_t gTenActivated;
std::uint32_t pgResetTime;
std::int32_t pgPrevClock, pgNumPlayers, pgGotPregameHook, pgDonePlayerRoundup, pgIsCreator;
std::int32_t pgDebugLevel, pgChunkSize, pgWasLagKilled, pgRp1, pgRp2;
queuedQXPacket pgQueue[kQueueSize];
playerLag lags[8];
char* pgGameOptions;

namespace {

TenLog gTenLog;
std::FILE* gSyncLog;
std::uint32_t pgLastRelax;
constexpr const char* kFile = "tenqx";

// Gives the condition's value, so it can stand inside an if. A false condition is reported with
// its source text and the program goes on.
#define TEN_CHECK(expr) ((expr) ? true : (tenDbVerifyFailed(#expr, kFile, __LINE__), false))
#define TEN_CALL(call) tenDbVerifyNoErrCore((call), #call, kFile, __LINE__)

void LogPacket(const char* label, int other, const std::uint8_t* data, int len) {
    char buffer[512];
    char* pos = buffer;
    // Each byte takes 3 characters, and the loop stops while there is still room for the
    // terminator. The 512-byte buffer therefore shows at most 170 bytes of a packet.
    for (int i = 0; i < len && pos - buffer + 4 < static_cast<int>(sizeof buffer); ++i)
        pos += std::snprintf(pos, sizeof buffer - static_cast<std::size_t>(pos - buffer), "%02x ", data[i]);
    *pos = 0;
    TEN_CHECK(pos - buffer < static_cast<int>(sizeof buffer));
    tenDbLprintf(gTenLog, 6, "%-16.16s %6ld     %s", label, static_cast<long>(other), buffer);
}

void Message(const char* text) {
    adduserquote(text);
}

// The handles are cleared so that a second message does not close the same log twice.
void CloseLogs() {
    tenDbCloseLogFile(gTenLog);
    gTenLog = nullptr;
    if (gSyncLog) std::fclose(gSyncLog);
    gSyncLog = nullptr;
}

// Once the game runs, the service cannot be waited for: the game ends cleanly with a failure.
[[noreturn]] void EndOnAlert() {
    TerminateGame();
    qxexit(1);
}

void DebugMessage(const char* text) {
    tenDbLprintf(gTenLog, 3, "debug message: %s", text);
    CloseLogs();
    std::printf("%s\n", text);
    // While players are still gathering, the message is only printed and the wait goes on.
    if (pgDonePlayerRoundup) EndOnAlert();
}

void AlertMessage(const char* text) {
    tenDbLprintf(gTenLog, 3, "alert: %s", text);
    CloseLogs();
    std::printf("%s\n", text);
    if (pgDonePlayerRoundup) EndOnAlert();
}

void PregameHook(const char* join_type, const char* game_options, const char* player_type,
                 const char* player_name) {
    tenDbLprintf(gTenLog, 5, "pregame hook  jt '%s' gt '%s' pt '%s' pn '%s'", join_type, game_options,
                 player_type, player_name);
    // Only the first five letters are compared, the same test PlayerEntered uses to choose
    // connecthead.
    if (std::strncmp(join_type, "create", 5) == 0) {
        pgIsCreator = 1;
        TEN_CALL(tenArRegisterGame(""));
    }
    char options[128];
    std::snprintf(options, sizeof options, "name '%s' ", player_name);
    TEN_CALL(tenArRegisterPlayer(options));
    std::snprintf(CommPlayerName, sizeof CommPlayerName, "%s", player_name);
    // The options string is this file's own copy, so one from an earlier call is released first.
    std::free(pgGameOptions);
    pgGameOptions = strdup(game_options);
    char pmax[8];
    TEN_CALL(tenUtGetStringParam(game_options, "pmax", pmax, sizeof pmax));
    int players = std::atoi(pmax);
    // A count the player table cannot hold is refused: the game is played alone.
    if (TEN_CHECK(players >= 1 && players <= MAX_QX_PLAYERS)) numplayers = static_cast<std::int16_t>(players);
    std::printf("%d player TEN game\n", static_cast<int>(numplayers));
    // Set last, because tenQxInit trusts numplayers once this flag is up.
    pgGotPregameHook = 1;
}

void PlayerEntered(int index, int is_local, const char* options, const char* join_type) {
    if (!TEN_CHECK(index >= 0 && index < MAX_QX_PLAYERS)) return;
    // Counts arrivals for the wait in tenQxInit, which ends when this reaches numplayers.
    ++pgNumPlayers;
    if (is_local) myconnectindex = static_cast<std::int16_t>(index);
    if (std::strncmp(join_type, "creat", 5) == 0) connecthead = static_cast<std::int16_t>(index);
    char name[64] = "";
    TEN_CALL(tenUtGetStringParam(options, "name", name, sizeof name));
    std::printf("%s (player %d) is here.\n", name, index + 1);
}

void PlayerLeft(int index) {
    std::printf("Player %d leaves.\n", index + 1);
}

// Adds at pgRp1 while tenQXGetPacket removes at pgRp2. One slot always stays empty, because equal
// indexes mean an empty queue. The data is copied into the slot.
void IncomingPacket(int sender, const void* data, std::uint32_t size) {
    // Too long a packet, or one that would fill the queue, is dropped.
    if (!TEN_CHECK(size < kMaxQXPacketSize)) return;
    if (!TEN_CHECK((pgRp1 + 1) % kQueueSize != pgRp2)) return;
    queuedQXPacket& q = pgQueue[pgRp1];
    q.sender = sender;
    q.size = size;
    std::memcpy(q.data, data, size);
    pgRp1 = (pgRp1 + 1) % kQueueSize;
}

// Fills the table that the Crc type in sync.cpp reads, one entry per byte value, using polynomial
// 0x1021. For i = 1 the set bit reaches the top at the eighth step, so crctable[1] is 0x1021.
void MakeCrcTable() {
    for (int i = 0; i < 256; ++i) {
        std::uint16_t crc = 0, data = static_cast<std::uint16_t>(i << 8);
        for (int j = 0; j < 8; ++j) {
            crc = ((data ^ crc) & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                          : static_cast<std::uint16_t>(crc << 1);
            data = static_cast<std::uint16_t>(data << 1);
        }
        crctable[i] = crc;
    }
}

// Skips the message type byte and adds a terminator, since packet text may have none. len must be
// at least 1 and no more than kMaxQXPacketSize; tenQXSendPacket checks both.
bool HasWord(const std::uint8_t* buf, int len, const char* word) {
    char text[kMaxQXPacketSize + 1];
    std::memcpy(text, buf + 1, static_cast<std::size_t>(len - 1));
    text[len - 1] = 0;
    return std::strstr(text, word) != nullptr;
}

void DebugCommand(const char* text) {
    const char* word = std::strstr(text, "netprobe");
    // The word has 8 letters and one separator follows, so the command starts at index 9. Shorter
    // text has no command. "netprobe chunk 5" sets pgChunkSize to 5, which makes the next five
    // tenQXGetPacket calls that find a packet waiting return nothing.
    if (!word || std::strlen(word) < 9) return;
    const char* command = word + 9;
    if (std::strncmp(command, "msg+", 4) == 0)
        ++pgDebugLevel;
    else if (std::strncmp(command, "msg-", 4) == 0)
        --pgDebugLevel;
    else if (std::strncmp(command, "msg0", 4) == 0)
        pgDebugLevel = 0;
    else if (std::strncmp(command, "chunk", 5) == 0)
        std::sscanf(command, "chunk %d", &pgChunkSize);
}

void AdjustClock(const std::uint8_t* buf, int len) {
    if (buf[0] != NET_MSG_INPUT || len <= 1) return;
    // The clock runs at 120 ticks a second, so 2000 ms after the reset it should show 240.
    std::uint32_t expected = (tenUtCurMsecs() - pgResetTime) * 120u / 1000u;
    std::int32_t delta = static_cast<std::int32_t>(expected) - totalclock;
    // The clock may run up to 32 ticks ahead but not behind. With 240 expected, 250 is left alone,
    // while 230 and 280 are both set to 240.
    if (!pgDonePlayerRoundup || (delta <= 0 && delta >= -32)) return;
    char text[128];
    std::snprintf(text, sizeof text, "adjust clock %ld  expected %ld  delta %ld",
                  static_cast<long>(totalclock), static_cast<long>(expected), static_cast<long>(delta));
    tenDbLprintf(gTenLog, 5, "%s", text);
    if (pgDebugLevel >= 2) Message(text);
    totalclock = static_cast<std::int32_t>(expected);
    // Moved together with totalclock; otherwise setting the clock back would make the next
    // broadcast fail its check that time has not gone backwards.
    pgPrevClock = static_cast<std::int32_t>(expected);
}

// The first byte selects the action: 1 shifts the clock, 3 marks this player as dropped for lag,
// and other values are ignored.
void ServiceParcel(const queuedQXPacket& q) {
    tenRParcel parcel(q.data, static_cast<int>(q.size), 0);
    std::uint8_t kind = 0;
    parcel >> kind;
    if (kind == 1) {
        std::int32_t n = 0;
        parcel >> n;
        // A parcel too short for its count, or one that would set the clock below 0, is refused.
        if (!TEN_CHECK(!parcel.short_read())) return;
        if (!TEN_CHECK(totalclock - 3 * n >= 0 && pgPrevClock - 3 * n >= 0)) return;
        totalclock = totalclock - 3 * n;
        pgPrevClock -= 3 * n;
        // The start time moves by the same amount as the clock, or AdjustClock would undo the
        // shift. For n = 4 the clock loses 12 ticks and the start moves 100 ms later.
        pgResetTime += static_cast<std::uint32_t>(3 * n * 1000 / 120);
        char text[96];
        std::snprintf(text, sizeof text, "server timer adjust %ld clock %ld", static_cast<long>(n),
                      static_cast<long>(totalclock));
        tenDbLprintf(gTenLog, 3, "%s", text);
        if (pgDebugLevel >= 1) Message(text);
    } else if (kind == 3) {
        showLagMessage();
        // From here on, sends are logged but not made, and tenQXGetPacket reports no data.
        pgWasLagKilled = 1;
    }
}

void updateFragBar() {
    if (Player[myconnectindex].PlayerSprite < 0 || numplayers < 2) return;
    for (std::int16_t i = connecthead; i >= 0; i = connectpoint2[i])
        DisplayFragNames(&Player[i]);
}

} // namespace

// Returns only once all players have arrived. The callbacks must be installed before the wait,
// because PregameHook and PlayerEntered set the values that end it.
void tenQxInit() {
    pgResetTime = tenUtCurMsecs();
    std::remove("ten.log");
    std::remove("sync.log");
    tenDbUseRelativeTime(gTenLog, 1);
    std::int32_t one = 1;
    TEN_CALL(tenArSetOption(5, &one, 4));
    TEN_CALL(tenArInitArena("kestra"));
    tenDbLprintf(gTenLog, 5, "%20.20s", "tenQXInit");
    gTenActivated = 1;
    tenDbSetDebugMsgRoutine(DebugMessage);
    tenArSetPregameHookRoutine(PregameHook);
    tenArSetPlayerEnteredRoutine(PlayerEntered);
    tenArSetPlayerLeftRoutine(PlayerLeft);
    tenArSetAlertMessageRoutine(AlertMessage);
    tenArSetIncomingPacketRoutine(IncomingPacket);
    MovesPerPacket = 4;
    NetBroadcastMode = 1;
    NetModeOverride = 1;
    MakeCrcTable();
    std::printf("TEN is waiting for other players to join.\n");
    std::uint32_t last = tenUtCurMsecs();
    TEN_CALL(tenArIdleArena());
    // The hook is tested first because numplayers is not known until it has run.
    while (!pgGotPregameHook || pgNumPlayers < numplayers) {
        // Leaves at least 200 ms between calls to the service while waiting.
        if (tenUtCurMsecs() - last < 200) continue;
        last = tenUtCurMsecs();
        TEN_CALL(tenArIdleArena());
    }
    // Links the players in index order, ending with -1: three players give 1, 2, -1. Loops over
    // connected players follow these links from connecthead.
    for (std::int16_t i = 0; i < numplayers; ++i)
        connectpoint2[i] = static_cast<std::int16_t>(i + 1 < numplayers ? i + 1 : -1);
    // Set after the links are complete, since it lets AdjustClock act and makes alerts end the
    // game.
    pgDonePlayerRoundup = 1;
}

// Sends to one player, or to all others when `to` is -1. The result is 0 whether or not the packet
// went out.
int tenQXSendPacket(int to, const std::uint8_t* buf, int len) {
    LogPacket("outgoing", to, buf, len);
    if (pgWasLagKilled) return 0;
    if (!TEN_CHECK(len < kMaxQXPacketSize)) return 0;
    if (to == -1) {
        // Only reports a clock that went backwards; the packet is still sent.
        TEN_CHECK(totalclock >= pgPrevClock);
        pgPrevClock = totalclock;
        TEN_CALL(tenArSendToOtherPlayers(buf, len));
        // Runs after the send and acts on input packets only, so the clock is corrected in step
        // with the game's own traffic.
        AdjustClock(buf, len);
    } else if (buf[0] == NET_MSG_TEXT && len >= 9 && HasWord(buf, len, "netprobe")) {
        char text[kMaxQXPacketSize + 1];
        std::memcpy(text, buf + 1, static_cast<std::size_t>(len - 1));
        text[len - 1] = 0;
        DebugCommand(text);
    } else {
        TEN_CALL(tenArSendToPlayer(to, buf, len));
    }
    TEN_CALL(tenArIdleArena());
    if (pgDebugLevel >= 1) updateFragBar();
    return 0;
}

// Returns the length of one packet, or 0. A 0 does not prove the queue empty: a service parcel or
// a held-back packet gives it too, and *from and buf are then untouched.
int tenQXGetPacket(std::int16_t* from, std::uint8_t* buf) {
    TEN_CALL(tenArIdleArena());
    if (pgRp1 == pgRp2) return 0;
    if (pgChunkSize > 0) {
        --pgChunkSize;
        return 0;
    }
    const queuedQXPacket& q = pgQueue[pgRp2];
    int len = 0;
    if (q.sender == kTenServiceIndex) {
        ServiceParcel(q);
    } else {
        *from = static_cast<std::int16_t>(q.sender);
        // buf must have room for the longest packet the queue accepts, one byte less than
        // kMaxQXPacketSize.
        std::memcpy(buf, q.data, q.size);
        len = static_cast<int>(q.size);
    }
    LogPacket("incoming", q.sender, q.data, static_cast<int>(q.size));
    // The slot is given back only after the copy and the log line, because q refers to it
    // directly.
    pgRp2 = (pgRp2 + 1) % kQueueSize;
    return pgWasLagKilled ? 0 : len;
}

// Tells the service of the restart and begins measuring time anew. totalclock is not changed here,
// so the caller has to restart it to match.
void tenResetClock() {
    std::uint8_t buffer[4];
    tenWParcel parcel(buffer, sizeof buffer, 0);
    parcel << std::uint8_t{2};
    TEN_CALL(tenArSendToPlayer(kTenServiceIndex, buffer, parcel.length()));
    tenDbLprintf(gTenLog, 3, "timer reset  clock %ld  prev %ld", static_cast<long>(totalclock),
                 static_cast<long>(pgPrevClock));
    pgResetTime = tenUtCurMsecs();
    pgPrevClock = 0;
}

void tenCalculateJitter() {
    std::uint32_t now = tenUtCurMsecs();
    // Lowers the jitter by at most one step each half second. Unsigned subtraction keeps the
    // interval right when the millisecond counter wraps.
    if (now - pgLastRelax < 500) return;
    pgLastRelax = now;
    if (bufferjitter > 0) {
        --bufferjitter;
        tenDbLprintf(gTenLog, 6, "relax jitter %d", static_cast<int>(bufferjitter));
    }
}

// Sets the jitter to the number of inputs the given player is behind this one, capped at 32: 10
// behind gives 10, 40 gives 32. tenCalculateJitter then lowers it step by step.
void tenJitterStarve(int player) {
    if (!TEN_CHECK(player >= 0 && player < MAX_QX_PLAYERS)) return;
    std::int32_t behind = Player[myconnectindex].InputCount - Player[player].InputCount;
    bufferjitter = behind < 32 ? behind : 32;
    tenDbLprintf(gTenLog, 6, "jitter starve %d set %d", static_cast<int>(behind),
                 static_cast<int>(bufferjitter));
}

int tenQxScore(int killer, int victim) {
    // Only the victim's machine reports, so one death is not reported by every player.
    if (victim != myconnectindex) return 0;
    char text[64];
    std::snprintf(text, sizeof text, "kill '%d %d' ", killer, victim);
    tenDbLprintf(gTenLog, 5, "%s", text);
    TEN_CALL(tenArSetGameState(text));
    return 0;
}

// Writes up to kDebugInfoSize bytes to out and returns true, or returns false and leaves it alone.
// The local player shows the current jitter; others show the lowest and highest input lead over
// the stored samples.
bool tenPlayerDebugInfo(char* out, int player) {
    if (pgDebugLevel < 1) return false;
    if (!TEN_CHECK(player < 8 && player >= 0)) return false;
    if (player == myconnectindex) {
        std::snprintf(out, kDebugInfoSize, "%03d", static_cast<int>(bufferjitter));
        return true;
    }
    playerLag& lag = lags[player];
    lag.samples[lag.next] = Player[myconnectindex].InputCount - Player[player].InputCount;
    // The mask makes the index run from 0 to 31 and start over, so each call replaces the oldest
    // sample.
    lag.next = (lag.next + 1) & 31;
    std::int32_t lo = 5000, hi = 0;
    for (std::int32_t s : lag.samples)
        lo = s < lo ? s : lo, hi = s > hi ? s : hi;
    std::snprintf(out, kDebugInfoSize, "%d-%d", static_cast<int>(lo), static_cast<int>(hi));
    return true;
}
