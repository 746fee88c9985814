/*
 * Keeps one handler per event kind and a queue that Notify fills and Pump empties. The mutex
 * guards the queue alone, so handlers must be set on the thread that pumps.
 */
#include "engine/services/AdService.h"

#include <utility>

namespace engine {

void AdService::SetHandler(AdEvent event, Handler handler) {
  auto i = static_cast<size_t>(event);
  if (i >= handlers_.size()) return;
  handlers_[i] = std::move(handler);
}

bool AdService::HasHandler(AdEvent event) const {
  auto i = static_cast<size_t>(event);
  return i < handlers_.size() && static_cast<bool>(handlers_[i]);
}

size_t AdService::pendingNotifications() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

void AdService::Notify(AdNotification notification) {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.push_back(std::move(notification));
}

void AdService::Pump() {
  std::vector<AdNotification> batch;
  {
    // Swapping under the lock and delivering after it lets a handler call Notify without
    // deadlocking on the mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(queue_);
  }
  for (const AdNotification& n : batch) {
    auto i = static_cast<size_t>(n.event);
    if (i >= handlers_.size() || !handlers_[i]) continue;
    // A copy: the handler may replace itself while it runs.
    Handler h = handlers_[i];
    h(n);
  }
}

}  // namespace engine
