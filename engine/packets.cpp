// The engine's packet calls over one process-wide node. A service thread reads, acknowledges and
// resends on the host's clock, so peers keep hearing from this machine whatever the game is doing.
//
// In virtual time each program of a game over UDP runs its own clock, and a program waiting for a
// peer would let its clock run on: a clock gate keeps it at most clock_lead ahead of the slowest
// peer's reported clock, holding it on the host's clock meanwhile, so a script's times mean the same
// tics however the host schedules the programs. Each tells its clock every report_every of it.
#include "engine/packets.h"

#include "platform/pc/machine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <strings.h>
#include <thread>

namespace engine::net {
namespace {

// Ten reports fit into one lead (250 ms against 25 ms), so one lost report need not stop a peer.
constexpr pc::Nanos clock_lead = 250'000'000;
constexpr pc::Nanos report_every = 25'000'000;
constexpr std::int64_t report_again_ms = 20; // while held: a lost report is made good

// Guards the session's node, used by both the game's and the service thread. It is not recursive:
// code holding it must not call a function that takes it.
std::mutex lock;

// The machine calls pass through the gate and the service thread calls update. The lock order is
// the session's lock, then wait_mutex_; pass never holds both.
class PeerClocks : public pc::ClockGate {
  public:
    explicit PeerClocks(Node& node) : node_(node) {}
    pc::Nanos pass(pc::Nanos now, pc::Nanos when) override;
    // After the node has read what came in, under the session's lock.
    void update(std::int64_t now_ms);

  private:
    void report(pc::Nanos now); // under the session's lock

