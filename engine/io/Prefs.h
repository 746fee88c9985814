// Prefs: the key-value preferences store of a World (text, integer and float values), backed by
// one JSON file in the data folder. Changes are written by Save() (and when the store is
// destroyed) atomically: a temporary file is written and flushed, then renamed over the old one,
// so a crash or a full disk never leaves a half-written file. SaveInBackground() hands the same
// write to a thread of the store's own, so the game thread never waits for the disk; Save(),
// Flush() and the destructor wait for it. An unreadable file is moved aside
// (kept, never overwritten), one warning is logged and the store starts empty.
//
// File form: one JSON object, key -> typed value, each value an object with exactly one member:
//   { "SoundOn": {"i": 1}, "LevelListPosition": {"f": 1.0}, "user.dat": {"s": "{...}"} }
// (a float that JSON numbers cannot hold is written {"f": "nan"}, {"f": "inf"} or {"f": "-inf"}).
// The store is typed: a key holds one kind at a time (the latest Set wins), and a getter of
// another kind answers its fallback (GetInt on a float key answers the fallback, never a
// conversion). HasKey is true whatever the kind. A file with any entry outside this form is
// unreadable as a whole (moved aside), so a half-understood store never mixes with defaults.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace engine {

class Prefs {
 public:
  // Loads path if it exists (a missing file is an empty store, no message).
  explicit Prefs(std::string path);
  // Saves if anything changed since the last successful save.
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
  // Waits for a background write first, so the newest values always win.
  bool Save();
  // Like Save(), but the file is written by a background thread and the call returns at once
  // (false only when the store may not write at all). A failed background write is logged on a
  // later call and the store is dirty again, so the next save retries it.
  bool SaveInBackground();
  // Waits until the background writes are done; false (logged) when the last one failed.
  bool Flush();
  // Starts the background writer's thread now, so that the first SaveInBackground (often in the
  // middle of play) does not have to. Nothing when it runs already or the store may not write.
  void StartBackgroundWriter();
  const std::string& path() const { return path_; }
  // True when changes wait for Save().
  bool dirty() const { return dirty_; }

  // Static accessors on the current World's store.
  static Prefs& Current();

  // Steps of Save(), in order. A test hook answering false at a step makes that step fail as if
  // the system call had failed (the temporary file is then removed and Save() answers false).
  enum class WriteStage { OpenTemp, Write, Sync, Rename, SyncFolder };
  using WriteHook = std::function<bool(WriteStage)>;
  // Test seam for interrupted writes; an empty hook removes it. Background writes call it on
  // their thread; set it while no write is under way.
  void SetWriteHookForTests(WriteHook hook) {
    Flush();
    writeHook_ = std::move(hook);
  }

 private:
  void Load();
  // Moves an unreadable file to "<name>.corrupt-<UTC timestamp>[-<n>]" without replacing anything.
  void KeepAside(const std::string& why);
  struct WriteResult {
    bool ok = false;
    std::string error;    // when !ok: what failed, for the log
    std::string warning;  // saved, but with this to say
  };
  struct Writer;
  std::string Serialize() const;
  // False (logged) while an unreadable file that could not be moved aside holds the path.
  bool MayWrite() const;
  // The atomic write of text to path (temporary file, flush, rename, flush of the folder);
  // touches no member, so the background thread can run it.
  static WriteResult WriteFile(const std::string& path, const std::string& text, const WriteHook& hook);
  // Logs what the background writes reported (after waiting for them when wait); false when
  // the newest of them failed (the store is then dirty again).
  bool ReportBackground(bool wait);

  using Value = std::variant<std::string, int, float>;
  std::string path_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
  // An unreadable file that could not be moved aside must not be replaced by Save().
  bool blocked_ = false;
  WriteHook writeHook_;
  std::unique_ptr<Writer> writer_;  // made by the first SaveInBackground
};

}  // namespace engine
