/*
 * Fills the service slots with headless implementations, then lets the setters swap them one at a
 * time through a shared Replace. Because construction fills each slot and Replace turns away null,
 * no slot is left empty and the accessors can dereference without a check. Pump and Replace share
 * pumping_ and retired_: the flag decides whether a displaced service is destroyed at once or
 * waits until the round of pumping ends.
 */
#include "engine/services/Services.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/RecordingAdService.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/RecordingDisplayMode.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/RecordingReachability.h"
#include "engine/services/RecordingScreenCapture.h"
#include "engine/services/RecordingToast.h"
#include "engine/services/RecordingUrlOpener.h"

namespace engine {

// T must derive from PlatformService, because that is the type retired_ holds.
template <class T>
void Services::Replace(std::unique_ptr<T>& slot, std::unique_ptr<T> s, const char* what) {
  if (!s) {
    Log::Error(std::string("Services: refused to install no ") + what + " service; keeping the current one");
    return;
  }
  // A handler may swap a service while Pump is inside it: keep the old one alive until then.
  if (pumping_) retired_.push_back(std::move(slot));
  // Outside Pump this destroys the old service at once, so a reference taken earlier from an
  // accessor dangles.
  slot = std::move(s);
}

// The two analytics slots get separate recorders, so an event logged to one does not appear in the
// other.
Services::Services()
    : ads_(std::make_unique<RecordingAdService>()),
      analytics_(std::make_unique<RecordingAnalytics>()),
      remoteAnalytics_(std::make_unique<RecordingAnalytics>()),
      haptics_(std::make_unique<RecordingHaptics>()),
      toast_(std::make_unique<RecordingToast>()),
      urlOpener_(std::make_unique<RecordingUrlOpener>()),
      reachability_(std::make_unique<RecordingReachability>()),
      screenCapture_(std::make_unique<RecordingScreenCapture>()),
      audio_(std::make_unique<RecordingAudioDevice>()),
      display_(std::make_unique<RecordingDisplayMode>()),
      gui_(std::make_unique<RecordingImmediateGui>()) {}

Services::~Services() = default;

void Services::SetAds(std::unique_ptr<AdService> s) { Replace(ads_, std::move(s), "ad"); }
void Services::SetAnalytics(std::unique_ptr<AnalyticsSink> s) { Replace(analytics_, std::move(s), "analytics"); }
void Services::SetRemoteAnalytics(std::unique_ptr<RemoteAnalyticsService> s) {
  Replace(remoteAnalytics_, std::move(s), "remote analytics");
}
void Services::SetHaptics(std::unique_ptr<Haptics> s) { Replace(haptics_, std::move(s), "haptics"); }
void Services::SetToast(std::unique_ptr<ToastService> s) { Replace(toast_, std::move(s), "toast"); }
void Services::SetUrlOpener(std::unique_ptr<UrlOpener> s) { Replace(urlOpener_, std::move(s), "url opener"); }
void Services::SetReachability(std::unique_ptr<Reachability> s) {
  Replace(reachability_, std::move(s), "reachability");
}
void Services::SetScreenCapture(std::unique_ptr<ScreenCapture> s) {
  Replace(screenCapture_, std::move(s), "screen capture");
}
void Services::SetAudio(std::unique_ptr<AudioDevice> s) { Replace(audio_, std::move(s), "audio device"); }
void Services::SetDisplay(std::unique_ptr<DisplayMode> s) { Replace(display_, std::move(s), "display mode"); }
void Services::SetGui(std::unique_ptr<ImmediateGui> s) { Replace(gui_, std::move(s), "immediate-mode GUI"); }

void Services::Pump() {
  pumping_ = true;
  // Each slot is read only when its turn comes. If an ad handler installs new analytics, the new
  // one is pumped in this same round; a new ad service waits for the next Pump.
  ads_->Pump();
  analytics_->Pump();
  remoteAnalytics_->Pump();
  haptics_->Pump();
  toast_->Pump();
  urlOpener_->Pump();
  reachability_->Pump();
  screenCapture_->Pump();
  audio_->Pump();
  display_->Pump();
  pumping_ = false;
  // By now no service's Pump is on the stack, so the displaced ones can go.
  retired_.clear();
}

// The cast gives null for a backend's own service, which is then left alone. Only the recorded
// lists are emptied: counters such as musicStarts, current state such as the music or fullscreen
// flag, and dependency checks still waiting for Pump all survive.
void Services::ForgetRecorded() {
  if (auto* a = dynamic_cast<RecordingAnalytics*>(analytics_.get())) a->Clear();
  if (auto* a = dynamic_cast<RecordingAnalytics*>(remoteAnalytics_.get())) a->Clear();
  if (auto* a = dynamic_cast<RecordingAudioDevice*>(audio_.get())) a->Clear();
  if (auto* h = dynamic_cast<RecordingHaptics*>(haptics_.get())) h->Clear();
  if (auto* t = dynamic_cast<RecordingToast*>(toast_.get())) t->Clear();
  if (auto* a = dynamic_cast<RecordingAdService*>(ads_.get())) a->ClearCalls();
  if (auto* u = dynamic_cast<RecordingUrlOpener*>(urlOpener_.get())) u->Clear();
  if (auto* c = dynamic_cast<RecordingScreenCapture*>(screenCapture_.get())) c->Clear();
  if (auto* d = dynamic_cast<RecordingDisplayMode*>(display_.get())) d->Clear();
}

}  // namespace engine
