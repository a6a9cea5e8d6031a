// The packet layer's insides: the datagram format, the links datagrams travel on (UDP, and an
// in-process hub for tests), the reliable per-peer channel, and the "-net" word.
//
// Datagram, every number little-endian:
//   0  u16 magic 0x4E51      8  u32 ack: next sequence number the sender expects from the receiver
//   2  u8  format version 1  12 u32 seq: this message's number (0 in an ack or a clock)
//   3  u8  kind              16 payload: data: the game's packet (1..MAXPACKETSIZE bytes);
//   4  u32 sender's session       hello: u8 players, u8 sender's index, u32 roster hash; bye, ack: none;
//                                 clock: i64 the sender's virtual clock in nanoseconds
// Data, hello and bye share one sequence per sender and are resent until acknowledged; ack and
// clock (seq 0) go once.
#pragma once

#include "engine/build.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net {

enum class Kind : std::uint8_t { data = 1, hello = 2, bye = 3, ack = 4, clock = 5 };

constexpr std::size_t header_size = 16;
constexpr std::size_t hello_size = 6;
constexpr std::size_t clock_size = 8;
constexpr std::size_t max_datagram = header_size + MAXPACKETSIZE;

struct Datagram {
    Kind kind = Kind::ack;
    std::uint32_t session = 0, ack = 0, seq = 0;
    std::span<const std::uint8_t> payload;
};

// Null for anything that is not a well-formed datagram of a known kind.
std::optional<Datagram> parse_datagram(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> make_datagram(const Datagram& d);

// Times on the host's monotonic clock, in milliseconds.
struct Timing {
    std::int64_t resend_ms = 100;    // an unacknowledged message goes again after this
    std::int64_t keepalive_ms = 250; // an ack goes to a peer we have sent nothing to for this long
    std::int64_t silent_ms = 10000;  // a peer heard nothing from for this long is lost
    std::int64_t connect_ms = 60000; // initmultiplayers waits this long for every peer
    std::int64_t close_ms = 2000;    // uninitmultiplayers waits this long for its last messages
};
std::int64_t monotonic_ms();

// Where datagrams go: peers are numbered 0..n-1 in the roster order; the link alone maps a source
// address to a peer number, and drops datagrams from any other address.
class Link {
  public:
    virtual ~Link() = default;
    virtual void send(int peer, std::span<const std::uint8_t> datagram) = 0;
    // The next datagram from a known peer; false when none waits.
    virtual bool receive(int& peer, std::vector<std::uint8_t>& datagram) = 0;
    // Waits up to timeout_ms for something to receive (the service thread's pause).
    virtual void wait(int timeout_ms) = 0;
    std::int64_t unknown_dropped = 0;
};

// Network faults for tests: datagrams lost, repeated, reordered and delayed, each decided by a
// seeded generator, so a run's faults are the same every time.
struct Faults {
    int drop_percent = 0, duplicate_percent = 0, reorder_percent = 0;
    std::uint32_t seed = 1;
    int delay_ms = 0; // every datagram is held this long (FaultyLink only)
};
// "drop=20,duplicate=10,reorder=10,delay=50,seed=7", any of them, in any order; null with *error
// set when malformed.
std::optional<Faults> parse_faults(std::string_view text, std::string* error);

// xorshift32: the same faults every run.
struct FaultDice {
    std::uint32_t state = 1;
    std::uint32_t next();
    bool roll(int percent) { return static_cast<int>(next() % 100) < percent; }
};

// Wraps a link and applies the faults to what it sends: a program's own link when QX_NET_FAULTS
// names faults. A reordered datagram is held back up to 30 ms more, so later ones overtake it.
class FaultyLink : public Link {
  public:
    FaultyLink(std::unique_ptr<Link> inner, const Faults& faults);
    void send(int peer, std::span<const std::uint8_t> datagram) override;
    bool receive(int& peer, std::vector<std::uint8_t>& datagram) override;
    void wait(int timeout_ms) override;

  private:
    struct Held {
        std::int64_t due_ms;
        int peer;
        std::vector<std::uint8_t> bytes;
    };
    void release(std::int64_t now_ms); // sends what is due, in the order it falls due
    std::unique_ptr<Link> inner_;
    Faults faults_;
    FaultDice dice_;
    std::mutex lock_; // send runs on the game's thread, wait on the service thread
    std::vector<Held> held_;
};

// The in-process link: endpoints are numbered addresses ("mem:N" in the word) on one hub.
// Faults make the hub lose, repeat and reorder datagrams (not delay them). The hub may be shared
// between threads (a test's machine and the session's service thread).
class MemoryHub {
  public:
    void set_faults(const Faults& f);
    void post(int from_address, int to_address, std::span<const std::uint8_t> datagram);
    bool take(int address, int& from_address, std::vector<std::uint8_t>& datagram);
    void clear();

  private:
    struct Item {
        int from, to;
        std::vector<std::uint8_t> bytes;
    };
    std::mutex lock_;
    std::deque<Item> queue_;
    Faults faults_;
    FaultDice dice_;
};
MemoryHub& memory_hub();

class MemoryLink : public Link {
  public:
    MemoryLink(MemoryHub& hub, int own_address, std::vector<int> peer_addresses);
    void send(int peer, std::span<const std::uint8_t> datagram) override;
    bool receive(int& peer, std::vector<std::uint8_t>& datagram) override;
    void wait(int timeout_ms) override;

  private:
    MemoryHub& hub_;
    int own_;
    std::vector<int> peers_;
};

struct UdpAddress {
    std::uint32_t ip = 0; // host order
    std::uint16_t port = 0;
    bool operator==(const UdpAddress&) const = default;
};

class UdpLink : public Link {
  public:
    // Binds the socket (port 0: a free one); ok() tells whether that worked, error() why not.
    explicit UdpLink(UdpAddress own);
    ~UdpLink() override;
    UdpLink(const UdpLink&) = delete;
    UdpLink& operator=(const UdpLink&) = delete;
    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }
    std::uint16_t port() const { return port_; }
    void set_peers(std::vector<UdpAddress> peers) { peers_ = std::move(peers); }
    void send(int peer, std::span<const std::uint8_t> datagram) override;
    bool receive(int& peer, std::vector<std::uint8_t>& datagram) override;
    void wait(int timeout_ms) override;

  private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::string error_;
    std::vector<UdpAddress> peers_;
};

