// Component and asset types the io tests load from the fixtures under fixtures/, registered
// under their class names (the loader finds override targets by type name).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Asset.h"
#include "engine/io/PersistentCalls.h"
#include "engine/io/Registry.h"

#ifndef BLOBWAY_SOURCE_DIR
// Without a value from the build, fixtures are looked up from the working directory, so the tests
// then have to be started in the source root.
#define BLOBWAY_SOURCE_DIR "."
#endif

namespace iotest {

inline const std::string FIXTURES = std::string(BLOBWAY_SOURCE_DIR) + "/tests/engine/io/fixtures";

enum class IoMode { Idle, Run, Fly };

// A plain struct, neither component nor asset: having Reflect is what lets it be a field of
// IoMover and an element of its vector.
struct IoRange {
  float min = 0;
  float max = 1;
  std::vector<int> marks;
  void Reflect(engine::Reflector& r) {
    engine::Field(r, "min", min);
    engine::Field(r, "max", max);
    engine::Field(r, "marks", marks);
  }
};

struct IoMover : engine::Component {
  ENGINE_COMPONENT(IoMover)
 public:
  float speed = 1;
  int count = 0;
  // Unsigned on purpose of range: the level fixture stores 4000000000, which an int cannot hold.
  uint32_t seed = 0;
  bool on = false;
  std::string label;
  engine::Vec2 size{0.0f};
  engine::Vec3 dir{0.0f};
  engine::Vec4 extra{0.0f};
  engine::Quat turn{1, 0, 0, 0};
  engine::Color tint;
  engine::LayerMask mask;
  IoMode mode = IoMode::Idle;
  std::vector<float> steps;
  // The elements of a vector<bool> are packed bits without a bool& to bind to, so this covers a
  // different path than steps does.
  std::vector<bool> flags;
  IoRange range;
  std::vector<IoRange> ranges;
  // The strings are the member names in the JSON. A name not listed here is an error when read, as
  // with "sped" for "speed".
  void Reflect(engine::Reflector& r) override {
    engine::Field(r, "speed", speed);
    engine::Field(r, "count", count);
    engine::Field(r, "seed", seed);
    engine::Field(r, "on", on);
    engine::Field(r, "label", label);
    engine::Field(r, "size", size);
    engine::Field(r, "dir", dir);
    engine::Field(r, "extra", extra);
    engine::Field(r, "turn", turn);
    engine::Field(r, "tint", tint);
    engine::Field(r, "mask", mask);
    engine::Field(r, "mode", mode);
    engine::Field(r, "steps", steps);
    engine::Field(r, "flags", flags);
    engine::Field(r, "range", range);
    engine::Field(r, "ranges", ranges);
  }
};

struct IoConfig : engine::Asset {
  ENGINE_ASSET(IoConfig)
 public:
  std::vector<std::string> skinList;
  int price = 0;
  engine::AssetRef<engine::GameObject> model;
  void Reflect(engine::Reflector& r) override {
    engine::Field(r, "skinList", skinList);
    engine::Field(r, "price", price);
    engine::Field(r, "model", model);
  }
};

struct IoLink : engine::Component {
  ENGINE_COMPONENT(IoLink)
 public:
  // A Ref names an object or component within the tree and follows it into a copy; an AssetRef
  // below keeps pointing at the shared asset.
  engine::Ref<engine::GameObject> target;
  engine::Ref<IoMover> mover;
  std::vector<engine::Ref<engine::GameObject>> list;
  engine::AssetRef<engine::GameObject> prefab;
  engine::AssetRef<IoConfig> config;
  void Reflect(engine::Reflector& r) override {
    engine::Field(r, "target", target);
    engine::Field(r, "mover", mover);
    engine::Field(r, "list", list);
    engine::Field(r, "prefab", prefab);
    engine::Field(r, "config", config);
  }
};

// Has no Reflect of its own, so these members are not authored in files; they change through Awake
// and the registered methods that calls name.
struct IoCounter : engine::Component {
  ENGINE_COMPONENT(IoCounter)
 public:
  int hits = 0;
  int awakes = 0;
  float last = 0;
  std::string text;
  // Tells templates from running copies: it stays 0 on a template and is 1 after Instantiate.
  void Awake() override { ++awakes; }
  void Hit() { ++hits; }
  void Add(int n) { hits += n; }
  void SetLast(float v) { last = v; }
  void SetText(std::string s) { text = std::move(s); }
};

struct IoButton : engine::Component {
  ENGINE_COMPONENT(IoButton)
 public:
  engine::PersistentCalls onClick;
  void Reflect(engine::Reflector& r) override { engine::Field(r, "onClick", onClick); }
};

// A field named like the loader's own member of a component entry.
struct IoClash : engine::Component {
  ENGINE_COMPONENT(IoClash)
 public:
  int type = 0;
  void Reflect(engine::Reflector& r) override { engine::Field(r, "type", type); }
};

// A file kind read by a registered loader (".iotest": the file's text).
struct IoBlob : engine::Asset {
  ENGINE_ASSET(IoBlob)
 public:
  std::string text;
};

void RegisterIoTestTypes();

// A fresh folder for one test (an extra asset folder or a preferences file), removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    // Null when no test is running, hence the fallback names below.
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    // The name depends on the test and the process, so parallel test processes do not collide. Two
    // of these alive in one test would share a folder, and the second would empty it.
    path_ =
        std::filesystem::temp_directory_path() / ("blobway-io-" + std::string(t ? t->test_suite_name() : "suite") +
                                                  "-" + (t ? t->name() : "test") + "-" + std::to_string(::getpid()));
    // Clears what an aborted run with the same process id may have left.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error_code form reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the folder while the other object still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::string path() const { return path_.string(); }
  std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }
  // Writes text to rel (folders created).
  void Write(const std::string& rel, const std::string& text) const {
    std::filesystem::create_directories((path_ / rel).parent_path());
    // The temporary stream is closed at the end of the statement, so the text can be read back at
    // once. Binary mode keeps line ends as given.
    std::ofstream(path_ / rel, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

// Gives the bytes unchanged, for exact comparison. A file that cannot be opened reads as an empty
// string, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace iotest

// In the order of the enum's values: "Fly" is 2, and a file may give either the name or the
// number.
ENGINE_ENUM_NAMES(iotest::IoMode, "Idle", "Run", "Fly")
