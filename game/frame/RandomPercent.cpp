/*
 * Expands weights into repeated indices, so that one uniform pick gives a weighted draw.
 */
#include "game/frame/RandomPercent.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Zentrik {

RandomPercent::RandomPercent(const std::vector<int>& weights) {
  // Weights {2, 0, 3} give data {0, 0, 2, 2, 2}: index 2 fills three of five slots.
  for (size_t i = 0; i < weights.size(); ++i)
    for (int n = 0; n < weights[i]; ++n) data.push_back(static_cast<int>(i));
}

int RandomPercent::RandomValue() const {
  if (data.empty()) {
    engine::Log::Error("RandomPercent: no positive weight to draw from; answering index 0");
    return 0;
  }
  return data[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(data.size())))];
}

}  // namespace Zentrik
