#include "tests/support/programs.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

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

} // namespace test_support
