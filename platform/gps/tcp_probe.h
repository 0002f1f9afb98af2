// Finds out within a bound whether a TCP service answers, so that a host that drops our
// connection attempts cannot hold a caller for the minutes a blocking connect takes.
#pragma once

#include <chrono>
#include <string>

#include "platform/event.h"

// The numeric address of host that accepted a connection on port within the timeout, or ""
// when none did. Gives up at once when stop is set. The connection is closed at once.
std::string ProbeTcp(const std::string& host, const std::string& port,
                     std::chrono::milliseconds timeout, const Event& stop);
