#include "engine/io/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace engine {
namespace {

std::string SizeText(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

FileReadResult Failed(int err, std::string error) { return FileReadResult{false, err, std::move(error)}; }

FileStamp StampOf(const struct stat& st) {
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                   static_cast<uint64_t>(st.st_size),
                   static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                   static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

int64_t RealtimeNs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Opens path for reading without blocking on a FIFO and stats it; -1 (errno set) when either
// fails.
int OpenAndStat(const std::string& path, struct stat& st) {
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

}  // namespace

FileReadResult ReadFileCapped(const std::string& path, size_t maxBytes, std::string& out, FileVersion* version) {
  out.clear();
  if (version) version->readAtNs = RealtimeNs();
  struct stat st {};
  // Opened without blocking; that is dropped again below for the regular file the read is
  // allowed on.
  int fd = OpenAndStat(path, st);
  if (fd < 0) {
    const int err = errno;
    return Failed(err, std::strerror(err));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Failed(0, S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return Failed(0, "larger than " + SizeText(maxBytes) + " (" + std::to_string(st.st_size) + " bytes)");
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Stamped before the read: a change during the read moves the change time past this stamp.
  if (version) version->stamp = StampOf(st);
  // Read straight into the string, sized as the file is; a file that grows meanwhile goes on
  // through a buffer, one that shrinks is cut to what was read.
  out.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  char buf[65536];
  for (;;) {
    const bool inPlace = got < out.size();
    char* into = inPlace ? out.data() + got : buf;
    ssize_t n = ::read(fd, into, inPlace ? out.size() - got : sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      out.clear();
      return Failed(err, std::strerror(err));
    }
    if (n == 0) break;
    if (!inPlace) {
      // A file that grows while it is read is still held to the cap.
      if (got + static_cast<size_t>(n) > maxBytes) {
        ::close(fd);
        out.clear();
        return Failed(0, "larger than " + SizeText(maxBytes));
      }
      out.append(buf, static_cast<size_t>(n));
    }
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  ::close(fd);
  return FileReadResult{true, 0, ""};
}

bool StampFile(const std::string& path, FileStamp& out) {
  // Opened, not only looked up: on a network file system an open fetches the file's current
  // attributes, where a plain stat may answer from a cache.
  struct stat st {};
  int fd = OpenAndStat(path, st);
  if (fd < 0) return false;
  ::close(fd);
  if (!S_ISREG(st.st_mode)) return false;
  out = StampOf(st);
  return true;
}

}  // namespace engine
