// The reliable channel over the in-process hub, on a test clock.
#include "engine/packets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace engine::net;

namespace {

// Every node that should find its peers is built with this value; the handshake test gives one
// side roster + 1 to make them disagree.
constexpr std::uint32_t roster = 0x5EED;

// The number travels low byte first and the tests read it back as bytes[2] | bytes[3] << 8: 300
// goes out as 44 and 1, and 44 + 256 is 300 again.
std::vector<std::uint8_t> packet(int from, int n) {
    return {static_cast<std::uint8_t>(17), static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(n),
            static_cast<std::uint8_t>(n >> 8)};
}

// Machines 0..n-1 at hub addresses 100 + i.
struct Machines {
    // Declared before the links, and the links before the nodes, so that destruction runs
    // backwards: a node goes before the link it refers to, and the links before the hub.
    MemoryHub hub;
    std::vector<std::unique_ptr<MemoryLink>> links;
    std::vector<std::unique_ptr<Node>> nodes;
    // The test's own time in milliseconds. It moves only in pump() or where a test sets it, so no
    // timeout here depends on how fast the host runs.
    std::int64_t now = 1000;
    Timing timing;

    // The faults are set before the first datagram, so the handshake has to get through them too.
    explicit Machines(int n, Faults faults = {}) {
        hub.set_faults(faults);
        std::vector<int> addresses;
        for (int i = 0; i < n; ++i)
            addresses.push_back(100 + i);
        for (int i = 0; i < n; ++i) {
            links.push_back(std::make_unique<MemoryLink>(hub, 100 + i, addresses));
            // Machine i's session number is 0xA000 + i. Tests that forge datagrams rely on this:
            // 0xA000 passes for machine 0 and 0xA001 for machine 1.
            nodes.push_back(std::make_unique<Node>(*links[i], n, i, roster, 0xA000u + i, timing));
        }
        for (auto& node : nodes)
            node->connect(now);
    }
    // Services the machines in index order at the same instant, then moves the clock 10 ms on.
    // Machine 1 therefore runs after machine 0 within a step, while an answer to machine 0 waits
    // for the next step.
    void pump(int steps = 1) {
        for (int s = 0; s < steps; ++s) {
            for (auto& node : nodes)
                node->service(now);
            now += 10;
        }
    }
    bool all_connected() const {
        for (auto& node : nodes)
            if (!node->connected()) return false;
        return true;
    }
    // Takes out what has been delivered to machine i so far. Packets leave the node as they are
    // read, so a second call returns only newer ones.
    std::vector<Received> drain(int i) {
        std::vector<Received> got;
        while (auto r = nodes[i]->next())
            got.push_back(std::move(*r));
        return got;
    }
};

} // namespace

TEST(EnginePacketsLink, HandshakeCompletesOnlyWhenEveryPeerAnswers) {
    Machines m(3);
    // connect() has run in the constructor, but without service() no answer can have been read.
    EXPECT_FALSE(m.nodes[0]->connected());
    m.pump(3);
    EXPECT_TRUE(m.all_connected());

    // A machine whose peer never starts stays unconnected.
    MemoryHub hub;
    // The link's list names address 2, yet no link is ever made there, so a full second of
    // servicing brings no answer.
    MemoryLink link(hub, 1, {1, 2});
    Node lonely(link, 2, 0, roster, 7);
    lonely.connect(0);
    for (int t = 0; t < 1000; t += 10)
        lonely.service(t);
    EXPECT_FALSE(lonely.connected());
}

TEST(EnginePacketsLink, DifferentRostersAreReportedAtTheHandshake) {
    MemoryHub hub;
    MemoryLink a(hub, 1, {1, 2}), b(hub, 2, {1, 2});
    Node na(a, 2, 0, roster, 1), nb(b, 2, 1, roster + 1, 2);
    na.connect(0);
    nb.connect(0);
    for (int t = 0; t < 100; t += 10) {
        na.service(t);
        nb.service(t);
    }
    EXPECT_FALSE(na.connected());
    // Messages count players from 1: node 0's peer has index 1 and is called Player 2. Both sides
    // must report the mismatch, not just one.
    EXPECT_NE(na.mismatch().find("Player 2"), std::string::npos);
    EXPECT_NE(nb.mismatch().find("Player 1"), std::string::npos);
}

