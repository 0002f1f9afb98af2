// File services over the Linux file system: directory enumeration, delete, rename.
// Paths are UTF-16 here and UTF-8 for the system calls.
#pragma once

#include "platform/types.h"

constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr int MAX_PATH = 260;

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  WCHAR cFileName[MAX_PATH];
};

// Starts an enumeration of the entries that match the pattern's last component ("*" and "?"
// wildcards) in the folder that the rest names, and gives the first one. "." and ".." are
// never reported; an entry is a folder when stat, following links, says so. Returns
// INVALID_HANDLE_VALUE when the folder cannot be read or nothing matches.
HANDLE FindFirstFileW(const WCHAR* pattern, WIN32_FIND_DATAW* data);
// The next entry, or 0 when there is none; the enumeration is released with its last entry.
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
// Releases an enumeration early; 0 for a handle that is not (or no longer) open.
BOOL FindClose(HANDLE find);

BOOL DeleteFileW(const WCHAR* path);
// rename(2): replaces an existing destination in one step.
BOOL MoveFileW(const WCHAR* from, const WCHAR* to);