// The parsed "-net" word: "<my index>:<address>,<address>,..." with one address per player in
// connect order; an address is "host:port" (UDP) or "mem:N" (the in-process hub). All of one kind.
struct NetWord {
    int me = 0;
    bool memory = false;
    std::vector<UdpAddress> udp;
    std::vector<int> mem;
    std::uint32_t roster_hash = 0; // the same on every machine given the same roster
    int players() const { return static_cast<int>(memory ? mem.size() : udp.size()); }
};
// Null with *error set when the word is malformed.
std::optional<NetWord> parse_net_word(std::string_view word, std::string* error);

struct Received {
    int from;
    std::vector<std::uint8_t> bytes;
};

// One machine's end of the reliable channels to every other player: whole packets, in order per
// sender, exactly once. Driven by service(now), which reads the link, resends and acknowledges.
class Node {
  public:
    Node(Link& link, int players, int me, std::uint32_t roster_hash, std::uint32_t session,
         Timing timing = {});
    // Queues a packet for a peer; false for a bad peer, a bad length, or a peer that has left.
    bool send(int peer, std::span<const std::uint8_t> packet, std::int64_t now_ms);
    std::optional<Received> next();
    void service(std::int64_t now_ms);
    // Starts the handshake (sends hello to every peer); connected() once every peer has answered.
    void connect(std::int64_t now_ms);
    bool connected() const;
    // Says goodbye to every peer; done_closing() once every peer has received it.
    void leave(std::int64_t now_ms);
    bool done_closing() const;
    // Tells every peer still in the game where this machine's virtual clock stands.
    void report_clock(std::int64_t clock_ns, std::int64_t now_ms);
    // The latest clock a peer reported.
    std::optional<std::int64_t> peer_clock(int peer) const { return peers_[peer].clock; }
    // A peer heard nothing from for Timing::silent_ms (after saying goodbye, or not).
    bool silent(int peer, std::int64_t now_ms) const;
    bool left(int peer) const { return peers_[peer].left; }
    int players() const { return players_; }
    // Why the handshake with a peer failed ("" when it did not): a different roster, say.
    const std::string& mismatch() const { return mismatch_; }
    std::int64_t dropped = 0; // malformed, stale-session and duplicate datagrams

  private:
    struct Outgoing {
        std::uint32_t seq;
        std::vector<std::uint8_t> datagram;
        std::int64_t sent_ms;
    };
    struct Peer {
        std::uint32_t next_seq = 0, expect = 0;
        std::optional<std::uint32_t> session;
        std::deque<Outgoing> unacked;
        std::map<std::uint32_t, std::pair<Kind, std::vector<std::uint8_t>>> early;
        std::optional<std::int64_t> clock;
        std::int64_t heard_ms = 0, sent_ms = 0;
        bool hello = false, left = false, ack_due = false;
    };
    void queue(int peer, Kind kind, std::span<const std::uint8_t> payload, std::int64_t now_ms);
    void handle(int peer, const Datagram& d, std::int64_t now_ms);
    void accept(int peer, Kind kind, std::span<const std::uint8_t> payload);
    void take_ack(Peer& p, std::uint32_t ack);
    void transmit(int peer, std::vector<std::uint8_t>& datagram, std::int64_t now_ms);
    void send_ack(int peer, std::int64_t now_ms);

    Link& link_;
    int players_, me_;
    std::uint32_t roster_hash_, session_;
    Timing timing_;
    std::vector<Peer> peers_;
    std::deque<Received> inbox_;
    std::string mismatch_;
};

// The process's session behind the engine's calls.
void set_timing(const Timing& t);

} // namespace engine::net
