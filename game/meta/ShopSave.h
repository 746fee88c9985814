// ShopSave: the player's saved skin record, owned by ShopManager and stored under the
// preferences key "shop_save" as compact JSON with the keys owned, newUnlocks, rvLocks,
// currentSkin in that order ("" when no skin is worn). A plain value; nothing runs per frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ShopSave {
  // Owned ids in unlock order, each at most once.
  std::vector<std::string> owned;
  // Ids unlocked without being equipped and not equipped since (the shop's new-skin marker).
  std::vector<std::string> newUnlocks;
  // Ids recorded by ShopManager::Claim; kept in the record only.
  std::vector<std::string> rvLocks;
  // The equipped skin; empty when none.
  std::string currentSkin;

  // The stored form: {"owned":[...],"newUnlocks":[...],"rvLocks":[...],"currentSkin":"..."}.
  std::string ToJson() const;
  // Parses the stored form. A missing key keeps its initial value; anything else that is not
  // the form (not JSON, not an object, a key of the wrong type) answers nullopt with error
  // naming the key and what was expected.
  static std::optional<ShopSave> FromJson(const std::string& text, std::string& error);

  bool operator==(const ShopSave&) const = default;
};
