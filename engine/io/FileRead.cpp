#include "engine/io/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

std::string SizeText(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
  return std::to_string(bytes) + " bytes";
}

FileReadResult Failed(int err, std::string error) { return FileReadResult{false, err, std::move(error)}; }

}  // namespace

FileReadResult ReadFileCapped(const std::string& path, size_t maxBytes, std::string& out) {
  out.clear();
  // O_NONBLOCK: opening a FIFO without a writer would otherwise wait forever. It is dropped
  // again below for the regular file the read is allowed on.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    const int err = errno;
    return Failed(err, std::strerror(err));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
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

bool FileHolds(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) == bytes.size();
  size_t done = 0;
  char buf[65536];
  while (same) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      same = false;
    } else if (n == 0) {
      same = done == bytes.size();
      break;
    } else {
      // A file that grew or changed since its size was looked at differs too.
      same = static_cast<size_t>(n) <= bytes.size() - done && std::memcmp(buf, bytes.data() + done, n) == 0;
      done += static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return same;
}

}  // namespace engine
