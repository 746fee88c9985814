/*
 * Carries one run from building its level to its win or loss. Awake publishes the instance,
 * registers the states and enters Init; from then on Update only steps the current state. Init
 * builds the level and places the character and camera, Play starts the run, and DoFrame advances
 * level, character, camera and progress bar in that order. Land begins the flight to the finish
 * stage, whose completion calls Win; Lose is the other ending. The state key decides which of
 * these calls count, while finished stops the level's travel once landing has begun.
 */
#include "game/run/Gameplay.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/physics/Physics.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/elements/BonusCoinElement.h"
#include "game/elements/IBubbleMaterial.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameConstanst.h"
#include "game/frame/SceneMaster.h"
#include "game/frame/SoundClips.h"
#include "game/frame/SoundManager.h"
#include "game/persistence/Profile.h"
#include "game/player/Blob.h"
#include "game/player/CameraController.h"
#include "game/player/Character.h"
#include "game/run/InitState.h"
#include "game/run/LoseState.h"
#include "game/run/PlayState.h"
#include "game/run/WinState.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"
#include "game/services/BannerAds.h"
#include "game/track/AssetManager.h"
#include "game/track/FinishStage.h"
#include "game/track/Level.h"
#include "game/track/LevelPart.h"

namespace {

// The instance lives in the world's statics, so each world has its own.
GameplayStatics& Statics() { return engine::World::Current().Statics<GameplayStatics>(); }

// Does nothing on null, so callers can pass optional references unchecked.
void SetActive(engine::GameObject* obj, bool active) {
  if (obj) obj->SetActive(active);
}

// The progress bar is the arrow's parent object.
engine::GameObject* ProgressBar(const engine::Ref<engine::RectTransform>& arrow) {
  engine::RectTransform* a = arrow.Get();
  engine::GameObject* bar = a ? a->gameObject().parent() : nullptr;
  return bar;
}

}  // namespace

// Unlike Statics, this accepts that there is no current world and answers nullptr then.
Gameplay* Gameplay::Instance() {
  engine::World* world = engine::World::CurrentOrNull();
  return world ? world->Statics<GameplayStatics>().instance.Get() : nullptr;
}

// Compared as a value: building a key (with its name) on every call is work the body parts'
// contacts and the frame loop do not need.
bool Gameplay::IsPlaying() const { return CurrentState() == GameState::Play; }

// An absent key, or one of another type, reads as Init; IsPlaying is then false.
Gameplay::GameState Gameplay::CurrentState() const {
  const auto& key = stateManager.CurrentStateKey();
  return key && key->Is<GameState>() ? key->As<GameState>() : GameState::Init;
}

bool Gameplay::BlobOnRoad() const {
  const GameState state = CurrentState();
  return state == GameState::Init || state == GameState::Play || state == GameState::Resume;
}

bool Gameplay::OnAirLine() const {
  const ::Level* l = level.Get();
  const LevelPart* part = l ? l->CurrentPart() : nullptr;
  return part && part->IsAirLine();
}

// Without a level the half-width is ROAD_WIDTH, 3, from which Character::Init derives a steering
// limit of 3 - 0.2 = 2.8.
float Gameplay::RoadWidth() const {
  const ::Level* l = level.Get();
  return l ? l->Width() : ROAD_WIDTH;
}

engine::Camera* Gameplay::Camera() const { return mainCamera.Get(); }
::Character* Gameplay::Character() const { return character.Get(); }
::Level* Gameplay::Level() const { return level.Get(); }
// An empty string means that the last Init found a playable level, or that none has run yet.
std::string Gameplay::CannotPlay() const {
  return noLevel ? "\"" + AssetManager::LevelPath(1) + "\" is damaged: reinstall the game" : std::string();
}
::FinishStage* Gameplay::FinishStage() const { return finishStage.Get(); }

// Between levels, or with no current part, the speed in force stands in for the part's own.
float Gameplay::CurrentPartSpeed() const {
  const ::Level* l = level.Get();
  const LevelPart* part = l ? l->CurrentPart() : nullptr;
  return part ? part->Speed() : speed;
}

