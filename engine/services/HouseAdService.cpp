/*
 * Acts as an ad network whose ads are drawn with the game's own interface objects. Load requests
 * wait in loads_ until Pump finds them due; a success then marks the unit ready for Show or puts
 * up the banner. Show uses up that readiness and raises one full-screen overlay, whose countdown
 * Pump watches until closing is unlocked and a rewarded ad has paid out. Outcomes go through Send
 * into the base class queue and reach the game when AdService::Pump delivers them. The click
 * listeners capture this service, so they have to be removed before it goes away.
 */
#include "engine/services/HouseAdService.h"

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

constexpr const char* NETWORK = "House";
using AdError::DISPLAY_ERROR;
using AdError::NO_FILL;
using AdError::NOT_READY;
constexpr int UI_LAYER = 5;
constexpr int OVERLAY_SORTING = 1000;  // above every screen and the loading overlay
constexpr int BANNER_SORTING = 900;
constexpr float BANNER_HEIGHT = 160;  // canvas units of the 1080 x 1920 reference
// Differs from the -1 that Show stores for nothing written yet and from real counts, which are 0
// or more, so each change of state gets past the comparison in UpdateCountdownText.
constexpr int COUNTDOWN_DONE = -2;    // countdownShown_ once the done text shows

const Color INK{0.13f, 0.14f, 0.2f, 1.0f};
const Color MUTED{0.45f, 0.47f, 0.55f, 1.0f};

HouseAdCreative GenericCreative() {
  return {.title = "BLOBWAY", .line = "Run, steer, grow!", .imagePath = "", .color = {0.25f, 0.55f, 0.95f, 1.0f}};
}

// The whole text must be one number: "2.5" gives 2.5, while "2s" stops the parse before the end
// and is refused, as are "", "nan", "-1" and "3601". On refusal out keeps its value.
bool ParseSeconds(const std::string& text, float& out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 || v > 3600) return false;
  out = static_cast<float>(v);
  return true;
}

// A user-interface object under parent (or a new root when parent is null), laid out by anchors.
GameObject& MakeUi(World& world, const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                   Vec2 position, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
  GameObject& g = world.CreateObject(name, parent ? &parent->transform() : nullptr);
  g.SetLayer(UI_LAYER);
  RectTransform& rt = g.AddComponent<RectTransform>();
  rt.SetAnchorMin(anchorMin);
  rt.SetAnchorMax(anchorMax);
  rt.SetPivot(pivot);
  // Where both anchors coincide this is the object's own size; where they are apart it is added to
  // the span between them, so {0, 0} fills the parent.
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(position);
  return g;
}

// Decoration keeps raycast false so that a tap on it reaches the button it lies on; the backdrop,
// card, pill, close control and banner strip ask for true.
Image& AddImage(GameObject& g, Color color, float cornerRadius = 0, bool raycast = false) {
  Image& img = g.AddComponent<Image>();
  img.SetColor(color);
  img.SetCornerRadius(cornerRadius);
  img.SetRaycastTarget(raycast);
  return img;
}

Text& AddText(GameObject& g, const std::string& text, int size, Color color, FontStyle style = FontStyle::Normal,
              TextAnchor alignment = TextAnchor::MiddleCenter) {
  Text& t = g.AddComponent<Text>();
  t.SetText(text);
  t.SetFontSize(size);
  t.SetColor(color);
  t.SetFontStyle(style);
  t.SetAlignment(alignment);
  t.SetRaycastTarget(false);
  return t;
}

// The creative's image centred in parent at size, kept to its aspect; nothing when it has none
// or its sprite cannot be loaded.
void AddPicture(World& world, GameObject& parent, const HouseAdCreative& creative, Vec2 size) {
  // An unusable path is skipped without an error, and the ad shows its coloured shapes and texts
  // without a picture.
  if (creative.imagePath.empty() || !Resources::IsValidPath(creative.imagePath)) return;
  Sprite* sprite = world.resources().Load<Sprite>(creative.imagePath);
  if (!sprite) return;
  GameObject& picture = MakeUi(world, "Picture", &parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  Image& img = AddImage(picture, Color::White());
  img.SetSprite(sprite);
  img.SetPreserveAspect(true);
}

// A root canvas in the persistent scene, so screen loads never take an ad away.
GameObject& MakeRootCanvas(World& world, const std::string& name, int sortingOrder) {
  GameObject& root = world.CreateObject(name, nullptr);
  world.MarkPersistent(root);
  root.SetLayer(UI_LAYER);
  root.AddComponent<RectTransform>();
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  return root;
}

// t is the share of white: with 0.55, a red of 0.25 becomes 0.25 + 0.75 * 0.55 = 0.6625.
Color Lighter(Color c, float t) { return Lerp(c, Color::White(), t); }

}  // namespace

