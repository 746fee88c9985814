// ContentCache: what the process made of a file's bytes (a parsed and upgraded document, decoded
// pixels), kept for the next World that reads the same file. The simulator and the level checker
// build a fresh World for every run, and each would otherwise parse and decode the same assets
// again. An entry is handed out only while the file is the very version it was made from: same
// device, inode, size, modification and change time, and a last change that lay settled before
// the read (FileVersion::Settled). Every write, truncation or rename moves the change time, so
// a file changed on disk is made anew and no World can tell the cache is there; a file changed
// moments before it was read is read again by every World until its change has settled. The file
// is opened and stamped on every request, never read again while it holds; what failed to load
// is not kept. Safe to use from several threads.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/io/FileRead.h"

namespace engine {

template <class T>
class ContentCache {
 public:
  // What was kept for file, while the file is still the version it was made from; else null.
  std::shared_ptr<const T> FindUnchanged(const std::string& file) const {
    FileVersion version;
    std::shared_ptr<const T> value;
    {
      std::lock_guard lock(mutex_);
      auto it = entries_.find(file);
      if (it == entries_.end() || !it->second.version.Settled()) return nullptr;
      version = it->second.version;
      value = it->second.value;
    }
    FileStamp now;
    return StampFile(file, now) && now == version.stamp ? value : nullptr;
  }
  // Keeps value as what the version of file that ReadFileCapped read makes, in place of what
  // was kept for an older version.
  void Keep(const std::string& file, const FileVersion& version, std::shared_ptr<const T> value) {
    std::lock_guard lock(mutex_);
    entries_[file] = Entry{version, std::move(value)};
  }

 private:
  struct Entry {
    FileVersion version;
    std::shared_ptr<const T> value;
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