void Gameplay::Awake() {
  Statics().instance = this;
  // The body parts overlap each other all the time; only their contacts with the track matter.
  engine::World::Current().physics().SetLayersCollide(GameConstanst::Player, GameConstanst::Player, false);
  // Read now, not at the body parts' first contact in the middle of the run.
  GameConst::Data();
  if (Analytics* a = Analytics::Instance()) a->Init();
  if (Ads* ads = Ads::Instance()) ads->Init();
  // The states are added and given this object before the first ChangeState, which needs them in
  // place.
  stateManager.AddState(GameState::Init, std::make_unique<InitState>());
  stateManager.AddState(GameState::Play, std::make_unique<PlayState>());
  stateManager.AddState(GameState::Win, std::make_unique<WinState>());
  stateManager.AddState(GameState::Lose, std::make_unique<LoseState>());
  stateManager.Configure(this);
  ChangeState(GameState::Init);
  // Flag and time scale are reset together: Pause sets them as a pair, and Resume returns early
  // when the flag is false, so it could not undo a leftover scale of 0.
  _paused = false;
  engine::Time::SetTimeScale(1);
}

// The first frame after creation.
void Gameplay::Start() { RequestBanner(); }

// Takes the referenced component, then one on this object, then adds one; the result is stored, so
// a later call reuses it.
void Gameplay::RequestBanner() {
  BannerAds* banner = bannerAds.Get();
  if (!banner) banner = GetComponent<BannerAds>();
  if (!banner) banner = &gameObject().AddComponent<BannerAds>();
  bannerAds = banner;
  banner->RequestBannerAd();
}

void Gameplay::Update() { stateManager.UpdateExecute(); }

void Gameplay::OnDestroy() {
  GameplayStatics& s = Statics();
  // Another Gameplay may have taken the slot in its own Awake; clearing it unconditionally would
  // drop that one.
  if (s.instance.Get() == this) s.instance = nullptr;
}

void Gameplay::ChangeState(GameState state) { stateManager.ChangeState(state); }

::Level* Gameplay::BuildLevel(engine::GameObject& tmpl) {
  // The level becomes a child of this object, which is how SetBubbleElementMaterial finds its
  // elements.
  engine::GameObject& instance = engine::Instantiate(tmpl, &transform());
  ::Level* l = instance.GetComponent<::Level>();
  const std::string name = engine::World::Current().resources().PathOf(tmpl);
  const std::string what = "Gameplay: level template '" + (name.empty() ? tmpl.name() : name) + "'";
  if (!l) {
    engine::Log::Error(what + " has no Level component at its root");
  } else {
    // Init comes before Problem is read, since the check is on the level as initialised.
    l->Init();
    if (l->Problem().empty()) {
      level = l;
      return l;
    }
    engine::Log::Error(what + ": " + l->Problem());
  }
  // Both failures end here: the reference is emptied and the instance destroyed at once, so a
  // replacement is not built beside a broken level.
  level = nullptr;
  engine::World::Current().DestroyImmediate(instance);
  return nullptr;
}

