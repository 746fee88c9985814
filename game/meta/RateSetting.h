// RateSetting: where the rating prompt sends a player who gives four or five stars, the settings
// asset "RateSetting" (assets/RateSetting.json). storePage is the store's details-page address of
// the app; "{id}" in it stands for appIdentifier, the app's own identifier. An empty storePage
// means the build has no store page: the prompt then logs one line and opens nothing.
#pragma once

#include <string>

#include "engine/io/Asset.h"

class RateSetting : public engine::Asset {
  ENGINE_ASSET(RateSetting)
 public:
  std::string storePage;
  std::string appIdentifier;

  // storePage with every "{id}" replaced by appIdentifier; "" when no page is configured.
  std::string StorePageAddress() const;

  void Reflect(engine::Reflector& r) override;

  // Opens the configured store page through the platform's address opener, or logs why not
  // (no "RateSetting" asset, or no address in it) and opens nothing.
  static void OpenStorePage();
};
