// SoundClips: the names of the game's sound clips, each the asset "Sounds/<name>" that the build
// synthesises (content/sounds). Every clip the game plays or loads ahead is named from here.
#pragma once

#include <array>

namespace SoundClips {

inline constexpr const char* BLOB_BACK = "DM-CGS-32";  // a blob piece or a gate gives size back, a balloon pops
inline constexpr const char* HIT = "hit-01";           // an obstacle or a wrong gate knocks a limb off
inline constexpr const char* PUNCH = "punch";          // a material block is broken through
inline constexpr const char* GEM = "gem";              // a gem is picked up
inline constexpr const char* KEY = "DM-CGS-45";        // a key is picked up
inline constexpr const char* JUMP = "DM-CGS-47";       // the character jumps
inline constexpr const char* FANFARE = "DM-CGS-15";    // a speed-up; the result screen opens
inline constexpr const char* TAKE_OFF = "DM-CGS-46";   // a flight begins (air part, finish)
inline constexpr const char* LOST = "DM-CGS-44";       // the run is lost

// Every clip of a run, loaded when the level is built (Gameplay::Init).
inline constexpr std::array<const char*, 9> RUN = {GEM, HIT, PUNCH, FANFARE, BLOB_BACK, LOST, KEY, TAKE_OFF, JUMP};

}  // namespace SoundClips
