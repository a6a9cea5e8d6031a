// File operations whose failures are fatal, whole-file load and save, and DOS path helpers.
#pragma once

#include <cstdint>

constexpr int MAXFILENAMES = 20;
extern char* FileNames[MAXFILENAMES];

enum { filetype_binary, filetype_text };

std::int32_t SafeOpenRead(const char* filename, std::int32_t filetype);
std::int32_t SafeOpenWrite(const char* filename, std::int32_t filetype);
std::int32_t SafeOpenAppend(const char* filename, std::int32_t filetype);
std::int32_t SafeOpen(const char* filename, std::int32_t mode, std::int32_t sharemode);
void SafeClose(std::int32_t handle);
void SafeRead(std::int32_t handle, void* buffer, std::int32_t count);
void SafeWrite(std::int32_t handle, const void* buffer, std::int32_t count);
void SafeWriteString(std::int32_t handle, const char* buffer);
bool SafeFileExists(const char* filename);
std::int32_t SafeFileLength(std::int32_t handle);
std::int32_t SafeTell(std::int32_t handle);
void SafeSeek(std::int32_t handle, std::int32_t offset);
std::int32_t LoadFile(const char* filename, void** bufferptr);
void SaveFile(const char* filename, const void* buffer, std::int32_t count);

// Paths: DOS names with "\" as the separator. A path buffer holds MAXPATH characters; results
// that would not fit are cut.
constexpr int MAXPATH = 128;
void GetPathFromEnvironment(char* fullname, const char* envname, const char* filename);
void DefaultExtension(char* path, const char* extension);
void DefaultPath(char* path, const char* basepath);
void ExtractFileBase(const char* path, char* dest);
bool GetExtension(const char* filename, char* extension);
void SetExtension(char* filename, const char* extension);
const char* GetPath(const char* path, char* dir);

// The current drive and folder. ChangeDrive takes the drive letter at the start of its text (A is 1)
// and answers 1 when that drive is then current. ChangeDirectory goes to the drive of an "X:" first,
// to the root for a leading "\", then into each folder name in turn; 0 at the first change that
// fails (the ones before it stand), else 1.
std::int32_t ChangeDrive(const char* drive);
std::int32_t ChangeDirectory(const char* path);