    Node& node_;
    // The furthest this clock may go; INT64_MAX means no peer holds it back.
    std::atomic<pc::Nanos> limit_{INT64_MAX};
    // The lowest value makes the first pass send a report.
    pc::Nanos next_report_ = INT64_MIN;
    std::int64_t reported_ms_ = 0;
    std::mutex wait_mutex_;
    std::condition_variable moved_;
};

// The node refers to the link and the clocks to the node, so the members' order matters: they are
// destroyed in reverse. The thread must be joined before the session is deleted.
struct Session {
    std::unique_ptr<Link> link;
    std::unique_ptr<Node> node;
    std::unique_ptr<PeerClocks> clocks; // virtual time over UDP only
    std::thread service;
    std::atomic<bool> stop{false};
};

Session* session = nullptr;
Timing timing;
std::string failure;
std::string word;
bool have_word = false;

// Each entry is the 16-bit remainder of one byte, high bit first, for polynomial 0x1021. Entry 1
// shifts up to 0x8000 in seven steps and the eighth leaves 0x1021; bits above 15 fall away in the
// cast.
void make_crc_table() {
    for (int i = 0; i < 256; ++i) {
        std::uint32_t crc = static_cast<std::uint32_t>(i) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1;
        crctable[i] = static_cast<std::uint16_t>(crc);
    }
}

// Chains the players in index order from 0: a count of 3 gives 1, 2, -1, and -1 in the remaining
// entries.
void set_players(int count, int me) {
    numplayers = static_cast<std::int16_t>(count);
    myconnectindex = static_cast<std::int16_t>(me);
    connecthead = 0;
    for (int i = 0; i < MAXPLAYERS; ++i)
        connectpoint2[i] = static_cast<std::int16_t>(i + 1 < count ? i + 1 : -1);
}

// Returns null with failure set when the port cannot be opened or the faults are malformed, so a
// mistyped test setting stops the session instead of running without faults.
std::unique_ptr<Link> make_link(const NetWord& w) {
    if (w.memory) return std::make_unique<MemoryLink>(memory_hub(), w.mem[w.me], w.mem);
    auto udp = std::make_unique<UdpLink>(w.udp[w.me]);
    if (!udp->ok()) {
        failure =
            "Cannot open the network port " + std::to_string(w.udp[w.me].port) + ": " + udp->error() + ".";
        return nullptr;
    }
    udp->set_peers(w.udp);
    const char* faults = std::getenv("QX_NET_FAULTS");
    if (!faults || !*faults) return udp;
    const auto f = parse_faults(faults, &failure);
    if (!f) return nullptr;
    return std::make_unique<FaultyLink>(std::move(udp), *f);
}

void PeerClocks::report(pc::Nanos now) {
    reported_ms_ = monotonic_ms();
    node_.report_clock(now, reported_ms_);
    next_report_ = now + report_every;
}

// Peers that have left, fallen silent or never reported (a program in real time) hold nobody.
void PeerClocks::update(std::int64_t now_ms) {
    pc::Nanos slowest = INT64_MAX;
    for (int i = 0; i < node_.players(); ++i)
        if (const auto clock = node_.peer_clock(i); clock && !node_.left(i) && !node_.silent(i, now_ms))
            slowest = std::min(slowest, *clock);
    // With no peer to wait for, slowest is INT64_MAX and adding the lead would overflow.
    const pc::Nanos limit = slowest > INT64_MAX - clock_lead ? INT64_MAX : slowest + clock_lead;
    if (limit == limit_.load(std::memory_order_relaxed)) return;
    {
        // Storing under the mutex keeps a waiter that has just tested the old limit from missing
        // the wake-up.
        std::lock_guard guard(wait_mutex_);
        limit_.store(limit, std::memory_order_release);
    }
    moved_.notify_all();
}

// Returns how far the clock may advance, at most when. With now at 100 ms, when at 400 and the
// limit at 350, it returns 350 without waiting; it blocks only while the limit is not past now.
pc::Nanos PeerClocks::pass(pc::Nanos now, pc::Nanos when) {
    pc::Nanos limit = limit_.load(std::memory_order_acquire);
    if (now < next_report_ && when <= limit) return when;
    // A clock about to be held reports first, even if no report is due, because the peers' own
    // limits depend on it.
    if (now >= next_report_ || limit <= now) {
        std::lock_guard guard(lock);
        report(now);
    }
    while (limit <= now) {
        {
            // The session's lock is free during the wait, so the service thread can read the
            // reports that raise the limit.
            std::unique_lock guard(wait_mutex_);
            moved_.wait_for(guard, std::chrono::milliseconds(report_again_ms),
                            [&] { return limit_.load(std::memory_order_acquire) > now; });
            limit = limit_.load(std::memory_order_acquire);
        }
        if (limit <= now && monotonic_ms() - reported_ms_ >= report_again_ms) {
            std::lock_guard guard(lock);
            report(now);
        }
    }
    return std::min(when, limit);
}

// The lock is held for one round of service and released for the wait, which lets the game's calls
// in and bounds how long a stop can go unnoticed.
void run_service(Session* s) {
    while (!s->stop) {
        {
            std::lock_guard guard(lock);
            const std::int64_t now = monotonic_ms();
            s->node->service(now);
            if (s->clocks) s->clocks->update(now);
        }
        s->link->wait(10);
    }
}

// Must be called without the lock, since the service thread may need it to finish its round before
// the join.
void close_session() {
    if (!session) return;
    // The machine must not keep a pointer to clocks that are about to be deleted.
    if (session->clocks && pc::machine().clock_gate() == session->clocks.get())
        pc::machine().set_clock_gate(nullptr);
    session->stop = true;
    session->service.join();
    delete session;
    session = nullptr;
}

// Waits, on the host's clock, until done() or the time is up; false when it ran out.
template <typename Done> bool wait_for(std::int64_t limit_ms, Done done) {
    const std::int64_t end = monotonic_ms() + limit_ms;
    while (true) {
        {
            std::lock_guard guard(lock);
            // Tested before the time is, so even a limit of 0 gets one try.
            if (done(*session->node)) return true;
        }
        if (monotonic_ms() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The caller holds the lock. Players are counted from 1 in the text, as in "2 (mem:1), 3 (mem:2)".
std::string unanswered(const NetWord& w) {
    std::string who;
    for (int i = 0; i < w.players(); ++i)
        if (i != w.me && !session->node->left(i)) {
            char text[64];
            if (w.memory)
                std::snprintf(text, sizeof text, "%s%d (mem:%d)", who.empty() ? "" : ", ", i + 1, w.mem[i]);
            else
                std::snprintf(text, sizeof text, "%s%d (%u.%u.%u.%u:%u)", who.empty() ? "" : ", ", i + 1,
                              w.udp[i].ip >> 24, w.udp[i].ip >> 16 & 255, w.udp[i].ip >> 8 & 255,
                              w.udp[i].ip & 255, w.udp[i].port);
            who += text;
        }
    return who;
}

// Opens the link, starts the handshake and waits for it. On failure it leaves the session in place
// with failure set, and initmultiplayers closes it after the lock here is released.
void start(const NetWord& w) {
    auto link = make_link(w);
    if (!link) return;
    session = new Session;
    session->link = std::move(link);
    session->node = std::make_unique<Node>(*session->link, w.players(), w.me, w.roster_hash,
                                           std::random_device{}(), timing);
    // Needs no lock, as the service thread does not exist yet.
    session->node->connect(monotonic_ms());
    session->service = std::thread(run_service, session);
    // A mismatch also ends the wait, so a wrong roster is told at once and not after the full
    // time.
    const bool done =
        wait_for(timing.connect_ms, [](const Node& n) { return n.connected() || !n.mismatch().empty(); });
    std::lock_guard guard(lock);
    if (done && session->node->mismatch().empty()) {
        set_players(w.players(), w.me);
        // An in-process peer shares this machine's clock.
        if (!w.memory && pc::machine().config().time_mode == pc::TimeMode::virtual_time) {
            // Set under the lock because the service thread, already running, reads this pointer.
            session->clocks = std::make_unique<PeerClocks>(*session->node);
            pc::machine().set_clock_gate(session->clocks.get());
        }
        return;
    }
    failure = done ? session->node->mismatch()
                   : "No answer from player " + unanswered(w) + " within " +
                         std::to_string(timing.connect_ms / 1000) + " seconds.";
}

} // namespace

void set_timing(const Timing& t) {
    timing = t;
}

} // namespace engine::net

using namespace engine::net;

// Only stores the word; initmultiplayers parses it. The last "-net" wins, and one with nothing
// after it is ignored.
void setmultiplayerargs(int argc, const char* const* argv) {
    have_word = false;
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] && argv[i + 1] && strcasecmp(argv[i], "-net") == 0) {
            word = argv[i + 1];
            have_word = true;
        }
}

// Ends any earlier session before starting anew. The single-player tables set here stay in force
// unless start succeeds, as only then does it call set_players again.
void initmultiplayers(std::uint8_t, std::uint8_t, std::uint8_t) {
    uninitmultiplayers();
    make_crc_table();
    failure.clear();
    set_players(1, 0);
    if (!have_word) return;
    const auto w = parse_net_word(word, &failure);
    if (!w) return;
    start(*w);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        close_session();
    }
}

