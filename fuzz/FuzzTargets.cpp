#include "fuzz/FuzzTargets.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/WavFile.h"
#include "engine/backend/sdl/Font.h"
#include "engine/backend/sdl/GlyphAtlas.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/render/Texture2D.h"
#include "game/GameTypes.h"
#include "game/meta/ShopSave.h"
#include "game/persistence/UserData.h"
#include "game/tools/LevelInspector.h"
#include "game/tools/Replay.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// A check that holds for every input; its failure is the finding.
void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz: check failed: %s\n", what);
  std::abort();
}

// A scratch folder of this process for the files a target has to put on disk, removed at exit.
struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    path = base / ("blobway-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(path / "assets" / "Levels", ec);
    fs::create_directories(path / "data", ec);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const fs::path& Scratch() {
  static const ScratchFolder folder;
  return folder.path;
}

// The input as Levels/Level1, in an asset folder searched before the shipped ones, built the way
// a run builds its level (instantiated, Level::Init) and described; the shipped templates it
// names (parts, elements, the finish line) come with it.
int FuzzLevel(const uint8_t* data, size_t size) {
  {
    std::ofstream out(Scratch() / "assets" / "Levels" / "Level1.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::WorldConfig config;
  config.dataDir = (Scratch() / "data").string();
  config.assetRoots = {(Scratch() / "assets").string(), BLOBWAY_SOURCE_DIR "/assets", BLOBWAY_BINARY_DIR "/assets"};
  engine::World world(config);
  world.scenes().CreateScene("Inspect");
  std::string error;
  const auto report = LevelInspector::Inspect(1, error);
  if (report) Expect(!report->dump().empty(), "a built level describes itself");
  return 0;
}

int FuzzPrefs(const uint8_t* data, size_t size) {
  const engine::Prefs::Parsed first = engine::Prefs::Parse(Text(data, size));
  if (!first.readable) return 0;
  // What was read writes a file that reads back whole and writes the same text again.
  const std::string written = engine::Prefs::Serialize(first.values);
  const engine::Prefs::Parsed again = engine::Prefs::Parse(written);
  Expect(again.readable && again.problems.empty(), "a written preferences file reads back without problems");
  Expect(engine::Prefs::Serialize(again.values) == written, "a preferences file reads back the same");
  return 0;
}

int FuzzProfile(const uint8_t* data, size_t size) {
  std::vector<std::string> problems;
  UserData record;
  try {
    record = UserData::FromJson(Text(data, size), problems);
  } catch (const nlohmann::json::exception&) {
    return 0;  // not JSON: the documented refusal
  } catch (const std::invalid_argument&) {
    return 0;  // JSON but not an object
  }
  Expect(record.level >= 1 && record.coins >= 0 && record.keyAmount >= 0 && record.unlockSkinIndex >= 0,
         "stored numbers are read into their ranges");
  Expect(record.skinProgress >= 0.0f && record.skinProgress <= 1.0f, "the skin progress is read into 0 to 1");
  const std::string written = record.ToJson();
  std::vector<std::string> again;
  const UserData back = UserData::FromJson(written, again);
  Expect(again.empty(), "a written profile record reads back without problems");
  Expect(back.ToJson() == written, "a profile record reads back the same");
  return 0;
}

int FuzzSkins(const uint8_t* data, size_t size) {
  std::vector<std::string> problems;
  const std::optional<ShopSave> record = ShopSave::FromJson(Text(data, size), problems);
  if (!record) {
    Expect(!problems.empty(), "an unreadable skin record says why");
    return 0;
  }
  std::vector<std::string> again;
  const std::optional<ShopSave> back = ShopSave::FromJson(record->ToJson(), again);
  Expect(back && again.empty(), "a written skin record reads back without problems");
  Expect(*back == *record, "a skin record reads back the same");
  return 0;
}

// Assets belong to a World: the readers that make one run inside this one.
void NeedWorld() {
  static engine::World world;
  (void)world;
}

int FuzzWav(const uint8_t* data, size_t size) {
  NeedWorld();
  std::string error;
  const auto clip = engine::DecodeWav(std::span(data, size), "fuzz.wav", error);
  Expect(clip != nullptr || !error.empty(), "a refused sound says why");
  return 0;
}

int FuzzPng(const uint8_t* data, size_t size) {
  NeedWorld();
  engine::Texture2D texture;
  std::string error;
  if (!texture.DecodePng(std::span(data, size), "fuzz.png", error)) {
    Expect(!error.empty() && texture.width() == 0, "a refused image says why and changes nothing");
    return 0;
  }
  Expect(texture.pixels().size() == static_cast<size_t>(texture.width()) * texture.height() * 4,
         "a decoded image holds its pixels");
  return 0;
}

int FuzzReplay(const uint8_t* data, size_t size) {
  const ReplayReadResult read = ReadReplay(data, size);
  if (!read.ok()) {
    Expect(!read.error.empty(), "a refused replay says why");
    return 0;
  }
  // A replay that reads writes the same bytes again, and those read back.
  const std::vector<uint8_t> written = WriteReplay(read.replay);
  const ReplayReadResult again = ReadReplay(written);
  Expect(again.ok(), "a written replay reads back");
  Expect(WriteReplay(again.replay) == written, "a replay reads back the same");
  return 0;
}

int FuzzFont(const uint8_t* data, size_t size) {
  engine::gl::Font font;
  std::string error;
  if (!font.LoadBytes(std::vector<unsigned char>(data, data + size), "fuzz.ttf", error)) {
    Expect(!error.empty() && !font.loaded(), "a refused font says why and loads nothing");
    return 0;
  }
  // What the game and the GUI ask of a face: metrics, glyphs drawn as distance fields (a few
  // letters, one outside Latin-1, one the input picks), kerning, and the GUI's glyph ranges.
  engine::gl::GlyphAtlas atlas{256};
  const uint32_t picked = size >= 2 ? (static_cast<uint32_t>(data[size - 2]) << 8 | data[size - 1]) : 0x263A;
  for (uint32_t c : {uint32_t{'A'}, uint32_t{'g'}, uint32_t{0xE9}, uint32_t{0x2014}, picked}) {
    const engine::gl::Glyph& g = font.GetGlyph(c, atlas);
    Expect(std::isfinite(g.advance), "a glyph's advance is a number");
  }
  Expect(std::isfinite(font.Kerning('A', 'V')) && std::isfinite(font.Kerning(picked, 'A')), "kerning is a number");
  Expect(std::isfinite(font.lineHeight()), "the line height is a number");
  (void)font.MapsWithinGlyphs(0x20, 0xFF);
  return 0;
}

}  // namespace

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"level", FuzzLevel}, {"prefs", FuzzPrefs}, {"profile", FuzzProfile}, {"skins", FuzzSkins},
      {"wav", FuzzWav},     {"png", FuzzPng},     {"replay", FuzzReplay},   {"font", FuzzFont},
  };
  return targets;
}

const Target* Find(const std::string& name) {
  for (const Target& t : Targets())
    if (name == t.name) return &t;
  return nullptr;
}

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Log::SetEcho(false);
  game::RegisterGameTypes();
}

}  // namespace fuzz
