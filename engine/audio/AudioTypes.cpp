#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/io/Registry.h"

namespace engine {

// The audio module's component and asset types, by the names assets use.
void RegisterAudioTypes(Registry& r) {
  r.RegisterComponent<AudioSource>("AudioSource");
  r.RegisterLoader(".wav", [](const std::string& filePath, std::string& error) -> std::unique_ptr<Asset> {
    return LoadWavFile(filePath, error);
  });
}

}  // namespace engine
