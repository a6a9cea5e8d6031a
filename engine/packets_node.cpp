// The reliable channel: one sequence per sender, cumulative acknowledgements, resends on a timer.
#include "engine/packets.h"

#include <algorithm>
#include <cstdio>

namespace engine::net {
namespace {

// Gives each pair of players an ordered, reliable message stream over a lossy Link. Hello, data
// and bye messages take the next sequence number in queue and stay in unacked until the peer's
// acknowledgement passes them. service drains the link, and handle checks the session and holds
// early messages until the gap before them is filled; accept then fills inbox_, which next
// empties. Call connect before sending to other players, so that hello is the first message, and
// call service regularly, since resends and pure acknowledgements happen there.
constexpr std::uint32_t receive_window = 1024; // messages held out of order per peer
// Limits the burst to one peer in a service call. With 100 messages overdue, 64 go now and the
// other 36 keep their old sent_ms, so they are still overdue at the next call.
constexpr std::size_t resends_per_service = 64;

// Sequence numbers wrap; a is before b when the distance forward from a is under half the range.
bool before(std::uint32_t a, std::uint32_t b) {
    // For a = 0xFFFFFFFF and b = 2 the difference is 0xFFFFFFFD, which is -3 as a signed value, so
    // a is before b across the wrap. Equal numbers give false.
    return static_cast<std::int32_t>(a - b) < 0;
}

// unacked is in sequence order and is emptied from the front, so a waiting hello, number 0, can
// only be found there.
template <typename P> bool hello_unacked(const P& p) {
    return !p.unacked.empty() && p.unacked.front().seq == 0;
}

} // namespace

Node::Node(Link& link, int players, int me, std::uint32_t roster_hash, std::uint32_t session, Timing timing)
    : link_(link), players_(players), me_(me), roster_hash_(roster_hash), session_(session), timing_(timing),
      peers_(static_cast<std::size_t>(players)) {}

bool Node::send(int peer, std::span<const std::uint8_t> packet, std::int64_t now_ms) {
    if (peer < 0 || peer >= players_ || packet.empty() || packet.size() > MAXPACKETSIZE) return false;
    // A packet to oneself skips the link and the sequence and is ready for next at once, behind
    // whatever is already in inbox_.
    if (peer == me_) {
        inbox_.push_back({me_, {packet.begin(), packet.end()}});
        return true;
    }
    if (peers_[peer].left) return false;
    queue(peer, Kind::data, packet, now_ms);
    return true;
}

std::optional<Received> Node::next() {
    if (inbox_.empty()) return std::nullopt;
    Received r = std::move(inbox_.front());
    inbox_.pop_front();
    return r;
}

void Node::connect(std::int64_t now_ms) {
    // accept reads these bytes by position: player count, sender's index, then the roster hash
    // with its lowest byte first. Change both together.
    const std::uint8_t hello[hello_size] = {
        static_cast<std::uint8_t>(players_),           static_cast<std::uint8_t>(me_),
        static_cast<std::uint8_t>(roster_hash_),       static_cast<std::uint8_t>(roster_hash_ >> 8),
        static_cast<std::uint8_t>(roster_hash_ >> 16), static_cast<std::uint8_t>(roster_hash_ >> 24)};
    for (int i = 0; i < players_; ++i) {
        // Starts the silence timer now, so a peer that never answers is measured from this call.
        peers_[i].heard_ms = now_ms;
        if (i != me_) queue(i, Kind::hello, hello, now_ms);
    }
}

// Needs both directions: the peer's hello accepted here, and ours acknowledged by the peer. A
// recorded mismatch keeps the result false even when both have happened.
bool Node::connected() const {
    for (int i = 0; i < players_; ++i)
        if (i != me_ && (!peers_[i].hello || hello_unacked(peers_[i]))) return false;
    return mismatch_.empty();
}

// Bye takes a sequence number like data, so a peer handles it after everything queued for it
// earlier. Keep calling service until done_closing returns true, or a lost bye won't be resent.
void Node::leave(std::int64_t now_ms) {
    for (int i = 0; i < players_; ++i)
        if (i != me_ && !peers_[i].left) queue(i, Kind::bye, {}, now_ms);
}

bool Node::done_closing() const {
    for (int i = 0; i < players_; ++i)
        if (i != me_ && !peers_[i].left && !peers_[i].unacked.empty()) return false;
    return true;
}

// Clock reports stay outside the sequence, with number 0 and no entry in unacked. A lost report
// isn't resent; a later one takes its place.
void Node::report_clock(std::int64_t clock_ns, std::int64_t now_ms) {
    std::uint8_t payload[clock_size];
    for (std::size_t i = 0; i < clock_size; ++i)
        payload[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(clock_ns) >> (8 * i));
    for (int i = 0; i < players_; ++i) {
        if (i == me_ || peers_[i].left) continue;
        // Built separately for each peer, since transmit writes that peer's own acknowledgement
        // into the bytes.
        std::vector<std::uint8_t> d = make_datagram({Kind::clock, session_, 0, 0, payload});
        transmit(i, d, now_ms);
    }
}

bool Node::silent(int peer, std::int64_t now_ms) const {
    // heard_ms moves only for datagrams that pass the session check in handle, so traffic from
    // another run doesn't make a peer look alive. Reaching the limit exactly counts as silent.
    return peer != me_ && now_ms - peers_[peer].heard_ms >= timing_.silent_ms;
}

void Node::queue(int peer, Kind kind, std::span<const std::uint8_t> payload, std::int64_t now_ms) {
    Peer& p = peers_[peer];
    Outgoing out{p.next_seq++, make_datagram({kind, session_, 0, 0, payload}), now_ms};
    // Bytes 12 to 15 hold the sequence number, lowest byte first: 258 is stored as 2, 1, 0, 0.
    // They must match the offsets parse_datagram reads.
    out.datagram[12] = static_cast<std::uint8_t>(out.seq);
    out.datagram[13] = static_cast<std::uint8_t>(out.seq >> 8);
    out.datagram[14] = static_cast<std::uint8_t>(out.seq >> 16);
    out.datagram[15] = static_cast<std::uint8_t>(out.seq >> 24);
    transmit(peer, out.datagram, now_ms);
    // Moved in after transmit has used the bytes. Appending keeps unacked in sequence order, which
    // take_ack relies on.
    p.unacked.push_back(std::move(out));
}

// Every datagram carries the latest acknowledgement for the peer it goes to.
void Node::transmit(int peer, std::vector<std::uint8_t>& datagram, std::int64_t now_ms) {
    Peer& p = peers_[peer];
    // Written at sending time, so a resent message carries today's acknowledgement, not the one
    // from its first sending. expect is the next number wanted: 5 means 0 to 4 have arrived.
    for (int i = 0; i < 4; ++i)
        datagram[8 + i] = static_cast<std::uint8_t>(p.expect >> (8 * i));
    link_.send(peer, datagram);
    p.sent_ms = now_ms;
    p.ack_due = false;
}

void Node::send_ack(int peer, std::int64_t now_ms) {
    // A bare acknowledgement is neither numbered nor kept, so it is never acknowledged in turn and
    // two idle peers don't answer each other endlessly.
    std::vector<std::uint8_t> d = make_datagram({Kind::ack, session_, 0, 0, {}});
    transmit(peer, d, now_ms);
}

void Node::service(std::int64_t now_ms) {
    int peer = 0;
    std::vector<std::uint8_t> bytes;
    // Reading comes before the timers below, so messages acknowledged just now aren't resent.
    while (link_.receive(peer, bytes)) {
        // The parsed payload points into bytes, which the next receive reuses, so handle must copy
        // whatever it keeps.
        const auto d = parse_datagram(bytes);
        if (!d || peer == me_ || peer < 0 || peer >= players_) {
            ++dropped;
            continue;
        }
        handle(peer, *d, now_ms);
    }
    for (int i = 0; i < players_; ++i) {
        Peer& p = peers_[i];
        if (i == me_) continue;
        std::size_t resent = 0;
        for (Outgoing& out : p.unacked)
            if (now_ms - out.sent_ms >= timing_.resend_ms && resent++ < resends_per_service) {
                transmit(i, out.datagram, now_ms);
                out.sent_ms = now_ms;
            }
        // A resend above has already cleared ack_due, so a bare acknowledgement goes out when
        // nothing else carried it. A peer that left gets no keepalives, but its repeated bye is
        // still acknowledged.
        if (p.ack_due || (!p.left && p.hello && now_ms - p.sent_ms >= timing_.keepalive_ms))
            send_ack(i, now_ms);
    }
}

void Node::handle(int peer, const Datagram& d, std::int64_t now_ms) {
    Peer& p = peers_[peer];
    if (!p.session) {
        // A peer's session is learned from its first message, its hello; a datagram of an earlier
        // run from the same address never gets this far.
        if (d.kind != Kind::hello || d.seq != 0) {
            ++dropped;
            return;
        }
        p.session = d.session;
    } else if (*p.session != d.session) {
        ++dropped;
        return;
    }
    // These follow the session check, so a datagram from another run can neither refresh the timer
    // nor remove unacknowledged messages.
    p.heard_ms = now_ms;
    take_ack(p, d.ack);
    if (d.kind == Kind::ack) return;
    if (d.kind == Kind::clock) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < clock_size; ++i)
            bits |= static_cast<std::uint64_t>(d.payload[i]) << (8 * i);
        const auto clock = static_cast<std::int64_t>(bits);
        p.clock = std::max(p.clock.value_or(clock), clock); // reports may come out of order
        return;
    }
    // Set before the repeat test on purpose: a repeat often means our acknowledgement was lost,
    // and without a new one the sender would go on resending.
    p.ack_due = true;
    // With expect at 10, numbers 10 to 1033 can be held and 1034 is refused.
    if (before(d.seq, p.expect) || d.seq - p.expect >= receive_window || p.early.count(d.seq)) {
        ++dropped; // a repeat, or too far ahead to hold: the sender resends
        return;
    }
    p.early.emplace(d.seq,
                    std::make_pair(d.kind, std::vector<std::uint8_t>(d.payload.begin(), d.payload.end())));
    // If 6 and 7 are waiting and 5 arrives, all three are accepted in turn and expect ends at 8.
    // The search is repeated because erase invalidates the iterator.
    for (auto it = p.early.find(p.expect); it != p.early.end(); it = p.early.find(p.expect)) {
        accept(peer, it->second.first, it->second.second);
        p.early.erase(it);
        ++p.expect;
    }
}

