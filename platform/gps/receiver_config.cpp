/*
 * Turns the text of a setting into a ReceiverConfig, trying whole words and prefixes in turn; what
 * follows gpsd: is split further into host and port. Fields that the text does not give keep the
 * struct's defaults, and text that fits no form yields std::nullopt.
 */
#include "platform/gps/receiver_config.h"

namespace {

bool ValidPort(const std::string& port) {
  // At most five characters, all digits, keep std::stoi from throwing: 99999 still converts and is
  // then refused by the range check.
  if (port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
  }
  const int number = std::stoi(port);
  return number >= 1 && number <= 65535;
}

// HOST or HOST:PORT; an IPv6 address goes in brackets, [::1]:2947.
bool ParseHostAndPort(const std::string& text, std::string& host, std::string& port) {
  std::string rest;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
  } else {
    // Without brackets the first colon ends the host, so ::1 leaves an empty host and is refused.
    const std::size_t colon = text.find(':');
    host = text.substr(0, colon);
    rest = colon == std::string::npos ? std::string() : text.substr(colon);
  }
  if (host.empty()) return false;
  // With no port given, port is left untouched and the caller's default stands.
  if (rest.empty()) return true;
  port = rest.substr(1);
  return rest[0] == ':' && ValidPort(port);
}

}  // namespace

std::optional<ReceiverConfig> ParseReceiverConfig(const std::string& value) {
  ReceiverConfig config;
  if (value == "gpsd") return config;
  if (value == "geoclue") {
    config.kind = ReceiverConfig::Kind::Geoclue;
    return config;
  }
  if (value.rfind("gpsd:", 0) == 0) {
    if (!ParseHostAndPort(value.substr(5), config.host, config.port)) return std::nullopt;
    return config;
  }
  if (value.rfind("nmea:", 0) == 0 && value.size() > 5) {
    config.kind = ReceiverConfig::Kind::Nmea;
    config.path = value.substr(5);
    return config;
  }
  if (value == "sim" || value.rfind("sim:", 0) == 0) {
    config.kind = ReceiverConfig::Kind::Sim;
    config.simStart = value == "sim" ? std::string() : value.substr(4);
    return config;
  }
  return std::nullopt;
}
