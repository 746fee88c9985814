// Options: the command-line reader of the subcommands. A subcommand names its flags (plain, or
// taking the next word as their value) and what reads each value; Parse walks the words in order,
// answers --help with the usage text and stops at the first bad word with one line
// "blobway <command>: <what> (try blobway <command> --help)". It keeps references to the caller's
// variables, so it lives only for the subcommand's call that made it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace app {

// A whole decimal number in [lo, hi] that is the whole text; false otherwise (out untouched).
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out);
// A finite number of seconds from 0 to one day; false otherwise (out untouched).
bool ParseSeconds(const std::string& text, double& out);
// "540x960" -> width, height, each from 64 to 8192; false otherwise (both untouched).
bool ParseWindowSize(const std::string& text, int& width, int& height);
// "A-B" (or "A" for A-A), digits only, each from lo to hi and B not below A -> first, last;
// answers what is wrong with the text (empty when it was taken; both untouched otherwise).
std::string ParseLevelRange(const std::string& text, int lo, int hi, int& first, int& last);

class Options {
 public:
  // Takes one word (a flag's value, or a word no flag names); answers what is wrong with it, or
  // empty once it is taken.
  using Reader = std::function<std::string(const std::string& word)>;
  using Usage = void (*)(std::FILE* out);

  // command names the subcommand in messages ("sim"); usage prints its --help text to out; bad
  // arguments are reported on err.
  Options(std::string command, Usage usage, std::FILE* out = stdout, std::FILE* err = stderr);

  // A flag without a value; sets on when given.
  void Flag(const std::string& name, bool& on);
  // A flag whose value is the word after it.
  void Value(const std::string& name, Reader read);
  // Takes the words that name no flag; without it each of them is an unknown argument.
  void Words(Reader take);

  // The values several subcommands take, with the same messages everywhere.
  void Level(int& level);  // --level N, 0 to 1000000
  void Level(std::optional<int>& level);
  void Seed(uint64_t& seed);  // --seed S, 0 to 4e18
  void Seed(std::optional<uint64_t>& seed);
  void Window(int& width, int& height);  // --window WxH
  void DataDir(std::string& dir);        // --data-dir DIR: not empty, not an existing file
  // A whole number from lo to hi.
  void Count(const std::string& name, long long lo, long long hi, int& out);
  // One of two words; isFirst tells which ("--bot auto|none").
  void Either(const std::string& name, std::string first, std::string second, bool& isFirst);

  // Reads the words. nullopt: run the subcommand; otherwise the exit code to return, with the
  // usage text printed (0) or the bad argument reported (2).
  std::optional<int> Parse(int argc, char** argv);
  // The flag was given (and its value taken).
  bool Given(const std::string& name) const { return given_.count(name) > 0; }
  // Reports a bad argument; answers the exit code 2.
  int Fail(const std::string& what) const;
  // "unknown argument 'word'": how a word nothing takes is refused.
  static std::string Unknown(const std::string& word);

 private:
  struct Option {  // one declared flag
    std::string name;
    bool* on = nullptr;  // plain flags
    Reader read;         // flags with a value
  };
  void WholeNumber(const std::string& name, long long lo, long long hi, const std::string& range,
                   std::function<void(long long)> store);

  std::string command_;
  Usage usage_;
  std::FILE* out_;
  std::FILE* err_;
  std::vector<Option> flags_;
  Reader words_;
  std::set<std::string> given_;
};

}  // namespace app
