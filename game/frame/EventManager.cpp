/*
 * Keeps one shared handler list per event and calls its handlers in the order they were added.
 * Handlers may add, remove or post while a post is running, so the walk holds its own reference to
 * the list and copies each handler before the call. Awake hooks the clean-up of empty lists to
 * scene loads, and OnSingletonDestroy unhooks it.
 */
#include "game/frame/EventManager.h"

#include "engine/core/SceneManager.h"

void EventManager::OnEvent::operator()(GameEvent Event_Type, engine::Component* Sender, const std::any& Param) const {
  // Only engine objects carry an id; another kind of target is called unchecked and must remove
  // its handlers before it dies.
  if (targetId_ && !engine::ResolveObject(targetId_)) return;
  if (target_ && call_ && *call_) (*call_)(Event_Type, Sender, Param);
}

bool EventManager::OnEvent::operator==(const OnEvent& other) const {
  // The id is compared too, so a new engine object at a reused address does not match the old
  // one's handler.
  if (target_ != other.target_ || !(targetId_ == other.targetId_)) return false;
  if (!method_ || !other.method_) return method_ == other.method_;
  return method_->Equals(*other.method_);
}

void EventManager::AddListener(GameEvent Event_Type, OnEvent Listener) {
  std::shared_ptr<HandlerList>& list = Listeners[Event_Type];
  if (!list) list = std::make_shared<HandlerList>();
  list->push_back(std::move(Listener));
}

void EventManager::PostNotification(GameEvent Event_Type, engine::Component* Sender, const std::any& Param) {
  auto it = Listeners.find(Event_Type);
  if (it == Listeners.end() || !it->second) return;
  // Keeps the list alive if a handler removes the whole event; the handlers left in it are still
  // called.
  std::shared_ptr<HandlerList> list = it->second;
  for (size_t i = 0; i < list->size(); ++i) {
    // A copy: the handler may add to the list (moving its elements) while it runs.
    OnEvent handler = (*list)[i];
    handler(Event_Type, Sender, Param);
  }
}

void EventManager::RemoveEvent(GameEvent Event_Type) { Listeners.erase(Event_Type); }

void EventManager::RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent) {
  auto it = Listeners.find(Event_Type);
  if (it == Listeners.end() || !it->second) return;
  HandlerList& list = *it->second;
  for (auto h = list.begin(); h != list.end(); ++h) {
    if (*h == onEvent) {
      list.erase(h);
      // The erase has invalidated h, so the loop must not go on.
      return;
    }
  }
}

void EventManager::RemoveRedundancies() {
  ListenerMap kept;
  // The shared pointers are copied, not the handlers, so later additions reach a list that is
  // being walked.
  for (auto& [event, list] : Listeners)
    if (list && !list->empty()) kept.emplace(event, list);
  Listeners = std::move(kept);
}

void EventManager::Awake() {
  engine::Ref<EventManager> self(this);
  sceneLoadedId_ = engine::World::Current().scenes().AddSceneLoaded([self](engine::Scene&, engine::LoadSceneMode) {
    if (EventManager* bus = self.Get()) bus->RemoveRedundancies();
  });
}

void EventManager::OnSingletonDestroy() {
  if (sceneLoadedId_ != 0) engine::World::Current().scenes().RemoveSceneLoaded(sceneLoadedId_);
  sceneLoadedId_ = 0;
}