// Every machine sends to every other; each receiver sees each sender's packets once, in order,
// under the sender's index as the link knows it, whatever the hub does to the datagrams.
TEST(EnginePacketsLink, WholePacketsInOrderPerSenderUnderFaults) {
    // The numbers are the percentages dropped, duplicated and reordered, then the seed; the last
    // case mixes all three faults.
    const struct {
        const char* name;
        Faults faults;
    } cases[] = {
        {"clean", {}},
        {"lossy", {30, 0, 0, 11}},
        {"repeating", {0, 40, 0, 12}},
        {"reordering", {0, 0, 50, 13}},
        {"all at once", {25, 25, 25, 14}},
    };
    constexpr int players = 3, per_pair = 150;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machines m(players, c.faults);
        // Two seconds of test time, so that a handshake losing 30 percent of its datagrams still
        // has room for retries.
        m.pump(200);
        ASSERT_TRUE(m.all_connected());
        // next[to][from] is the number receiver to expects next from that sender. One counter per
        // pair catches a gap, a repeat and a swap alike, since each makes the comparison fail.
        std::vector<std::vector<int>> next(players, std::vector<int>(players, 0));
        for (int n = 0; n < per_pair; ++n) {
            for (int from = 0; from < players; ++from)
                for (int to = 0; to < players; ++to) {
                    if (to == from) continue;
                    ASSERT_TRUE(m.nodes[from]->send(to, packet(from, n), m.now));
                }
            // One step between sends, so new packets keep leaving while older ones are still being
            // resent.
            m.pump();
            for (int to = 0; to < players; ++to)
                for (const Received& r : m.drain(to)) {
                    ASSERT_EQ(r.bytes.size(), 4u);
                    EXPECT_EQ(r.bytes[1], r.from) << "sender index";
                    EXPECT_EQ(r.bytes[2] | r.bytes[3] << 8, next[to][r.from]++) << "order";
                }
        }
        // Five more seconds without new sends let the last resends arrive before the totals are
        // checked.
        m.pump(500);
        for (int to = 0; to < players; ++to) {
            for (const Received& r : m.drain(to))
                EXPECT_EQ(r.bytes[2] | r.bytes[3] << 8, next[to][r.from]++);
            // The order checks pass when packets are missing at the end, so the count must also
            // reach 150; the diagonal stays 0 because nobody sends to itself here.
            for (int from = 0; from < players; ++from)
                EXPECT_EQ(next[to][from], from == to ? 0 : per_pair) << to << " from " << from;
        }
    }
}

TEST(EnginePacketsLink, PacketsToOneselfComeBackAndBadSendsAreRefused) {
    Machines m(2);
    m.pump(3);
    const auto p = packet(0, 5);
    EXPECT_TRUE(m.nodes[0]->send(0, p, m.now));
    // There is no pump between send and drain: a packet to oneself is ready at once and needs no
    // service().
    auto got = m.drain(0);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, 0);
    EXPECT_EQ(got[0].bytes, p);

    // One length exactly at the limit and one a byte past it, to pin down the edge.
    const std::vector<std::uint8_t> largest(MAXPACKETSIZE, 9), too_long(MAXPACKETSIZE + 1, 9);
    // With two machines the valid indexes are 0 and 1, so 2 is the first one out of range.
    EXPECT_FALSE(m.nodes[0]->send(2, p, m.now));
    EXPECT_FALSE(m.nodes[0]->send(-1, p, m.now));
    EXPECT_FALSE(m.nodes[0]->send(1, {}, m.now));
    EXPECT_FALSE(m.nodes[0]->send(1, too_long, m.now));
    EXPECT_TRUE(m.nodes[0]->send(1, largest, m.now));
    m.pump(2);
    got = m.drain(1);
    // Exactly one packet shows that the refused sends to machine 1 left nothing queued.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, largest);
}