void Gameplay::Init() {
  engine::RenderSettings& fog = engine::World::Current().renderSettings();
  fog.fogStartDistance = GameConstanst::FogStartDistanceFar;
  fog.fogEndDistance = GameConstanst::FogEndDistanceFar;

  finished = false;
  noLevel = false;
  if (CameraController* cam = cameraController.Get()) cam->SetChaseEnable(true);

  // A template set on the component wins over the asset manager's choice.
  engine::GameObject* tmpl = levelTemplate.Get();
  if (!tmpl) {
    AssetManager* assets = AssetManager::Instance();
    tmpl = assets ? assets->GetLevelOrFirst() : nullptr;
  }
  ::Level* l = tmpl ? BuildLevel(*tmpl) : nullptr;
  if (tmpl && !l) {
    // A level that cannot be played is replaced by the first level, once, with one line.
    engine::World& world = engine::World::Current();
    AssetManager* assets = AssetManager::Instance();
    engine::GameObject* first = assets ? assets->GetLevel(1) : nullptr;
    const std::string name = world.resources().PathOf(*tmpl);
    // When the failed template is itself the first level, building it again would only fail again.
    if (first && first != tmpl) {
      engine::Log::Error("Gameplay: the level \"" + (name.empty() ? tmpl->name() : name) +
                         "\" cannot be played; the first level \"" + AssetManager::LevelPath(1) + "\" is used instead");
      l = BuildLevel(*first);
    }
  }
  if (!l) {
    // Nothing left to fall back to: the run is not started, the home screen says why (CannotPlay)
    // and its start control does nothing; the shop and the settings still open.
    engine::Log::Error("Gameplay: no level can be played (not even \"" + AssetManager::LevelPath(1) +
                       "\"): the game's files need repairing; reinstall the game");
    noLevel = true;
    SetActive(ProgressBar(progressArrow), false);
    if (::FinishStage* stage = finishStage.Get()) stage->gameObject().SetActive(false);
    if (SceneMaster* scenes = SceneMaster::Instance()) scenes->OpenScene(SceneID::Home);
    return;
  }
  // What the level's and the character's objects would allocate when they first start or run
  // during the run (the frame's lists, scenery's own materials, effects' particles) is made now.
  engine::World::Current().PrepareForPlay(l->gameObject());
  ::Character* ch = character.Get();
  if (ch) engine::World::Current().PrepareForPlay(ch->gameObject());
  // Comes after BuildLevel has set level, because Character::Init asks the run for its road width.
  if (ch) ch->Init();

  LevelPart* part = l->CurrentPart();
  if (ch && part) {
    const float len = part->Length();
    // The start distance is divided by the part's length to give a fraction of the part; a part of
    // zero length uses 0 and avoids the division.
    ch->MoveTo(part->GetPointAtTime(len > 0 ? GameConstanst::StartPosition / len : 0.0f));
  }
  // Follows MoveTo, so an anchor carried by the character is already at the start. Jumping there
  // avoids a visible glide from the camera's old place.
  if (CameraController* cam = cameraController.Get(); cam && ch && ch->FlowCamera())
    cam->ChaseImmediate(*ch->FlowCamera());

  speed = part ? part->Speed() : speed;
  // The clips the run's pickups, hits, parts and endings play: loaded (and the sound player
  // made) with the level rather than at their first use in the middle of the run.
  if (SoundManager* sound = SoundManager::Instance()) sound->Preload(SoundClips::RUN);
  // The count is static and outlasts a run; left alone, Land would show the previous run's
  // multiplier.
  BonusCoinElement::SetXCount(1);
  earnedGem = 0;

  if (engine::Text* text = levelProgressText.Get()) {
    Profile* profile = Profile::Instance();
    text->SetText(std::to_string(profile ? profile->Level() : 0));
  }
  SetActive(ProgressBar(progressArrow), false);
  if (::FinishStage* stage = finishStage.Get()) stage->gameObject().SetActive(false);

  if (SceneMaster* scenes = SceneMaster::Instance()) scenes->OpenScene(SceneID::Home);
}

void Gameplay::Play() {
  // Only a run waiting on its start line can start; a late tap on a closing home screen (or any
  // call after the run ended) must not restart the states.
  if (CurrentState() != GameState::Init || noLevel) return;
  if (SceneMaster* scenes = SceneMaster::Instance()) scenes->CloseScene(SceneID::Home);
  if (::Character* ch = character.Get()) ch->Play();
  SetActive(ProgressBar(progressArrow), true);
  ChangeState(GameState::Play);
}

void Gameplay::DoFrame() {
  ::Level* l = level.Get();
  ::Character* ch = character.Get();
  if (!l || !ch) return;
  // The level moves the character first, Move then reads the part it is now on, and the camera
  // chases last; in another order the camera would trail by a frame. After Land the level stands
  // still, but the rest still runs.
  if (!finished) l->DoFrame();
  // Level.DoFrame may have ended the run (win past the last part); the frame still finishes.
  ch->Move();
  if (CameraController* cam = cameraController.Get(); cam && ch->FlowCamera()) cam->Chase(*ch->FlowCamera());

  if (engine::RectTransform* arrow = progressArrow.Get()) {
    const float len = l->Length();
    // A distance of 30 on a level of 120 gives 0.25, a quarter of PROGRESS_BAR_WIDTH; the clamp
    // keeps the arrow on the bar past the end.
    const float t = len > 0 ? engine::Clamp01(l->GlobalTravelDistance() / len) : 0.0f;
    arrow->SetAnchoredPosition(engine::Vec2(t * PROGRESS_BAR_WIDTH, arrow->anchoredPosition().y));
  }
}

