/*
 * Reads a subcommand's command line by table lookup: Flag, Value and the ready-made declarations
 * built on them append entries to flags_, and Parse then matches the words against those names. A
 * plain flag sets its bool; a value flag hands the following word to its reader, which stores the
 * result through a captured reference and answers an error text, empty meaning accepted.
 * Declarations must therefore come before Parse, and the variables they bind must still exist when
 * it runs. The free functions at the top are strict text readers for such values.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
  // On empty text strtoll reads nothing and leaves end at the terminator, which the check below
  // would take for a valid 0.
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so a value left by an earlier
  // call would look like a failure here.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // "12x" stops at the 'x' and is refused.
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // strtod also reads "nan" and "inf". Both range comparisons are false for NaN, so isfinite has
  // to catch it.
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0 || v > 86400) return false;
  out = v;
  return true;
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long long w = 0, h = 0;
  // A second 'x' ends up in the height text and fails there. Both numbers go into locals first, so
  // a bad height leaves width untouched.
  if (!ParseInt(text.substr(0, x), 64, 8192, w) || !ParseInt(text.substr(x + 1), 64, 8192, h)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::string ParseLevelRange(const std::string& text, int lo, int hi, int& first, int& last) {
  const size_t dash = text.find('-');
  const std::string a = text.substr(0, dash);
  // "7" has no dash: a is then the whole text and b its copy, which means 7-7.
  const std::string b = dash == std::string::npos ? a : text.substr(dash + 1);
  long long from = 0, to = 0;
  // Digits only: no sign, space or second dash slips through the number reader.
  const auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == s.npos; };
  if (!digits(a) || !digits(b)) return "'" + text + "' is not a range of levels A-B (e.g. 1-10)";
  const std::string outside =
      "'" + text + "' goes outside the levels " + std::to_string(lo) + " to " + std::to_string(hi);
  // The end gets a wide limit here and meets hi only after the order check, so that "10-0" on
  // levels 1 to 60 is told it ends before it starts, not that it is outside.
  if (!ParseInt(a, lo, hi, from) || !ParseInt(b, 0, 1000000000000LL, to)) return outside;
  if (to < from) return "'" + text + "' ends before it starts (" + b + " is below " + a + ")";
  if (to > hi) return outside;
  first = static_cast<int>(from);
  last = static_cast<int>(to);
  return {};
}

Options::Options(std::string command, Usage usage, std::FILE* out, std::FILE* err)
    : command_(std::move(command)), usage_(usage), out_(out), err_(err) {}

// Leaves read empty; Parse tells the two sorts of flag apart by whether on is set.
void Options::Flag(const std::string& name, bool& on) { flags_.push_back({.name = name, .on = &on}); }

void Options::Value(const std::string& name, Reader read) { flags_.push_back({.name = name, .read = std::move(read)}); }

void Options::Words(Reader take) { words_ = std::move(take); }

void Options::WholeNumber(const std::string& name, long long lo, long long hi, const std::string& range,
                          std::function<void(long long)> store) {
  // Captures by value because the reader runs later, inside Parse, when this call's arguments are
  // gone. range is just wording for the message; lo and hi do the checking.
  Value(name, [=](const std::string& v) -> std::string {
    long long n = 0;
    if (!ParseInt(v, lo, hi, n)) return name + " '" + v + "' is not a whole number " + range;
    store(n);
    return {};
  });
}

// lo and hi must fit an int, since the accepted number is narrowed to one.
void Options::Count(const std::string& name, long long lo, long long hi, int& out) {
  WholeNumber(name, lo, hi, "from " + std::to_string(lo) + " to " + std::to_string(hi),
              [&out](long long n) { out = static_cast<int>(n); });
}

void Options::Level(int& level) { Count("--level", 0, 1000000, level); }

// level stays empty unless the flag is given, so the caller can tell "not given" from 0.
void Options::Level(std::optional<int>& level) {
  WholeNumber("--level", 0, 1000000, "from 0 to 1000000", [&level](long long n) { level = static_cast<int>(n); });
}

// The upper bound keeps seed + run index far from overflowing.
void Options::Seed(uint64_t& seed) {
  WholeNumber("--seed", 0, 4000000000000000000LL, ">= 0", [&seed](long long n) { seed = static_cast<uint64_t>(n); });
}

void Options::Seed(std::optional<uint64_t>& seed) {
  WholeNumber("--seed", 0, 4000000000000000000LL, ">= 0", [&seed](long long n) { seed = static_cast<uint64_t>(n); });
}

void Options::Window(int& width, int& height) {
  Value("--window", [&width, &height](const std::string& v) -> std::string {
    if (ParseWindowSize(v, width, height)) return {};
    return "--window '" + v + "' is not WIDTHxHEIGHT with each from 64 to 8192 (e.g. 540x960)";
  });
}

void Options::DataDir(std::string& dir) {
  Value("--data-dir", [&dir](const std::string& v) -> std::string {
    if (v.empty()) return "--data-dir is empty";
    std::error_code ec;
    // A path that does not exist yet is accepted. The error_code forms do not throw on a file
    // system error, and a path that cannot be examined counts as not existing.
    if (std::filesystem::exists(v, ec) && !std::filesystem::is_directory(v, ec))
      return "--data-dir '" + v + "' exists and is not a folder";
    dir = v;
    return {};
  });
}

void Options::Either(const std::string& name, std::string first, std::string second, bool& isFirst) {
  Value(name, [name, first = std::move(first), second = std::move(second), &isFirst](const std::string& v) {
    if (v != first && v != second) return name + " '" + v + "' is neither '" + first + "' nor '" + second + "'";
    isFirst = v == first;
    return std::string();
  });
}

std::optional<int> Options::Parse(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    // Looked for where a flag or free word is expected, not among values: "--map --help" takes
    // --help as the value of --map.
    if (a == "--help" || a == "-h") {
      usage_(out_);
      return 0;
    }
    const Option* flag = nullptr;
    // The search runs to the end, so of two declarations with the same name the later one wins.
    for (const Option& f : flags_)
      if (f.name == a) flag = &f;
    if (!flag) {
      const std::string error = words_ ? words_(a) : Unknown(a);
      if (!error.empty()) return Fail(error);
      continue;
    }
    if (flag->on) {
      *flag->on = true;
    } else {
      if (i + 1 >= argc) return Fail("missing the value after " + a);
      const std::string error = flag->read(argv[++i]);
      if (!error.empty()) return Fail(error);
    }
    // Reached after the value was accepted, so Given stays false for free words and refused
    // values.
    given_.insert(a);
  }
  return std::nullopt;
}

int Options::Fail(const std::string& what) const {
  std::fprintf(err_, "blobway %s: %s (try blobway %s --help)\n", command_.c_str(), what.c_str(), command_.c_str());
  return 2;
}

std::string Options::Unknown(const std::string& word) { return "unknown argument '" + word + "'"; }

}  // namespace app
