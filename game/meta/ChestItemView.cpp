/*
 * Fills a chest with a prize and switches its parts between shut and open. SetData has to run
 * before Open, because Open picks the group to show from the stored prize. The parts are looked up
 * by child position at every use, and a step whose part is absent is skipped.
 */
#include "game/meta/ChestItemView.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace {

// Accepts a null parent, so lookups can be chained: model() on a chest without an item group gives
// nullptr.
engine::GameObject* ChildAt(const engine::GameObject* parent, size_t i) {
  return parent && i < parent->childCount() ? &parent->child(i) : nullptr;
}

void SetActive(engine::GameObject* obj, bool on) {
  if (obj) obj->SetActive(on);
}

}  // namespace

void ChestItemView::ChestItemData::Reflect(engine::Reflector& r) {
  Field(r, "gem", gem);
  Field(r, "itemId", itemId);
  Field(r, "itemPreview", itemPreview);
}

engine::GameObject* ChestItemView::special() const { return ChildAt(&gameObject(), 0); }
engine::GameObject* ChestItemView::chest() const { return ChildAt(&gameObject(), 1); }
engine::GameObject* ChestItemView::gemGroup() const { return ChildAt(&gameObject(), 2); }
engine::GameObject* ChestItemView::itemGroup() const { return ChildAt(&gameObject(), 3); }
engine::GameObject* ChestItemView::model() const { return ChildAt(itemGroup(), 0); }
engine::GameObject* ChestItemView::gem() const { return ChildAt(gemGroup(), 0); }

void ChestItemView::SetData(const ChestItemData& prize, bool isSpecial) {
  data = prize;
  SetActive(special(), isSpecial);
  SetActive(chest(), true);
  SetActive(gemGroup(), false);
  SetActive(itemGroup(), false);
  if (engine::GameObject* preview = data.itemPreview.Get()) {
    if (engine::GameObject* slot = model()) {
      engine::Transform& t = preview->transform();
      // The model itself moves here, not a copy. Resetting its local pose afterwards seats it
      // exactly on the slot, whatever its placement was before.
      t.SetParent(&slot->transform(), false);
      t.SetLocalPosition(engine::Vec3(0.0f));
      t.SetLocalScale(engine::Vec3(1.0f));
      t.SetLocalRotation(engine::QuatIdentity());
    }
    return;
  }
  if (engine::GameObject* amount = gem()) {
    if (engine::Text* text = amount->GetComponentInChildren<engine::Text>(true))
      text->SetText(std::to_string(data.gem));
  }
}

void ChestItemView::Open() {
  SetActive(chest(), false);
  // The same test as in SetData, the model alone, so the group shown is the one that was filled.
  const bool item = static_cast<bool>(data.itemPreview);
  SetActive(itemGroup(), item);
  SetActive(gemGroup(), !item);
}

void ChestItemView::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "data", data);
}
