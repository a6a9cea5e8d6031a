/*
 * Translates DOS file names into host paths and carries out file operations on the result. Every
 * call that takes a name resolves it first, against a drive's folder on the host and the current
 * folder kept for that drive in the DOS state; calls that take a handle go straight to the host.
 * Selecting a drive or changing directory alters that shared state and so changes what later
 * relative names mean. Saving goes through a temporary file and a rename, so a failed write leaves
 * the old file whole.
 */
#include "platform/dos/files.h"

#include "platform/dos/dos.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace fs = std::filesystem;

namespace {

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for a negative char, which a byte above 7Fh may
    // be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The letter replaces the last character of the variable's name, so 'd' reads QX_DRIVE_D. Only
// drive C has a fallback, the process's working folder; any other drive without a variable does
// not exist.
std::optional<fs::path> drive_root(char letter) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    char variable[] = "QX_DRIVE_C";
    variable[9] = letter;
    if (const char* folder = std::getenv(variable)) return fs::path(folder);
    if (letter == 'C') return fs::current_path();
    return std::nullopt;
}

// The entry of `folder` named `part`: the exact spelling when it exists, else the first that matches
// without regard to case, else the part as given.
fs::path find_part(const fs::path& folder, const std::string& part) {
    std::error_code error;
    if (fs::exists(folder / part, error)) return folder / part;
    std::vector<std::string> matches;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (same_name(name, part)) matches.push_back(name);
    }
    // This is also the way out for a folder that is missing or cannot be opened, and it lets a new
    // file be created under the name the program gave.
    if (matches.empty()) return folder / part;
    std::sort(matches.begin(), matches.end()); // the same choice on every run
    return folder / matches.front();
}

// A name that leaves its drive, or names none, is a file that cannot be found.
int outside_drive() {
    errno = ENOENT;
    return -1;
}

