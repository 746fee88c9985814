#include "engine/io/Resources.h"

namespace engine {

Resources::Resources(std::vector<std::string> roots) : roots_(std::move(roots)) {}
Resources::~Resources() = default;
bool Resources::HasScene(const std::string&) const { return false; }
bool Resources::LoadSceneInto(Scene&, const std::string&) { return false; }

}  // namespace engine
