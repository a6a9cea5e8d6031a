#include "tests/support/programs.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace test_support {

fs::path build_dir() {
    return fs::canonical("/proc/self/exe").parent_path().parent_path();
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int free_udp_port() {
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

bool make_game_folder(const fs::path& folder) {
    fs::path sample = build_dir() / "sample";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::exists(sample / "qx.grp")) return false;
    for (const auto& entry : fs::directory_iterator(sample)) {
        fs::copy(entry.path(), folder / entry.path().filename(), fs::copy_options::recursive, error);
        if (error) return false;
    }
    std::string cmd = (build_dir() / "tools" / "write_config").string() + " " + folder.string();
    return std::system(cmd.c_str()) == 0;
}

pid_t start_game(const fs::path& folder, const std::vector<std::string>& args,
                 const std::vector<std::string>& variables) {
    std::string program = (build_dir() / "game" / "qxmd").string();
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (::chdir(folder.c_str()) != 0 || !std::freopen("out.txt", "w", stdout)) ::_exit(127);
    ::dup2(::fileno(stdout), 2);
    for (const char* v :
         {"QX_HOST=headless", "QX_CARDS=none", "QX_POLL_STEP_NS=100000", "QX_INPUT=input.txt"})
        ::putenv(const_cast<char*>(v));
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
        if (std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return status;
}

} // namespace test_support
