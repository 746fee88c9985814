// ReadFileCapped: how every loader reads a file from disk. Only a regular file is read (a FIFO,
// a device or a folder in its place is refused at once instead of hanging or reading forever),
// and a file larger than the caller's cap is refused before anything is read, so a damaged or
// hostile file can neither block the game nor fill its memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// Sane upper bounds of the files the game reads; each loader passes its own.
constexpr size_t MAX_PREFS_FILE_BYTES = 16u << 20;  // the preferences file
constexpr size_t MAX_ASSET_FILE_BYTES = 64u << 20;  // an authored asset (JSON, PNG, WAV, font)

struct FileReadResult {
  bool ok = false;
  // When !ok: the errno of the failed call (ENOENT for a missing file), or 0 for a refusal.
  int err = 0;
  // When !ok: what went wrong, without the path ("not a regular file", "larger than 16 MB", ...).
  std::string error;
};

// What the file system tells of a regular file's content without reading it: the device and
// inode, the size, and the times of the last modification and of the last change (every write,
// truncation or rename moves the change time to the clock's time, and no call can set it back).
struct FileStamp {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// A file's stamp as it was when its bytes were read, with the clock's time just before.
struct FileVersion {
  FileStamp stamp;
  int64_t readAtNs = 0;  // CLOCK_REALTIME, taken before the file was opened
  // How long before the read the file's last change must lie for its stamp to vouch for the bytes
  // read: longer than the coarsest time stamps of the file systems in use (two seconds) and the
  // lag of the clock a file system stamps with. A change within that window may leave the same
  // stamp behind, so the bytes of a file changed so recently are read again next time.
  static constexpr int64_t SETTLE_NS = 3'000'000'000;
  // True when an equal stamp later means the file still holds the bytes read: whatever changes
  // the file after the read moves its change time past the one recorded.
  bool Settled() const { return stamp.changedNs < readAtNs - SETTLE_NS; }
};

// Reads all of path into out (replaced). Refuses anything but a regular file and files larger
// than maxBytes. With version, also says which version of the file the bytes are.
FileReadResult ReadFileCapped(const std::string& path, size_t maxBytes, std::string& out,
                              FileVersion* version = nullptr);

// The stamp of path as it is now; false for anything but a regular file that can be opened.
bool StampFile(const std::string& path, FileStamp& out);

}  // namespace engine
