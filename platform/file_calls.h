// The seam under the file calls that decide whether data is safe: creating a file, writing,
// syncing, linking and renaming. Tests install a hook to watch the order of the calls, to
// fail the n-th one or to make a write short; without a hook every call goes straight to
// the system.
#pragma once

#include <cstddef>

enum class FileCall { Create, Write, SyncData, SyncFile, Link, Rename, SyncFolder };

// Asked before each call, from whichever thread makes it. Returns 0 to let the call be made,
// or an errno to fail it without making it. For a write, size may be lowered (not to 0) to
// make the write short.
using FileCallHook = int (*)(FileCall call, std::size_t& size);

// nullptr: no hook.
void SetFileCallHook(FileCallHook hook);

// The hook's answer for a call, 0 when none is installed (used by files.cpp).
int AskFileCallHook(FileCall call, std::size_t& size);
