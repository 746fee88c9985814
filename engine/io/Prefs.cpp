#include "engine/io/Prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using nlohmann::json;

std::string ErrnoText(int err) { return std::strerror(err); }

// Reads the whole file; false with err set when it cannot be read.
bool ReadAll(const std::string& path, std::string& out, int& err) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return false;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// "nan", "inf" and "-inf": the float values JSON numbers cannot hold.
std::optional<float> NonFinite(const std::string& s) {
  if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (s == "inf") return std::numeric_limits<float>::infinity();
  if (s == "-inf") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

bool PathExists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

Prefs::Prefs(std::string path) : path_(std::move(path)) { Load(); }

Prefs::~Prefs() {
  Save();  // waits for a background write, then writes what is still unsaved
  writer_.reset();
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int Prefs::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  Value v = value;
  auto it = values_.find(key);
  if (it != values_.end() && it->second == v) return;
  values_[key] = std::move(v);
  dirty_ = true;
}

void Prefs::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  dirty_ = true;
}

void Prefs::SetFloat(const std::string& key, float value) {
  auto it = values_.find(key);
  // Compared bit for bit so that a NaN or a signed zero is still written.
  if (it != values_.end()) {
    if (auto* f = std::get_if<float>(&it->second); f && std::memcmp(f, &value, sizeof value) == 0) return;
  }
  values_[key] = value;
  dirty_ = true;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

void Prefs::Load() {
  std::string text;
  int err = 0;
  if (!ReadAll(path_, text, err)) {
    if (err == ENOENT) return;  // first start
    KeepAside(ErrnoText(err));
    return;
  }
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    KeepAside("not valid JSON");
    return;
  }
  if (!doc.is_object()) {
    KeepAside("expected a JSON object of keys");
    return;
  }
  std::map<std::string, Value> loaded;
  for (auto& [key, entry] : doc.items()) {
    if (!entry.is_object() || entry.size() != 1) {
      KeepAside("key \"" + key + "\": expected {\"s\": text}, {\"i\": integer} or {\"f\": number}");
      return;
    }
    auto it = entry.begin();
    const std::string& kind = it.key();
    const json& v = it.value();
    if (kind == "s" && v.is_string()) {
      loaded[key] = v.get<std::string>();
    } else if (kind == "i" && v.is_number_integer() && !v.is_number_unsigned()) {
      auto i = v.get<int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
        KeepAside("key \"" + key + "\": integer out of range");
        return;
      }
      loaded[key] = static_cast<int>(i);
    } else if (kind == "i" && v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
        KeepAside("key \"" + key + "\": integer out of range");
        return;
      }
      loaded[key] = static_cast<int>(u);
    } else if (kind == "f" && v.is_number()) {
      loaded[key] = v.get<float>();
    } else if (kind == "f" && v.is_string() && NonFinite(v.get<std::string>())) {
      loaded[key] = *NonFinite(v.get<std::string>());
    } else {
      KeepAside("key \"" + key + "\": expected {\"s\": text}, {\"i\": integer} or {\"f\": number}");
      return;
    }
  }
  values_ = std::move(loaded);
}

void Prefs::KeepAside(const std::string& why) {
  const std::string base = path_ + ".corrupt-" + UtcStamp();
  std::string aside;
  int lastErr = 0;
  for (int n = 1; n < 1000 && aside.empty(); ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    // link + unlink never replaces an existing file, unlike rename.
    if (::link(path_.c_str(), candidate.c_str()) == 0) {
      ::unlink(path_.c_str());
      aside = candidate;
    } else if (errno == EEXIST) {
      continue;
    } else if (!PathExists(candidate) && ::rename(path_.c_str(), candidate.c_str()) == 0) {
      // File systems without hard links (or a directory in the file's place).
      aside = candidate;
    } else {
      lastErr = errno;
      if (!PathExists(candidate)) break;
    }
  }
  if (aside.empty()) {
    blocked_ = true;
    Log::Warning("Prefs: unreadable preferences file " + path_ + " (" + why + ") could not be moved aside (" +
                 ErrnoText(lastErr) + "); starting empty and leaving the file as it is");
    return;
  }
  Log::Warning("Prefs: unreadable preferences file " + path_ + " (" + why + "); kept as " + aside + ", starting empty");
}

