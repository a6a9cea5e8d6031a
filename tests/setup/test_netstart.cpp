// The network start: the players' machines setup writes into "TALBRO.DAT", the start refusing a
// damaged or unsafe file, and two games on this machine set up in setup and joined over UDP.
#include "run_program.h"
#include "screen.h"

#include "setup/config.h"

#include "tests/support/programs.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace setup_test;

namespace {

using test_support::free_udp_port;

fs::path NetStart() {
    return build_dir() / "setup" / "netstart";
}

TEST(NetworkPlayers, SetupWritesTheMachinesOfANetworkAndOfAModemGame) {
    pc::reset_machine();
    GameFolder folder;
    SetDefaults();
    NumberPlayers = 3;
    NetworkPlayer = 2;
    std::strcpy(NetworkAddresses[0], "10.0.0.5:4000");
    std::strcpy(NetworkAddresses[1], "pc2");
    std::strcpy(NetworkAddresses[2], "10.0.0.7:4002");
    // With NumberPlayers at 3, this fourth address must stay out of the file, which the search for
    // "unused" checks.
    std::strcpy(NetworkAddresses[3], "unused:1");
    WriteTalbroFile(3);
    // Searched for as one piece, so the order of the entries and their being next to each other
    // are checked too.
    EXPECT_NE(folder.Read("TALBRO.DAT")
                  .find("SHOWSTATS = 0\r\nNETPLAYER = 2\r\nNETADDRESS#1 = \"10.0.0.5:4000\"\r\n"
                        "NETADDRESS#2 = \"pc2\"\r\nNETADDRESS#3 = \"10.0.0.7:4002\"\r\n"),
              std::string::npos)
        << folder.Read("TALBRO.DAT");
    EXPECT_EQ(folder.Read("TALBRO.DAT").find("unused"), std::string::npos);
    // A modem game links this machine (player 2's address) with the phone number, in text order,
    // so the other end, with the two the other way round, numbers them the same.
    std::strcpy(DialoutString, "ATDT");
    std::strcpy(PhoneNumber, "10.0.0.1:4000");
    WriteTalbroFile(2);
    std::string modem = folder.Read("TALBRO.DAT");
    EXPECT_NE(modem.find("PHONENUMBER = \"ATDT10.0.0.1:4000\"\r\n"), std::string::npos);
    EXPECT_NE(modem.find("SHOWSTATS = 0\r\nNETPLAYER = 2\r\nNETADDRESS#1 = \"10.0.0.1:4000\"\r\nNETADDRESS#2 "
                         "= \"pc2\"\r\n"),
              std::string::npos)
        << modem;
    FreeKeyDefList();
}

TEST(NetworkPlayers, TheSettingsFileKeepsThemOnlyOnceSet) {
    pc::reset_machine();
    GameFolder folder;
    std::strcpy(setupfilename, "QX.CFG");
    newversion = 0;
    folder.Write("QX.CFG", "[Setup]\r\nSetupVersion = \"1.2\"\r\n[Comm Setup]\r\nNetworkPlayer = 2\r\n"
                           "NetworkAddress#1 = \"127.0.0.1:5000\"\r\n");
    ReadSetup();
    EXPECT_EQ(NetworkPlayer, 2);
    EXPECT_STREQ(NetworkAddresses[0], "127.0.0.1:5000");
    // Set in memory after the read, so its appearance in the file shows that WriteSetup stores the
    // current values and not just what it had read.
    std::strcpy(NetworkAddresses[1], "127.0.0.1:5001");
    WriteSetup(0);
    std::string file = folder.Read("QX.CFG");
    EXPECT_EQ(ConfigValue(file, "NetworkAddress#2"), "\"127.0.0.1:5001\"");
    FreeKeyDefList();
    SetDefaults();
    // Replaces the file written above; otherwise its old network entries could still be there when
    // the default settings are saved.
    folder.Write("QX.CFG", "[Setup]\r\nSetupVersion = \"1.2\"\r\n");
    WriteSetup(0);
    EXPECT_EQ(folder.Read("QX.CFG").find("Network"), std::string::npos);
    FreeKeyDefList();
}

// Builds a file whose common entries are acceptable, so a case is refused for what it adds. The
// added entries come last and therefore fall in the [Talbro] section.
std::string Talbro(const std::string& entries) {
    return "[Talbro]\r\nCOMMTYPE = 3\r\nNUMPLAYERS = 2\r\nSOCKETNUMBER = 34889\r\nLAUNCHNAME = "
           "\"QX.EXE\"\r\n" +
           entries;
}

TEST(NetStart, RefusesADamagedOrUnsafeFileAndRunsNothing) {
    if (!fs::exists(NetStart())) GTEST_SKIP() << "no network start";
    struct Case {
        std::string file; // empty: none
        const char* message;
    };
    // Player 1 is valid here and player 2 is absent; most cases add a second address that is wrong
    // in one way.
    const std::string two = "NETPLAYER = 1\r\nNETADDRESS#1 = \"127.0.0.1:5000\"\r\n";
    // Among the bad second addresses are the broadcast address, port 70000, which is above the
    // highest port 65535, and a repeat of player 1's address. The last case leaves the quote of
    // LAUNCHNAME open, so the file cannot be parsed.
    const Case cases[] = {
        {"", "TALBRO.DAT is missing or too long"},
        {Talbro(two + std::string(20000, ';') + "\r\n"), "TALBRO.DAT is missing or too long"},
        {Talbro(two), "player 2 has no address"},
        // A comma would add a machine to the packet layer's list; a blank or a quote ends the word.
        {Talbro(two + "NETADDRESS#2 = \"127.0.0.1:5001,10.0.0.9:1\"\r\n"),
         "player 2 has no address or a malformed one"},
        {Talbro(two + "NETADDRESS#2 = \"255.255.255.255:5001\"\r\n"),
         "player 2 has no address or a malformed one"},
        {Talbro(two + "NETADDRESS#2 = \"127.0.0.1:70000\"\r\n"),
         "player 2 has no address or a malformed one"},
        {Talbro(two + "NETADDRESS#2 = \"127.0.0.1:5000\"\r\n"), "player 2 has the address of another player"},
        {Talbro("NETPLAYER = 3\r\nNETADDRESS#1 = \"a:1\"\r\nNETADDRESS#2 = \"b:1\"\r\n"),
         "NETPLAYER is not one of the 2"},
        {"[Talbro]\r\nCOMMTYPE = 2\r\nNUMPLAYERS = 4\r\nLAUNCHNAME = \"QX.EXE\"\r\n", "NUMPLAYERS 4 is not"},
        {"[Talbro]\r\nCOMMTYPE = 3\r\nLAUNCHNAME = \"OTHER.EXE\"\r\n",
         "LAUNCHNAME OTHER.EXE is not the game"},
        {"[Talbro]\r\nLAUNCHNAME = \"QX.EXE\r\n", "TALBRO.DAT could not be read"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Broadcast, multicast and unspecified addresses however they are written.
    for (const char* group :
         {"224.0.0.1", "3758096385", "0xE0000001", "0340.0.0.1", "4294967295", "0", "0.0"})
        all.push_back({Talbro(two + "NETADDRESS#2 = \"" + group + ":5001\"\r\n"),
                       "player 2 has no address or a malformed one"});
    for (const Case& c : all) {
        TempFolder folder;
        // An empty text stands for no file at all, not for an empty one.
        if (!c.file.empty()) std::ofstream(folder / "TALBRO.DAT", std::ios::binary) << c.file;
        int code = RunProgram(NetStart(), {"-autonet"}, folder.path(), {}, folder / "out.txt");
        std::string out = read_file(folder / "out.txt");
        EXPECT_EQ(code, 1) << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_NE(out.find("nothing launched"), std::string::npos) << out;
    }
}

// Starts the program in a process group of its own, so that it and what it starts can be stopped.
pid_t StartGroup(const fs::path& program, const std::vector<std::string>& args, const fs::path& folder,
                 const std::map<std::string, std::string>& variables) {
    // These vectors own the text that envp and argv point into, so both are complete before the
    // pointers are taken and stay unchanged until the spawn.
    std::vector<std::string> env = EnvironmentWith(variables), words = {program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> envp, argv;
    for (std::string& e : env)
        envp.push_back(e.data());
    for (std::string& w : words)
        argv.push_back(w.data());
    // posix_spawn finds the end of both lists by a null pointer.
    envp.push_back(nullptr);
    argv.push_back(nullptr);
    fs::path output = folder / "out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in the order they are added. The directory changes first, so a
    // relative name such as "keys.txt" is looked up in the folder; the output path is opened after
    // that, so the folder should be an absolute path.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Has to follow the open: it points standard error at the file that descriptor 1 now refers
    // to, so messages of both kinds land in "out.txt".
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child itself, which is what lets WaitUntil stop
    // the whole group with the negated process id.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t child = -1;
    int error = posix_spawn(&child, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns an error number and may leave child unset on failure, so the result
    // decides and not the id.
    return error ? -1 : child;
}

// The exit code, or -1 when the program did not end by the deadline (its group is then stopped).
int WaitUntil(pid_t child, std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    // With WNOHANG, 0 means still running. The child is asked before the clock is looked at, so a
    // program that has already ended gives its exit code even when the deadline has passed.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        // The negative id signals the whole group, including the programs the child started. The
        // wait afterwards collects the child so that no zombie remains.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A program ended by a signal also gives -1, so a crash cannot pass for exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Main menu: Network Game; its last entry: Launch Kestrion. The game, given the same script, quits later.
std::string NetworkLaunchScript(int quit_ms) {
    std::string script = "1000 press down\n1150 press down\n1300 press down\n1450 press enter\n";
    // Six presses, 150 ms apart, at 1600 to 2350; the Enter at 2600 comes after the last of them.
    // quit_ms has to be later still, or the program would quit before the launch.
    for (int n = 0, ms = 1600; n < 6; ++n, ms += 150)
        script += std::to_string(ms) + " press down\n";
    return script + "2600 press enter\n" + std::to_string(quit_ms) + " quit\n";
}

TEST(NetStart, TwoGamesSetUpInSetupOnThisMachineJoinAndEnd) {
    fs::path sample = build_dir() / "sample";
    if (!fs::exists(build_dir() / "setup" / "launch") || !fs::exists(NetStart()) ||
        !fs::exists(build_dir() / "game" / "qxmd") || !fs::exists(sample / "qx.grp"))
        GTEST_SKIP() << "needs the launcher, the network start, the game program and the sample data";
    // Both games get the same list of addresses; only NetworkPlayer tells them which one is their
    // own.
    std::string addresses = "NetworkAddress#1 = \"127.0.0.1:" + std::to_string(free_udp_port()) +
                            "\"\r\nNetworkAddress#2 = \"127.0.0.1:" + std::to_string(free_udp_port()) +
                            "\"\r\n";
    TempFolder folders[2];
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
        // Each game has its own copy of the data, since both write their settings, "TALBRO.DAT"
        // and output into their folder.
        for (const auto& entry : fs::directory_iterator(sample))
            fs::copy(entry.path(), folders[i] / entry.path().filename().string(),
                     fs::copy_options::recursive);
        std::ofstream(folders[i] / "QX.CFG", std::ios::binary)
            << "[Setup]\r\nSetupVersion = \"1.2\"\r\n[Comm Setup]\r\nNetworkPlayer = " << i + 1 << "\r\n"
            << addresses;
        // The second quits long after, which costs little: once the first has gone nobody holds its clock.
        std::ofstream(folders[i] / "keys.txt") << NetworkLaunchScript(i == 0 ? 6000 : 60000);
        children[i] = StartGroup(build_dir() / "setup" / "launch", {"-autonet", "0,1,0,0,0,0,0,0,0,0"},
                                 folders[i].path(),
                                 {{"QX_HOST", "headless"},
                                  {"QX_INPUT", "keys.txt"},
                                  {"QX_CARDS", "none"},
                                  {"QX_POLL_STEP_NS", "100000"}});
        // StartGroup gives -1 on failure, and waiting on -1 would mean waiting for any child.
        ASSERT_GT(children[i], 0);
    }
    // One deadline for both games: time spent waiting for the first is taken from the second, and
    // the two waits together are held to about 90 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (int i = 0; i < 2; ++i) {
        int code = WaitUntil(children[i], deadline);
        std::string out = read_file(folders[i] / "out.txt");
        EXPECT_EQ(code, 0) << out;
        // The player number went from "QX.CFG" through setup into this file, so it shows that each
        // game started as its own player.
        EXPECT_NE(read_file(folders[i] / "TALBRO.DAT").find("NETPLAYER = " + std::to_string(i + 1)),
                  std::string::npos);
        // This message would mean that a game lost contact with the other, not that it ended by a
        // quit.
        EXPECT_EQ(out.find("has not been heard from"), std::string::npos) << out;
    }
    EXPECT_NE(read_file(folders[1] / "out.txt").find("has quit the game."), std::string::npos)
        << "the second game heard the first one's quit: they were joined\n"
        << read_file(folders[1] / "out.txt");
}

} // namespace
