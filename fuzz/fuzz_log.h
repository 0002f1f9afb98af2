// The input of a fuzz target as a file for LogGroupReader: whole, in memory (a memfd), or
// handed out in pieces of chosen sizes through a packet socket, one piece per read, so that
// words and groups straddle the reader's refills at places the input decides.
#pragma once

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

#include "fuzz_check.h"
#include "platform/files.h"
#include "platform/unique_fd.h"

// The bytes in a new file in memory, open for reading from its start.
inline UniqueFd MemoryFile(std::string_view bytes) {
  UniqueFd file(memfd_create("lodrin-fuzz", MFD_CLOEXEC));
  FUZZ_CHECK(file);
  FUZZ_CHECK(WriteAll(file.get(), bytes.data(), bytes.size()));
  FUZZ_CHECK(lseek(file.get(), 0, SEEK_SET) == 0);
  return file;
}

// Everything in the file, from its start.
inline std::string ReadWhole(int fd) {
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  std::string bytes;
  char block[1 << 16];
  for (long n; (n = ReadSome(fd, block, sizeof block)) > 0;) {
    bytes.append(block, static_cast<std::size_t>(n));
  }
  return bytes;
}

// The bytes as a stream read in pieces: piece i has sizes[i % sizes.size()] + 1 bytes. A
// writer thread sends them; a packet socket gives each read exactly one piece, whatever the
// timing, so that a run is repeatable. Destroy the reader of ReadEnd() before this.
class PiecewiseFile {
 public:
  PiecewiseFile(std::string_view bytes, std::string_view sizes) {
    int ends[2];
    FUZZ_CHECK(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) == 0);
    read_ = UniqueFd(ends[0]);
    writer_ = std::thread([bytes, sizes, out = UniqueFd(ends[1])] {
      for (std::size_t at = 0, i = 0; at < bytes.size(); ++i) {
        const std::size_t n = static_cast<unsigned char>(sizes[i % sizes.size()]) + 1u;
        const std::string_view piece = bytes.substr(at, n);
        // The reader may stop early and close its end; the send then fails and ends this.
        if (send(out.get(), piece.data(), piece.size(), MSG_NOSIGNAL) < 0) return;
        at += piece.size();
      }
    });
  }
  PiecewiseFile(const PiecewiseFile&) = delete;
  PiecewiseFile& operator=(const PiecewiseFile&) = delete;
  ~PiecewiseFile() { writer_.join(); }

  UniqueFd ReadEnd() { return std::move(read_); }

 private:
  UniqueFd read_;
  std::thread writer_;
};

// A packet socket drops what does not fit the read; the reader's buffer holds 1 MiB, so inputs
// stay below it.
constexpr std::size_t kLargestPiecewiseInput = 1 << 19;