// ---- Mode ----

namespace {
// Text from outside as it may be shown on a terminal: printable characters only, at most 40.
std::string Printable(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    // Tested before each character, so 40 printable characters come back whole and "..." appears
    // only when a 41st follows.
    if (out.size() >= 40) return out + "...";
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      // A tab, for example, comes out as the four characters \x09, so control codes never reach
      // the terminal as such.
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}
}  // namespace

// Parts apply from left to right onto the default mode, and a later fill word replaces an earlier
// one: "never, delay=2, ready" ends as Ready with a delay of 2 seconds. The first bad part ends
// the parse with error set and no mode.
std::optional<HouseAdMode> HouseAdMode::Parse(const std::string& text, std::string& error) {
  HouseAdMode mode;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    size_t b = part.find_first_not_of(" \t");
    size_t e = part.find_last_not_of(" \t");
    // For " ready " b is 1 and e is 5, so substr(1, 5) keeps "ready"; a blank part has no b and
    // becomes empty.
    part = b == std::string::npos ? "" : part.substr(b, e - b + 1);
    if (part.empty()) continue;
    if (part == "ready") {
      mode.fill = Fill::Ready;
    } else if (part == "never") {
      mode.fill = Fill::Never;
    } else if (part == "fail-load") {
      mode.fill = Fill::FailLoad;
    } else if (part == "fail-show") {
      // A flag of its own beside fill, so it combines with ready: the ad loads normally and then
      // fails in Show.
      mode.failShow = true;
    } else if (part.rfind("delay=", 0) == 0) {
      // 6 is the length of "delay=", as 10 below is that of "countdown="; a new prefix needs its
      // own count here.
      if (!ParseSeconds(part.substr(6), mode.loadDelay)) {
        error = "\"" + Printable(part) + "\": expected delay=<seconds from 0 to 3600>";
        return std::nullopt;
      }
    } else if (part.rfind("countdown=", 0) == 0) {
      if (!ParseSeconds(part.substr(10), mode.countdown)) {
        error = "\"" + Printable(part) + "\": expected countdown=<seconds from 0 to 3600>";
        return std::nullopt;
      }
    } else {
      error = "\"" + Printable(part) +
              "\": expected ready, never, fail-load, fail-show, delay=<seconds> or countdown=<seconds>";
      return std::nullopt;
    }
  }
  return mode;
}

// A bad value is dropped as a whole: parts read before the bad one have no effect either.
HouseAdMode HouseAdMode::FromEnvironment() {
  const char* value = std::getenv(ENV_VAR);
  if (!value || !*value) return {};
  std::string error;
  if (auto mode = Parse(value, error)) return *mode;
  Log::Error(std::string("HouseAdService: ") + ENV_VAR + " " + error + "; using the default mode (ready)");
  return {};
}

// ---- Service ----

HouseAdService::HouseAdService(World& world, HouseAdMode mode) : world_(world), mode_(mode) {}

HouseAdService::~HouseAdService() {
  // The buttons' listeners point at this service: cut them before the objects outlive it.
  for (Button* b : {close_.Get(), card_.Get(), pill_.Get()})
    if (b) b->onClick.RemoveAllListeners();
  // Taken down directly and not through Close, so no hidden event is queued.
  if (GameObject* g = overlay_.Get()) Destroy(*g);
  DestroyBanner();
}

// With no banner up this only resets the ref. It leaves bannerUnit_ and the load flags alone, so
// CreateBanner has to set them itself.
void HouseAdService::DestroyBanner() {
  if (GameObject* g = banner_.Get()) {
    // Its click listener points at this service.
    if (Button* b = g->GetComponentInChildren<Button>(true)) b->onClick.RemoveAllListeners();
    Destroy(*g);
  }
  banner_.Reset();
}

// The one clock for the due times in loads_ and for shownAt_, so they can be compared and
// subtracted directly.
double HouseAdService::Now() const { return world_.time().realtimeSinceStartup; }

