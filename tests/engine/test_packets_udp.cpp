// The packet layer on real sockets (127.0.0.1) and through the engine's calls: the "-net" word,
// the handshake, the silent-peer report, the virtual clock held for a slower peer, and two processes
// playing through it.
#include "engine/packets.h"
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; the process test copies the environment from it
// for its children.
extern char** environ;

using namespace engine::net;

namespace {

constexpr std::uint32_t loopback = 0x7F000001;

// Gives the engine the command line a player would type. It must come before initmultiplayers(),
// which acts on it.
void use_word(const std::string& word) {
    const char* argv[] = {"qxmd", "-net", word.c_str()};
    setmultiplayerargs(3, argv);
}

// Pumps the nodes on the host clock until done() or five seconds pass.
template <typename Done> bool pump_until(std::initializer_list<Node*> nodes, Done done) {
    const std::int64_t end = monotonic_ms() + 5000;
    // done() runs before every service round and may do work of its own, such as draining a node,
    // so it has to bear being called many times.
    while (!done()) {
        if (monotonic_ms() > end) return false;
        for (Node* n : nodes)
            n->service(monotonic_ms());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Port 0 lets the system choose. The probe is gone on return, so the caller can bind the number it
// gets.
std::uint16_t free_udp_port() {
    UdpLink probe({loopback, 0});
    return probe.port();
}

// A machine on the in-process hub, serviced on its own thread the way the session services its own.
struct HubPeer {
    // Declared before node, which is built on it, so it is constructed first and destroyed last.
    MemoryLink link;
    Node node;
    // Guards node, which the service thread and the test both use; a test holds it around each
    // call on node while the thread runs.
    std::mutex lock;
    std::atomic<bool> running{true};
    std::thread thread;
    HubPeer(int address, std::vector<int> roster, int me, std::uint32_t hash, Timing timing)
        : link(memory_hub(), address, std::move(roster)), node(link, 2, me, hash, 99, timing) {
        // Needs no lock, because the thread does not exist yet.
        node.connect(monotonic_ms());
        thread = std::thread([this] {
            while (running) {
                {
                    // The inner braces release the lock before the sleep; otherwise the test could
                    // hardly get at the node.
                    std::lock_guard guard(lock);
                    node.service(monotonic_ms());
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~HubPeer() { stop(); }
    // Ends the servicing but keeps the node, which to the other side is a peer gone silent. It may
    // be called twice: the destructor calls it again after a test has, and joinable() is then
    // false.
    void stop() {
        running = false;
        if (thread.joinable()) thread.join();
    }
};

// getpacket() returns 0 when nothing waits, so this polls it for up to five seconds; a result of 0
// means the time ran out.
std::int32_t wait_packet(std::int16_t* from, std::uint8_t* buf) {
    const std::int64_t end = monotonic_ms() + 5000;
    std::int32_t n = 0;
    while ((n = getpacket(from, buf)) == 0 && monotonic_ms() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return n;
}

} // namespace

TEST(EnginePacketsWord, ParsesRostersAndRefusesBadWords) {
    std::string error;
    // The number before the first colon is this machine's place in the list that follows, counted
    // from 0.
    auto w = parse_net_word("1:127.0.0.1:23513,127.0.0.1:23514,10.0.0.7:600", &error);
    ASSERT_TRUE(w) << error;
    EXPECT_EQ(w->me, 1);
    EXPECT_EQ(w->players(), 3);
    EXPECT_EQ(w->udp[2], (UdpAddress{0x0A000007, 600}));
    // The hash leaves out one's own index, so that machines started with different words can still
    // agree in the handshake.
    const auto same = parse_net_word("0:127.0.0.1:23513,127.0.0.1:23514,10.0.0.7:600", nullptr);
    EXPECT_EQ(same->roster_hash, w->roster_hash) << "the same roster from any machine";
    // The order of the list counts, since it decides who is which player.
    EXPECT_NE(parse_net_word("0:127.0.0.1:23514,127.0.0.1:23513", nullptr)->roster_hash,
              parse_net_word("0:127.0.0.1:23513,127.0.0.1:23514", nullptr)->roster_hash);
    w = parse_net_word("0:mem:4,mem:5", nullptr);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->memory);
    EXPECT_EQ(w->mem[1], 5);
    EXPECT_EQ(parse_net_word("0:localhost:23513", nullptr)->udp[0].ip, loopback);
    EXPECT_EQ(parse_net_word("0:2130706433:23513", nullptr)->udp[0].ip, loopback) << "one number";

    const char* bad[] = {
        "",
        "127.0.0.1:23513",
        "x:127.0.0.1:23513",
        "2:127.0.0.1:23513,127.0.0.1:23514",
        "-1:127.0.0.1:23513",
        "0:127.0.0.1",
        "0:127.0.0.1:0",
        "0:127.0.0.1:65536",
        "0:127.0.0.1:23513,",
        "0:127.0.0.1:23513,127.0.0.1:23513",
        "0:mem:1,127.0.0.1:23513",
        "0:mem:x",
        // Broadcast, multicast and unspecified addresses in every written form.
        "0:127.0.0.1:1,224.0.0.1:5001",
        "0:127.0.0.1:1,3758096385:5001",
        "0:127.0.0.1:1,0xE0000001:5001",
        "0:127.0.0.1:1,0340.0.0.1:5001",
        "0:127.0.0.1:1,4294967295:5001",
        "0:127.0.0.1:1,0xff.0xff.0xff.0xff:5001",
        "0:127.0.0.1:1,0.0.0.0:5001",
        "0:127.0.0.1:1,0:5001",
        "0:1.1.1.1:1,1.1.1.1:2,1.1.1.1:3,1.1.1.1:4,1.1.1.1:5,1.1.1.1:6,1.1.1.1:7,1.1.1.1:8,1.1.1.1:9,"
        "1.1.1.1:10,1.1.1.1:11,1.1.1.1:12,1.1.1.1:13,1.1.1.1:14,1.1.1.1:15,1.1.1.1:16,1.1.1.1:17",
    };
    for (const char* word : bad) {
        // Emptied for every word, so a message left from the one before cannot pass the check
        // below.
        error.clear();
        EXPECT_FALSE(parse_net_word(word, &error)) << word;
        EXPECT_EQ(error.rfind("Bad -net word", 0), 0u) << word;
    }
}

TEST(EnginePacketsUdp, TwoSocketsExchangeInOrderAndDropStrangersAndOversizedDatagrams) {
    UdpLink a({loopback, 0}), b({loopback, 0});
    ASSERT_TRUE(a.ok() && b.ok()) << a.error() << b.error();
    // The ports are known only once both sockets are bound, so the peers are set afterwards.
    const std::vector<UdpAddress> roster{{loopback, a.port()}, {loopback, b.port()}};
    a.set_peers(roster);
    b.set_peers(roster);
    Node na(a, 2, 0, 1, 10), nb(b, 2, 1, 1, 11);
    na.connect(monotonic_ms());
    nb.connect(monotonic_ms());
    ASSERT_TRUE(pump_until({&na, &nb}, [&] { return na.connected() && nb.connected(); }));

    // A stranger's copy of a well-formed datagram, and an oversized one from the peer's own socket.
    UdpLink stranger({loopback, 0});
    // The stranger knows the roster, so its index 1 reaches b, but its own port is not in b's
    // list.
    stranger.set_peers(roster);
    // Session 10 is na's own, so only the sender's address is wrong.
    stranger.send(1, make_datagram({Kind::data, 10, 0, 0, std::vector<std::uint8_t>{17}}));
    // Sent through the link directly, past na, which leaves na's numbering untouched.
    a.send(1, std::vector<std::uint8_t>(max_datagram + 100, 0x51));

    int received = 0;
    for (int n = 0; n < 100; ++n) {
        const std::uint8_t p[] = {17, static_cast<std::uint8_t>(n)};
        ASSERT_TRUE(na.send(1, p, monotonic_ms()));
    }
    // Drains nb on every round. received is both the count and the value expected next, so a gap
    // or a repeat fails at once.
    ASSERT_TRUE(pump_until({&na, &nb}, [&] {
        while (auto r = nb.next()) {
            EXPECT_EQ(r->from, 0);
            EXPECT_EQ(r->bytes, (std::vector<std::uint8_t>{17, static_cast<std::uint8_t>(received)}));
            ++received;
        }
        return received == 100;
    }));
    // The stranger is stopped by the link and the oversized datagram by the node, so each counter
    // stands at one.
    EXPECT_EQ(b.unknown_dropped, 1);
    EXPECT_EQ(nb.dropped, 1);
}

TEST(EnginePacketsSession, WithoutAWordOrWithABadOneThereIsOnePlayer) {
    const struct {
        const char* name;
        std::vector<const char*> argv;
        // Whether a failure message is expected; the game falls back to one player either way.
        bool fails;
    } cases[] = {
        {"no -net", {"qxmd", "-map", "x.map"}, false},
        {"-net with no word", {"qxmd", "-net"}, false},
        {"bad word", {"qxmd", "-NET", "3:127.0.0.1:1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setmultiplayerargs(static_cast<int>(c.argv.size()), c.argv.data());
        initmultiplayers(0, 0, 0);
        EXPECT_EQ(numplayers, 1);
        EXPECT_EQ(myconnectindex, 0);
        EXPECT_EQ(connecthead, 0);
        // The player list is chained through connectpoint2, and -1 ends it.
        EXPECT_EQ(connectpoint2[0], -1);
        EXPECT_EQ(*getnetfailure() != 0, c.fails) << getnetfailure();
        // The table is filled even when there is no network game.
        EXPECT_EQ(crctable[1], 0x1021);
        EXPECT_EQ(crctable[255], 0x1EF0);
        std::int16_t from = 0;
        std::uint8_t buf[MAXPACKETSIZE];
        sendpacket(0, buf, 1);
        // With no session even a packet to oneself goes nowhere, unlike in a two-player game.
        EXPECT_EQ(getpacket(&from, buf), 0);
        uninitmultiplayers();
    }
}

TEST(EnginePacketsSession, HandshakeTimeOutIsReported) {
    // The hub is shared by the whole process, so what earlier tests left in it is cleared first.
    memory_hub().clear();
    set_timing({.connect_ms = 150});
    use_word("0:mem:1,mem:2");
    initmultiplayers(0, 0, 0);
    EXPECT_EQ(numplayers, 1);
    // The message gives whole seconds, so 150 ms reads as 0, and it counts players from 1.
    EXPECT_STREQ(getnetfailure(), "No answer from player 2 (mem:2) within 0 seconds.");
    // Timing is global as well; each test that changes it puts the defaults back for the next.
    set_timing({});
}

TEST(EnginePacketsSession, PacketsFlowAndASilentPlayerIsReportedWhileStillListed) {
    memory_hub().clear();
    // Silence is long enough that a loaded machine's pauses are none.
    const Timing timing{.silent_ms = 2000, .close_ms = 100};
    set_timing(timing);
    // Parsed only for the hash: the peer has to offer the same one that the session works out from
    // its word.
    const auto word = parse_net_word("1:mem:1,mem:2", nullptr);
    // Running before initmultiplayers(), which returns only when the handshake has completed or
    // timed out.
    HubPeer peer(1, {1, 2}, 0, word->roster_hash, timing);
    use_word("1:mem:1,mem:2");
    initmultiplayers(0, 0, 0);
    ASSERT_STREQ(getnetfailure(), "");
    EXPECT_EQ(numplayers, 2);
    EXPECT_EQ(myconnectindex, 1);
    // The list goes 0, 1, end, in player order, although this machine is player 1.
    EXPECT_EQ(connecthead, 0);
    EXPECT_EQ(connectpoint2[0], 1);
    EXPECT_EQ(connectpoint2[1], -1);

    const std::uint8_t hello[] = {4, 'h', 'i', 0};
    // -1 means everyone else. The sender gets no copy: the first packet read below has the two
    // bytes sent to oneself, not the four of this one.
    sendpacket(-1, hello, sizeof hello);
    sendpacket(1, hello, 2); // to oneself
    {
        std::lock_guard guard(peer.lock);
        const std::uint8_t p[] = {17, 1};
        peer.node.send(1, p, monotonic_ms());
    }
    std::int16_t from = -1;
    std::uint8_t buf[MAXPACKETSIZE];
    // A packet to oneself is there at once; the peer's has to be waited for.
    ASSERT_EQ(getpacket(&from, buf), 2);
    EXPECT_EQ(from, 1);
    ASSERT_EQ(wait_packet(&from, buf), 2);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(buf[0], 17);

    // The peer has the hello; then it stops, and while the game still lists it, its silence is the
    // failure.
    std::optional<Received> got;
    // The sleep sits in the loop's step, after guard has gone out of scope, so the peer's thread
    // can take the lock between tries.
    for (const std::int64_t end = monotonic_ms() + 5000; !got && monotonic_ms() < end;
         std::this_thread::sleep_for(std::chrono::milliseconds(2))) {
        std::lock_guard guard(peer.lock);
        got = peer.node.next();
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->bytes, std::vector<std::uint8_t>(hello, hello + sizeof hello));
    peer.stop();
    const std::int64_t end = monotonic_ms() + 10000;
    while (!*getnetfailure() && monotonic_ms() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_STREQ(getnetfailure(), "Player 1 has not been heard from for 2 seconds.");
    uninitmultiplayers();
    set_timing({});
}

TEST(EnginePacketsSession, APlayerUnlinkedByTheGameIsNoFailureWhenSilent) {
    memory_hub().clear();
    const Timing timing{.silent_ms = 200, .close_ms = 100};
    set_timing(timing);
    const auto word = parse_net_word("0:mem:1,mem:2", nullptr);
    HubPeer peer(2, {1, 2}, 1, word->roster_hash, timing);
    use_word("0:mem:1,mem:2");
    initmultiplayers(0, 0, 0);
    ASSERT_STREQ(getnetfailure(), "");
    peer.stop();
    // Done before the silent time of 200 ms runs out; a peer still in the list would be reported.
    connectpoint2[0] = -1; // the game's own unlinking of a player who quit
    numplayers = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_STREQ(getnetfailure(), "");
    uninitmultiplayers();
    set_timing({});
}

// In virtual time over UDP the machine's clock runs at most 250 ms past the peer's reported clock:
// a wait beyond holds the program at that mark, telling the peer where it stands, until the peer
// moves on or falls silent.
TEST(EnginePacketsSession, InVirtualTimeTheClockWaitsForTheSlowerPeer) {
    pc::reset_machine();
    set_timing({.silent_ms = 1000, .close_ms = 100});
    const std::uint16_t mine = free_udp_port(), theirs = free_udp_port();
    const std::string word = "0:127.0.0.1:" + std::to_string(mine) + ",127.0.0.1:" + std::to_string(theirs);
    UdpLink link({loopback, theirs});
    ASSERT_TRUE(link.ok()) << link.error();
    link.set_peers({{loopback, mine}, {loopback, theirs}});
    Node peer(link, 2, 1, parse_net_word(word, nullptr)->roster_hash, 99);
    // Guards peer, which the service thread and reported() both use.
    std::mutex peer_lock;
    // In nanoseconds, like the machine's own clock; the service thread reports it on every round.
    std::atomic<std::int64_t> peer_clock{0};
    // Clearing serviced makes the peer silent while its thread lives on; clearing running ends the
    // thread.
    std::atomic<bool> serviced{true}, running{true};
    peer.connect(monotonic_ms());
    // Started before initmultiplayers(), which needs the peer's answers to finish.
    std::thread service([&] {
        while (running) {
            if (serviced) {
                std::lock_guard guard(peer_lock);
                peer.service(monotonic_ms());
                if (peer.connected()) peer.report_clock(peer_clock, monotonic_ms());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    use_word(word);
    initmultiplayers(0, 0, 0);
    ASSERT_STREQ(getnetfailure(), "");
    // The session installs the gate while it is open, and uninitmultiplayers() takes it away
    // again.
    pc::ClockGate* gate = pc::machine().clock_gate();
    ASSERT_NE(gate, nullptr);
    const std::int64_t end = monotonic_ms() + 5000;
    // pass() answers how far the clock may go towards the wanted time. With the peer at 0 that is
    // 0 + 250 ms, however far ahead the request lies; the loop waits until the first report has
    // been heard.
    while (gate->pass(0, 5'000'000'000) != 250'000'000 && monotonic_ms() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(gate->pass(0, 5'000'000'000), 250'000'000) << "the peer's clock heard";

    auto reported = [&] {
        std::lock_guard guard(peer_lock);
        return peer.peer_clock(0).value_or(-1);
    };
    std::atomic<bool> done{false};
    // On a thread of its own, because wait_until() is held at the gate while the test looks on.
    std::thread program([&] {
        pc::wait_until(600'000'000);
        done = true;
    });
    while (reported() != 250'000'000 && monotonic_ms() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(reported(), 250'000'000) << "the held machine tells where it stands";
    EXPECT_EQ(pc::machine().clock().now(), 250'000'000);
    EXPECT_FALSE(done);

    // The mark moves with the peer: 120 + 250 = 370 ms, still short of the 600 wanted, so the
    // program stays held.
    peer_clock = 120'000'000;
    while (pc::machine().clock().now() != 370'000'000 && monotonic_ms() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(pc::machine().clock().now(), 370'000'000);
    EXPECT_FALSE(done);

    serviced = false; // the peer falls silent: the program goes on, to find the failure
    // Returns only once the peer's second of silence has passed and the gate lets the clock run to
    // 600 ms.
    program.join();
    EXPECT_EQ(pc::machine().clock().now(), 600'000'000);
    EXPECT_STREQ(getnetfailure(), "Player 2 has not been heard from for 1 seconds.");
    uninitmultiplayers();
    EXPECT_EQ(pc::machine().clock_gate(), nullptr);
    running = false;
    // The thread uses this function's local variables, so it has to end before they go.
    service.join();
    set_timing({});
}

// Run by the test below in two child processes: player 0 broadcasts, player 1 echoes.
TEST(EnginePacketsChild, Plays) {
    const char* word = std::getenv("QX_NET_CHILD_WORD");
    // In an ordinary run the variable is not set, and the test skips itself.
    if (!word) GTEST_SKIP() << "run as a child of EnginePacketsProcesses";
    // Each process starts in its own time, so the handshake gets ten seconds.
    set_timing({.connect_ms = 10000});
    use_word(word);
    initmultiplayers(0, 0, 0);
    ASSERT_STREQ(getnetfailure(), "");
    ASSERT_EQ(numplayers, 2);
    std::int16_t from = -1;
    std::uint8_t buf[MAXPACKETSIZE];
    constexpr int count = 200;
    for (int n = 0; n < count; ++n) {
        if (myconnectindex == 0) {
            // The bytes after n are zero; the length sent grows from 1 to 200 as n goes from 0 to
            // 199.
            std::uint8_t p[300] = {17, static_cast<std::uint8_t>(n)};
            sendpacket(-1, p, 1 + n % 300);
        }
        // The two run in step: player 0 waits here for the echo of packet n before it sends n + 1,
        // and player 1 waits for the packet it will echo.
        const std::int32_t length = wait_packet(&from, buf);
        ASSERT_EQ(length, 1 + n % 300) << n;
        ASSERT_EQ(from, 1 - myconnectindex);
        // A packet of length 1 has no number, and 1 % 1 is 0, so its first byte is checked
        // instead; longer ones have n at index 1.
        ASSERT_EQ(buf[1 % length], length == 1 ? 17 : n & 255);
        if (myconnectindex == 1) sendpacket(0, buf, length);
    }
    uninitmultiplayers();
}

TEST(EnginePacketsProcesses, TwoProcessesPlayOverUdp) {
    const std::string ports = std::to_string(free_udp_port()), ports2 = std::to_string(free_udp_port());
    const std::string roster = "127.0.0.1:" + ports + ",127.0.0.1:" + ports2;
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        const std::string env_word = "QX_NET_CHILD_WORD=" + std::to_string(i) + ":" + roster;
        // The children's word goes ahead of the inherited variables. env keeps only pointers, so
        // env_word must live until the spawn call returns.
        std::vector<char*> env{const_cast<char*>(env_word.c_str())};
        for (char** e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back(nullptr);
        // Limits the child to the one playing test, so it does not run this test and start
        // children of its own.
        char filter[] = "--gtest_filter=EnginePacketsChild.Plays";
        char self[] = "/proc/self/exe";
        // The program path names the running test binary itself, so the children need no separate
        // executable.
        char* argv[] = {self, filter, nullptr};
        ASSERT_EQ(posix_spawn(&children[i], "/proc/self/exe", nullptr, nullptr, argv, env.data()), 0);
    }
    // One limit for both children together, not thirty seconds each.
    const std::int64_t end = monotonic_ms() + 30000;
    for (const pid_t child : children) {
        int status = -1;
        // WNOHANG returns 0 while the child runs, which leaves room to check the time; a plain
        // wait could hang with it.
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (monotonic_ms() > end) {
                kill(child, SIGKILL);
                // Collects the killed child, so no zombie stays behind and status holds how it
                // ended.
                waitpid(child, &status, 0);
                ADD_FAILURE() << "child " << child << " ran out of time";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A child that failed an assertion exits with a status other than 0, so its failure
        // becomes one here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}
