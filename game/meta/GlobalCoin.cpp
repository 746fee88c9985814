/*
 * Keeps a text in step with the player's gem total and lets a screen show another value for a
 * time. The total lives in the profile and is read again whenever it changes, so the counter
 * stores no number itself. Event subscriptions last from OnEnable to OnDisable, and a hidden
 * counter catches up when it is next shown.
 */
#include "game/meta/GlobalCoin.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/meta/LiveEventBus.h"
#include "game/persistence/Profile.h"

GlobalCoin* GlobalCoin::instance() { return engine::World::Current().Statics<GlobalCoinStatics>().instance.Get(); }

// A later counter replaces an earlier one as the World's instance.
void GlobalCoin::Awake() { engine::World::Current().Statics<GlobalCoinStatics>().instance = this; }

void GlobalCoin::OnEnable() {
  if (EventManager* bus = EventManager::Instance()) {
    bus->AddListener(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &GlobalCoin::OnCoinChange));
    bus->AddListener(GameEvent::OnPreviewCoin, EventManager::OnEvent::Bind(this, &GlobalCoin::OnPreviewCoin));
  }
  if (Profile* profile = Profile::Instance()) ShowText(std::to_string(profile->Coins()));
}

void GlobalCoin::OnDisable() {
  if (EventManager* bus = LiveEventBus()) {
    bus->RemoveEvent(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &GlobalCoin::OnCoinChange));
    bus->RemoveEvent(GameEvent::OnPreviewCoin, EventManager::OnEvent::Bind(this, &GlobalCoin::OnPreviewCoin));
  }
}

void GlobalCoin::ShowCoin() {
  Profile* profile = Profile::Instance();
  if (!profile) return;
  // The saturating sum stays at the integer limit instead of wrapping round to a negative total.
  profile->SetCoins(engine::SaturatingAdd(profile->Coins(), 1));
  // Written directly as well, so the text is right even while the counter is hidden and not
  // subscribed.
  ShowText(std::to_string(profile->Coins()));
}

void GlobalCoin::OnCoinChange(GameEvent, engine::Component*, const std::any&) {
  if (Profile* profile = Profile::Instance()) ShowText(std::to_string(profile->Coins()));
}

// Changes the text alone, not the profile; the next OnCoinChange puts the real total back.
void GlobalCoin::OnPreviewCoin(GameEvent, engine::Component*, const std::any& param) { ShowText(ParamText(param)); }

void GlobalCoin::ShowText(const std::string& text) {
  if (engine::Text* t = coinText.Get()) t->SetText(text);
}

std::string GlobalCoin::ParamText(const std::any& param) {
  // The pointer form of any_cast gives nullptr on a mismatch instead of throwing. It matches exact
  // types, so an unsigned value, for one, falls through to the empty text.
  if (const int* i = std::any_cast<int>(&param)) return std::to_string(*i);
  if (const int64_t* l = std::any_cast<int64_t>(&param)) return std::to_string(*l);
  if (const std::string* s = std::any_cast<std::string>(&param)) return *s;
  // A string literal arrives as this type. A null pointer becomes an empty text, because a
  // std::string must not be built from null.
  if (const char* const* c = std::any_cast<const char*>(&param)) return *c ? *c : "";
  double number = 0;
  if (const float* f = std::any_cast<float>(&param))
    number = *f;
  else if (const double* d = std::any_cast<double>(&param))
    number = *d;
  else
    return "";
  // Up to six significant digits without trailing zeros: 250 for 250.0, 2.5 for 2.5.
  std::ostringstream out;
  // Beyond six digits the stream switches to exponent form: 1234567.0 gives 1.23457e+06.
  out << number;
  return out.str();
}

void GlobalCoin::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "coinText", coinText);
}