void Gameplay::Land() {
  if (finished) return;
  // Set before anything else, so a second call cannot start another flight, and DoFrame stops
  // moving the level, which would work against the tween below.
  finished = true;
  ::FinishStage* stage = finishStage.Get();
  ::Character* ch = character.Get();
  ::Level* l = level.Get();
  if (!stage || !ch) {
    engine::Log::Error("Gameplay: landing without a finish stage or a character");
    return;
  }
  stage->SetXText("X" + std::to_string(BonusCoinElement::XCount()));

  engine::Transform& st = stage->transform();
  // The offset is in the character's own axes, so the stage appears 10 below and 35 ahead
  // whichever way the road has turned.
  st.SetPosition(ch->transform().TransformPoint(engine::Vec3(0, -10, 35)));
  const LevelPart* part = l ? l->CurrentPart() : nullptr;
  if (part) st.SetRotation(engine::LookRotation(part->OutDirection(), engine::VEC3_UP));
  stage->gameObject().SetActive(true);

  if (engine::Transform* head = ch->Head()) {
    engine::GameObject& h = head->gameObject();
    // Running tweens on the head are ended first, or they would compete with these for the same
    // position and rotation.
    engine::Tween::Kill(h);
    engine::Tween::LocalMoveX(h, 0, 0.5f);
    engine::Tween::LocalMoveY(h, 0, 0.5f);
    engine::Tween::LocalRotate(h, engine::Vec3(0.0f), 0.5f);
  }

  // At unit scale the offset is about 36.4 long, so at speed 10 the flight takes 3.64 s and the
  // camera changes after 1.82 s. A speed of 0 gives a flight time of 0 instead of a division by
  // zero.
  const float distance = engine::Distance(ch->transform().position(), st.position());
  const float flight = speed > 0 ? distance / speed : 0.0f;
  // With the stage as parent, local zero is the stage's origin, so the tween to zero below is the
  // flight itself.
  ch->transform().SetParent(&st, true);
  engine::Tween::LocalMove(ch->gameObject(), engine::Vec3(0.0f), flight)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self = engine::Ref<Gameplay>(this)] {
        // The callback holds a Ref, not a bare pointer, because the tween may finish after this
        // object is gone.
        if (Gameplay* g = self.Get()) g->OnLandingDone();
      });
  StartCoroutine(IELandCamera(flight * 0.5f));
}

// Halfway through the flight, in real time, the finish stage's camera takes over the view.
engine::Task Gameplay::IELandCamera(float delay) {
  co_await engine::WaitForSecondsRealtime{delay};
  if (CameraController* cam = cameraController.Get()) {
    cam->SetChaseEnable(false);
    cam->gameObject().SetActive(false);
  }
  if (::FinishStage* stage = finishStage.Get()) {
    if (engine::Camera* c = stage->FinishCamera()) {
      c->SetEnabled(true);
      c->gameObject().SetActive(true);
    }
  }
}

void Gameplay::OnLandingDone() {
  ::Character* ch = character.Get();
  if (::Blob* blob = ch ? ch->Blob() : nullptr) {
    blob->HumanMode();
    if (engine::Animator* anim = blob->Animator()) anim->SetTrigger("win");
  }
  // Called even without a blob, otherwise the run would stay in Play with its level stopped.
  Win();
}

void Gameplay::Win() {
  // Win and Lose end a run that is being played; they are final.
  if (!IsPlaying()) return;
  SetActive(ProgressBar(progressArrow), false);
  const ::Character* ch = character.Get();
  const ::Blob* blob = ch ? ch->Blob() : nullptr;
  const float size = blob ? blob->Size() : 0.0f;
  // A size of 1.5 gives 30 times COIN_MUL_VALUE; with no blob the reward is 0.
  const float reward = (size * 20.0f) * static_cast<float>(GameConstanst::COIN_MUL_VALUE);
  // Added to what has gathered since Init zeroed it. Halves go to the even neighbour, 2.5 to 2 and
  // 3.5 to 4. The total is settled before the state changes, so it is ready when Win is entered.
  earnedGem += static_cast<int32_t>(engine::RoundHalfToEven(static_cast<double>(reward)));
  ChangeState(GameState::Win);
}

void Gameplay::Lose() {
  if (!IsPlaying()) return;
  if (::Character* ch = character.Get()) ch->Lose();
  ChangeState(GameState::Lose);
}

// The new speed applies at once. After the wait the part's speed is read afresh, not restored from
// a saved value, since the character may have reached a part with another speed by then.
engine::Task Gameplay::IEChangeSpeed(float target, float totalTime) {
  speed = target;
  co_await engine::WaitForSeconds{totalTime};
  speed = CurrentPartSpeed();
}

void Gameplay::SpeedUp() {
  // The boost multiplies the part's speed, not the current one, so repeated boosts do not
  // compound.
  StartCoroutine(IEChangeSpeed(CurrentPartSpeed() * SPEED_UP_FACTOR, SPEED_UP_TIME));
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SoundClips::FANFARE, 1);
}

