// blobway_synth_music OUT_DIR: writes the background music loops as OUT_DIR/<name>.wav.

#include <cstdio>
#include <string_view>

#include "content/ContentError.h"
#include "content/music/MusicSynth.h"

// Hands the output folder to WriteMusic; help and success return 0, wrong arguments 2, a
// ContentError 1.
int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf("usage: blobway_synth_music OUT_DIR\nwrites the background music loops as OUT_DIR/<name>.wav\n");
    return 0;
  }
  // Testing argc first keeps argv[1] from being read when it is absent.
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(
        stderr, "blobway_synth_music: expected one argument, the output folder (usage: blobway_synth_music OUT_DIR)\n");
    return 2;
  }
  try {
    // Theme.wav is written before Menu.wav, so a failure on the second leaves the first.
    content::WriteMusic(argv[1]);
  } catch (const content::ContentError& e) {
    std::fprintf(stderr, "blobway_synth_music: %s\n", e.what());
    return 1;
  }
  return 0;
}
