// ShowCoins: how a screen puts the player's gem count on its gem text. The profile can be gone
// (the app quitting); the text then keeps what it shows. Owns nothing; nothing runs per frame.
#pragma once

#include <string>

#include "engine/ui/Text.h"
#include "game/persistence/Profile.h"

inline void ShowCoins(engine::Text* text) {
  if (!text) return;
  if (const Profile* profile = Profile::Instance()) text->SetText(std::to_string(profile->Coins()));
}
