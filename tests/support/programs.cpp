/*
 * Runs the built game as a child process in a folder of its own and reads back what the run left
 * there. Paths are taken from the running test binary, so the helpers need the build's layout of
 * tests, sample, tools and game folders. make_game_folder comes first, then the input script is
 * written, and then the game is started through the shell or by fork. Printout, exit code and
 * recording reach the caller as files in that folder, which the last functions measure and
 * compare.
 */
#include "tests/support/programs.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace test_support {

fs::path build_dir() {
    // The link leads to the running binary whatever the working folder is, and cases do change
    // that. The first parent_path drops the program's name, the second the tests folder.
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

std::string read_file(const fs::path& path) {
    // A file that cannot be opened reads as an empty string, so a run that left no recording
    // yields an empty demo.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> taken_lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.find("Got the") == 0 || line == "Missiles" || line == "Missile Launcher" ||
            line == "Shurikens" || line == "UZI Clip")
            lines.push_back(line);
    return lines;
}

int free_udp_port() {
    // Never the same port twice in one process: two programs of one game must not share one.
    static std::set<int> given;
    for (;;) {
        // The zeroed address asks for port 0, so the kernel picks a free one at bind and
        // getsockname tells which. The socket is closed again so that the game can bind the port
        // itself.
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        ::close(fd);
        if (given.insert(ntohs(a.sin_port)).second) return ntohs(a.sin_port);
    }
}

bool make_game_folder(const fs::path& folder) {
    fs::path sample = build_dir() / "sample";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::exists(sample / "qx.grp")) return false;
    for (const auto& entry : fs::directory_iterator(sample)) {
        // No overwrite option is given, so a sample file already in the folder is an error: the
        // folder must not have been filled before.
        fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive, error);
        if (error) return false;
    }
    std::string cmd = (build_dir() / "tools" / "write_config").string() + " " + folder.string();
    return std::system(cmd.c_str()) == 0;
}

int run_game(const fs::path& folder, const std::string& variables, const std::string& args,
             const std::string& script) {
    // The -u options drop what the test process itself has set, and the caller's variables come
    // after them, so they can set either name again. The script's path is taken from the folder,
    // because cd comes first. A run cut off by timeout returns 124.
    const std::string cmd = "cd " + folder.string() + " && env -u QX_DRIVE_C -u QX_CARDS QX_HOST=headless " +
                            variables + " QX_INPUT=" + script + " timeout 120 " +
                            (build_dir() / "game" / "qxmd").string() + " " + args + " > out.txt 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t start_game(const fs::path& folder, const std::vector<std::string>& args,
                 const std::vector<std::string>& variables) {
    std::string program = (build_dir() / "game" / "qxmd").string();
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    pid_t pid = ::fork();
    // Leaves here in the parent with the child's pid, and also with -1 when fork failed; only the
    // child goes on.
    if (pid != 0) return pid;
    // chdir must come first, since out.txt is a relative name. _exit ends the child without the
    // exit handlers and stdio buffers it inherited from the test process.
    if (::chdir(folder.c_str()) != 0 || !std::freopen("out.txt", "w", stdout)) ::_exit(127);
    ::dup2(::fileno(stdout), 2);
    for (const char* v :
         {"QX_HOST=headless", "QX_CARDS=none", "QX_POLL_STEP_NS=100000", "QX_INPUT=input.txt"})
        ::putenv(const_cast<char*>(v));
    // Set after the defaults, so an entry of the same name replaces one. putenv keeps the pointer
    // instead of a copy, which holds here because the strings live until execv.
    for (const std::string& v : variables)
        ::putenv(const_cast<char*>(v.c_str()));
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

int wait_for_exit(pid_t pid, std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        // The child is not killed at the limit: it is still the caller's to stop and to wait for.
        if (std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // This is the raw wait status, so an exit code of 1 comes back as 256; take it apart with
    // WIFEXITED and WEXITSTATUS.
    return status;
}

bool run_two_games(const fs::path& dir, const std::array<std::string, 2>& scripts,
                   const std::array<std::string, 2>& args, int timeout_s, std::array<GameRun, 2>* runs) {
    const char* names[2] = {"a", "b"};
    for (int i = 0; i < 2; i++) {
        if (!make_game_folder(dir / names[i])) return false;
        std::ofstream(dir / names[i] / "input.txt") << scripts[i];
    }
    std::string word =
        "127.0.0.1:" + std::to_string(free_udp_port()) + ",127.0.0.1:" + std::to_string(free_udp_port());
    std::string cmd;
    // Both programs go to the background so that they run at the same time; the closing wait holds
    // the shell until both have ended. That wait returns 0 whatever the games returned, so their
    // own codes are kept in rc.txt.
    for (int i = 0; i < 2; i++)
        cmd += "(cd " + (dir / names[i]).string() +
               " && QX_HOST=headless QX_CARDS=none QX_POLL_STEP_NS=100000 QX_INPUT=input.txt timeout " +
               std::to_string(timeout_s) + " " + (build_dir() / "game" / "qxmd").string() + " -net " +
               std::to_string(i) + ":" + word + " " + args[i] + " > out.txt 2>&1; echo $? > rc.txt) & ";
    cmd += "wait";
    if (std::system(cmd.c_str()) != 0) return false;
    for (int i = 0; i < 2; i++)
        (*runs)[i] = {read_file(dir / names[i] / "out.txt"), read_file(dir / names[i] / "rc.txt"),
                      read_file(dir / names[i] / "demo.dmo")};
    return true;
}

std::size_t demo_tics(const std::string& demo, int players) {
    const std::size_t head = 35 + 18 * players + 22, tic = 10 * players;
    std::size_t tics = 0;
    // The size test comes first and keeps the compare inside the string. With two players the head
    // is 93 bytes and a tic 20: a demo of 153 bytes whose third block starts with ten FFh bytes
    // gives 2, and one shorter than 113 bytes gives 0.
    while (head + tic * (tics + 1) <= demo.size() &&
           demo.compare(head + tic * tics, 10, std::string(10, '\xFF')) != 0)
        ++tics;
    return tics;
}

bool same_common_tics(const std::array<GameRun, 2>& runs) {
    const std::size_t common =
        35 + 18 * 2 + 22 + 20 * std::min(demo_tics(runs[0].demo, 2), demo_tics(runs[1].demo, 2));
    // A recording cut inside its header counts 0 tics but still needs the 93 header bytes, so two
    // empty recordings are not the same. If only the second is short, compare sees unequal lengths
    // and fails too.
    return runs[0].demo.size() >= common && runs[0].demo.compare(0, common, runs[1].demo, 0, common) == 0;
}

} // namespace test_support