void Gameplay::SpeedDown() {
  const float target = CurrentPartSpeed() * SPEED_DOWN_FACTOR;
  // A hit while already this slow changes nothing: it neither slows the run further nor extends
  // the time.
  if (speed <= target) return;
  // Reached when the speed has risen again during an earlier slowdown, for instance by SpeedUp;
  // the old timer would otherwise end the new slowdown early.
  if (slowDownTask) StopCoroutine(slowDownTask);
  slowDownTask = StartCoroutine(IEChangeSpeed(target, SPEED_DOWN_TIME));
}

void Gameplay::ShowKeyAmount() {
  engine::CanvasGroup* group = keyGroup.Get();
  if (!group) return;
  // A repeated call starts afresh; the earlier call's pending fade-out would otherwise hide the
  // panel too soon.
  engine::Tween::Kill(*group);
  group->SetAlpha(0);
  engine::Tween::Fade(*group, 1, 0.3f);

  Profile* profile = Profile::Instance();
  const int keys = profile ? profile->KeyAmount() : 0;
  engine::GameObject& obj = group->gameObject();
  // Child 0 is skipped; children 1 to 3 are the key slots, and a panel with fewer children ends
  // the loop early.
  for (int i = 1; i <= 3 && static_cast<size_t>(i) < obj.childCount(); ++i) {
    engine::GameObject& slot = obj.child(static_cast<size_t>(i));
    if (slot.childCount() > 0) slot.child(0).SetActive(keys >= i);
    // With 2 keys, slots 1 and 2 are lit and only slot 2 pops in. With none, or more than 3, no
    // slot pops.
    if (i == keys) {
      engine::Tween::Kill(slot);
      slot.transform().SetLocalScale(engine::Vec3(0.0f));
      engine::Tween::Scale(slot, 1.0f, 0.5f).SetDelay(0.3f).SetEase(engine::Ease::OutBack);
    }
  }
  // The panel is opaque from 0.3 s, starts fading at 3.5 s and is gone at 3.8 s.
  engine::Tween::Fade(*group, 0, 0.3f).SetDelay(3.5f);
}

void Gameplay::SetBubbleElementMaterial(engine::Material* material) {
  // The pickups that are on show first, then the kinds skinned while hidden (gates).
  for (IBubbleMaterial* e : GetComponentsInChildren<IBubbleMaterial>(false))
    if (!e->SkinWhenInactive()) e->SetMaterial(material);
  for (IBubbleMaterial* e : GetComponentsInChildren<IBubbleMaterial>(true))
    if (e->SkinWhenInactive()) e->SetMaterial(material);
}

void Gameplay::PausedClick() {
  if (_paused)
    Resume();
  else
    Pause(true);
}

// A repeated call returns before the ad, so one pause requests at most one. PausedClick asks for
// an ad, the application's own pause does not.
void Gameplay::Pause(bool showAd) {
  if (_paused) return;
  if (showAd)
    if (Ads* ads = Ads::Instance()) ads->ShowInterstitial("none");
  SetActive(Pausebtn.Get(), false);
  SetActive(ResumeBtn.Get(), true);
  _paused = true;
  engine::Time::SetTimeScale(0);
}

void Gameplay::Resume() {
  if (!_paused) return;
  engine::Time::SetTimeScale(1);
  _paused = false;
  SetActive(Pausebtn.Get(), true);
  SetActive(ResumeBtn.Get(), false);
}

void Gameplay::OnApplicationPause(bool paused) {
  // Only the loss of focus is handled; coming back leaves the run paused until Resume is called.
  if (paused && IsPlaying()) Pause(false);
}

void Gameplay::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  engine::Field(r, "mainCamera", mainCamera);
  engine::Field(r, "character", character);
  // The key "level" fills the template; the member named level is the built instance, set by
  // BuildLevel and not reflected.
  engine::Field(r, "level", levelTemplate);
  engine::Field(r, "cameraController", cameraController);
  engine::Field(r, "finishStage", finishStage);
  engine::Field(r, "progressArrow", progressArrow);
  engine::Field(r, "levelProgressText", levelProgressText);
  engine::Field(r, "keyGroup", keyGroup);
  engine::Field(r, "Pausebtn", Pausebtn);
  engine::Field(r, "ResumeBtn", ResumeBtn);
  engine::Field(r, "CoinImage", CoinImage);
  engine::Field(r, "Cointarget", Cointarget);
  engine::Field(r, "Canvasmain", Canvasmain);
  engine::Field(r, "bannerAds", bannerAds);
  engine::Field(r, "Speed", speed);
}