// This only queues: no handler runs inside the call, so state that the caller changes after a Send
// is in place before the game hears of the event. Only the reward event fills the reward fields.
void HouseAdService::Send(AdEvent event, const std::string& unit, int errorCode, std::string error) {
  AdNotification n;
  n.event = event;
  n.adUnitId = unit;
  n.networkName = NETWORK;
  n.errorCode = errorCode;
  n.errorMessage = std::move(error);
  if (event == AdEvent::RewardedRewardReceived) {
    n.rewardLabel = "reward";
    n.rewardAmount = 1;
  }
  Notify(std::move(n));
}

void HouseAdService::SetSdkKey(const std::string& key) { (void)key; }  // the house network needs no key

// There is nothing to start, so the answer is queued at once and goes out with the next Pump.
void HouseAdService::Initialize() { Send(AdEvent::Initialized, ""); }

// Records the request with the time it falls due, and Pump answers it. Even with a delay of 0 the
// answer waits for a Pump and never comes inside the caller's own call.
void HouseAdService::QueueLoad(PendingLoad::Kind kind, const std::string& unit) {
  if (mode_.fill == HouseAdMode::Fill::Never) return;  // the request stays unanswered, like a network with no fill
  // A repeat does not move the due time: with a delay of 2 seconds, requests at 10 and 11 give one
  // answer, in the first Pump at or after 12.
  for (const PendingLoad& p : loads_)
    if (p.kind == kind && p.unit == unit) return;  // one answer per outstanding load
  loads_.push_back({kind, unit, Now() + mode_.loadDelay});
}

void HouseAdService::CompleteLoad(const PendingLoad& load) {
  const bool fail = mode_.fill == HouseAdMode::Fill::FailLoad;
  switch (load.kind) {
    case PendingLoad::Interstitial:
      if (fail) {
        Send(AdEvent::InterstitialLoadFailed, load.unit, NO_FILL, "No fill");
      } else {
        // The ready units form a set, so loading a unit that is ready already sends the event
        // again but still leaves one ad to show.
        readyInterstitials_.insert(load.unit);
        Send(AdEvent::InterstitialLoaded, load.unit);
      }
      break;
    case PendingLoad::Rewarded:
      if (fail) {
        Send(AdEvent::RewardedLoadFailed, load.unit, NO_FILL, "No fill");
      } else {
        readyRewarded_.insert(load.unit);
        Send(AdEvent::RewardedLoaded, load.unit);
      }
      break;
    case PendingLoad::Banner:
      // CreateBanner does not remove older entries from loads_, so one for a replaced unit can
      // still fall due; it is dropped without an event.
      if (load.unit != bannerUnit_) return;  // a banner re-created meanwhile
      if (fail) {
        Send(AdEvent::BannerLoadFailed, load.unit, NO_FILL, "No fill");
      } else {
        bannerLoaded_ = true;
        Send(AdEvent::BannerLoaded, load.unit);
        // When ShowBanner came before the load finished it only set bannerWanted_, and the banner
        // appears here.
        if (bannerWanted_) BuildBanner();
      }
      break;
  }
}

void HouseAdService::LoadInterstitial(const std::string& adUnitId) { QueueLoad(PendingLoad::Interstitial, adUnitId); }
bool HouseAdService::IsInterstitialReady(const std::string& adUnitId) {
  return readyInterstitials_.count(adUnitId) != 0;
}
void HouseAdService::ShowInterstitial(const std::string& adUnitId) { Show(false, adUnitId); }
void HouseAdService::LoadRewardedAd(const std::string& adUnitId) { QueueLoad(PendingLoad::Rewarded, adUnitId); }
bool HouseAdService::IsRewardedAdReady(const std::string& adUnitId) { return readyRewarded_.count(adUnitId) != 0; }
void HouseAdService::ShowRewardedAd(const std::string& adUnitId) { Show(true, adUnitId); }

