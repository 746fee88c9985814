// Zentrik::RandomPercent: a weighted random index. Built once from a weight array, drawn from
// any number of times with the World's random generator.
#pragma once

#include <vector>

namespace Zentrik {

class RandomPercent {
 public:
  // Index i is drawn with probability weights[i] / (sum of the positive weights); weights of 0
  // or less are never drawn.
  explicit RandomPercent(const std::vector<int>& weights);
  // An index of the weight array. With no positive weight there is nothing to draw: logged as
  // an error, answers 0.
  int RandomValue() const;

  // Every index i repeated weights[i] times, in index order.
  std::vector<int> data;
};

}  // namespace Zentrik
