/*
 * Keeps one process-wide hook in an atomic pointer, so it can be swapped while other threads ask.
 */
#include "platform/file_calls.h"

#include <atomic>

namespace {

std::atomic<FileCallHook> installedHook{nullptr};

}  // namespace

void SetFileCallHook(FileCallHook hook) { installedHook.store(hook); }

int AskFileCallHook(FileCall call, std::size_t& size) {
  const FileCallHook hook = installedHook.load();
  return hook ? hook(call, size) : 0;
}