// Serves both full-screen kinds; rewarded selects the ready set and the events. A refusal queues
// the display-failed event, so the game hears either displayed or failed for a call.
void HouseAdService::Show(bool rewarded, const std::string& unit) {
  std::set<std::string>& ready = rewarded ? readyRewarded_ : readyInterstitials_;
  const AdEvent failed = rewarded ? AdEvent::RewardedDisplayFailed : AdEvent::InterstitialDisplayFailed;
  if (ready.count(unit) == 0) {
    Send(failed, unit, NOT_READY, "No ad is ready");
    return;
  }
  // Tested before the erase, so a unit refused because another ad is up stays ready for a later
  // try, whereas the failShow refusal below has used it up.
  if (showing_ != Showing::None) {
    Send(failed, unit, DISPLAY_ERROR, "Another ad is showing");
    return;
  }
  ready.erase(unit);  // an ad is shown once; the game loads the next
  if (mode_.failShow) {
    Send(failed, unit, DISPLAY_ERROR, "The house ad could not be displayed");
    return;
  }
  // This state must be set before BuildOverlay, which ends in UpdateCountdownText, and that
  // returns at once while showing_ is None.
  showing_ = rewarded ? Showing::Rewarded : Showing::Interstitial;
  showingUnit_ = unit;
  shownAt_ = Now();
  countdownDone_ = false;
  countdownShown_ = -1;
  rewardGranted_ = false;
  BuildOverlay(rewarded, NextCreative());
  Send(rewarded ? AdEvent::RewardedDisplayed : AdEvent::InterstitialDisplayed, unit);
  if (rewarded) Send(AdEvent::RewardedRevenuePaid, unit);
  // Without a countdown the ad is done within this call; coming last keeps the order a timed ad
  // has: displayed, revenue paid, reward received.
  if (mode_.countdown <= 0) OnCountdownDone();
}

const std::vector<HouseAdCreative>& HouseAdService::creatives() {
  LoadCreatives();
  return creatives_;
}

// All or nothing: the first wrong field ends the read, and the creatives read before it are not
// returned. Unknown keys are ignored.
std::optional<std::vector<HouseAdCreative>> HouseAdService::ReadCreatives(const std::string& filePath,
                                                                          std::string& error) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) {
    error = filePath + ": cannot open the file";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The false turns exceptions off, so malformed text comes back as a discarded value for the next
  // check to catch.
  const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = filePath + ": expected a JSON object";
    return std::nullopt;
  }
  const auto list = doc.find("creatives");
  if (list == doc.end() || !list->is_array()) {
    error = filePath + ": field \"creatives\": expected an array of creatives";
    return std::nullopt;
  }
  std::vector<HouseAdCreative> out;
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& c = (*list)[i];
    // The quote after field stays open here; each message appends its part and closes it, as in
    // "creatives[1].color".
    const std::string where = filePath + ": field \"creatives[" + std::to_string(i) + "]";
    if (!c.is_object()) {
      error = where + "\": expected an object";
      return std::nullopt;
    }
    HouseAdCreative creative;
    // Each key is paired with the member it fills. A missing key leaves that member at its
    // default, while one that is not a string fails the read.
    for (auto [key, target] : {std::pair<const char*, std::string*>{"title", &creative.title},
                               {"line", &creative.line},
                               {"image", &creative.imagePath}}) {
      const auto v = c.find(key);
      if (v == c.end()) continue;
      if (!v->is_string()) {
        error = where + "." + key + "\": expected a string";
        return std::nullopt;
      }
      *target = v->get<std::string>();
    }
    if (const auto col = c.find("color"); col != c.end()) {
      // Type and size are settled before the elements are read, because get<float> throws on a
      // string and the fourth element may not exist; three numbers give an alpha of 1.
      const bool ok = col->is_array() && (col->size() == 3 || col->size() == 4) &&
                      std::all_of(col->begin(), col->end(), [](const nlohmann::json& x) { return x.is_number(); });
      if (!ok) {
        error = where + ".color\": expected [r, g, b] or [r, g, b, a] with numbers from 0 to 1";
        return std::nullopt;
      }
      creative.color = {(*col)[0].get<float>(), (*col)[1].get<float>(), (*col)[2].get<float>(),
                        col->size() == 4 ? (*col)[3].get<float>() : 1.0f};
    }
    out.push_back(std::move(creative));
  }
  return out;
}

void HouseAdService::LoadCreatives() {
  if (creativesLoaded_) return;
  // Set before the read, so a missing or bad file is tried once and its error logged once, not
  // again for each ad.
  creativesLoaded_ = true;
  const std::string file = world_.resources().FindFile(CREATIVES_ASSET, ".json");
  // Having no creatives file is no error: the list stays empty and NextCreative answers with the
  // generic one.
  if (file.empty()) return;
  std::string error;
  if (auto read = ReadCreatives(file, error))
    creatives_ = std::move(*read);
  else
    Log::Error("HouseAdService: " + error + "; showing the generic house ad");
}

