// Prefs: the key-value preferences store of a World (text, integer and float values), backed by
// one JSON file in the data folder. Changes are written by Save() (and when the store is
// destroyed) atomically: a temporary file is written and flushed, then renamed over the old one,
// so a crash or a full disk never leaves a half-written file. An unreadable file is moved aside
// (kept, never overwritten), one warning is logged and the store starts empty.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

class Prefs {
 public:
  explicit Prefs(std::string path);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  int GetInt(const std::string& key, int fallback = 0) const;
  float GetFloat(const std::string& key, float fallback = 0.0f) const;
  void SetString(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Writes the store if it changed since the last save. False (logged) when writing failed;
  // the old file is then intact and the values stay in memory for the next try.
  bool Save();
  const std::string& path() const { return path_; }

  // Static accessors on the current World's store.
  static Prefs& Current();

 private:
  void Load();
  using Value = std::variant<std::string, int, float>;
  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

}  // namespace engine
