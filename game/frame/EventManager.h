// EventManager: the global publish/subscribe bus through which saved data tells the visible
// screens that it changed. It owns the handler lists (not the subscribers: they remove their own
// handlers when hidden). Delivery is synchronous. After every screen load the bus drops the
// events whose lists became empty; nothing else runs per frame.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "game/frame/GameEvent.h"
#include "game/frame/Singleton.h"

class EventManager : public Singleton<EventManager> {
  ENGINE_COMPONENT(EventManager)
 public:
  // A handler: a method bound to a target object. Two handlers are equal when they bind the
  // same method to the same target, so a handler built anew unsubscribes the one registered.
  class OnEvent {
   public:
    using Method = std::function<void(GameEvent, engine::Component*, const std::any&)>;

    template <class C>
    static OnEvent Bind(C* target,
                        void (C::*method)(GameEvent Event_Type, engine::Component* Sender, const std::any& Param));

    // Calls the method. A target that is an engine object and has been destroyed is skipped:
    // its handler stays registered, but calling into a destroyed object would be a crash.
    void operator()(GameEvent Event_Type, engine::Component* Sender, const std::any& Param) const;
    bool operator==(const OnEvent& other) const;

   private:
    struct MethodKey {
      virtual ~MethodKey() = default;
      virtual bool Equals(const MethodKey& other) const = 0;
    };
    template <class P>
    struct MethodKeyOf final : MethodKey {
      explicit MethodKeyOf(P p) : pointer(p) {}
      bool Equals(const MethodKey& other) const override {
        auto* o = dynamic_cast<const MethodKeyOf*>(&other);
        return o && o->pointer == pointer;
      }
      P pointer;
    };
    OnEvent() = default;

    const void* target_ = nullptr;
    engine::ObjectId targetId_;  // set when the target is an engine object
    std::shared_ptr<const MethodKey> method_;
    // Shared, so that the copy a post makes of each handler never allocates.
    std::shared_ptr<const Method> call_;
  };

  using HandlerList = std::vector<OnEvent>;
  // Lists are shared so that a post keeps walking its list when the entry is removed meanwhile.
  using ListenerMap = std::map<GameEvent, std::shared_ptr<HandlerList>>;

  // Appends Listener to the list of Event_Type (no duplicate check).
  void AddListener(GameEvent Event_Type, OnEvent Listener);
  // Calls every handler of Event_Type in order. The list length is re-read before each call: a
  // handler added meanwhile is called too; one that removes itself makes the next one skipped.
  void PostNotification(GameEvent Event_Type, engine::Component* Sender, const std::any& Param = {});
  // Drops every handler of Event_Type.
  void RemoveEvent(GameEvent Event_Type);
  // Removes the first handler equal to onEvent, if any.
  void RemoveEvent(GameEvent Event_Type, const OnEvent& onEvent);
  // Drops the events whose lists are empty; handlers stay as they are.
  void RemoveRedundancies();

  const ListenerMap& listeners() const { return Listeners; }

  void Awake() override;

 protected:
  void OnSingletonDestroy() override;

 private:
  ListenerMap Listeners;
  int sceneLoadedId_ = 0;
};

template <class C>
EventManager::OnEvent EventManager::OnEvent::Bind(C* target,
                                                  void (C::*method)(GameEvent, engine::Component*, const std::any&)) {
  OnEvent h;
  h.target_ = static_cast<const void*>(target);
  if constexpr (std::is_base_of_v<engine::Object, C>) {
    if (target) h.targetId_ = static_cast<const engine::Object*>(target)->Id();
  }
  h.method_ = std::make_shared<MethodKeyOf<decltype(method)>>(method);
  h.call_ =
      std::make_shared<const Method>([target, method](GameEvent e, engine::Component* sender, const std::any& param) {
        (target->*method)(e, sender, param);
      });
  return h;
}
