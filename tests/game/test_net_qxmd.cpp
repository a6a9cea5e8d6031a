// Two game programs on this machine start a network game from the command line over UDP, play on
// the sample data, and the one that stays hears of the other's quit through the input packets.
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

TEST(NetGame, TwoProgramsPlayAndTheOneLeftHearsTheQuit) {
    fs::path dir = fs::temp_directory_path() / ("qx_net_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const char* names[2] = {"a", "b"};
    const char* scripts[2] = {"4000 quit\n", "7000 quit\n"};
    for (int i = 0; i < 2; i++) {
        fs::path d = dir / names[i];
        fs::create_directories(d);
        for (const auto& entry : fs::directory_iterator(BuildDir() / "sample"))
            fs::copy(entry.path(), d / entry.path().filename(), fs::copy_options::recursive);
        std::string cmd = (BuildDir() / "tools" / "write_config").string() + " " + d.string();
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        std::ofstream(d / "quit.txt") << scripts[i];
    }
    std::string word = "127.0.0.1:" + std::to_string(FreePort()) + ",127.0.0.1:" + std::to_string(FreePort());
    std::string cmd;
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=quit.txt timeout 90 " +
               (BuildDir() / "game" / "qxmd").string() + " -net " + std::to_string(i) + ":" + word +
               " -autonet 0,1,0,0,0,0,0,0,0,0 > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* n : names)
        EXPECT_EQ(ReadFile(dir / n / "rc.txt"), "0\n") << ReadFile(dir / n / "out.txt");
    EXPECT_NE(ReadFile(dir / "b" / "out.txt").find("has quit the game."), std::string::npos)
        << ReadFile(dir / "b" / "out.txt");
    EXPECT_EQ(ReadFile(dir / "a" / "out.txt").find("has quit the game."), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
