// ChestItemView: one chest of the chest room, a button whose children are, by position, the
// best-prize marker (0), the closed chest (1), the gem prize group (2, whose child 0 carries the
// gem amount text) and the item prize group (3, whose child 0 is the slot for the prize model).
// It holds the prize last set; an item prize's model is moved into the slot and then belongs
// to the chest. Nothing runs per frame.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ChestItemView : public engine::Component {
  ENGINE_COMPONENT(ChestItemView)
 public:
  // One prize: an item prize when it has both a skin id and a model, else gem gems.
  struct ChestItemData {
    int gem = 0;
    // The skin to unlock; empty: none.
    std::string itemId;
    // The model shown inside the chest for an item prize.
    engine::Ref<engine::GameObject> itemPreview;

    bool IsItem() const { return !itemId.empty() && itemPreview; }
    void Reflect(engine::Reflector& r);
  };

  // The prize last set.
  ChestItemData data;

  // The fixed parts by child position (nullptr when the chest lacks that child).
  engine::GameObject* special() const;
  engine::GameObject* chest() const;
  engine::GameObject* gemGroup() const;
  engine::GameObject* itemGroup() const;
  engine::GameObject* model() const;
  engine::GameObject* gem() const;

  // Stores prize, closes the chest (both prize groups hidden, the marker shown exactly when
  // isSpecial) and puts the prize inside: the model into the slot, or the amount on the text.
  void SetData(const ChestItemData& prize, bool isSpecial);
  // Opens the chest: hides the closed chest and shows the group of the prize inside.
  void Open();

  void Reflect(engine::Reflector& r) override;
};
