// ContentCache: what the process made of a file's bytes (a parsed and upgraded document, decoded
// pixels), kept for the next World that reads the same file. The simulator and the level checker
// build a fresh World for every run, and each would otherwise parse and decode the same assets
// again. An entry is handed out only while the file holds the very bytes it was made from
// (compared in full, not by time stamps, which can miss a quick rewrite), so a file changed on
// disk is made anew and no World can tell the cache is there. Callers read the file as before and
// ask with its bytes; what failed to load is not kept. Safe to use from several threads.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

template <class T>
class ContentCache {
 public:
  // What was kept for file while it held exactly bytes, or null.
  std::shared_ptr<const T> Find(const std::string& file, std::string_view bytes) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(file);
    if (it == entries_.end() || it->second.bytes != bytes) return nullptr;
    return it->second.value;
  }
  // Keeps value as what file's bytes make, in place of what was kept for an older content.
  void Keep(const std::string& file, std::string bytes, std::shared_ptr<const T> value) {
    std::lock_guard lock(mutex_);
    entries_[file] = Entry{std::move(bytes), std::move(value)};
  }

 private:
  struct Entry {
    std::string bytes;
    std::shared_ptr<const T> value;
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
