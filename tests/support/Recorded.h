// The recording services a headless World has until a backend installs real ones, for tests that
// read what the code asked of the platform: recorded::Ads(world).Count("ShowInterstitial").
// Each throws std::bad_cast when the World holds another implementation, which GoogleTest
// reports as the test's failure.
#pragma once

#include "engine/core/World.h"
#include "engine/services/RecordingAdService.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/RecordingReachability.h"
#include "engine/services/RecordingScreenCapture.h"
#include "engine/services/RecordingToast.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/Services.h"

namespace recorded {

// clang-format off
inline engine::RecordingAdService& Ads(engine::Services& s) { return dynamic_cast<engine::RecordingAdService&>(s.ads()); }
// The cast yields a reference to the very object the Services holds, not a copy, so calls recorded
// later show through a reference taken earlier. It must not be used once that object is destroyed.
inline engine::RecordingAnalytics& Analytics(engine::Services& s) { return dynamic_cast<engine::RecordingAnalytics&>(s.analytics()); }
// Has the same return type as Analytics, so mixing the two up still compiles; only the getter,
// remoteAnalytics() instead of analytics(), tells them apart.
inline engine::RecordingAnalytics& RemoteAnalytics(engine::Services& s) { return dynamic_cast<engine::RecordingAnalytics&>(s.remoteAnalytics()); }
// A static_cast would compile here too, but with another implementation installed it would be
// undefined behaviour instead of an exception.
inline engine::RecordingAudioDevice& Audio(engine::Services& s) { return dynamic_cast<engine::RecordingAudioDevice&>(s.audio()); }
inline engine::RecordingHaptics& Haptics(engine::Services& s) { return dynamic_cast<engine::RecordingHaptics&>(s.haptics()); }
inline engine::RecordingToast& Toast(engine::Services& s) { return dynamic_cast<engine::RecordingToast&>(s.toast()); }
inline engine::RecordingReachability& Reachability(engine::Services& s) { return dynamic_cast<engine::RecordingReachability&>(s.reachability()); }
inline engine::RecordingUrlOpener& UrlOpener(engine::Services& s) { return dynamic_cast<engine::RecordingUrlOpener&>(s.urlOpener()); }
inline engine::RecordingScreenCapture& ScreenCapture(engine::Services& s) { return dynamic_cast<engine::RecordingScreenCapture&>(s.screenCapture()); }

// The World overloads hold no cast of their own: w.services() selects the Services overload above,
// so the type check stays in one place per service.
inline engine::RecordingAdService& Ads(engine::World& w) { return Ads(w.services()); }
inline engine::RecordingAnalytics& Analytics(engine::World& w) { return Analytics(w.services()); }
// Has to forward to RemoteAnalytics: a call to Analytics would compile as well and read the other
// getter.
inline engine::RecordingAnalytics& RemoteAnalytics(engine::World& w) { return RemoteAnalytics(w.services()); }
inline engine::RecordingAudioDevice& Audio(engine::World& w) { return Audio(w.services()); }
inline engine::RecordingHaptics& Haptics(engine::World& w) { return Haptics(w.services()); }
inline engine::RecordingToast& Toast(engine::World& w) { return Toast(w.services()); }
inline engine::RecordingReachability& Reachability(engine::World& w) { return Reachability(w.services()); }
inline engine::RecordingUrlOpener& UrlOpener(engine::World& w) { return UrlOpener(w.services()); }
// A further service needs both overloads if tests are to pass either a World or its Services.
inline engine::RecordingScreenCapture& ScreenCapture(engine::World& w) { return ScreenCapture(w.services()); }
// clang-format on

}  // namespace recorded
