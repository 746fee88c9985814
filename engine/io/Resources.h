// Resources: assets by path (without extension) from the asset folders, cached.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Scene;

class Resources {
 public:
  explicit Resources(std::vector<std::string> roots);
  ~Resources();
  bool HasScene(const std::string& name) const;
  // Builds the objects of "Scenes/<name>" into scene. False (logged) on a load error.
  bool LoadSceneInto(Scene& scene, const std::string& name);

 private:
  std::vector<std::string> roots_;
};

}  // namespace engine
