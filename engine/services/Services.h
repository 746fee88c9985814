// Services: the platform services of a World (ads, analytics sinks, haptics, toast, web
// addresses, reachability, screen capture), each behind an interface.
#pragma once

namespace engine {

class Services {
 public:
  Services();
  ~Services();
};

}  // namespace engine
