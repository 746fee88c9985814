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
  // Parses the stored form, keeping every entry that reads. A missing key keeps its initial
  // value; a key of the wrong type keeps it too, and a list entry that is not a string is left
  // out, each adding a problem that names the key and what was expected (a second copy of an
  // owned id is dropped silently). Text that is not a JSON object answers nullopt with one
  // problem.
  static std::optional<ShopSave> FromJson(const std::string& text, std::vector<std::string>& problems);

  bool operator==(const ShopSave&) const = default;
};
