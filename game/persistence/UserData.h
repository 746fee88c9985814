// UserData: the saved profile record (plain values). Profile owns the one in use and stores it
// as JSON text with the keys in field order.
#pragma once

#include <string>
#include <vector>

struct UserData {
  bool vip = false;
  bool firstOpen = true;
  bool rateShowed = false;
  int coins = 0;
  int level = 1;
  std::string currentSkin = "Default";
  std::vector<std::string> ownedSkins;
  float skinProgress = 0;
  int unlockSkinIndex = 0;
  int keyAmount = 0;

  // Compact JSON object, keys in field order. Throws nlohmann::json errors (invalid UTF-8).
  std::string ToJson() const;
  // The same text into out (its old content replaced), reusing out's room, so a profile saved
  // during play allocates nothing once the buffer has grown.
  void WriteJson(std::string& out) const;
  // Reads a record from JSON text. A missing key keeps its default; a key with a value of the
  // wrong kind keeps its default and adds "<key>: <what was expected>" to problems. Numbers are
  // read into their valid ranges (level 1 or more; coins, keys and the skin index 0 or more;
  // skin progress 0 to 1), each one moved adds a problem; a list entry that is not a text is
  // left out (the others kept) with a problem. Throws
  // nlohmann::json::exception when text is not JSON, std::invalid_argument when it is JSON but
  // not an object.
  static UserData FromJson(const std::string& text, std::vector<std::string>& problems);
};