std::string Prefs::Serialize() const {
  json doc = json::object();
  for (auto& [key, value] : values_) {
    if (auto* s = std::get_if<std::string>(&value))
      doc[key] = {{"s", *s}};
    else if (auto* i = std::get_if<int>(&value))
      doc[key] = {{"i", *i}};
    else if (float f = std::get<float>(value); std::isfinite(f))
      doc[key] = {{"f", f}};
    else  // JSON numbers cannot hold these; written as text so the file stays readable
      doc[key] = {{"f", std::isnan(f) ? "nan" : (f > 0 ? "inf" : "-inf")}};
  }
  // Invalid UTF-8 in a text value is replaced rather than failing the whole save.
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

Prefs::WriteResult Prefs::WriteFile(const std::string& path, const std::string& text, const WriteHook& hook) {
  auto passes = [&hook](WriteStage stage) { return !hook || hook(stage); };
  const std::string tmp = path + ".tmp";
  auto fail = [&](const char* step, int err, int fd) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return WriteResult{false, "Prefs: could not save " + path + " (" + step + "): " + ErrnoText(err), ""};
  };

  if (!passes(WriteStage::OpenTemp)) return fail("creating the temporary file", EIO, -1);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail("creating the temporary file", errno, -1);

  // A simulated failure writes half of the text first, like a disk that fills up midway.
  const bool writeOk = passes(WriteStage::Write);
  const size_t toWrite = writeOk ? text.size() : text.size() / 2;
  size_t done = 0;
  while (done < toWrite) {
    ssize_t n = ::write(fd, text.data() + done, toWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("writing", errno, fd);
    }
    done += static_cast<size_t>(n);
  }
  if (!writeOk) return fail("writing", ENOSPC, fd);

  if (!passes(WriteStage::Sync)) return fail("flushing", EIO, fd);
  if (::fsync(fd) != 0) return fail("flushing", errno, fd);
  int closeResult = ::close(fd);
  if (closeResult != 0) return fail("closing", errno, -1);

  if (!passes(WriteStage::Rename)) return fail("replacing the old file", EIO, -1);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("replacing the old file", errno, -1);

  // Make the rename itself durable. The new file is already in place, so a failure here is
  // only a warning.
  WriteResult result{true, "", ""};
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  int dfd = passes(WriteStage::SyncFolder) ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dfd < 0 || (::fsync(dfd) != 0 && errno != EINVAL))
    result.warning = "Prefs: saved " + path + " but could not flush its folder " + folder;
  if (dfd >= 0) ::close(dfd);
  return result;
}

bool Prefs::MayWrite() const {
  if (!blocked_) return true;
  Log::Error("Prefs: not saving " + path_ + ": it holds an unreadable file that could not be moved aside");
  return false;
}

bool Prefs::Save() {
  // A write still running in the background finishes first, so an older snapshot can never
  // land over this one.
  ReportBackground(true);
  if (!dirty_) return true;
  if (!MayWrite()) return false;
  const WriteResult r = WriteFile(path_, Serialize(), writeHook_);
  if (!r.warning.empty()) Log::Warning(r.warning);
  if (!r.ok) {
    Log::Error(r.error);
    return false;
  }
  dirty_ = false;
  return true;
}

// The background writer: one thread that writes the newest snapshot handed to it (a newer one
// replaces a snapshot not yet started) and keeps the outcome for the game thread to report.
struct Prefs::Writer {
  std::mutex mutex;
  std::condition_variable wake;  // a snapshot or the stop request arrived
  std::condition_variable idle;  // the queue is empty and nothing is being written
  std::optional<std::string> pending;
  bool busy = false;
  bool stop = false;
  std::vector<WriteResult> outcomes;  // not yet reported, oldest first
  std::thread thread;

  Writer(const std::string& path, const WriteHook* hook) {
    thread = std::thread([this, path, hook] {
      std::unique_lock lock(mutex);
      for (;;) {
        wake.wait(lock, [this] { return stop || pending; });
        if (!pending) break;  // stopping with nothing left to write
        std::string text = std::move(*pending);
        pending.reset();
        busy = true;
        lock.unlock();
        WriteResult r = WriteFile(path, text, *hook);
        lock.lock();
        busy = false;
        outcomes.push_back(std::move(r));
        if (!pending) idle.notify_all();
      }
      idle.notify_all();
    });
  }
  ~Writer() {
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    thread.join();
  }
};

bool Prefs::SaveInBackground() {
  ReportBackground(false);  // an earlier write that failed leaves the store dirty: this one retries it
  if (!dirty_) return true;
  if (!MayWrite()) return false;
  if (!writer_) writer_ = std::make_unique<Writer>(path_, &writeHook_);
  {
    std::lock_guard lock(writer_->mutex);
    writer_->pending = Serialize();
  }
  writer_->wake.notify_one();
  dirty_ = false;
  return true;
}

bool Prefs::Flush() { return ReportBackground(true); }

void Prefs::StartBackgroundWriter() {
  if (!writer_ && !blocked_) writer_ = std::make_unique<Writer>(path_, &writeHook_);
}

bool Prefs::ReportBackground(bool wait) {
  if (!writer_) return true;
  std::vector<WriteResult> outcomes;
  {
    std::unique_lock lock(writer_->mutex);
    if (wait) writer_->idle.wait(lock, [this] { return !writer_->pending && !writer_->busy; });
    outcomes.swap(writer_->outcomes);
  }
  bool ok = true;
  for (const WriteResult& r : outcomes) {
    if (!r.warning.empty()) Log::Warning(r.warning);
    if (!r.ok) Log::Error(r.error);
    ok = r.ok;  // the newest outcome decides: a later success wrote everything an earlier failure lost
  }
  if (!ok) dirty_ = true;
  return ok;
}

Prefs& Prefs::Current() { return World::Current().prefs(); }

}  // namespace engine
