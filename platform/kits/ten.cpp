// The TEN client kit as a loopback service: scripted events delivered from tenArIdleArena, sends
// recorded, the clock from the machine's, checks and log lines kept and printed.
#include "platform/kits/ten.h"

#include "platform/pc/interrupts.h"
#include "platform/pc/machine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>

namespace {

struct Kit {
    bool joined = false;
    TenPregameHook pregame = nullptr;
    TenPlayerEntered entered = nullptr;
    TenPlayerLeft left = nullptr;
    TenTextRoutine alert = nullptr, debug = nullptr, command_line = nullptr;
    TenIncomingPacket incoming = nullptr;
    // Run in order by tenArIdleArena. Each event looks up its routine when it runs, so a routine
    // set after queueing is still called.
    std::deque<std::function<void()>> events;
    bool scripted = false; // a test or launcher gave the players; else the game is played alone
    bool known[kTenMaxPlayers] = {};
    std::string choice;
    std::vector<ten_kit::Sent> sent;
    std::vector<std::string> states, log, checks;
    // The arena of processes over UDP on the loopback (QX_TEN_ARENA), when there is one.
    int fd = -1, me = 0, count = 0;
    std::uint16_t ports[kTenMaxPlayers] = {};
    // Peers that have sent a datagram, and this process itself; the rest get a hello from each
    // idle call.
    bool heard[kTenMaxPlayers] = {};
};

Kit& kit() {
    static Kit k;
    return k;
}

// Queueing sets scripted, so a script must queue something before tenArInitArena runs, or a game
// of one or an arena of processes starts as well.
void Later(std::function<void()> event) {
    kit().scripted = true;
    kit().events.push_back(std::move(event));
}

// A peer's hello: not a game packet (no game packet is longer than 127 bytes), so it cannot be
// taken for one.
constexpr std::size_t kHelloSize = 200;

// "<my index>:<port>,<port>,...": the players' UDP ports on 127.0.0.1 in index order.
bool ParseArena(const char* word, Kit& k) {
    // For example, "1:5000,5001" gives me 1, count 2 and ports 5000 and 5001.
    char* end = nullptr;
    long me = std::strtol(word, &end, 10);
    if (end == word || *end != ':') return false;
    int count = 0;
    for (const char* p = end + 1; *p;) {
        long port = std::strtol(p, &end, 10);
        if (end == p || port <= 0 || port > 65535 || count >= kTenMaxPlayers) return false;
        k.ports[count++] = static_cast<std::uint16_t>(port);
        if (*end == ',')
            ++end;
        else if (*end)
            return false;
        p = end;
    }
    if (count < 1 || me < 0 || me >= count) return false;
    k.me = static_cast<int>(me), k.count = count;
    return true;
}

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// Needs an open socket and an index below count. The result of sendto is ignored: a lost hello to
// an unheard peer is repeated by the next idle call, but a lost game packet is not sent again.
void SendDatagram(int index, const void* data, std::size_t size) {
    Kit& k = kit();
    sockaddr_in a = Loopback(k.ports[index]);
    ::sendto(k.fd, data, size, 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

void SayHello(int index) {
    std::uint8_t hello[kHelloSize] = {};
    SendDatagram(index, hello, sizeof hello);
}

// False means no arena of processes, and tenArInitArena then starts the game of one, so a bad word
// or a taken port is reported but not fatal.
bool OpenArena(Kit& k) {
    const char* word = std::getenv("QX_TEN_ARENA");
    if (!word) return false;
    if (!ParseArena(word, k)) {
        std::printf("TEN: QX_TEN_ARENA \"%s\" is not <index>:<port>,<port>,...\n", word);
        return false;
    }
    // The socket is bound to its own port before any send, because peers tell the players apart by
    // source port alone.
    k.fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in own = Loopback(k.ports[k.me]);
    if (k.fd < 0 || ::bind(k.fd, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
        std::printf("TEN: cannot open port %d\n", k.ports[k.me]);
        if (k.fd >= 0) ::close(k.fd);
        k.fd = -1;
        return false;
    }
    ::fcntl(k.fd, F_SETFL, O_NONBLOCK);
    const char* join = k.me == 0 ? "create" : "join";
    char options[32], name[16];
    std::snprintf(options, sizeof options, "pmax '%d' ", k.count);
    std::snprintf(name, sizeof name, "PLAYER%d", k.me + 1);
    // The character arrays are gone when the events run, so the lambdas take std::string copies.
    // Pushing straight onto events, not through Later(), leaves scripted false.
    std::string o = options, n = name, j = join;
    k.events.push_back([o, n, j] {
        if (kit().pregame) kit().pregame(j.c_str(), o.c_str(), "player", n.c_str());
    });
    k.heard[k.me] = true;
    k.events.push_back([n, j] {
        Kit& kk = kit();
        kk.known[kk.me] = true;
        std::string options = "name '" + n + "' ";
        if (kk.entered) kk.entered(kk.me, 1, options.c_str(), j.c_str());
    });
    return true;
}

// A peer enters when its first datagram comes; a datagram from any other address is dropped.
void ReceiveDatagrams(Kit& k) {
    std::uint8_t buffer[512];
    for (;;) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = ::recvfrom(k.fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // The socket does not block, so having nothing to read also gives a negative result and
        // ends the loop.
        if (n < 0) return;
        int index = -1;
        for (int i = 0; i < k.count; ++i)
            if (from.sin_addr.s_addr == htonl(INADDR_LOOPBACK) && ntohs(from.sin_port) == k.ports[i] &&
                i != k.me)
                index = i;
        if (index < 0) {
            std::printf("TEN: a packet from an unknown address dropped\n");
            continue;
        }
        // Any first datagram counts, a hello or a game packet. Once heard is set the idle call
        // stops its hellos to this peer, so this reply makes sure one goes out after the peer has
        // opened its port; earlier ones may have come too soon.
        if (!k.heard[index]) {
            k.heard[index] = k.known[index] = true;
            SayHello(index);
            std::string options = "name 'PLAYER" + std::to_string(index + 1) + "' ";
            if (k.entered) k.entered(index, 0, options.c_str(), index == 0 ? "create" : "join");
        }
        // Tested after the entry above, so a hello still announces its sender but does not reach
        // the game.
        if (static_cast<std::size_t>(n) == kHelloSize) continue;
        if (k.incoming) k.incoming(index, buffer, static_cast<std::uint32_t>(n));
    }
}

} // namespace

// The hook and the entry are only queued here, so the game may still set its routines between this
// call and its first tenArIdleArena. With a script, QX_TEN_ARENA is not read.
int tenArInitArena(const char* name) {
    if (!name || !name[0]) return kTenError;
    Kit& k = kit();
    k.joined = true;
    // Without a script or an arena of processes the service starts a game of one.
    if (!k.scripted && !OpenArena(k)) {
        k.events.push_back([] {
            if (kit().pregame) kit().pregame("create", "pmax '1' ", "player", "PLAYER");
        });
        k.events.push_back([] {
            kit().known[0] = true;
            if (kit().entered) kit().entered(0, 1, "name 'PLAYER' ", "create");
        });
    }
    return kTenOk;
}

int tenArSetOption(int option, const void* value, int size) {
    return option == 5 && value && size == 4 ? kTenOk : kTenError;
}

int tenArIdleArena() {
    Kit& k = kit();
    if (!k.joined) return kTenError;
    while (!k.events.empty()) {
        // The event is taken off the queue before it runs, so it may queue more events, which this
        // same call delivers, or call reset() without destroying itself.
        auto event = std::move(k.events.front());
        k.events.pop_front();
        event();
    }
    // Hellos go out on every call until the peer is heard, so the processes may start in any
    // order.
    if (k.fd >= 0) {
        for (int i = 0; i < k.count; ++i)
            if (!k.heard[i]) SayHello(i);
        ReceiveDatagrams(k);
    }
    return kTenOk;
}

int tenArRegisterGame(const char* options) {
    return options ? kTenOk : kTenError;
}

int tenArRegisterPlayer(const char* options) {
    return options ? kTenOk : kTenError;
}

// The service's index 15 lies outside the player range 0 to 7, so it is tested apart. A length of
// 0 is accepted as an empty packet.
int tenArSendToPlayer(int index, const void* buffer, int length) {
    if (index != kTenServiceIndex && (index < 0 || index >= kTenMaxPlayers)) return kTenError;
    if (!buffer || length < 0) return kTenError;
    auto bytes = static_cast<const std::uint8_t*>(buffer);
    Kit& k = kit();
    // Sends are kept for a script; an arena of processes carries them instead.
    if (k.fd < 0) k.sent.push_back({index, {bytes, bytes + length}});
    if (k.fd >= 0 && index != kTenServiceIndex && index < k.count && index != k.me)
        SendDatagram(index, buffer, static_cast<std::size_t>(length));
    return kTenOk;
}

int tenArSendToOtherPlayers(const void* buffer, int length) {
    if (!buffer || length < 0) return kTenError;
    auto bytes = static_cast<const std::uint8_t*>(buffer);
    Kit& k = kit();
    if (k.fd < 0) k.sent.push_back({-1, {bytes, bytes + length}});
    if (k.fd >= 0)
        for (int i = 0; i < k.count; ++i)
            if (i != k.me) SendDatagram(i, buffer, static_cast<std::size_t>(length));
    return kTenOk;
}

int tenArSetGameState(const char* text) {
    if (!text) return kTenError;
    kit().states.emplace_back(text);
    return kTenOk;
}

void tenArSetPregameHookRoutine(TenPregameHook routine) {
    kit().pregame = routine;
}
void tenArSetPlayerEnteredRoutine(TenPlayerEntered routine) {
    kit().entered = routine;
}
void tenArSetPlayerLeftRoutine(TenPlayerLeft routine) {
    kit().left = routine;
}
void tenArSetAlertMessageRoutine(TenTextRoutine routine) {
    kit().alert = routine;
}
void tenArSetIncomingPacketRoutine(TenIncomingPacket routine) {
    kit().incoming = routine;
}
void tenDbSetDebugMsgRoutine(TenTextRoutine routine) {
    kit().debug = routine;
}

void tenBnSetCommandLine(TenTextRoutine routine) {
    kit().command_line = routine;
}

// Calls the routine at once, not through the event queue, and keeps the choice, so a second start
// hands over the same line.
int tenBnStart() {
    Kit& k = kit();
    if (k.choice.empty() || !k.command_line) return kTenError;
    k.command_line(k.choice.c_str());
    return kTenOk;
}

// The clock counts nanoseconds. The cast wraps after 2^32 milliseconds, about 49.7 days, so times
// are best compared by unsigned difference.
std::uint32_t tenUtCurMsecs() {
    pc::poll();
    return static_cast<std::uint32_t>(pc::machine().clock().now() / 1'000'000);
}

int tenUtGetStringParam(const char* options, const char* key, char* buffer, int size) {
    if (!options || !key || !buffer || size <= 0) return kTenError;
    std::string pattern = std::string(key) + " '";
    const char* at = options;
    // A match counts only at the start or after a space, so key "name" skips the tail of "surname
    // 'X' " and the search goes on.
    while ((at = std::strstr(at, pattern.c_str())) != nullptr) {
        if (at == options || at[-1] == ' ') break;
        ++at;
    }
    if (!at) return kTenError;
    const char* value = at + pattern.size();
    const char* end = std::strchr(value, '\'');
    // Leaves room for the closing zero: size 4 holds at most three characters. The buffer is
    // untouched on failure.
    if (!end || end - value >= size) return kTenError;
    std::memcpy(buffer, value, static_cast<std::size_t>(end - value));
    buffer[end - value] = 0;
    return kTenOk;
}

tenRParcel::tenRParcel(const void* buffer, int length, int)
    : data_(static_cast<const std::uint8_t*>(buffer)), length_(buffer ? length : 0) {}

tenRParcel& tenRParcel::operator>>(std::uint8_t& value) {
    if (pos_ + 1 > length_) {
        short_ = true;
        value = 0;
        return *this;
    }
    value = data_[pos_++];
    return *this;
}

tenRParcel& tenRParcel::operator>>(std::int32_t& value) {
    // With fewer than four bytes left nothing is consumed, so single bytes can still be read
    // afterwards. Otherwise the lowest byte comes first: 01 02 00 00 gives 513.
    if (pos_ + 4 > length_) {
        short_ = true;
        value = 0;
        return *this;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(data_[pos_++]) << (8 * i);
    value = static_cast<std::int32_t>(v);
    return *this;
}

tenWParcel::tenWParcel(void* buffer, int size, int)
    : data_(static_cast<std::uint8_t*>(buffer)), size_(size) {}

// A full parcel drops the byte without a sign, and length() stops at the buffer's size.
tenWParcel& tenWParcel::operator<<(std::uint8_t value) {
    if (pos_ < size_) data_[pos_++] = value;
    return *this;
}

// The level leads the line: level 3 with "x=%d" and 7 is kept as "3 x=7". Text beyond 599
// characters is cut off.
void tenDbLprintf(TenLog, int level, const char* format, ...) {
    char line[600];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    kit().log.push_back(std::to_string(level) + " " + line);
}

void tenDbUseRelativeTime(TenLog, int) {}
void tenDbCloseLogFile(TenLog) {}

void tenDbVerifyFailed(const char* expression, const char* file, int line) {
    char text[256];
    std::snprintf(text, sizeof text, "%s:%d: check failed: %s", file, line, expression);
    kit().checks.emplace_back(text);
    std::printf("%s\n", text);
}

void tenDbVerifyNoErrCore(int code, const char* call, const char* file, int line) {
    if (code != kTenOk) tenDbVerifyFailed(call, file, line);
}

namespace ten_kit {

// The socket must be closed before the assignment, which overwrites its number. The game's
// routines are forgotten too and have to be set again.
void reset() {
    if (kit().fd >= 0) ::close(kit().fd);
    kit() = Kit{};
}

void pregame(const std::string& join_type, const std::string& game_options, const std::string& player_type,
             const std::string& player_name) {
    // Captures by copy, because the caller's strings may be gone by the time the idle call runs.
    Later([=] {
        if (kit().pregame)
            kit().pregame(join_type.c_str(), game_options.c_str(), player_type.c_str(), player_name.c_str());
    });
}

void player_enters(int index, bool local, const std::string& options, const std::string& join_type) {
    if (index < 0 || index >= kTenMaxPlayers) return;
    Later([=] {
        kit().known[index] = true;
        if (kit().entered) kit().entered(index, local, options.c_str(), join_type.c_str());
    });
}

void player_leaves(int index) {
    Later([=] {
        if (index >= 0 && index < kTenMaxPlayers) kit().known[index] = false;
        if (kit().left) kit().left(index);
    });
}

void deliver(int sender, const std::vector<std::uint8_t>& bytes) {
    // The sender is judged when the event runs, not when it is queued, so a player_enters() queued
    // just before is enough.
    Later([=] {
        bool known =
            sender == kTenServiceIndex || (sender >= 0 && sender < kTenMaxPlayers && kit().known[sender]);
        if (!known) {
            std::printf("TEN: a packet from unknown player %d dropped\n", sender);
            return;
        }
        if (kit().incoming) kit().incoming(sender, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    });
}

void alert(const std::string& text) {
    Later([=] {
        if (kit().alert) kit().alert(text.c_str());
    });
}

void debug_message(const std::string& text) {
    Later([=] {
        if (kit().debug) kit().debug(text.c_str());
    });
}

// Does not go through Later(), so a choice alone does not count as a script and the game of one
// still starts.
void browser_choice(const std::string& command_line) {
    kit().choice = command_line;
}

const std::vector<Sent>& sent() {
    return kit().sent;
}
const std::vector<std::string>& game_states() {
    return kit().states;
}
const std::vector<std::string>& log_lines() {
    return kit().log;
}
const std::vector<std::string>& failed_checks() {
    return kit().checks;
}
bool arena_joined() {
    return kit().joined;
}

} // namespace ten_kit
