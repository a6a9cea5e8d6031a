// The runtime's files: DOS names mapped onto the host's files.
//
// "\" and "/" both separate; a drive letter picks a host folder (C: is the game folder, the
// working directory, unless QX_DRIVE_C names another; QX_DRIVE_D.. add drives); each name is
// matched case-insensitively, an exact match first; no path climbs out of its drive's folder.
// A name without a drive is on the current drive, and one without a leading separator starts at
// its drive's current folder, as DOS keeps them (C: and its top folder at power-on).
// Flags and modes are the host's <fcntl.h> values; O_BINARY is accepted and means nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_TEXT
#define O_TEXT 0
#endif

namespace dos {

// The host path a DOS name stands for, or nothing when it would leave its drive or names no drive.
// An existing file or folder is found case-insensitively; a missing last part keeps its spelling
// (for creating files).
std::optional<std::string> host_path(const char* dos_name);

// The current drive (1 = A) and folders, behind INT 21h 0Eh, 19h and 3Bh. Selecting a drive with
// no folder changes nothing; a folder that is missing or would lie above its drive's is refused.
int current_drive();
bool select_drive(int drive);
bool change_directory(const char* dos_name);

int open(const char* name, int flags, int mode = 0666);
int close(int handle);
long read(int handle, void* buffer, unsigned long length);
long write(int handle, const void* buffer, unsigned long length);
long lseek(int handle, long offset, int origin);
long tell(int handle);
long filelength(int handle);
bool eof(int handle);

std::FILE* fopen(const char* name, const char* mode);
// Replaces the file with the bytes: they go to a new file in the same folder, flushed to disk and
// renamed over the old one, so a kill or a full disk leaves the old file or the new one whole, never
// a mix. Returns 0, or the failing call's errno with the old file as it was.
int replace_file(const char* name, const void* data, std::size_t size);
// Whether replace_file could write the file now (its temporary file is made and removed): 0, or the
// errno that it would fail with.
int can_replace(const char* name);
int remove(const char* name);
int rename(const char* from, const char* to);
bool exists(const char* name);

// Directory search: the runtime's find-first and find-next over one folder, with DOS wildcards.
struct FindEntry {
    std::string name; // as the host spells it
    std::uint32_t size = 0;
    bool directory = false;
};
std::vector<FindEntry> find_files(const char* pattern);

// True when a DOS wildcard pattern ("*.CFG", "DEMO?.DMO") matches a name, ignoring case.
bool wildcard_match(const char* pattern, const char* name);

} // namespace dos
