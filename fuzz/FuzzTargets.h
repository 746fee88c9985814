// The fuzz targets: each one feeds an arbitrary byte string to one of the readers of outside
// input and checks what must hold whatever the bytes (nothing crashes, what was read writes back
// and reads again the same). A target aborts when a check fails. The fuzzers (scripts/fuzz) run
// them under libFuzzer; the ordinary tests run the inputs kept under tests/data/fuzz/<name>/
// through the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Target {
  const char* name;  // the fuzzer's name and its folder of kept inputs
  int (*run)(const uint8_t* data, size_t size);
};

// Every target, by name: level (a level template and the templates it names, built as a run
// builds it), prefs (the preferences file), profile (the profile record), skins (the skin
// record), wav (the sound reader), png (the image reader), replay (the replay reader), font (a
// TrueType face checked, then drawn and kerned).
const std::vector<Target>& Targets();
const Target* Find(const std::string& name);

// Quiets the log and registers the game's types; each fuzzer calls it once before its inputs.
void Prepare();

}  // namespace fuzz
