#include "engine/io/Prefs.h"

#include "engine/core/World.h"

namespace engine {

// The file format and atomic writing come with the io module; this keeps the values in memory.
Prefs::Prefs(std::string path) : path_(std::move(path)) {}
Prefs::~Prefs() = default;
std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}
int Prefs::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}
float Prefs::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}
void Prefs::SetString(const std::string& key, const std::string& value) { values_[key] = value; dirty_ = true; }
void Prefs::SetInt(const std::string& key, int value) { values_[key] = value; dirty_ = true; }
void Prefs::SetFloat(const std::string& key, float value) { values_[key] = value; dirty_ = true; }
bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }
void Prefs::DeleteKey(const std::string& key) { dirty_ = values_.erase(key) > 0 || dirty_; }
void Prefs::DeleteAll() { values_.clear(); dirty_ = true; }
bool Prefs::Save() { dirty_ = false; return true; }
void Prefs::Load() {}
Prefs& Prefs::Current() { return World::Current().prefs(); }

}  // namespace engine
