#include "game/frame/CoolPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

void CoolPool::InitObjects(const std::string& tag, const engine::GameObject& objectToPool, int size) {
  auto found = pooledDict.find(tag);
  if (found != pooledDict.end()) {
    std::erase_if(found->second, [](const engine::Ref<engine::GameObject>& r) { return !r; });
    for (auto& r : found->second) r->SetActive(false);
  } else {
    found = pooledDict.emplace(tag, std::vector<engine::Ref<engine::GameObject>>{}).first;
    found->second.reserve(static_cast<size_t>(std::max(0, size)));
  }
  std::vector<engine::Ref<engine::GameObject>>& list = found->second;
  for (int i = static_cast<int>(list.size()); i < size; ++i) {
    engine::GameObject& copy = engine::Instantiate(objectToPool, &transform());
    copy.SetActive(false);
    engine::World::Current().PrepareForPlay(copy);
    list.emplace_back(&copy);
  }
}

engine::GameObject* CoolPool::SpawnObject(const std::string& tag) {
  auto found = pooledDict.find(tag);
  if (found == pooledDict.end()) return nullptr;
  std::vector<engine::Ref<engine::GameObject>>& list = found->second;
  engine::GameObject* first = nullptr;
  for (auto& r : list) {
    engine::GameObject* g = r.Get();
    if (!g) continue;  // destroyed while pooled; dropped by the next Init
    if (!first) first = g;
    if (!g->activeInHierarchy()) {
      g->SetActive(true);
      return g;
    }
  }
  if (!first) {
    engine::Log::Warning("CoolPool: tag '" + tag + "' has no object left to copy");
    return nullptr;
  }
  if (engine::GameObject* spare = TakeSpare(tag, *first)) {
    list.emplace_back(spare);
    return spare;
  }
  engine::GameObject& copy = engine::Instantiate(*first, &transform());
  copy.SetActive(true);
  list.emplace_back(&copy);
  return &copy;
}

void CoolPool::Reserve(const std::string& tag, int count) {
  auto found = pooledDict.find(tag);
  if (found == pooledDict.end()) return;
  engine::GameObject* source = nullptr;
  for (auto& r : found->second) {
    if (engine::GameObject* g = r.Get(); g && !g->activeSelf()) {
      source = g;
      break;
    }
  }
  if (!source) return;
  // A spare handed out joins the list: room for all of them now, so that allocates nothing then.
  found->second.reserve(found->second.size() + static_cast<size_t>(std::max(0, count)));
  std::vector<engine::Ref<engine::GameObject>>& list = spares[tag];
  std::erase_if(list, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  list.reserve(static_cast<size_t>(std::max(0, count)));
  // A copy of an inactive object is inactive and runs nothing until it is activated.
  while (static_cast<int>(list.size()) < count) {
    engine::GameObject& spare = engine::Instantiate(*source, &transform());
    engine::World::Current().PrepareForPlay(spare);
    list.emplace_back(&spare);
  }
  // Room under the pool for the spares and for the effects detached from their owners that
  // wait here for their end (ElementActions::DetachEffect), so those moves allocate nothing.
  gameObject().ReserveChildren(static_cast<size_t>(count) + DETACHED_ROOM);
  // Each spare in use may be given back after a delay, a timed task: frames for that many are
  // made and freed now (a task does not run before it is started), so those tasks reuse them.
  std::vector<engine::Task> despawns;
  despawns.reserve(static_cast<size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) despawns.push_back(IEDespawn(engine::Ref<engine::GameObject>(), 0));
}

int CoolPool::SpareCount(const std::string& tag) const {
  auto found = spares.find(tag);
  if (found == spares.end()) return 0;
  return static_cast<int>(std::count_if(found->second.begin(), found->second.end(),
                                        [](const engine::Ref<engine::GameObject>& r) { return bool(r); }));
}

engine::GameObject* CoolPool::TakeSpare(const std::string& tag, const engine::GameObject& first) {
  auto found = spares.find(tag);
  if (found == spares.end()) return nullptr;
  std::vector<engine::Ref<engine::GameObject>>& list = found->second;
  while (!list.empty()) {
    engine::GameObject* g = list.back().Get();
    list.pop_back();
    if (!g) continue;  // destroyed while waiting
    // As Instantiate(first) under the pool would have made it: last child, first's pose.
    engine::Transform& t = g->transform();
    t.SetAsLastSibling();
    t.SetLocalPositionAndRotation(first.transform().localPosition(), first.transform().localRotation());
    t.SetLocalScale(first.transform().localScale());
    g->SetActive(true);
    return g;
  }
  return nullptr;
}

void CoolPool::Despawn(const std::string& tag, engine::GameObject* objectToDespawn, float delay) {
  if (!objectToDespawn || !pooledDict.contains(tag)) return;
  if (delay > 0)
    StartCoroutine(IEDespawn(engine::Ref<engine::GameObject>(objectToDespawn), delay));
  else
    objectToDespawn->SetActive(false);
}

engine::Task CoolPool::IEDespawn(engine::Ref<engine::GameObject> obj, float delay) {
  co_await engine::WaitForSeconds{delay};
  if (engine::GameObject* g = obj.Get()) g->SetActive(false);
}

void CoolPool::Clear() {
  // The forgotten objects are never handed out again: they go (at the end of the frame) rather
  // than piling up under the pool, one set per run, for the rest of the game.
  for (auto* dict : {&pooledDict, &spares}) {
    for (auto& [tag, list] : *dict) {
      for (auto& r : list) {
        if (engine::GameObject* g = r.Get()) {
          g->SetActive(false);
          engine::Destroy(*g);
        }
      }
    }
    dict->clear();
  }
}