// Takes the creatives in turn, with banners and full-screen ads sharing the counter: at 4 with
// three creatives, 4 % 3 picks index 1. The reference stays valid because the list is filled only
// once.
const HouseAdCreative& HouseAdService::NextCreative() {
  static const HouseAdCreative generic = GenericCreative();
  LoadCreatives();
  if (creatives_.empty()) return generic;
  const HouseAdCreative& c = creatives_[nextCreative_ % creatives_.size()];
  ++nextCreative_;
  return c;
}

// Everything hangs under one root, so destroying overlay_ takes the whole ad down. The card, pill,
// close control and countdown text also get refs of their own, because later calls reach for them.
void HouseAdService::BuildOverlay(bool rewarded, const HouseAdCreative& creative) {
  GameObject& root =
      MakeRootCanvas(world_, rewarded ? "HouseAd (Rewarded)" : "HouseAd (Interstitial)", OVERLAY_SORTING);
  overlay_ = root;

  // The backdrop takes every tap, so the game below cannot be played while the ad shows.
  GameObject& backdrop = MakeUi(world_, "Backdrop", &root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddImage(backdrop, {0.02f, 0.03f, 0.08f, 0.82f}, 0, true);

  // On the 1080 x 1920 reference this leaves 90 units free on the left and right and 290 above and
  // below.
  GameObject& card = MakeUi(world_, "Card", &root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1340});
  AddImage(card, Color::White(), 56, true);
  Button& cardButton = card.AddComponent<Button>();
  cardButton.pressedColor = {0.93f, 0.93f, 0.96f, 1.0f};
  card_ = cardButton;
  cardButton.onClick.AddListener([this, rewarded] {
    // Close empties showingUnit_, so this test keeps a click from being reported without a unit. A
    // tap on the card only reports the click; the ad stays up.
    if (showing_ == Showing::None) return;
    Send(rewarded ? AdEvent::RewardedClicked : AdEvent::InterstitialClicked, showingUnit_);
  });

  // Left-aligned, clear of the close control in the top right corner.
  GameObject& tag = MakeUi(world_, "Sponsored", &card, {0, 1}, {0, 1}, {70, -70}, {600, 60}, {0, 0.5f});
  AddText(tag, rewarded ? "REWARDED AD  ·  HOUSE AD" : "AD  ·  HOUSE AD", 34, MUTED, FontStyle::Bold,
          TextAnchor::MiddleLeft);

  // Positions count down from the card's top edge to the centre of each piece: the stage covers
  // 150 to 850, and the title's box starts at 880.
  GameObject& stage = MakeUi(world_, "Stage", &card, {0.5f, 1}, {0.5f, 1}, {0, -500}, {760, 700});
  AddImage(stage, Lighter(creative.color, 0.55f), 48);
  GameObject& glow = MakeUi(world_, "Glow", &stage, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 560});
  // A radius of half the side, 280 of 560, turns the square into a disc; the close control (65 of
  // 130) and the banner's badge (62 of 124) do the same.
  AddImage(glow, Lighter(creative.color, 0.25f), 280);
  AddPicture(world_, stage, creative, {640, 640});

  GameObject& title = MakeUi(world_, "Title", &card, {0.5f, 1}, {0.5f, 1}, {0, -940}, {820, 120});
  AddText(title, creative.title, 76, INK, FontStyle::Bold);
  GameObject& line = MakeUi(world_, "Line", &card, {0.5f, 1}, {0.5f, 1}, {0, -1030}, {820, 80});
  AddText(line, creative.line, 46, MUTED);

  // The countdown pill turns into a second close control once the countdown has run out (the
  // big button is where a player taps); until then a tap on it is a tap on the card.
  GameObject& pill = MakeUi(world_, "Countdown", &card, {0.5f, 0}, {0.5f, 0}, {0, 130}, {620, 120});
  AddImage(pill, creative.color, 60, true);
  GameObject& pillText = MakeUi(world_, "Text", &pill, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  countdown_ = AddText(pillText, "", 52, Color::White(), FontStyle::Bold);
  Button& pillButton = pill.AddComponent<Button>();
  pillButton.onClick.AddListener([this] { Close(); });
  pillButton.SetEnabled(false);
  pill_ = pillButton;

  // Top right corner of the card. An interstitial's close control appears after the countdown;
  // a rewarded ad can be closed at any time, without reward before the countdown has run out.
  GameObject& close = MakeUi(world_, "Close", &card, {1, 1}, {1, 1}, {-20, -20}, {130, 130}, {1, 1});
  AddImage(close, {0.13f, 0.14f, 0.2f, 0.85f}, 65, true);
  GameObject& cross = MakeUi(world_, "X", &close, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddText(cross, "X", 64, Color::White(), FontStyle::Bold);
  Button& closeButton = close.AddComponent<Button>();
  close_ = closeButton;
  closeButton.onClick.AddListener([this] { Close(); });
  close.SetActive(rewarded);

  // The pill's text was created empty; this writes the first count and needs countdown_ to be set
  // by then.
  UpdateCountdownText();
}

void HouseAdService::UpdateCountdownText() {
  Text* text = countdown_.Get();
  if (!text || showing_ == Showing::None) return;
  // This runs every frame; the text changes once a second, then once more when it is done.
  const bool rewarded = showing_ == Showing::Rewarded;
  // Rounded up, so 4.2 seconds left reads 5 and the count does not drop to 0 while time remains.
  const int seconds = countdownDone_ ? COUNTDOWN_DONE : static_cast<int>(std::ceil(countdownLeft()));
  if (seconds == countdownShown_) return;
  countdownShown_ = seconds;
  if (countdownDone_) {
    text->SetText(rewarded ? "Reward granted! Close" : "Close");
    if (rewarded) text->SetFontSize(44);  // the longer line on one row of the pill
    return;
  }
  text->SetText((rewarded ? "Reward in " : "Close in ") + std::to_string(seconds));
}

// With a countdown of 5 and an ad shown at 20, the answer at 22.5 is 2.5. It is held at 0 when the
// time has run out but Pump has not yet noticed.
float HouseAdService::countdownLeft() const {
  if (showing_ == Showing::None || countdownDone_) return 0;
  const double left = mode_.countdown - (Now() - shownAt_);
  return left > 0 ? static_cast<float>(left) : 0.0f;
}

// Called by Show when there is no countdown and otherwise by Pump. countdownDone_ is set first: it
// stops Pump from calling again and makes the update at the end write the closing text.
void HouseAdService::OnCountdownDone() {
  countdownDone_ = true;
  if (showing_ == Showing::Rewarded && !rewardGranted_) {
    rewardGranted_ = true;
    Send(AdEvent::RewardedRewardReceived, showingUnit_);
  }
  if (Button* b = close_.Get()) b->gameObject().SetActive(true);
  if (Button* b = pill_.Get()) b->SetEnabled(true);
  UpdateCountdownText();
}

// Closing a rewarded ad early ends here too, and no reward is sent: the game then gets the hidden
// event without a reward event before it. A second call finds showing_ at None and does nothing.
void HouseAdService::Close() {
  if (showing_ == Showing::None) return;
  const AdEvent hidden = showing_ == Showing::Rewarded ? AdEvent::RewardedHidden : AdEvent::InterstitialHidden;
  // Copied because showingUnit_ is cleared before the hidden event is sent.
  const std::string unit = showingUnit_;
  showing_ = Showing::None;
  showingUnit_.clear();
  for (Button* b : {close_.Get(), card_.Get(), pill_.Get()})
    if (b) b->onClick.RemoveAllListeners();
  if (GameObject* g = overlay_.Get()) {
    // Deactivating takes the ad off the screen now, whatever the moment at which Destroy removes
    // the objects.
    g->SetActive(false);
    Destroy(*g);
  }
  overlay_.Reset();
  close_.Reset();
  card_.Reset();
  pill_.Reset();
  countdown_.Reset();
  Send(hidden, unit);
}

HouseAdService::Showing HouseAdService::showing() const { return showing_; }
// This and the next two give null once Close has reset the refs, so callers must check.
Button* HouseAdService::closeButton() const { return close_.Get(); }
Button* HouseAdService::adCard() const { return card_.Get(); }
Text* HouseAdService::countdownText() const { return countdown_.Get(); }

// ---- Banner ----

void HouseAdService::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  (void)position;  // the house banner always sits along the bottom edge
  // The old banner has to go first, since ShowBanner does nothing while banner_ is set. Clearing
  // both flags makes the new banner wait for its own load and its own ShowBanner; re-creating a
  // unit whose load is still pending keeps that load.
  DestroyBanner();
  bannerUnit_ = adUnitId;
  bannerLoaded_ = false;
  bannerWanted_ = false;
  QueueLoad(PendingLoad::Banner, adUnitId);
}

