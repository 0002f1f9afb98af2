// Finds out within a bound whether a TCP service answers, so that a host that drops our
// connection attempts cannot hold a caller for the minutes a blocking connect takes.
#pragma once

#include <atomic>
#include <chrono>
#include <string>

// The numeric address of host that accepted a connection on port within the timeout, or ""
// when none did. Gives up early once stop is set. The connection is closed at once.
std::string ProbeTcp(const std::string& host, const std::string& port,
                     std::chrono::milliseconds timeout, const std::atomic<bool>& stop);
