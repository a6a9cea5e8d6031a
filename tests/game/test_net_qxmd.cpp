// Two game programs on this machine start a network game from the command line over UDP, play on
// the sample data, a chat message typed on one reaches the other, and the one that stays hears of
// the other's quit through the input packets.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

fs::path BuildDir() { return fs::canonical("/proc/self/exe").parent_path().parent_path(); }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A UDP port nobody holds now.
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

struct Outputs {
    std::string a, b;
};

// Runs programs a (index 0) and b (index 1) in one network game, each with its input script, and
// returns what each printed; both must end with 0.
Outputs RunTwoPrograms(const std::string& script_a, const std::string& script_b) {
    fs::path dir = fs::temp_directory_path() / ("qx_net_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* names[2] = {"a", "b"};
    const std::string* scripts[2] = {&script_a, &script_b};
    for (int i = 0; i < 2; i++) {
        fs::path d = dir / names[i];
        fs::create_directories(d);
        for (const auto& entry : fs::directory_iterator(BuildDir() / "sample"))
            fs::copy(entry.path(), d / entry.path().filename(), fs::copy_options::recursive);
        std::string cmd = (BuildDir() / "tools" / "write_config").string() + " " + d.string();
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        std::ofstream(d / "input.txt") << *scripts[i];
    }
    std::string word = "127.0.0.1:" + std::to_string(FreePort()) + ",127.0.0.1:" + std::to_string(FreePort());
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=input.txt timeout 90 " +
               (BuildDir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" + word +
               " -autonet 0,1,0,0,0,0,0,0,0,0 > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    Outputs out{ReadFile(dir / "a" / "out.txt"), ReadFile(dir / "b" / "out.txt")};
    EXPECT_EQ(ReadFile(dir / "a" / "rc.txt"), "0\n") << out.a;
    EXPECT_EQ(ReadFile(dir / "b" / "rc.txt"), "0\n") << out.b;
    fs::remove_all(dir);
    return out;
}

// Each program's machine time runs on while it waits for the other over the real network, so the
// one that stays quits long after: its clock may be well ahead of the quitter's.
TEST(NetGame, TwoProgramsPlayAndTheOneLeftHearsTheQuit) {
    Outputs out = RunTwoPrograms("4000 quit\n", "60000 quit\n");
    EXPECT_NE(out.b.find("has quit the game."), std::string::npos) << out.b;
    EXPECT_EQ(out.a.find("has quit the game."), std::string::npos);
}

// Keys tapped before the level runs are lost, and the level starts after the ready handshake, whose
// length in virtual time follows the real time the other program takes to come up. So the message
// is typed again every two seconds, and at least one try falls in the level. Shift is held for the
// capital: the key without a character must not type its code into the line.
TEST(NetGame, AChatMessageReachesTheOthersMessageLine) {
    std::string chat;
    for (int ms = 2000; ms <= 40000; ms += 2000)
        chat += std::to_string(ms) + " press t\n" + std::to_string(ms + 200) + " key lshift down\n" +
                std::to_string(ms + 250) + " press h\n" + std::to_string(ms + 350) + " key lshift up\n" +
                std::to_string(ms + 400) + " press i\n" + std::to_string(ms + 500) + " press enter\n";
    Outputs out = RunTwoPrograms(chat + "42000 quit\n", "46000 quit\n");
    EXPECT_NE(out.a.find("\nHi\n"), std::string::npos) << out.a;
    EXPECT_NE(out.b.find("\nZIRU: Hi\n"), std::string::npos) << out.b;
}

} // namespace
