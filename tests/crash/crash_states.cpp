#include "crash/crash_states.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

// A change to a file's data: bytes written at an offset, or the file cut (or grown) to a size.
struct DataChange {
  bool write = true;
  std::int64_t offset = 0;
  std::string bytes;
};

// A change to the folder's entries, made whole or not at all: each name set to a file, or
// removed (file 0).
using EntryChange = std::vector<std::pair<std::string, FileId>>;

struct Model {
  std::map<std::string, FileId> durableNames, liveNames;
  std::vector<EntryChange> pendingNames;  // since the folder's last sync
  std::map<FileId, std::string> durable, live;
  std::map<FileId, std::vector<DataChange>> pending;  // since the file's last sync
};

void ApplyData(std::string& data, const DataChange& change, std::size_t length) {
  const auto at = static_cast<std::size_t>(change.offset);
  if (!change.write) {
    data.resize(at, '\0');
    return;
  }
  if (data.size() < at + length) data.resize(at + length, '\0');  // a hole reads as zeros
  data.replace(at, length, change.bytes, 0, length);
}

void ApplyEntries(std::map<std::string, FileId>& names, const EntryChange& change) {
  for (const auto& [name, file] : change) {
    if (file == 0) {
      names.erase(name);
    } else {
      names[name] = file;
    }
  }
}

void Apply(Model& m, const FileEvent& e) {
  const auto changeNames = [&m](EntryChange change) {
    ApplyEntries(m.liveNames, change);
    m.pendingNames.push_back(std::move(change));
  };
  const auto changeData = [&m, &e](DataChange change) {
    ApplyData(m.live[e.file], change, change.bytes.size());
    m.pending[e.file].push_back(std::move(change));
  };
  switch (e.kind) {
    case FileEvent::NewUnnamed:
    case FileEvent::Create:
      // A new file, on an inode that may have been another's.
      m.durable[e.file] = m.live[e.file] = "";
      m.pending[e.file].clear();
      if (e.kind == FileEvent::Create) changeNames({{e.name, e.file}});
      break;
    case FileEvent::Write:
      changeData({true, e.offset, e.bytes});
      break;
    case FileEvent::Truncate:
      changeData({false, e.offset, {}});
      break;
    case FileEvent::SyncData:
    case FileEvent::SyncFile:
      m.durable[e.file] = m.live[e.file];
      m.pending[e.file].clear();
      break;
    case FileEvent::Link:
      changeNames({{e.name, e.file}});
      break;
    case FileEvent::Rename:
      changeNames({{e.name, 0}, {e.to, e.file}});
      break;
    case FileEvent::Unlink:
      changeNames({{e.name, 0}});
      break;
    case FileEvent::SyncFolder:
      m.durableNames = m.liveNames;
      m.pendingNames.clear();
      break;
    case FileEvent::Claim:
      break;
  }
}

// More states than a test can read back in seconds: only unsynced writes pile up so.
constexpr std::size_t kMostStates = 1 << 16;

// Every data the file may hold: each pending change from the i-th on lost, made, or (a
// write) made in part; in order, only while those before it were made whole.
void DataStates(const std::string& data, const std::vector<DataChange>& changes, std::size_t i,
                UnsyncedData unsynced, std::set<FileState>& out) {
  if (out.size() > kMostStates) throw std::length_error("too many unsynced changes to try");
  if (i == changes.size()) {
    out.insert(data);
    return;
  }
  if (unsynced == UnsyncedData::InOrder) {
    out.insert(data);  // this change and every later one lost
  } else {
    DataStates(data, changes, i + 1, unsynced, out);
  }
  const DataChange& change = changes[i];
  const std::size_t whole = change.write ? change.bytes.size() : 0;
  for (std::size_t length = change.write ? 1 : 0; length <= whole; ++length) {
    std::string changed = data;
    ApplyData(changed, change, length);
    if (length < whole && unsynced == UnsyncedData::InOrder) {
      out.insert(changed);
    } else {
      DataStates(changed, changes, i + 1, unsynced, out);
    }
  }
}

// Beyond this many changes of the folder since its sync, the subsets are too many to try.
constexpr std::size_t kMostPendingEntries = 16;

void AddStates(const Model& m, const std::string& name, UnsyncedData unsynced,
               std::set<FileState>& out) {
  const std::size_t k = m.pendingNames.size();
  if (k > kMostPendingEntries) throw std::length_error("too many changes of the folder to try");
  for (std::size_t kept = 0; kept < (std::size_t{1} << k); ++kept) {
    std::map<std::string, FileId> names = m.durableNames;
    for (std::size_t i = 0; i < k; ++i) {
      if (kept & (std::size_t{1} << i)) ApplyEntries(names, m.pendingNames[i]);
    }
    const auto entry = names.find(name);
    if (entry == names.end()) {
      out.insert(std::nullopt);
      continue;
    }
    const auto durable = m.durable.find(entry->second);
    const auto pending = m.pending.find(entry->second);
    DataStates(durable == m.durable.end() ? std::string() : durable->second,
               pending == m.pending.end() ? std::vector<DataChange>() : pending->second, 0,
               unsynced, out);
  }
}

}  // namespace

void VisitCrashStates(const FolderStart& start, const std::vector<FileEvent>& events,
                      const std::string& name, const std::function<bool(const CrashPoint&)>& visit,
                      UnsyncedData unsynced) {
  Model m;
  for (const auto& [entry, file] : start.names) m.durableNames[entry] = m.liveNames[entry] = file;
  for (const auto& [file, data] : start.contents) m.durable[file] = m.live[file] = data;
  int claimed = 0;
  for (std::size_t n = 0;; ++n) {
    CrashPoint point{n, claimed, {}};
    AddStates(m, name, unsynced, point.states);
    if (!visit(point) || n == events.size()) return;
    Apply(m, events[n]);
    if (events[n].kind == FileEvent::Claim) claimed = std::max(claimed, events[n].version);
  }
}
