/*
 * Wraps DOS file calls so that a failed open, close, read or write ends in Error with the file's
 * name and cause. Opening stores a copy of the name and the text mode under the handle number;
 * later calls look both up, and SafeClose drops them. Transfers run in pieces until the whole
 * count is done. The path helpers edit caller buffers in place through AppendPath, which enforces
 * the length limit, and ChangeDirectory walks a path one folder at a time with GetPath.
 */
#include "utility/file_lib.h"

#include "platform/dos/files.h"
#include "platform/dos/runtime.h"
#include "utility/util_lib.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

// Indexed by handle; each entry is an owned heap copy or null. Handles from 20 up work normally
// but appear without a name in error messages.
char* FileNames[MAXFILENAMES];

namespace {

// Largest transfer in one step. It also fixes the size of the text expansion buffer, where a piece
// made up of line feeds alone doubles to 65534 bytes.
constexpr std::int32_t MAXPIECE = 32767;
constexpr int MAXTEXTHANDLES = 256;

// Handles opened in text mode, whose writes turn a line feed into carriage return and line feed.
bool TextHandle[MAXTEXTHANDLES];

// Gives an empty string rather than null, so the result can go straight to a %s.
const char* RememberedName(std::int32_t handle) {
    return handle >= 0 && handle < MAXFILENAMES && FileNames[handle] ? FileNames[handle] : "";
}

void ForgetName(std::int32_t handle) {
    if (handle >= 0 && handle < MAXFILENAMES && FileNames[handle]) {
        SafeFree(FileNames[handle]);
        // Clearing the entry keeps a later ForgetName on the same handle from freeing it twice.
        FileNames[handle] = nullptr;
    }
}

void SetTextMode(std::int32_t handle, bool text) {
    // A handle beyond the table is not recorded, and SafeWrite then writes its bytes unchanged.
    if (handle >= 0 && handle < MAXTEXTHANDLES) TextHandle[handle] = text;
}

std::int32_t OpenTyped(const char* filename, std::int32_t filetype, int flags, const char* illegal) {
    if (filetype != filetype_binary && filetype != filetype_text) Error("%s", illegal);
    std::int32_t handle = SafeOpen(filename, flags | (filetype == filetype_text ? O_TEXT : O_BINARY), 0666);
    // Set for binary files too, because DOS reuses handle numbers and an old text mark would
    // corrupt binary output.
    SetTextMode(handle, filetype == filetype_text);
    return handle;
}

// Writes every byte of a piece, continuing after short writes; one that makes no progress is a full
// disk, so the error always names a cause.
bool WriteWhole(std::int32_t handle, const char* at, std::int32_t count) {
    while (count > 0) {
        // Cleared first so that an old error code is not reported as the reason for this failure.
        errno = 0;
        long n = dos::write(handle, at, static_cast<unsigned long>(count));
        if (n <= 0) {
            if (errno == 0) errno = ENOSPC;
            return false;
        }
        at += n;
        count -= static_cast<std::int32_t>(n);
    }
    return true;
}

// One piece of a text-mode write, line feeds expanded; returns the bytes of the piece written.
long WriteTextPiece(std::int32_t handle, const char* piece, std::int32_t count) {
    // Static because of its size, about 64 KB, so two calls must not overlap.
    static char expanded[2 * MAXPIECE];
    std::int32_t n = 0;
    // For example, "a", line feed, "b" goes out as four bytes, but the result is 3: the caller
    // advances through its own unexpanded text.
    for (std::int32_t i = 0; i < count; ++i) {
        if (piece[i] == '\n') expanded[n++] = '\r';
        expanded[n++] = piece[i];
    }
    return WriteWhole(handle, expanded, n) ? count : -1;
}

} // namespace

std::int32_t SafeOpen(const char* filename, std::int32_t mode, std::int32_t sharemode) {
    int handle = (mode & O_CREAT) ? dos::open(filename, mode, sharemode) : dos::open(filename, mode);
    if (handle == -1) Error("Error opening %s: %s\n", filename, std::strerror(errno));
    if (handle < MAXFILENAMES) {
        // Frees a name still stored if the handle was closed by some way other than SafeClose.
        ForgetName(handle);
        std::size_t length = std::strlen(filename) + 1;
        FileNames[handle] = static_cast<char*>(SafeMalloc(static_cast<std::int32_t>(length)));
        std::memcpy(FileNames[handle], filename, length);
    }
    return handle;
}

std::int32_t SafeOpenRead(const char* filename, std::int32_t filetype) {
    return OpenTyped(filename, filetype, O_RDONLY, "SafeOpenRead: Illegal filetype specified");
}

