// AdSlot: one ad-service notification and the method of a component it reaches. The ad
// controller and the banner component keep tables of them; ConnectAdSlots sets one service
// handler per row and DisconnectAdSlots clears them. Handlers hold a Ref to the component, so a
// notification after the component is gone does nothing.
#pragma once

#include <span>
#include <string>

#include "engine/core/Ref.h"
#include "engine/services/AdService.h"

template <class Owner>
struct AdSlot {
  engine::AdEvent event;
  void (Owner::*plain)();
  void (Owner::*failed)(const std::string&);  // set instead of plain: gets the error text
};

template <class Owner>
void ConnectAdSlots(engine::AdService& service, Owner& owner, std::span<const AdSlot<Owner>> slots) {
  engine::Ref<Owner> self(&owner);
  for (const AdSlot<Owner>& slot : slots) {
    service.SetHandler(slot.event, [self, slot](const engine::AdNotification& n) {
      Owner* o = self.Get();
      if (!o) return;
      if (slot.failed)
        (o->*slot.failed)(n.errorMessage);
      else
        (o->*slot.plain)();
    });
  }
}

template <class Owner>
void DisconnectAdSlots(engine::AdService& service, std::span<const AdSlot<Owner>> slots) {
  for (const AdSlot<Owner>& slot : slots) service.SetHandler(slot.event, nullptr);
}
