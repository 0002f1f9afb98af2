// File services over the Linux file system: directory enumeration, delete and rename with
// UTF-16 paths, and the POSIX file calls of the track log and the exports with UTF-8 paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"
#include "platform/unique_fd.h"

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

// Opens a file for reading; an invalid descriptor when it cannot (errno tells why).
UniqueFd OpenForReading(const char* path);
// Opens a file for appending, created (mode 0600: the log is the user's location history)
// when missing; an existing file keeps its mode. It can be read as well (ReadAt), so that an
// appender can look at how the file ends.
UniqueFd OpenForAppending(const char* path);
// Creates a new file for reading and writing, mode 0600. Fails when anything, a symbolic link
// included, is already at the path: nothing is ever written through a planted link.
UniqueFd CreateNewFile(const char* path);
// Creates an unnamed file (O_TMPFILE) in the folder, mode 0600; fails (EOPNOTSUPP, EISDIR or
// EINVAL) on a file system that has none.
UniqueFd CreateUnnamedFileIn(const char* folder);
// Gives an unnamed file a name; fails when anything is at the path.
bool LinkUnnamedFile(int fd, const char* path);
// Gives the open file the permission bits of the file at path; false when there is none.
bool TakeModeOf(const char* path, int fd);
// Gives the open file to the owner and group of the file that from is open on, when they
// differ (root removing a user's tracks); false when that cannot be (errno tells why).
bool TakeOwnerOf(int from, int fd);
// Gives the open file the mode that creating a file gives (0666 less the umask), for a file
// created private that is to be an ordinary one; the umask comes from /proc/self/status,
// since reading it with umask(2) would change it for every thread meanwhile. Left private
// when that cannot be read.
void GiveNewFileMode(int fd);
// Whether a new file may be renamed onto the path: nothing is there, or a regular file that
// the user may write (as opening it for writing would require). Never a folder, a device or
// a pipe, which a rename would replace rather than write. errno tells why not.
bool MayReplaceFile(const char* path);

// Tells the kernel that the open file will be read from start to end, so that it reads
// further ahead; only advice, which a file that cannot take it ignores.
void AdviseSequential(int fd);
// read(2), retried when a signal interrupts it: the bytes read, 0 at the end, -1 on error.
long ReadSome(int fd, char* buffer, std::size_t size);
// pread(2), retried when a signal interrupts it: the bytes read, 0 at the end, -1 on error.
long ReadAt(int fd, char* buffer, std::size_t size, std::int64_t offset);
// Writes every byte, going on after short writes and signals; false on an error (errno set).
bool WriteAll(int fd, const char* data, std::size_t size);
// fdatasync / fsync. The calls under these, WriteAll, the opens, LinkUnnamedFile, TruncateTo,
// ReplaceFile, RemoveFile and SyncFolderOf are made through the table of file_calls.h.
bool SyncData(int fd);
bool SyncFile(int fd);
// fsync of the folder that holds the path, so that a rename into it is durable.
bool SyncFolderOf(const char* path);

// An exclusive advisory lock (flock) on the open file, waited for; every process that takes
// it on the same file is kept out meanwhile.
bool LockExclusive(int fd);
bool Unlock(int fd);
// A file that serves only as a lock, held exclusively while the descriptor lives: created
// (mode 0600, no link followed) when missing, locked (flock) without waiting. Invalid when it
// cannot be, errno EWOULDBLOCK when another holder has it. The holder removes it before it
// lets go (RemoveLockFile), and whoever locked a file that was removed meanwhile tries again.
UniqueFd TakeLockFile(const char* path);
// Removes the lock file that the descriptor holds, then lets it go.
void RemoveLockFile(UniqueFd& lock, const char* path);
// The open file is the one that the path names now (same device and inode).
bool IsFileAt(int fd, const char* path);
// The same question, telling a different file (or none: the path was removed) from a path or
// a descriptor that cannot be looked at (errno tells why).
enum class FileMatch { Same, Other, Unknown };
FileMatch FileAtPath(int fd, const char* path);
// The descriptor is open on a regular file (not a pipe, a terminal or a device).
bool IsRegularFile(int fd);
// Where the descriptor stands in its file, -1 when it cannot say (a pipe).
std::int64_t CurrentOffset(int fd);
// Sets where the descriptor stands; false when it cannot (a pipe).
bool SeekTo(int fd, std::int64_t offset);
// The file's size, -1 on error; cutting it back to a size.
std::int64_t FileSize(int fd);
bool TruncateTo(int fd, std::int64_t size);

// What is at a path itself, a symbolic link not followed (lstat): nothing that can be looked
// at, a folder, or anything else (a file, a link, a device). A file written by renaming a new
// one into place replaces a link itself, never what it points to.
enum class PathKind { Missing, Folder, Other };
PathKind PathKindAt(const char* path);

// rename(2): the destination, if any, is replaced in one step.
bool ReplaceFile(const char* from, const char* to);
bool RemoveFile(const char* path);

// Whether the user may create files in the folder, found by creating a new, hidden probe file
// there and removing it: access(W_OK) says yes to root on folders it cannot write (a read-only
// mount, an NFS share) and knows nothing of some security modules.
bool CanCreateFileIn(const char* folder);
// Creates the folder and every missing folder above it with mode 0700 (less the umask), as the
// XDG base directories ask; existing folders are left as they are. True when the path is a
// folder at the end; errno tells why not.
bool CreatePrivateFolders(const char* path);
