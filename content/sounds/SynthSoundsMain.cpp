// blobway_synth_sounds OUT_DIR: writes the game's sound clips as <clip>.wav into OUT_DIR.

#include <cstdio>
#include <string_view>

#include "content/ContentError.h"
#include "content/sounds/SoundSynth.h"

// Exits with 0 after success or help, 1 when a ContentError stops the writing, and 2 for bad
// arguments.
int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf("usage: blobway_synth_sounds OUT_DIR\nwrites every game sound clip as OUT_DIR/<clip>.wav\n");
    return 0;
  }
  // The count is tested first, so argv[1] is read only when it exists.
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(
        stderr,
        "blobway_synth_sounds: expected one argument, the output folder (usage: blobway_synth_sounds OUT_DIR)\n");
    return 2;
  }
  try {
    // Clips written before a failure stay in the folder.
    content::WriteAllClips(argv[1]);
  } catch (const content::ContentError& e) {
    std::fprintf(stderr, "blobway_synth_sounds: %s\n", e.what());
    return 1;
  }
  return 0;
}
