// What the export tests share: a fixed time zone, documents written into a string, the
// golden files, a check of every document with xmllint, and a child process whose files
// cannot grow.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/file_writer.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"

// The zone of the golden GPX times; the tests check that its rules are installed (tzdata),
// since a missing zone silently falls back to UTC.
constexpr const char* kGoldenZone = "Europe/Rome";

// What the writer calls put out, as bytes.
inline std::string Written(const std::function<void(FileWriter&)>& write) {
  std::FILE* file = std::tmpfile();
  if (!file) return "<no temporary file>";
  {
    FileWriter out(fileno(file));
    write(out);
    if (!out.Flush()) return "<write failed>";
  }
  std::rewind(file);
  std::string bytes;
  char block[4096];
  while (const std::size_t n = std::fread(block, 1, sizeof block, file)) bytes.append(block, n);
  std::fclose(file);
  return bytes;
}

inline std::string GoldenPath(const std::string& name) {
  return std::string(LODRIN_TEST_DATA) + "/export/golden/" + name;
}

// xmllint's complaints about the file, empty when it is well-formed XML.
inline std::string XmllintErrors(const std::string& path) {
  const std::string command = "xmllint --noout '" + path + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "xmllint could not be started";
  std::string output;
  char block[1024];
  while (const std::size_t n = std::fread(block, 1, sizeof block, pipe)) output.append(block, n);
  const int status = pclose(pipe);
  if (status != 0 && output.empty()) output = "xmllint failed (is libxml2-utils installed?)";
  return status == 0 ? std::string() : output;
}

// The same for a document held in memory.
inline std::string XmllintErrorsOf(const std::string& document) {
  TempDir dir;
  WriteFile(dir.File("document.xml"), document);
  return XmllintErrors(dir.File("document.xml"));
}

// Runs body in a child process whose files may grow to at most limit bytes, with SIGXFSZ
// ignored, so that a write past the limit fails with EFBIG, for root too. Gives what the body
// returned, through a pipe (which the limit does not cover).
inline std::string WithFileSizeLimit(rlim_t limit, const std::function<std::string()>& body) {
  int ends[2];
  if (pipe(ends) != 0) return "<no pipe>";
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    signal(SIGXFSZ, SIG_IGN);
    const std::string result = body();
    const bool sent =
        write(ends[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    _exit(sent ? 0 : 1);
  }
  close(ends[1]);
  std::string result;
  char block[4096];
  for (ssize_t n; (n = read(ends[0], block, sizeof block)) > 0;) result.append(block, n);
  close(ends[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return "<the child failed>";
  }
  return result;
}

// The names in a folder: a failed export leaves no file of its own behind.
inline std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}
