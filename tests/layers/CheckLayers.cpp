// check_layers: reads the includes of every C++ file under engine/, game/ and app/ of a source
// tree and fails when one breaks the layers:
//   check_layers SOURCE_DIR frame,persistence,...    (the game's folders from the bottom up)
// - engine/ includes nothing of game/, app/, content/ or tests/; outside engine/backend/sdl/ it
//   includes nothing of the window backend nor an SDL, GL or ImGui header;
// - game/ includes nothing of app/, of the window backend, SDL, GL or ImGui; only game/tools/
//   drives worlds through the headless backend (engine/backend/headless/);
// - a folder of game/ includes only itself and the folders before it in the list;
// - nothing outside engine/ includes the engine's internal headers (engine/.../internal/);
// - the window backend's public header (engine/backend/sdl/SdlBackend.h) includes no SDL, GL or
//   ImGui header;
// - app/ reaches the game through its entry points only: game/GameTypes.h and game/tools/; and
//   it includes no SDL, GL or ImGui header.
// It also reads the code of game/ and app/ (comments left out) for a singleton's answer used
// unchecked, "X::Instance()->": Instance() answers none once X has shut down, so callers take
// the pointer in a condition (docs/DESIGN.md, section 4).
// Prints every offending include or use as "file:line: what -- rule" and exits 1 when there is one.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

bool Windowing(const std::string& inc) {
  return StartsWith(inc, "SDL") || StartsWith(inc, "GL/") || StartsWith(inc, "epoxy/") || StartsWith(inc, "imgui") ||
         StartsWith(inc, "backends/imgui");
}

// The folder of game/ a path is in ("" for a file directly in game/).
std::string GameFolder(const std::string& path) {
  const size_t slash = path.find('/', 5);
  return slash == std::string::npos ? "" : path.substr(5, slash - 5);
}

int LayerIndex(const std::vector<std::string>& layers, const std::string& folder) {
  auto it = std::find(layers.begin(), layers.end(), folder);
  return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}

// The rule file's include of inc breaks, or "" when it keeps them all.
std::string Broken(const std::string& file, const std::string& inc, const std::vector<std::string>& layers,
                   const std::string& order) {
  const bool inSdl = StartsWith(file, "engine/backend/sdl/");
  if (StartsWith(file, "engine/")) {
    if (StartsWith(inc, "game/") || StartsWith(inc, "app/") || StartsWith(inc, "content/") || StartsWith(inc, "tests/"))
      return "the engine knows nothing of the game, the app, the asset makers or the tests";
    if (!inSdl && StartsWith(inc, "engine/backend/sdl/")) return "only the window backend includes its own headers";
    if (!inSdl && Windowing(inc)) return "SDL, GL and ImGui are the window backend's";
    if (file == "engine/backend/sdl/SdlBackend.h" && Windowing(inc))
      return "the backend's public header names no SDL, GL or ImGui type";
    return "";
  }
  if (StartsWith(inc, "engine/") && inc.find("/internal/") != std::string::npos)
    return "the engine's internal headers are its own";
  if (StartsWith(file, "game/")) {
    if (StartsWith(inc, "app/")) return "the game knows nothing of the app";
    if (StartsWith(inc, "engine/backend/sdl/") || Windowing(inc))
      return "the game never reaches the window backend, SDL, GL or ImGui";
    const std::string from = GameFolder(file);
    if (StartsWith(inc, "engine/backend/") && from != "tools")
      return "only game/tools drives a world through the headless backend";
    if (from.empty() || !StartsWith(inc, "game/")) return "";  // game/GameTypes.* sees every folder
    const int fromIndex = LayerIndex(layers, from);
    if (fromIndex < 0) return "game/" + from + " is missing from the layer order (cmake/Blobway.cmake)";
    const int toIndex = LayerIndex(layers, GameFolder(inc));
    if (toIndex < 0 || toIndex > fromIndex)
      return "game/" + from + " may include only itself and the folders below it (" + order + ")";
    return "";
  }
  if (StartsWith(file, "app/")) {
    if (Windowing(inc)) return "SDL, GL and ImGui are the window backend's";
    if (!StartsWith(inc, "game/") || inc == "game/GameTypes.h" || StartsWith(inc, "game/tools/")) return "";
    return "the app uses the game through its entry points: game/GameTypes.h and game/tools/";
  }
  return "";
}

}  // namespace

int Run(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: check_layers SOURCE_DIR LAYER,LAYER,...\n";
    return 2;
  }
  const fs::path root = argv[1];
  const std::string order = argv[2];
  std::vector<std::string> layers;
  std::stringstream list(order);
  for (std::string layer; std::getline(list, layer, ',');) layers.push_back(layer);

  std::vector<std::string> files;
  for (const char* top : {"engine", "game", "app"}) {
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
        files.push_back(fs::relative(entry.path(), root).generic_string());
    }
  }
  if (files.empty()) {
    std::cerr << "check_layers: no C++ files under " << root << "\n";
    return 2;
  }
  std::sort(files.begin(), files.end());

  const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  const std::regex unchecked(R"((\w+(::\w+)*::)?Instance\(\)\s*->)");
  int broken = 0;
  int uncheckedUses = 0;
  for (const std::string& file : files) {
    const bool gameOrApp = StartsWith(file, "game/") || StartsWith(file, "app/");
    std::ifstream in(root / file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (std::regex_search(line, m, include)) {
        const std::string rule = Broken(file, m[1].str(), layers, order);
        if (rule.empty()) continue;
        std::cout << file << ":" << number << ": " << m[1].str() << " -- " << rule << "\n";
        ++broken;
        continue;
      }
      if (!gameOrApp) continue;
      const std::string code = line.substr(0, line.find("//"));
      if (!std::regex_search(code, m, unchecked)) continue;
      std::cout << file << ":" << number << ": " << m[0].str()
                << " -- a singleton answers none once it has shut down: take the pointer in a condition"
                   " (docs/DESIGN.md, section 4)\n";
      ++uncheckedUses;
    }
  }
  if (broken > 0 || uncheckedUses > 0) {
    std::cout << "layers: " << broken << " include(s) break the layers, " << uncheckedUses
              << " singleton answer(s) used unchecked (" << files.size() << " files checked)\n";
    return 1;
  }
  std::cout << "layers: " << files.size() << " files follow the layers\n";
  return 0;
}

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {  // an unreadable folder or file of the tree
    std::cerr << "check_layers: " << e.what() << "\n";
    return 2;
  }
}