TEST(EnginePacketsLink, DatagramsFromUnknownAddressesAreDropped) {
    Machines m(2);
    m.pump(3);
    // A copy of a real datagram of machine 0's, posted from an address outside the roster.
    m.nodes[0]->send(1, packet(0, 1), m.now);
    int from = 0;
    std::vector<std::uint8_t> real;
    // send() puts the datagram on the hub at once. Taking it here keeps it from machine 1, which
    // then sees only the copy posted from 999.
    ASSERT_TRUE(m.hub.take(101, from, real));
    m.hub.post(999, 101, real);
    m.pump(2);
    EXPECT_TRUE(m.drain(1).empty());
    // The link counts the stranger, as it is the link that matches addresses to players; the node
    // never sees the datagram.
    EXPECT_EQ(m.links[1]->unknown_dropped, 1);
    m.pump(20); // the real one is resent from the right address
    EXPECT_EQ(m.drain(1).size(), 1u);
}

TEST(EnginePacketsLink, MalformedAndStaleDatagramsAreDroppedAndTrafficGoesOn) {
    Machines m(2);
    m.pump(3);
    // A well-formed datagram of machine 0: kind, session, acknowledged number, sequence number and
    // payload. Most entries below spoil one thing in it, so each tests a single check.
    const std::vector<std::uint8_t> data = make_datagram({Kind::data, 0xA000u, 0, 0, packet(0, 0)});
    // Works on a copy, so data stays intact for the next entry.
    auto with = [&](std::size_t at, std::uint8_t v) {
        auto d = data;
        d[at] = v;
        return d;
    };
    std::vector<std::uint8_t> oversized =
        make_datagram({Kind::data, 0xA000u, 0, 0, std::vector<std::uint8_t>(MAXPACKETSIZE, 1)});
    // The payload already fills MAXPACKETSIZE; this byte takes it one past the limit.
    oversized.push_back(0);
    const std::vector<std::uint8_t> bad[] = {
        {},
        {0x51, 0x4E, 1},
        std::vector<std::uint8_t>(data.begin(), data.begin() + header_size), // data with no packet
        with(0, 0),                                                          // magic
        with(2, 2),                                                          // format version
        with(3, 0),                                                          // kind
        with(3, 9),
        with(4, 0x01), // another session from the right address: an earlier run
        oversized,
        make_datagram({Kind::hello, 0xA000u, 0, 0, std::vector<std::uint8_t>(5)}),
        make_datagram({Kind::bye, 0xA000u, 0, 0, packet(0, 0)}),
        make_datagram({Kind::ack, 0xA000u, 0, 3, {}}),
        make_datagram({Kind::clock, 0xA000u, 0, 0, std::vector<std::uint8_t>(7)}),
        make_datagram({Kind::clock, 0xA000u, 0, 3, std::vector<std::uint8_t>(8)}),
        make_datagram({Kind::data, 0xA000u, 0, 0x80000000u, packet(0, 0)}), // far outside the window
    };
    // Posted from machine 0's true address, so the link lets them through and the node has to
    // refuse them.
    for (const auto& d : bad)
        m.hub.post(100, 101, d);
    m.pump(2);
    EXPECT_TRUE(m.drain(1).empty());
    // Each bad datagram counts once, so one that was accepted or counted twice would show.
    EXPECT_EQ(m.nodes[1]->dropped, static_cast<std::int64_t>(std::size(bad)));
    EXPECT_TRUE(m.nodes[0]->send(1, packet(0, 7), m.now));
    m.pump(2);
    const auto got = m.drain(1);
    // Only the new packet comes out: no bad datagram was kept for later, and the far sequence
    // number did not upset the numbering.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].bytes, packet(0, 7));
}

