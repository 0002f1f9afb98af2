// What execve takes, made before fork so that the child calls nothing else: the test's own
// environment with some variables set, and the null-ended arrays over strings.
#pragma once

#include <string>
#include <vector>

extern char** environ;

// The test's environment with the given NAME=VALUE entries in place of its own.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& variables) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const std::string& v : variables) {
      replaced |= entry.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0;
    }
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), variables.begin(), variables.end());
  return env;
}

// The strings' characters with a null pointer after the last; the strings must outlive it.
inline std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}