std::int32_t SafeOpenWrite(const char* filename, std::int32_t filetype) {
    // O_TRUNC discards the old contents as soon as the file is opened.
    return OpenTyped(filename, filetype, O_RDWR | O_CREAT | O_TRUNC,
                     "SafeOpenWrite: Illegal filetype specified");
}

std::int32_t SafeOpenAppend(const char* filename, std::int32_t filetype) {
    return OpenTyped(filename, filetype, O_RDWR | O_CREAT | O_APPEND,
                     "SafeOpenAppend: Illegal filetype specified");
}

void SafeClose(std::int32_t handle) {
    if (dos::close(handle) != 0) {
        // The name must still be stored at this point, so it is forgotten only after the close has
        // succeeded.
        if (handle >= 0 && handle < MAXFILENAMES) Error("Unable to close file %s\n", RememberedName(handle));
        Error("Unable to close file\n");
    }
    ForgetName(handle);
    SetTextMode(handle, false);
}

// Fills the buffer with exactly count bytes or fails. A request for 40000 is read as 32767 and
// then 7233; zero or less reads nothing.
void SafeRead(std::int32_t handle, void* buffer, std::int32_t count) {
    auto* at = static_cast<char*>(buffer);
    while (count > 0) {
        std::int32_t piece = std::min(count, MAXPIECE);
        errno = 0;
        // A short read without an error code is taken as the end of the file. The number reported
        // is what was still to be read, not the original request.
        if (dos::read(handle, at, static_cast<unsigned long>(piece)) != piece)
            Error("File read failure %s reading %ld bytes from file %s",
                  errno ? std::strerror(errno) : "unexpected end of file", static_cast<long>(count),
                  RememberedName(handle));
        at += piece;
        count -= piece;
    }
}

void SafeWrite(std::int32_t handle, const void* buffer, std::int32_t count) {
    const auto* at = static_cast<const char*>(buffer);
    bool text = handle >= 0 && handle < MAXTEXTHANDLES && TextHandle[handle];
    while (count > 0) {
        std::int32_t piece = std::min(count, MAXPIECE);
        bool written = text ? WriteTextPiece(handle, at, piece) == piece : WriteWhole(handle, at, piece);
        if (!written)
            Error("File write failure %s writing %ld bytes to file %s", std::strerror(errno),
                  static_cast<long>(count), RememberedName(handle));
        at += piece;
        count -= piece;
    }
}

void SafeWriteString(std::int32_t handle, const char* buffer) {
    // The terminating zero is not written.
    SafeWrite(handle, buffer, static_cast<std::int32_t>(std::strlen(buffer)));
}

bool SafeFileExists(const char* filename) {
    return dos::exists(filename);
}

std::int32_t SafeFileLength(std::int32_t handle) {
    return static_cast<std::int32_t>(dos::filelength(handle));
}

std::int32_t SafeTell(std::int32_t handle) {
    return static_cast<std::int32_t>(dos::tell(handle));
}

void SafeSeek(std::int32_t handle, std::int32_t offset) {
    dos::lseek(handle, offset, SEEK_SET);
}

// The caller receives a buffer from SafeMalloc and must release it. Binary mode keeps the bytes
// read equal to the file length; no terminator is added, so the contents are not a C string.
std::int32_t LoadFile(const char* filename, void** bufferptr) {
    std::int32_t handle = SafeOpenRead(filename, filetype_binary);
    std::int32_t length = SafeFileLength(handle);
    void* buffer = SafeMalloc(length);
    SafeRead(handle, buffer, length);
    SafeClose(handle);
    *bufferptr = buffer;
    return length;
}

void SaveFile(const char* filename, const void* buffer, std::int32_t count) {
    // Works by file name rather than through a handle, so the name table is not involved. The
    // result is an error number, with 0 for success, and a negative count saves an empty file.
    if (int error = dos::replace_file(filename, buffer, static_cast<std::size_t>(std::max(count, 0))))
        Error("File write failure %s writing %ld bytes to file %s", std::strerror(error),
              static_cast<long>(count), filename);
}

namespace {

// Appends text to a path buffer of MAXPATH characters, cutting what does not fit.
void AppendPath(char* path, const char* text) {
    std::size_t used = std::strlen(path);
    // One place is reserved for the terminator: with 120 characters used, 7 more fit. The inner
    // minimum stops the unsigned subtraction from wrapping when the buffer is already full.
    std::size_t room = MAXPATH - 1 - std::min<std::size_t>(used, MAXPATH - 1);
    std::size_t n = std::min(std::strlen(text), room);
    std::memmove(path + used, text, n);
    path[used + n] = '\0';
}

} // namespace

