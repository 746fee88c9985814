// Gameplay: the controller of one run. It lives in the gameplay screen and is rebuilt with it
// for every run; it owns its state machine (and through it the states) and the level instance
// it puts under its own object; everything else it holds are references into the screen. Every
// frame it runs the current state's Execute; the live controller is reachable through Instance().
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/task/Task.h"
#include "engine/task/TaskScheduler.h"
#include "game/frame/StateManager.h"
#include "game/track/TrackRun.h"

namespace engine {
class Camera;
class CanvasGroup;
class Material;
class RectTransform;
class Text;
}  // namespace engine
class BannerAds;
class CameraController;
class Character;
class FinishStage;
class Level;

class Gameplay : public engine::Component, public TrackRun {
  ENGINE_COMPONENT(Gameplay)
 public:
  // Keys of the run's state machine. Only Init, Play, Lose and Win have a state.
  enum class GameState : int32_t {
    Init = 0,
    Play = 1,
    Lose = 2,
    Win = 3,
    Pause = 4,
    Resume = 5,
    Revive = 6,
  };

  // Width of the progress bar the arrow slides along, canvas units.
  static constexpr float PROGRESS_BAR_WIDTH = 610;
  // Speed factor and seconds of a boost; speed factor and seconds of a slow-down.
  static constexpr float SPEED_UP_FACTOR = 1.7f;
  static constexpr float SPEED_UP_TIME = 5;
  static constexpr float SPEED_DOWN_FACTOR = 0.8f;
  static constexpr float SPEED_DOWN_TIME = 1;

  // The live controller, or nullptr when there is none.
  static Gameplay* Instance();

  // Authored references (the gameplay screen).
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<::Character> character;
  // Optional level template used instead of the player's level ("level" in the screen asset).
  engine::AssetRef<engine::GameObject> levelTemplate;
  engine::Ref<::CameraController> cameraController;
  engine::Ref<::FinishStage> finishStage;
  engine::Ref<engine::RectTransform> progressArrow;  // its parent object is the progress bar
  engine::Ref<engine::Text> levelProgressText;
  // Children 1..3 are the key slots, each with the filled-key image as its first child.
  engine::Ref<engine::CanvasGroup> keyGroup;
  engine::Ref<engine::GameObject> Pausebtn;
  engine::Ref<engine::GameObject> ResumeBtn;
  engine::Ref<engine::GameObject> CoinImage;   // inactive gem icon template
  engine::Ref<engine::GameObject> Cointarget;  // where flying gem icons go
  engine::Ref<engine::GameObject> Canvasmain;  // canvas the gem icons are created in
  // The banner component the first frame asks; none: the one on this object (added if missing).
  engine::Ref<BannerAds> bannerAds;

  // Run state.
  bool Finished() const override { return finished; }
  int32_t EarnedGem() const override { return earnedGem; }
  void SetEarnedGem(int32_t v) override { earnedGem = v; }
  // Forward speed of the run, world units per second.
  float Speed() const override { return speed; }
  void SetSpeed(float v) override { speed = v; }
  bool IsPlaying() const override;
  // State Init, Play or Resume.
  bool BlobOnRoad() const override;
  // Half-width of the road of the running level (3).
  float RoadWidth() const override;
  // The running level's current part is a flight.
  bool OnAirLine() const override;
  // CoinImage and Canvasmain.
  engine::GameObject* GemIconTemplate() const override { return CoinImage.Get(); }
  engine::GameObject* GemIconCanvas() const override { return Canvasmain.Get(); }
  bool Paused() const { return _paused; }

  engine::Camera* Camera() const;
  ::Character* Character() const override;
  // The running level once Init has built it.
  ::Level* Level() const;
  // Empty unless Init could build no level, not even the first: then the one line the home screen
  // shows in place of its start hint.
  std::string CannotPlay() const;
  ::FinishStage* FinishStage() const;
  StateManager& stateManagerRef() { return stateManager; }
  // Key of the current state (Init before the first change, which happens on creation).
  GameState CurrentState() const;

  // Builds the run: fog, level, character, camera, speed, HUD; opens the home screen.
  void Init();
  // Instantiates tmpl under the controller and builds it; the Level, or nullptr (logged, the
  // copy destroyed) when it has no Level or cannot be played.
  ::Level* BuildLevel(engine::GameObject& tmpl);
  // Starts the run (the tap-to-start control): closes the home screen, state Play.
  void Play();
  // One frame of a running level.
  void DoFrame();
  // Starts the finish landing; runs once.
  void Land() override;
  // Finishes the run as won: the size reward, state Win.
  void Win() override;
  // Finishes the run as lost: trigger "dead", state Lose.
  void Lose() override;
  // Boost to 1.7x the current part's speed for 5 s of game time.
  void SpeedUp() override;
  // Slow-down to 0.8x the current part's speed for 1 s, unless already at or below it.
  void SpeedDown();
  // Pops the key display for the profile's key count, then fades it away.
  void ShowKeyAmount() override;
  // Gives material to the bubble pickups and gates under this controller.
  void SetBubbleElementMaterial(engine::Material* material) override;
  // Pause button: toggles the game time scale between 0 and 1 (an interstitial on pausing).
  void PausedClick();
  // Pauses (time scale 0, the resume control shown), with the pause button's interstitial when
  // showAd; nothing when already paused. Resume undoes it; nothing when not paused.
  void Pause(bool showAd);
  void Resume();
  void ChangeState(GameState state);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // The app going to the background (the window losing focus) pauses a run in play, without an
  // interstitial; coming back leaves it paused until the player resumes.
  void OnApplicationPause(bool paused) override;
  void Reflect(engine::Reflector& r) override;

 private:
  engine::Task IEChangeSpeed(float target, float totalTime);
  void RequestBanner();
  engine::Task IELandCamera(float delay);
  void OnLandingDone();
  float CurrentPartSpeed() const;

  float speed = 10;  // authored ("Speed"), then the run's
  // The run's own state: a copy (instantiating the screen) starts without it.
  engine::ResetOnCopy<StateManager> stateManager;
  engine::ResetOnCopy<engine::Ref<::Level>> level;
  engine::ResetOnCopy<bool> finished;
  engine::ResetOnCopy<bool> noLevel;  // Init built no level: no run can start
  engine::ResetOnCopy<int32_t> earnedGem;
  engine::ResetOnCopy<bool> _paused;
  engine::ResetOnCopy<engine::TaskHandle> slowDownTask;
};

ENGINE_ENUM_NAMES(Gameplay::GameState, "Init", "Play", "Lose", "Win", "Pause", "Resume", "Revive")

// Where the live controller is kept (per World).
struct GameplayStatics {
  engine::Ref<Gameplay> instance;
};