// Nothing is left to send: start has already done the handshake.
void sendlogon() {}

void sendlogoff() {
    std::lock_guard guard(lock);
    if (session) session->node->leave(monotonic_ms());
}

// The goodbye goes out first, and the service thread keeps running during the wait to resend it.
// After close_ms the session is closed whether or not every peer received it.
void uninitmultiplayers() {
    if (!session) return;
    sendlogoff();
    wait_for(timing.close_ms, [](const Node& n) { return n.done_closing(); });
    close_session();
    set_players(1, 0);
}

void sendpacket(std::int32_t other, const std::uint8_t* bufptr, std::int32_t messleng) {
    std::lock_guard guard(lock);
    // Without a session, or with a length outside 1..MAXPACKETSIZE, the call does nothing.
    if (!session || !bufptr || messleng < 1 || messleng > MAXPACKETSIZE) return;
    const std::span<const std::uint8_t> packet(bufptr, static_cast<std::size_t>(messleng));
    const std::int64_t now = monotonic_ms();
    // An index of -1 sends to every player but this one.
    if (other != -1) {
        session->node->send(other, packet, now);
        return;
    }
    for (int i = 0; i < session->node->players(); ++i)
        if (i != myconnectindex) session->node->send(i, packet, now);
}

// Returns the packet's length, or 0 when none waits. The buffer's size is not passed, so it must
// have room for the largest packet. A null bufptr still takes the packet off the queue.
std::int32_t getpacket(std::int16_t* other, std::uint8_t* bufptr) {
    std::lock_guard guard(lock);
    if (!session) return 0;
    auto r = session->node->next();
    if (!r) return 0;
    if (other) *other = static_cast<std::int16_t>(r->from);
    if (bufptr) std::memcpy(bufptr, r->bytes.data(), r->bytes.size());
    return static_cast<std::int32_t>(r->bytes.size());
}

// A failure once found stays until initmultiplayers clears it. The pointer is into the shared
// string, so it holds only until that string changes.
const char* getnetfailure() {
    std::lock_guard guard(lock);
    if (failure.empty() && session) {
        const std::int64_t now = monotonic_ms();
        // The count n ends the walk even if the player chain should loop.
        for (int i = connecthead, n = 0; i >= 0 && i < MAXPLAYERS && n < MAXPLAYERS;
             i = connectpoint2[i], ++n)
            if (i != myconnectindex && i < session->node->players() && session->node->silent(i, now))
                failure = "Player " + std::to_string(i + 1) + " has not been heard from for " +
                          std::to_string(timing.silent_ms / 1000) + " seconds.";
    }
    return failure.c_str();
}
