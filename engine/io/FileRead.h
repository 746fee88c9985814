// ReadFileCapped: how every loader reads a file from disk. Only a regular file is read (a FIFO,
// a device or a folder in its place is refused at once instead of hanging or reading forever),
// and a file larger than the caller's cap is refused before anything is read, so a damaged or
// hostile file can neither block the game nor fill its memory.
#pragma once

#include <cstddef>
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

// Reads all of path into out (replaced). Refuses anything but a regular file and files larger
// than maxBytes.
FileReadResult ReadFileCapped(const std::string& path, size_t maxBytes, std::string& out);

// True when path is a regular file holding exactly bytes (read in pieces and compared, never
// held in memory whole); false for any other content, size or kind of file, and when it cannot
// be read.
bool FileHolds(const std::string& path, std::string_view bytes);

}  // namespace engine