// A peer's clock is the latest it reported; a report that comes late never moves it back.
TEST(EnginePacketsLink, AClockReportNeverMovesAPeersClockBack) {
    Machines m(2);
    m.pump(3);
    // Until a first report arrives there is no clock at all, which differs from a clock of zero.
    EXPECT_FALSE(m.nodes[1]->peer_clock(0));
    m.nodes[0]->report_clock(5'000'000, m.now);
    m.pump(1);
    EXPECT_EQ(m.nodes[1]->peer_clock(0), 5'000'000);
    m.nodes[0]->report_clock(3'000'000, m.now);
    m.pump(1);
    EXPECT_EQ(m.nodes[1]->peer_clock(0), 5'000'000);
    // Reports go one way: machine 1 has sent none, so machine 0 knows nothing of its clock.
    EXPECT_FALSE(m.nodes[0]->peer_clock(1));
}

TEST(EnginePacketsLink, AcksThatAcknowledgeTheUnsentAreIgnored) {
    Machines m(2);
    m.pump(3);
    m.hub.set_faults({100, 0, 0, 1}); // nothing of the real traffic arrives
    m.nodes[0]->send(1, packet(0, 1), m.now);
    m.hub.set_faults({});
    // The address and session are right for machine 1, but it acknowledges number 1000 when a
    // single packet was sent. Were it believed, machine 0 would forget the lost packet and never
    // resend it.
    m.hub.post(101, 100, make_datagram({Kind::ack, 0xA001u, 1000, 0, {}}));
    m.pump(20);
    EXPECT_EQ(m.drain(1).size(), 1u) << "the packet was still resent";
}

TEST(EnginePacketsLink, SilenceIsReportedOnlyWhenAPeerStopsAnswering) {
    Machines m(2);
    m.pump(3);
    const std::int64_t silent = m.timing.silent_ms;
    // Keep-alives flow while both run, with no packets sent.
    m.pump(static_cast<int>(2 * silent / 10));
    EXPECT_FALSE(m.nodes[0]->silent(1, m.now));
    // Machine 1 stops: machine 0 reports it once the silent time has passed since the last
    // keep-alive, which came at most one keep-alive interval before.
    const std::int64_t stopped = m.now;
    // Only machine 0 is serviced from here on. The loop ends 20 ms short of the earliest moment at
    // which silence could be due.
    while (m.now < stopped + silent - m.timing.keepalive_ms - 20) {
        m.nodes[0]->service(m.now);
        m.now += 10;
    }
    EXPECT_FALSE(m.nodes[0]->silent(1, m.now));
    // silent() judges by the time it is given, so the clock can jump without servicing the steps
    // between.
    m.now = stopped + silent + 10;
    EXPECT_TRUE(m.nodes[0]->silent(1, m.now));
}

TEST(EnginePacketsLink, ALeavingMachineDeliversItsLastPacketsThenSaysGoodbye) {
    Machines m(3, {20, 10, 20, 5});
    m.pump(100);
    ASSERT_TRUE(m.all_connected());
    for (int n = 0; n < 20; ++n)
        m.nodes[2]->send(0, packet(2, n), m.now);
    // Called straight after the sends, while some of the packets may already be lost and need
    // resending.
    m.nodes[2]->leave(m.now);
    // All machines are pumped, since the leaving one needs the others to acknowledge its packets;
    // 300 steps bound the wait.
    for (int s = 0; s < 300 && !m.nodes[2]->done_closing(); ++s)
        m.pump();
    EXPECT_TRUE(m.nodes[2]->done_closing());
    // Packets delivered before the goodbye can still be read after the sender has left.
    const auto got = m.drain(0);
    ASSERT_EQ(got.size(), 20u);
    EXPECT_EQ(got.back().bytes, packet(2, 19));
    EXPECT_TRUE(m.nodes[0]->left(2));
    // Machine 1 was sent no packets, yet it must hear the goodbye too.
    EXPECT_TRUE(m.nodes[1]->left(2));
    EXPECT_FALSE(m.nodes[0]->send(2, packet(0, 0), m.now)) << "nothing more goes to a machine that left";
    EXPECT_TRUE(m.nodes[0]->send(1, packet(0, 0), m.now));
}

