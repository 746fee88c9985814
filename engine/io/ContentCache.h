// ContentCache: what the process made of a file's bytes (a parsed and upgraded document, decoded
// pixels), kept for the next World that reads the same file. The simulator and the level checker
// build a fresh World for every run, and each would otherwise parse and decode the same assets
// again. An entry is handed out only while the file holds the very bytes it was made from
// (compared in full, not by time stamps, which can miss a quick rewrite), so a file changed on
// disk is made anew and no World can tell the cache is there. The file is still read on every
// request; what failed to load is not kept. Safe to use from several threads.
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
  // What was kept for file, while the file holds exactly the bytes it was made from (compared
  // piece by piece as it is read, without holding the file in memory again); else null.
  std::shared_ptr<const T> FindUnchanged(const std::string& file) const {
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<const T> value;
    {
      std::lock_guard lock(mutex_);
      auto it = entries_.find(file);
      if (it == entries_.end()) return nullptr;
      bytes = it->second.bytes;
      value = it->second.value;
    }
    return FileHolds(file, *bytes) ? value : nullptr;
  }
  // Keeps value as what bytes (all of file) make, in place of what was kept for an older content.
  void Keep(const std::string& file, std::shared_ptr<const std::string> bytes, std::shared_ptr<const T> value) {
    std::lock_guard lock(mutex_);
    entries_[file] = Entry{std::move(bytes), std::move(value)};
  }

 private:
  struct Entry {
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<const T> value;
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
