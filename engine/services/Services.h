// Services: the platform services of a World — ad mediation, the engine's analytics and the
// cloud analytics, haptics, toasts, opening web addresses, internet reachability, screen
// capture, the audio device, the window's display mode and the immediate-mode GUI. It owns one implementation of each:
// the headless recording ones from construction (what tests inspect), replaced by a backend's real ones through the
// setters. Pump runs once per frame in the input phase (World::RunFrame, just before the pointer events) and delivers
// what the services received since the previous frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/services/AdService.h"
#include "engine/services/AnalyticsSink.h"
#include "engine/services/AudioDevice.h"
#include "engine/services/DisplayMode.h"
#include "engine/services/Haptics.h"
#include "engine/services/ImmediateGui.h"
#include "engine/services/Reachability.h"
#include "engine/services/RemoteAnalyticsService.h"
#include "engine/services/ScreenCapture.h"
#include "engine/services/ToastService.h"
#include "engine/services/UrlOpener.h"

namespace engine {

class Services {
 public:
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  AdService& ads() { return *ads_; }
  AnalyticsSink& analytics() { return *analytics_; }
  RemoteAnalyticsService& remoteAnalytics() { return *remoteAnalytics_; }
  Haptics& haptics() { return *haptics_; }
  ToastService& toast() { return *toast_; }
  UrlOpener& urlOpener() { return *urlOpener_; }
  Reachability& reachability() { return *reachability_; }
  ScreenCapture& screenCapture() { return *screenCapture_; }
  AudioDevice& audio() { return *audio_; }
  DisplayMode& display() { return *display_; }
  ImmediateGui& gui() { return *gui_; }

  // Replace one implementation; the old one is destroyed (with any handlers registered on it).
  // A null service is refused with an error line and the current one stays.
  void SetAds(std::unique_ptr<AdService> s);
  void SetAnalytics(std::unique_ptr<AnalyticsSink> s);
  void SetRemoteAnalytics(std::unique_ptr<RemoteAnalyticsService> s);
  void SetHaptics(std::unique_ptr<Haptics> s);
  void SetToast(std::unique_ptr<ToastService> s);
  void SetUrlOpener(std::unique_ptr<UrlOpener> s);
  void SetReachability(std::unique_ptr<Reachability> s);
  void SetScreenCapture(std::unique_ptr<ScreenCapture> s);
  void SetAudio(std::unique_ptr<AudioDevice> s);
  void SetDisplay(std::unique_ptr<DisplayMode> s);
  void SetGui(std::unique_ptr<ImmediateGui> s);

  // Delivers every service's pending notifications (once per frame, on the game thread).
  void Pump();
  // Empties what the recording services (the headless ones) have recorded so far, so a long
  // headless game does not keep every event, sound and ad call it ever made.
  void ForgetRecorded();

 private:
  template <class T>
  void Replace(std::unique_ptr<T>& slot, std::unique_ptr<T> s, const char* what);

  bool pumping_ = false;
  std::vector<std::unique_ptr<PlatformService>> retired_;
  std::unique_ptr<AdService> ads_;
  std::unique_ptr<AnalyticsSink> analytics_;
  std::unique_ptr<RemoteAnalyticsService> remoteAnalytics_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<ToastService> toast_;
  std::unique_ptr<UrlOpener> urlOpener_;
  std::unique_ptr<Reachability> reachability_;
  std::unique_ptr<ScreenCapture> screenCapture_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<DisplayMode> display_;
  std::unique_ptr<ImmediateGui> gui_;
};

}  // namespace engine
