// Prefs: the key-value preferences store of a World (text, integer and float values), backed by
// one JSON file in the data folder. Changes are written by Save() (and when the store is
// destroyed) atomically: a temporary file is written and flushed, then renamed over the old one,
// so a crash or a full disk never leaves a half-written file. SaveInBackground() hands the same
// write to a thread of the store's own, so the game thread never waits for the disk; Save(),
// Flush() and the destructor wait for it. (A store whose folder goes with its World writes on the
// calling thread instead: SkipDiskFlushes.) A file that cannot be read at all (not JSON, not an
// object, not a regular file, larger than 16 MB) is moved aside (kept, never overwritten), one
// warning is logged and the store starts empty. A file with some entries outside the form below
// keeps every entry that reads; each bad one is named once (file, key, what was expected) and a
// copy of the whole file is kept aside before anything rewrites it.
//
// One game at a time: the store holds a lock on "<file>.lock" while it lives. A second store on
// the same file (another game on the same data folder) reads the values but never writes, and
// HeldElsewhere() says so. A failed save is logged once (again only when the reason changes or
// after it recovered) and reported once to the save-failure handler (the game shows it).
//
// File form: one JSON object, key -> typed value, each value an object with exactly one member:
//   { "SoundOn": {"i": 1}, "LevelListPosition": {"f": 1.0}, "user.dat": {"s": "{...}"} }
// (a float that JSON numbers cannot hold is written {"f": "nan"}, {"f": "inf"} or {"f": "-inf"}).
// The store is typed: a key holds one kind at a time (the latest Set wins), and a getter of
// another kind answers its fallback (GetInt on a float key answers the fallback, never a
// conversion). HasKey is true whatever the kind.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Prefs {
 public:
  // Loads path if it exists (a missing file is an empty store, no message). A store that may
  // not write (writes = false) reads the file, takes no lock, keeps nothing aside and saves
  // nothing, without a word.
  explicit Prefs(std::string path, bool writes = true);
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
  // For a store whose folder goes with its World (a temporary data folder, removed when the World
  // ends): saves no longer wait for the file and its folder to reach the disk, which only matters
  // for a file that outlives a crash. An interrupted write still leaves the old file as it was,
  // but the old file is removed just before the new one takes its name (a rename over a file can
  // start a disk write), and SaveInBackground writes on the calling thread (a write that only
  // reaches the page cache costs less than handing it to a thread): at once, or, within 0.1 s of
  // the last write, with the next save or wait; its outcome is reported later all the same.
  void SkipDiskFlushes();
  // False once SkipDiskFlushes was called.
  bool flushesToDisk() const { return target_.flush; }
  // True when changes wait for Save().
  bool dirty() const { return dirty_; }
  // Another live store (another game) holds this file: nothing is ever written by this one.
  bool HeldElsewhere() const { return heldElsewhere_ && !readOnly_; }
  // Why this store never writes ("" when it may): the file is held elsewhere, its folder
  // cannot be used, or an unreadable file could not be moved aside.
  const std::string& WriteRefusal() const { return refusal_; }
  // True from a failed save (or a refusal to write) until a save succeeds again.
  bool SaveFailing() const { return failing_ || (!refusal_.empty() && !readOnly_); }
  // What keeps the store from saving, for the person at the terminal ("" while saving works).
  std::string SaveProblem() const { return !refusal_.empty() && !readOnly_ ? refusal_ : (failing_ ? lastError_ : ""); }
  // Called once per run of failures, on the game thread, with the reason (for the player).
  void SetSaveFailureHandler(std::function<void(const std::string&)> handler) { onFailure_ = std::move(handler); }
  // Keeps a copy of the store as it is now (every stored text unchanged) next to the file,
  // before the owner of a damaged entry rewrites it. Answers the copy's path; "" when the copy
  // could not be made, and then the store refuses to write, so the damaged entry survives.
  std::string KeepCopyAside(const std::string& why);

  using Value = std::variant<std::string, int, float>;
  using Values = std::map<std::string, Value>;
  struct Parsed {
    bool readable = false;              // false: nothing in the text can be used
    std::string why;                    // when !readable: what the text is instead
    Values values;                      // the entries that read
    std::vector<std::string> problems;  // one per entry left out: "key \"K\": expected ..."
  };
  // Reads the file form; the parser behind the constructor.
  static Parsed Parse(const std::string& text);
  // Writes the file form.
  static std::string Serialize(const Values& values);
  // The same text into out (its old content replaced), reusing out's room: a save during play
  // allocates nothing once the buffers have grown.
  static void SerializeInto(const Values& values, std::string& out);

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
  // Where a save writes: the file, its temporary twin and its folder (for the folder's flush),
  // worked out once.
  struct Target {
    std::string path, tmp, folder;
    bool flush = true;  // the file and its folder are flushed to the disk
  };
  // False (reported once) while the store may not write at all.
  bool MayWrite();
  // Logs a failed write once per reason and tells the handler once per run of failures;
  // a success after failures logs that saving works again.
  void ReportOutcome(const WriteResult& r);
  // Writes text to a new file "<path>.corrupt-<UTC timestamp>[-<n>]"; its path or "".
  std::string WriteAside(const std::string& text, int& err) const;
  void TakeLock();
  // Once a save is under way the file no longer holds the text that was read.
  void ForgetLoadedText();
  // The atomic write of text to target.path (temporary file, flush, rename, flush of the
  // folder; the flushes only with target.flush); touches no member, so the background thread
  // can run it.
  static WriteResult WriteFile(const Target& target, const std::string& text, const WriteHook& hook);
  // Logs what the background writes reported (after waiting for them when wait); false when
  // the newest of them failed (the store is then dirty again).
  bool ReportBackground(bool wait);

  std::string path_;
  Target target_;
  Values values_;
  bool dirty_ = false;
  // Set when this store must never write (see WriteRefusal); reported once.
  std::string refusal_;
  bool refusalReported_ = false;
  bool heldElsewhere_ = false;  // this store does not hold the file: it never writes to the folder
  bool readOnly_ = false;       // made not to write
  int lockFd_ = -1;
  bool failing_ = false;
  std::string lastError_;  // the failure last logged
  std::function<void(const std::string&)> onFailure_;
  std::string loadedText_;  // the file as read, until this store first writes it
  std::string copyAside_;   // the copy of loadedText_ kept aside, if one was made
  bool savedOnce_ = false;
  WriteHook writeHook_;
  std::unique_ptr<Writer> writer_;  // made by the first SaveInBackground
  // The background writer, with room made in the snapshot buffers and the outcome lists.
  void MakeWriter();
  static constexpr size_t MIN_TEXT_ROOM = 1024;
  static constexpr size_t RESERVED_OUTCOMES = 8;
  std::string snapshot_;               // the text handed to the writer next (buffers are swapped, not copied)
  std::vector<WriteResult> reported_;  // the list of the writer's last reported outcomes, kept for its room
};

}  // namespace engine
