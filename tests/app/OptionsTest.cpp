/*
 * Checks how command-line words become typed values, exit codes and messages. A made-up subcommand
 * registers its fields with the option parser, parses a list of words and sends its output to
 * memory streams, so a test can compare the filled fields and the exact text. Parse answers
 * nothing when the command may go on, 0 after help and 2 after a bad word. Reading a captured text
 * closes its stream, so each command is parsed once and its texts are read afterwards. The last
 * tests call the number, window size and level range readers directly.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#ifndef BLOBWAY_SOURCE_DIR
// Without a path from the build, the test that needs an existing file looks for it in the working
// directory.
#define BLOBWAY_SOURCE_DIR "."
#endif

namespace {

void PrintTestUsage(std::FILE* out) { std::fprintf(out, "usage: blobway test [--level N]\n"); }

// A stream whose text the test reads once it is closed.
class Captured {
 public:
  // The stream keeps the addresses of both members and stores the buffer and its length there when
  // it is flushed or closed.
  Captured() : file_(open_memstream(&data_, &size_)) {}
  // The stream must be closed before its buffer is freed, as closing still writes to it; the
  // buffer belongs to the caller of open_memstream.
  ~Captured() {
    Close();
    std::free(data_);
  }
  // A copy would free the same buffer twice, and the stream would still write to the members of
  // the first object.
  Captured(const Captured&) = delete;
  Captured& operator=(const Captured&) = delete;
  std::FILE* file() const { return file_; }
  // Only after the close are the pointer and length sure to be current. Nothing may print to this
  // stream afterwards, though the options still hold its pointer.
  std::string Text() {
    Close();
    return std::string(data_, size_);
  }

 private:
  // Clearing the pointer lets Text and then the destructor both call this without closing twice.
  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  char* data_ = nullptr;
  size_t size_ = 0;
  // Declared last because members are initialised in this order: the defaults of the buffer and
  // length must be set before open_memstream receives their addresses.
  std::FILE* file_;
};

// The flags of a made-up subcommand "test", one of each kind the subcommands use.
struct TestCommand {
  bool json = false;
  int level = 1;
  std::optional<uint64_t> seed;
  int width = 540, height = 960;
  std::string dataDir;
  int runs = 1;
  bool bot = true;

  // These stand before the options, whose initialiser takes their open files.
  Captured out, err;
  app::Options options{"test", PrintTestUsage, out.file(), err.file()};

  TestCommand() {
    options.Flag("--json", json);
    options.Level(level);
    options.Seed(seed);
    options.Window(width, height);
    options.DataDir(dataDir);
    // Both bounds are allowed: 1 and 100000 pass, 0 is refused.
    options.Count("--runs", 1, 100000, runs);
    options.Either("--bot", "auto", "none", bot);
  }
  // The words are taken by value so that argv can point at writable text that lives until the
  // parse returns. No program name comes first: argv[0] is already an argument.
  std::optional<int> Parse(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return options.Parse(static_cast<int>(argv.size()), argv.data());
  }
};

}  // namespace

TEST(Options, ABadWordIsReportedAsOneLineNamingTheCommandAndExitsTwo) {
  // Any ordinary file that exists will do here, to be refused as a data folder.
  const std::string aFile = std::string(BLOBWAY_SOURCE_DIR) + "/CMakeLists.txt";
  struct Case {
    std::vector<std::string> words;
    std::string says;
  } cases[] = {
      {{"--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"extra"}, "unknown argument 'extra'"},
      {{"--json", "--level"}, "missing the value after --level"},
      {{"--level", "x"}, "--level 'x' is not a whole number from 0 to 1000000"},
      {{"--level", "1000001"}, "--level '1000001' is not a whole number from 0 to 1000000"},
      {{"--level", "-1"}, "--level '-1' is not a whole number from 0 to 1000000"},
      // A flag's value is the next word whatever it looks like.
      {{"--level", "--json"}, "--level '--json' is not a whole number from 0 to 1000000"},
      {{"--seed", "-1"}, "--seed '-1' is not a whole number >= 0"},
      {{"--seed", "99999999999999999999"}, "--seed '99999999999999999999' is not a whole number >= 0"},
      {{"--window", "10"}, "--window '10' is not WIDTHxHEIGHT with each from 64 to 8192 (e.g. 540x960)"},
      {{"--window", "540x8193"}, "--window '540x8193' is not WIDTHxHEIGHT with each from 64 to 8192 (e.g. 540x960)"},
      {{"--data-dir", ""}, "--data-dir is empty"},
      {{"--data-dir", aFile}, "--data-dir '" + aFile + "' exists and is not a folder"},
      {{"--runs", "0"}, "--runs '0' is not a whole number from 1 to 100000"},
      {{"--bot", "maybe"}, "--bot 'maybe' is neither 'auto' nor 'none'"},
      // The first bad word is the one reported.
      {{"--level", "3", "--bogus", "--level", "x"}, "unknown argument '--bogus'"},
  };
  // Each case needs a new command, since reading the texts closes the streams and parsed values
  // would carry over.
  for (Case& c : cases) {
    TestCommand command;
    EXPECT_EQ(command.Parse(c.words), 2) << c.says;
    EXPECT_EQ(command.err.Text(), "blobway test: " + c.says + " (try blobway test --help)\n");
    EXPECT_EQ(command.out.Text(), "") << c.says;
  }
}

TEST(Options, HelpPrintsTheUsageAndStopsBeforeTheWordsAfterIt) {
  for (const char* help : {"--help", "-h"}) {
    TestCommand command;
    // Had the parse gone on to --bogus, the answer would be 2 instead of 0.
    EXPECT_EQ(command.Parse({"--level", "3", help, "--bogus"}), 0) << help;
    EXPECT_EQ(command.out.Text(), "usage: blobway test [--level N]\n");
    EXPECT_EQ(command.err.Text(), "");
  }
}

TEST(Options, GoodWordsFillTheValuesAndTellWhichFlagsWereGiven) {
  TestCommand command;
  EXPECT_EQ(command.Parse({"--json", "--level", "7", "--seed", "4000000000000000000", "--window", "360x640", "--bot",
                           "none", "--data-dir", "/tmp/blobway-options", "--level", "8"}),
            std::nullopt);
  EXPECT_TRUE(command.json);
  EXPECT_EQ(command.level, 8);  // the last one counts
  EXPECT_EQ(command.seed, 4000000000000000000ULL);
  EXPECT_EQ(command.width, 360);
  EXPECT_EQ(command.height, 640);
  EXPECT_FALSE(command.bot);
  EXPECT_EQ(command.dataDir, "/tmp/blobway-options");
  // Not among the words, so it keeps its default.
  EXPECT_EQ(command.runs, 1);
  EXPECT_TRUE(command.options.Given("--level"));
  EXPECT_TRUE(command.options.Given("--json"));
  EXPECT_FALSE(command.options.Given("--runs"));
  EXPECT_EQ(command.err.Text(), "");
}

TEST(Options, WordsNoFlagNamesGoToTheWordReaderWhichMayRefuseThem) {
  TestCommand command;
  std::vector<std::string> taken;
  // An empty answer accepts the word; any other text refuses it and becomes the error message.
  command.options.Words([&taken](const std::string& w) -> std::string {
    if (w == "bad") return "'bad' is not wanted";
    taken.push_back(w);
    return {};
  });
  EXPECT_EQ(command.Parse({"a.png", "--level", "3", "--other", "bad", "never"}), 2);
  // The 3 is missing because --level took it as its value, and the word after the refused one was
  // not reached.
  EXPECT_EQ(taken, (std::vector<std::string>{"a.png", "--other"}));
  EXPECT_EQ(command.level, 3);
  EXPECT_EQ(command.err.Text(), "blobway test: 'bad' is not wanted (try blobway test --help)\n");
}

TEST(Options, NumberReadersTakeOnlyWholeTextsInTheirRange) {
  struct IntCase {
    const char* text;
    bool ok;
  } ints[] = {{"0", true}, {"1000000", true}, {"1000001", false}, {"-1", false},
              {"", false}, {"12a", false},    {"1.5", false},     {"99999999999999999999", false}};
  for (const IntCase& c : ints) {
    // The start value -7 lies outside the accepted range, so finding it afterwards shows that a
    // refused text leaves the output untouched.
    long long n = -7;
    EXPECT_EQ(app::ParseInt(c.text, 0, 1000000, n), c.ok) << c.text;
    EXPECT_EQ(n, c.ok ? std::strtoll(c.text, nullptr, 10) : -7) << c.text;
  }
  struct SecondsCase {
    const char* text;
    bool ok;
  } seconds[] = {{"0", true},    {"2.5", true},  {"86400", true},  {"86400.5", false}, {"-0.5", false},
                 {"nan", false}, {"inf", false}, {"1e400", false}, {"3s", false},      {"", false}};
  for (const SecondsCase& c : seconds) {
    double s = -7;
    EXPECT_EQ(app::ParseSeconds(c.text, s), c.ok) << c.text;
    EXPECT_EQ(s, c.ok ? std::strtod(c.text, nullptr) : -7) << c.text;
  }
  struct WindowCase {
    const char* text;
    bool ok;
  } windows[] = {{"64x8192", true}, {"63x960", false},    {"540X960", false}, {"x960", false},
                 {"540x", false},   {"540x960x2", false}, {"540", false}};
  // The one accepted size, 64x8192, sits on both limits, which is why the expected numbers are
  // written out below; another accepted row would need its own.
  for (const WindowCase& c : windows) {
    int w = -7, h = -7;
    EXPECT_EQ(app::ParseWindowSize(c.text, w, h), c.ok) << c.text;
    EXPECT_EQ(w, c.ok ? 64 : -7) << c.text;
    EXPECT_EQ(h, c.ok ? 8192 : -7) << c.text;
  }
}

TEST(Options, ALevelRangeIsTwoWholeNumbersInTheShippedLevelsInOrder) {
  const std::string notRange = "is not a range of levels A-B (e.g. 1-10)";
  const std::string outside = "goes outside the levels 1 to 60";
  struct Case {
    const char* text;
    int first, last;      // when taken
    std::string problem;  // after the quoted text, when refused
  } cases[] = {
      {"1-60", 1, 60, ""},
      {"7-7", 7, 7, ""},
      {"12", 12, 12, ""},
      {"007-010", 7, 10, ""},
      {"9-3", 0, 0, "ends before it starts (3 is below 9)"},
      {"0-3", 0, 0, outside},
      {"59-61", 0, 0, outside},
      {"61", 0, 0, outside},
      {"1-99999999999999999999", 0, 0, outside},
      {"a-b", 0, 0, notRange},
      {"1-", 0, 0, notRange},
      {"-3", 0, 0, notRange},
      {"1--3", 0, 0, notRange},
      {"1-2-3", 0, 0, notRange},
      {"+1-3", 0, 0, notRange},
      {" 1-3", 0, 0, notRange},
      {"1.5-3", 0, 0, notRange},
      {"", 0, 0, notRange},
  };
  for (const Case& c : cases) {
    int first = -7, last = -7;
    // With limits 1 and 60, "12" gives 12 for both ends and "007-010" gives 7 and 10, so leading
    // zeros do not mean octal. A number too long for an integer counts as outside the levels, not
    // as a malformed range.
    const std::string problem = app::ParseLevelRange(c.text, 1, 60, first, last);
    // An empty problem means the range was taken; otherwise the message is the quoted text
    // followed by the reason, as in '61' goes outside the levels 1 to 60.
    EXPECT_EQ(problem, c.problem.empty() ? "" : "'" + std::string(c.text) + "' " + c.problem) << c.text;
    EXPECT_EQ(first, c.problem.empty() ? c.first : -7) << c.text;
    EXPECT_EQ(last, c.problem.empty() ? c.last : -7) << c.text;
  }
}