namespace {

// Sends datagrams 0..count-1 through a faulty link into a plain one and returns the numbers that
// arrived, in arrival order: the faulty link's delay runs on the host's clock.
std::vector<int> ThroughFaultyLink(const Faults& faults, int count, bool* held_at_first) {
    MemoryHub hub;
    FaultyLink link(std::make_unique<MemoryLink>(hub, 1, std::vector<int>{1, 2}), faults);
    MemoryLink far(hub, 2, {1, 2});
    int peer = 0;
    std::vector<std::uint8_t> d;
    std::vector<int> got;
    for (int n = 0; n < count; ++n) {
        link.send(1,
                  std::vector<std::uint8_t>{static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)});
        // Tried once, right after the first send: with a delay set nothing may be there yet. If
        // something is, receive() has removed it from the hub, so the next line has to record it.
        if (n == 0) *held_at_first = !far.receive(peer, d);
        if (n == 0 && !*held_at_first) got.push_back(d[0] | d[1] << 8);
    }
    // The link is kept running past the delay, 300 ms for a delay of 100, so that held datagrams
    // get out before far is read.
    for (std::int64_t end = monotonic_ms() + faults.delay_ms + 200; monotonic_ms() < end;)
        link.wait(10);
    while (far.receive(peer, d))
        got.push_back(d[0] | d[1] << 8);
    return got;
}

} // namespace

TEST(EnginePacketsFaults, TheFaultyLinkLosesRepeatsReordersAndDelaysAsItsSeedSays) {
    const Faults faults{20, 10, 10, 7, 100};
    bool held = false;
    std::vector<int> got = ThroughFaultyLink(faults, 1000, &held);
    EXPECT_TRUE(held) << "nothing arrives before the delay";
    std::vector<int> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    // unique() removes only neighbouring repeats, so it needs the sorted copy; got keeps its
    // arrival order for the overtaking check.
    std::size_t distinct =
        static_cast<std::size_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    // Losing 20 percent of 1000 leaves about 800, and the bounds allow 80 either way.
    EXPECT_GT(distinct, 720u) << "about a fifth lost";
    EXPECT_LT(distinct, 880u);
    // What got holds beyond the distinct numbers is repeats: about 80 are expected and more than
    // 40 required.
    EXPECT_GT(got.size(), distinct + 40) << "about a tenth repeated";
    EXPECT_FALSE(std::is_sorted(got.begin(), got.end())) << "some overtaken";
    std::vector<int> again = ThroughFaultyLink(faults, 1000, &held);
    // Both runs are sorted first, because the delay runs on the host's clock and arrival order may
    // differ while the set of datagrams does not.
    std::sort(again.begin(), again.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(again, got) << "the same seed loses and repeats the same datagrams";
    EXPECT_EQ(ThroughFaultyLink({}, 50, &held).size(), 50u) << "no faults, no loss";
}

TEST(EnginePacketsFaults, FaultSettingsAreReadOrRefused) {
    std::string error;
    auto f = parse_faults("drop=20,duplicate=10,reorder=5,delay=50,seed=7", &error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->drop_percent, 20);
    EXPECT_EQ(f->duplicate_percent, 10);
    EXPECT_EQ(f->reorder_percent, 5);
    EXPECT_EQ(f->delay_ms, 50);
    EXPECT_EQ(f->seed, 7u);
    EXPECT_EQ(parse_faults("", &error)->drop_percent, 0);
    // In turn: above 100, no equals sign, no value, an unknown name, a negative number and a seed
    // that is not a number.
    for (const char* bad : {"drop=101", "drop", "drop=", "loss=5", "drop=-1", "seed=x"}) {
        EXPECT_FALSE(parse_faults(bad, &error)) << bad;
        EXPECT_NE(error.find("bad network fault"), std::string::npos) << bad;
    }
}