// The mode a replaced file keeps: the old file's, or what a newly created file would get.
mode_t file_mode(const std::string& path) {
    struct stat info;
    // The mask keeps the permission bits and drops the file type.
    if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    // The process's mask can only be read by setting it, so it is put back at once. A mask of 022
    // gives a new file 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes every byte, continuing after short writes; a write that makes no progress is a full disk.
bool write_all(int handle, const void* data, std::size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(handle, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The caller reads errno after a failure, and a write that returns 0 does not set it.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The rename itself reaches the disk once the folder is flushed; a folder that cannot be flushed
// still holds the new file.
void sync_folder(const std::string& path) {
    // A bare file name has no parent path, and its folder is then the working one.
    std::string folder = fs::path(path).parent_path().string();
    int handle = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (handle < 0) return;
    ::fsync(handle);
    ::close(handle);
}

// A DOS name taken apart: its drive, and its folders and name from the drive's folder, with "." and
// ".." worked out and the host's spelling found for each part.
struct Resolved {
    int drive = 0; // 1 = A
    std::vector<std::string> parts;
    fs::path path;
};

// Works on the text first and looks at the disk only once the list of parts is final. With GAME as
// the current folder, "..\DATA\A.TXT" drops GAME and leaves DATA and A.TXT. Gives nothing for a
// null name, an unknown drive or a path that climbs above the drive's folder; the file itself need
// not exist.
std::optional<Resolved> resolve(const char* dos_name) {
    if (!dos_name) return std::nullopt;
    std::string_view name(dos_name);
    Resolved r;
    r.drive = current_drive();
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        // Either case of the letter works: "c:" gives 3, which turns back into 'C' for the root
        // lookup.
        r.drive = std::toupper(static_cast<unsigned char>(name[0])) - 'A' + 1;
        name.remove_prefix(2);
    }
    std::optional<fs::path> root = drive_root(static_cast<char>('A' + r.drive - 1));
    if (!root) return std::nullopt;
    // A name without a leading separator starts at the drive's current folder.
    if (name.empty() || (name[0] != '\\' && name[0] != '/')) r.parts = dos_state().folder(r.drive);

    std::string part;
    auto finish_part = [&]() -> bool {
        // Doubled, leading and trailing separators yield empty parts, which are skipped like ".".
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (r.parts.empty()) return false; // above the drive's folder
            r.parts.pop_back();
        } else {
            r.parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (char c : name) {
        if (c == '\\' || c == '/') {
            if (!finish_part()) return std::nullopt;
        } else if (c == '\0') {
            break;
        } else {
            part.push_back(c);
        }
    }
    // The last part has no separator after it, so it is finished here.
    if (!finish_part()) return std::nullopt;

    r.path = *root;
    // Each part is looked up inside the folder found for the one before, so the order matters. The
    // host's spelling is written back because change_directory stores these parts as the current
    // folder.
    for (std::string& p : r.parts) {
        r.path = find_part(r.path, p);
        p = r.path.filename().string();
    }
    return r;
}

} // namespace

std::optional<std::string> host_path(const char* dos_name) {
    std::optional<Resolved> r = resolve(dos_name);
    if (!r) return std::nullopt;
    return r->path.string();
}

int current_drive() {
    return dos_state().drive();
}

bool select_drive(int drive) {
    // A drive with no host folder is refused, and the current drive then stays as it was.
    if (drive < 1 || drive > 26 || !drive_root(static_cast<char>('A' + drive - 1))) return false;
    dos_state().set_drive(drive);
    return true;
}

bool change_directory(const char* dos_name) {
    if (!dos_name || !*dos_name) return false;
    std::optional<Resolved> r = resolve(dos_name);
    std::error_code error;
    if (!r || !fs::is_directory(r->path, error)) return false;
    // Only the named drive's folder changes: "D:\SAVE" given while on C leaves C current.
    dos_state().folder(r->drive) = std::move(r->parts);
    return true;
}

int open(const char* name, int flags, int mode) {
    std::optional<std::string> path = host_path(name);
    if (!path) return outside_drive();
    // O_BINARY is removed because the host's open makes no difference between text and binary
    // files.
    return ::open(path->c_str(), flags & ~O_BINARY, mode);
}

int close(int handle) {
    return ::close(handle);
}

long read(int handle, void* buffer, unsigned long length) {
    return static_cast<long>(::read(handle, buffer, length));
}

long write(int handle, const void* buffer, unsigned long length) {
    return static_cast<long>(::write(handle, buffer, length));
}

long lseek(int handle, long offset, int origin) {
    return static_cast<long>(::lseek(handle, offset, origin));
}

long tell(int handle) {
    return lseek(handle, 0, SEEK_CUR);
}

long filelength(int handle) {
    struct stat info;
    if (::fstat(handle, &info) != 0) return -1;
    return static_cast<long>(info.st_size);
}

// A handle whose position cannot be read counts as at its end, so a loop that reads until eof
// still stops.
bool eof(int handle) {
    long at = tell(handle);
    return at < 0 || at >= filelength(handle);
}

std::FILE* fopen(const char* name, const char* mode) {
    std::optional<std::string> path = host_path(name);
    if (!path) {
        outside_drive();
        return nullptr;
    }
    return std::fopen(path->c_str(), mode);
}

// Returns 0 or an errno value, not -1. The temporary file lies beside the target because a rename
// cannot cross file systems.
int replace_file(const char* name, const void* data, std::size_t size) {
    std::optional<std::string> path = host_path(name);
    if (!path) return ENOENT;
    std::string temp = *path + ".XXXXXX";
    // mkstemp writes the name it chose over the X's, so `temp` names the real file from here on.
    int handle = ::mkstemp(temp.data());
    if (handle < 0) return errno;
    int error = 0;
    // The steps stop at the first failure, so errno belongs to that step. The mode is set because
    // mkstemp makes a file only its owner can use, and the flush puts the contents on disk before
    // the rename exposes them.
    if (::fchmod(handle, file_mode(*path)) != 0 || !write_all(handle, data, size) || ::fsync(handle) != 0)
        error = errno;
    // The handle is closed even after a failure, but an earlier error is the one kept.
    if (::close(handle) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), path->c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return error;
    }
    sync_folder(*path);
    return 0;
}

// Tries out the first step of replace_file by creating and deleting a temporary file in the same
// folder. The target is not touched, and success does not promise room for the data.
int can_replace(const char* name) {
    std::optional<std::string> path = host_path(name);
    if (!path) return ENOENT;
    struct stat info;
    // A file cannot be renamed over a directory, so this case is caught before the trial.
    if (::stat(path->c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return EISDIR;
    std::string temp = *path + ".XXXXXX";
    int handle = ::mkstemp(temp.data());
    if (handle < 0) return errno;
    ::close(handle);
    ::unlink(temp.c_str());
    return 0;
}

int remove(const char* name) {
    std::optional<std::string> path = host_path(name);
    return path ? std::remove(path->c_str()) : -1;
}

int rename(const char* from, const char* to) {
    std::optional<std::string> a = host_path(from);
    std::optional<std::string> b = host_path(to);
    return a && b ? std::rename(a->c_str(), b->c_str()) : -1;
}

bool exists(const char* name) {
    std::optional<std::string> path = host_path(name);
    std::error_code error;
    return path && fs::exists(*path, error);
}

// Compares without regard to case and without recursion, going back to the latest "*" whenever the
// text after it fails to match.
bool wildcard_match(const char* pattern, const char* name) {
    // DOS semantics: "*" matches any run, "?" one character; "*.*" also matches names without a dot.
    if (std::strcmp(pattern, "*.*") == 0) return true;
    const char* p = pattern;
    const char* n = name;
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*n) {
        if (*p == '?' ||
            (*p && *p != '*' &&
             std::tolower(static_cast<unsigned char>(*p)) == std::tolower(static_cast<unsigned char>(*n)))) {
            ++p;
            ++n;
        } else if (*p == '*') {
            star = p++;
            resume = n;
        } else if (star) {
            // The star takes one more character and matching restarts behind it. For "*AB" against
            // "AAB", the first A matches but B meets the second A, so the star takes the first A
            // and the rest fits.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run; anything else left in the pattern means the name was too
    // short.
    while (*p == '*')
        ++p;
    return *p == '\0';
}

std::vector<FindEntry> find_files(const char* pattern) {
    std::string text(pattern ? pattern : "");
    std::size_t cut = text.find_last_of("\\/:");
    // The separator or colon stays with the folder: "C:*.SAV" splits into "C:", the drive's
    // current folder, and "*.SAV". Without the separator, "\*.*" would lose its root.
    std::string folder = cut == std::string::npos ? std::string(".") : text.substr(0, cut + 1);
    std::string mask = cut == std::string::npos ? text : text.substr(cut + 1);
    std::vector<FindEntry> found;
    std::optional<std::string> path = host_path(folder.c_str());
    if (!path) return found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(*path, error)) {
        std::string name = entry.path().filename().string();
        if (!wildcard_match(mask.c_str(), name.c_str())) continue;
        FindEntry e;
        e.name = name;
        e.directory = entry.is_directory(error);
        // Sizes too large for 32 bits are capped instead of wrapping to a small number.
        e.size =
            e.directory
                ? 0
                : static_cast<std::uint32_t>(std::min<std::uintmax_t>(entry.file_size(error), UINT32_MAX));
        found.push_back(e);
    }
    // The host lists a folder in no set order, so sorting makes the result repeatable. Names
    // compare by byte, which puts capitals before small letters.
    std::sort(found.begin(), found.end(),
              [](const FindEntry& a, const FindEntry& b) { return a.name < b.name; });
    return found;
}

} // namespace dos
