// RecordingReachability: the headless reachability; answers what the test set (online over the
// local network by default) and counts the queries.
#pragma once

#include "engine/services/Reachability.h"

namespace engine {

class RecordingReachability final : public Reachability {
 public:
  NetworkReachability internetReachability() override {
    ++queries_;
    return value_;
  }
  void Set(NetworkReachability value) { value_ = value; }
  int queries() const { return queries_; }

 private:
  NetworkReachability value_ = NetworkReachability::ViaLocalArea;
  int queries_ = 0;
};

}  // namespace engine