void GetPathFromEnvironment(char* fullname, const char* envname, const char* filename) {
    // The result is built from empty, so filename must not point into fullname. Without the
    // variable, the result is filename alone.
    fullname[0] = '\0';
    const char* path = dos::getenv(envname);
    if (path) {
        AppendPath(fullname, path);
        std::size_t length = std::strlen(fullname);
        // Adds the separator only where it is missing: "C:\GAME" and "A.CFG" give "C:\GAME\A.CFG",
        // as does "C:\GAME\".
        if (length == 0 || fullname[length - 1] != '\\') AppendPath(fullname, "\\");
    }
    AppendPath(fullname, filename);
}

void DefaultExtension(char* path, const char* extension) {
    std::size_t length = std::strlen(path);
    // Handled apart because the scan below starts at the last character, which an empty path does
    // not have.
    if (length == 0) {
        AppendPath(path, extension);
        return;
    }
    // Stops at the last separator, so a dot in a folder name does not count: "DIR.A\FILE" still
    // gets the extension. The first character is not tested either. The extension is appended as
    // given and must bring its own dot.
    for (const char* src = path + length - 1; *src != '\\' && src != path; --src)
        if (*src == '.') return;
    AppendPath(path, extension);
}

// Puts basepath in front of a path that does not start at the root. No separator is inserted, so
// basepath has to end with one, and it must not overlap path, which is emptied before the join.
void DefaultPath(char* path, const char* basepath) {
    if (path[0] == '\\') return;
    char temp[MAXPATH];
    std::strncpy(temp, path, MAXPATH - 1);
    temp[MAXPATH - 1] = '\0';
    path[0] = '\0';
    AppendPath(path, basepath);
    AppendPath(path, temp);
}

// Writes the lower-case name without folder or extension into 8 bytes padded with zeros:
// "C:\MAPS\LEVEL1.MAP" gives "level1" and two zeros. A name of 8 characters leaves no terminator,
// so dest is a fixed field, not a string.
void ExtractFileBase(const char* path, char* dest) {
    std::memset(dest, 0, 8);
    const char* src = path + std::strlen(path);
    while (src != path && src[-1] != '\\')
        --src;
    for (int length = 0; *src && *src != '.'; ++src) {
        if (++length == 9) Error("Filename base of %s > 8 chars", path);
        *dest++ = static_cast<char>(std::tolower(static_cast<unsigned char>(*src)));
    }
}

// Returns the text after the last dot, without the dot. With no dot, or with the only one at the
// very start, extension is left untouched.
bool GetExtension(const char* filename, char* extension) {
    const char* dot = std::strrchr(filename, '.');
    if (!dot || dot == filename) return false;
    // strncpy pads with zeros to the full length, so the buffer needs all MAXPATH bytes even for a
    // short extension.
    std::strncpy(extension, dot + 1, MAXPATH - 1);
    extension[MAXPATH - 1] = '\0';
    return true;
}

void SetExtension(char* filename, const char* extension) {
    // Cuts the dot away with the old extension, so the new one must include a dot, unlike the text
    // GetExtension returns.
    if (char* dot = std::strrchr(filename, '.')) *dot = '\0';
    AppendPath(filename, extension);
}

// Takes one folder name off the front and returns the place where it stopped. "GAME\SAVE" puts
// "GAME" in dir and returns "\SAVE", whose separator the next call skips. dir needs 9 bytes.
const char* GetPath(const char* path, char* dir) {
    constexpr int MAXDIRNAME = 8;
    if (*path == '\\') ++path;
    int count = 0;
    while (*path && *path != '\\') {
        if (count == MAXDIRNAME)
            Error("ERROR : Directory name can only be %d characters long.\n", MAXDIRNAME);
        dir[count++] = *path++;
    }
    dir[count] = '\0';
    return path;
}

// Drive and folder changes: the current drive and folder of DOS, within the drive folders.

std::int32_t ChangeDrive(const char* drive) {
    // Either case works: "c:" gives 3.
    unsigned wanted = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(*drive)) - 'A' + 1);
    unsigned total = 0;
    unsigned current = 0;
    dos::setdrive(wanted, &total);
    // Success is judged by reading the drive back, not by anything setdrive reports.
    dos::getdrive(&current);
    return current == wanted;
}

std::int32_t ChangeDirectory(const char* path) {
    if (path[0] && path[1] == ':') {
        if (!ChangeDrive(path)) return 0;
        path += 2;
    }
    if (*path == '\\') {
        dos::chdir("\\");
        ++path;
    }
    // Eight characters, the limit in GetPath, plus the terminator.
    char dir[9];
    while (*path) {
        path = GetPath(path, dir);
        if (dos::chdir(dir) != 0) return 0;
    }
    return 1;
}