void Node::take_ack(Peer& p, std::uint32_t ack) {
    // An acknowledgement equal to next_seq is valid and clears everything. With 5, 6 and 7
    // waiting, 7 removes 5 and 6, since it names the next number wanted.
    if (before(p.next_seq, ack)) return; // acknowledges what was never sent
    while (!p.unacked.empty() && before(p.unacked.front().seq, ack))
        p.unacked.pop_front();
}

void Node::accept(int peer, Kind kind, std::span<const std::uint8_t> payload) {
    Peer& p = peers_[peer];
    switch (kind) {
    case Kind::data:
        if (p.hello) // hello comes first in the sequence; anything before it is not this game's
            inbox_.push_back({peer, {payload.begin(), payload.end()}});
        return;
    case Kind::hello: {
        // payload_fits has already fixed the hello's size, so these indexes exist. The top byte is
        // widened first, so its high bit isn't shifted into the sign of an int.
        const std::uint32_t hash =
            payload[2] | payload[3] << 8 | payload[4] << 16 | static_cast<std::uint32_t>(payload[5]) << 24;
        if (payload[0] != players_ || payload[1] != peer || hash != roster_hash_) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Player %d was started with a different -net word (%d players, index %d).",
                          peer + 1, payload[0], payload[1]);
            mismatch_ = text;
        }
        // Set even after a mismatch; connected still reports false, because mismatch_ is no longer
        // empty.
        p.hello = true;
        return;
    }
    case Kind::bye:
        p.left = true;
        p.unacked.clear(); // it reads nothing more
        return;
    // handle returns on these two kinds before anything is sequenced, so they don't reach this
    // switch from there.
    case Kind::ack:
    case Kind::clock:
        return;
    }
}

} // namespace engine::net