void HouseAdService::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                             const std::string& value) {
  (void)adUnitId;
  (void)key;
  (void)value;  // the house banner has one fixed size; adaptive sizing changes nothing
}

void HouseAdService::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  // A colour for a unit other than the current banner's is ignored, so CreateBanner must come
  // first. The colour is kept for a banner built later and also applied to one already up, whose
  // strip is found by the name BuildBanner gives it.
  if (adUnitId != bannerUnit_) return;
  bannerBackground_ = color;
  if (GameObject* g = banner_.Get())
    if (GameObject* strip = g->Find("Strip"))
      if (Image* img = strip->GetComponent<Image>()) img->SetColor(color);
}

void HouseAdService::ShowBanner(const std::string& adUnitId) {
  // Showing a banner that is already up changes nothing and takes no further creative.
  if (adUnitId != bannerUnit_ || banner_) return;
  if (bannerLoaded_)
    BuildBanner();
  else
    bannerWanted_ = true;  // shown once the load succeeds
}

void HouseAdService::BuildBanner() {
  if (banner_) return;
  const HouseAdCreative& creative = NextCreative();
  GameObject& root = MakeRootCanvas(world_, "HouseAd (Banner)", BANNER_SORTING);
  banner_ = root;
  // Anchored along the bottom edge with its pivot there, the strip spans the full width and rises
  // BANNER_HEIGHT from the edge.
  GameObject& strip = MakeUi(world_, "Strip", &root, {0, 0}, {1, 0}, {0, 0}, {0, BANNER_HEIGHT}, {0.5f, 0});
  AddImage(strip, bannerBackground_, 0, true);
  Button& button = strip.AddComponent<Button>();
  // Captured by value, so the listener goes on reporting the unit this banner was built for.
  const std::string unit = bannerUnit_;
  button.onClick.AddListener([this, unit] { Send(AdEvent::BannerClicked, unit); });

  GameObject& badge = MakeUi(world_, "Badge", &strip, {0, 0.5f}, {0, 0.5f}, {100, 0}, {124, 124});
  AddImage(badge, creative.color, 62);
  AddPicture(world_, badge, creative, {140, 140});
  // 300 narrower than the strip and moved 120 to the right: on a strip of 1080 the box is 780 wide
  // and runs from 270 to 1050, clear of the badge, which ends at 162.
  GameObject& title = MakeUi(world_, "Title", &strip, {0, 0.5f}, {1, 0.5f}, {120, 22}, {-300, 60});
  AddText(title, creative.title, 44, INK, FontStyle::Bold, TextAnchor::MiddleLeft);
  GameObject& line = MakeUi(world_, "Line", &strip, {0, 0.5f}, {1, 0.5f}, {120, -32}, {-300, 50});
  AddText(line, creative.line, 34, MUTED, FontStyle::Normal, TextAnchor::MiddleLeft);
  GameObject& mark = MakeUi(world_, "AdMark", &strip, {1, 1}, {1, 1}, {-16, -12}, {70, 40}, {1, 1});
  AddImage(mark, {0.13f, 0.14f, 0.2f, 0.6f}, 10);
  GameObject& markText = MakeUi(world_, "Text", &mark, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  AddText(markText, "AD", 26, Color::White(), FontStyle::Bold);
}

// ---- Per frame ----

void HouseAdService::Pump() {
  const double now = Now();
  // Due entries leave loads_ before they are answered, so the list is not walked while
  // CompleteLoad works, and a handler that loads the same unit again is not taken for a repeat.
  std::vector<PendingLoad> due;
  for (auto it = loads_.begin(); it != loads_.end();) {
    if (it->due <= now) {
      due.push_back(*it);
      it = loads_.erase(it);
    } else {
      ++it;
    }
  }
  for (const PendingLoad& load : due) CompleteLoad(load);
  if (showing_ != Showing::None && !countdownDone_ && now - shownAt_ >= mode_.countdown) OnCountdownDone();
  UpdateCountdownText();
  // Comes last so that the events queued above go out in this same frame; what handlers queue in
  // turn waits for the next Pump.
  AdService::Pump();
}

}  // namespace engine
