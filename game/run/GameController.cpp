/*
 * Carries one scene from the menu through a run to the game-over page and back. Awake publishes
 * the static instance and fetches the save objects; Start then brings up the pages, the skin and
 * the level, which rely on both. StartGame sets isGameActive, which gates scoring and decides
 * whether a late video answer still counts, and GameOver clears it before storing records. A
 * revive resumes with the same score, while a restart reloads the scene. Save pointers, page
 * pointers and the instance are static; the score and the revive flag belong to the object, so a
 * new scene starts them afresh.
 */
#include "game/run/GameController.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/RecycledCallable.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/framework/AudioCaseCustom.h"
#include "game/framework/AudioController.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/framework/Tween.h"
#include "game/level/SpawnController.h"
#include "game/run/CameraController.h"
#include "game/run/PlayerController.h"
#include "game/run/RecycledMemoryReserve.h"
#include "game/run/ReferenceController.h"
#include "game/run/RunStats.h"
#include "game/run/ScorePointer.h"
#include "game/run/SkinBehaviour.h"
#include "game/shell/AdsManager.h"
#include "game/shell/Initialiser.h"
#include "game/shell/SaveController.h"
#include "game/store/CurrenciesController.h"
#include "game/store/StoreController.h"
#include "game/ui/GameLoading.h"
#include "game/ui/UIController.h"
#include "game/ui/UIGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"

using namespace engine;

// --- persistent values ---------------------------------------------------------------------

int GameController::EnergyCount() { return energyCountSave ? energyCountSave->Value() : 0; }
// A value set before Awake has fetched the save object is dropped, and the getter reads 0 until
// then. Callers keep v between 0 and maxEnergy, as AddEnergyCount does.
void GameController::SetEnergyCount(int v) {
  if (energyCountSave) energyCountSave->SetValue(v);
}
int GameController::HighScore() { return highScoreSave ? highScoreSave->Value() : 0; }
void GameController::SetHighScore(int v) {
  if (highScoreSave) highScoreSave->SetValue(v);
}
int GameController::HighCombo() { return highComboSave ? highComboSave->Value() : 0; }
// Overwrites without comparing, so a lower value would replace the record; ShowGameOverPanel
// compares first.
void GameController::SetHighCombo(int v) {
  if (highComboSave) highComboSave->SetValue(v);
}
float GameController::BestDistance() { return bestDistanceSave ? bestDistanceSave->Value() : 0; }
void GameController::SetBestDistance(float v) {
  if (bestDistanceSave) bestDistanceSave->SetValue(v);
}

// --- lifecycle -----------------------------------------------------------------------------

void GameController::Awake() {
  instance = this;
  // This copy is null if ReferenceController has not set its instance yet; MusicContoroll then
  // leaves the mixer alone.
  referenceController = ReferenceController::instance;
  if (playerController) playerTransform = playerController->transform();
  energyCountSave = SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count);
  highScoreSave = SaveController::GetSaveObject<SimpleIntSave>(SaveController::high_score);
  highComboSave = SaveController::GetSaveObject<SimpleIntSave>(SaveController::high_combo);
  bestDistanceSave = SaveController::GetSaveObject<SimpleFloatSave>(SaveController::best_distance);
  // The time scale is global, so a slowed or stopped one left by the previous scene would carry
  // over into this one.
  Time::SetTimeScale(1);
  MusicContoroll();
}

void GameController::MusicContoroll() {
  // 10000 is the open end of the ramps below, so the music starts clear even if the parameter was
  // left at 450.
  if (referenceController && referenceController->musicEffectsMixer)
    referenceController->musicEffectsMixer->SetFloat("lowpassParam", 10000);
  customMusicCases[0] = AudioController::GetCustomSource(true, AudioController::AudioType::Music);
  if (customMusicCases[0]) {
    if (referenceController && referenceController->musicEffectsMixer) {
      auto groups = referenceController->musicEffectsMixer->FindMatchingGroups("Master");
      // The group is set before playback starts, so the music passes through the mixer from its
      // beginning.
      if (!groups.empty()) customMusicCases[0]->SetMixerGroup(groups.front());
    }
    customMusicCases[0]->PlayRandomMusic();
  }
}

void GameController::Start() {
  if (currenciesController) currenciesController->Initialise();
  if (uiController) {
    uiController->Initialise();
    uiController->InitialisePages();
  }
  // Pages are looked up after InitialisePages has run; the three pointers are static and replace
  // those of the scene before.
  mainMenuUI = UIController::GetPage<UIMainMenu>();
  UIController::ShowPage<UIMainMenu>();
  gameUI = dynamic_cast<UIGame*>(UIController::gamePage);
  gameOverUI = UIController::GetPage<UIGameOver>();

  StoreController::Init();
  ApplySkin(StoreController::GetSelectedProductData(TabType::Skin), true);
  // The lambda captures this, so the subscription must not outlive the object; OnDisable uses the
  // id kept here to end it.
  productSelectedSubscription_ = StoreController::Subscribe(
      [this](TabType tab, ProductData* product) { OnProductSelected(tab, product); });
  if (!gameOverSound) gameOverSound = AudioController::GetSounds().gameOverSound;  // no skin applied

  if (spawnController) spawnController->LaunchOnInfiniteMode();
  score = 0;
  scorePointersPool = PoolManager::GetPoolByName("ScorePointer");
  // A best distance of 10 or less gets no marker. The pointer then stays null, which
  // RunHighscorePointerAnimation accepts.
  if (BestDistance() > 10 && scorePointersPool) {
    if (GameObject* marker = scorePointersPool->GetPooledObject()) {
      playerHighscorePointer = marker->GetComponent<ScorePointer>();
      if (playerHighscorePointer) playerHighscorePointer->InitializeLocalized(ScorePointer::kBestKey, BestDistance());
    }
  }
  GameLoading::MarkAsReadyToHide();
  game::ReserveRecycledMemory();  // the first scene is up: what play adds on top is set aside now
  if (Initialiser::instance) StartRoutine(Initialiser::instance->AppVerify(Initialiser::kApplicationId));
}

void GameController::OnDisable() {
  // An id of 0 means not subscribed, so a second disable does nothing.
  if (productSelectedSubscription_) {
    StoreController::Unsubscribe(productSelectedSubscription_);
    productSelectedSubscription_ = 0;
  }
}

void GameController::OnDestroy() {
  // If a newer controller has already taken over the instance, the static page pointers are its
  // own and must stay.
  if (instance == this) {
    instance = nullptr;
    mainMenuUI = nullptr;
    gameUI = nullptr;
    gameOverUI = nullptr;
  }
}

// --- the run -------------------------------------------------------------------------------

void GameController::OnStartGame() {
  if (instance) instance->StartGame();
}

void GameController::StartGame() {
  UIController::HidePage<UIMainMenu>();
  UIController::ShowPage<UIGame>();
  // Set before the simulated tap, so whatever the tap sets off already sees an active run.
  isGameActive = true;
  ++runsStarted;
  ++RunStats::runs;
  RunStats::lastScore = 0;
  RunStats::lastCoins = 0;
  if (playerController) playerController->SimulateFirstTap();
  if (CameraController::instance) CameraController::instance->OnGameStarted();
  // The result is not used: with 0 energy, 0 - 1 is refused and the run starts all the same.
  AddEnergyCount(-1, false);
}

bool GameController::AddEnergyCount(int addNum, bool resetRecharge) {
  int current = EnergyCount();
  // A change that would leave the range is refused whole, not cut down: at 4 of 5, adding 2 gives
  // 6, so the count stays 4 and the caller gets false.
  if (current + addNum > maxEnergy || current + addNum < 0) {
    // Said at every start with no energy left: formatted in place, no string made.
    char message[48];
    std::snprintf(message, sizeof message, "Can't Add Energy( %d)", current);
    Log::Info(message);
    return false;
  }
  SetEnergyCount(std::clamp(current + addNum, 0, maxEnergy));
  if (auto* save = SaveController::GetSaveObject<SimpleIntSave>(SaveController::energy_count))
    save->SetValue(EnergyCount());
  if (resetRecharge) Initialiser::ResetRechargeTimestamp(0);
  if (mainMenuUI) mainMenuUI->SetEnergyChange(EnergyCount());
  return true;
}

void GameController::AddScorePoints(int pointsAmount, float scale) {
  GameController* gc = instance;
  if (!gc || !gc->isGameActive) return;
  // The first call of the scene only sets the flag. Calls with 1, 1 and 3 points leave the score
  // at 0, 1 and 4, though the page is told the points each time.
  if (!gc->skipedFirstHitScoreIncreasing) gc->skipedFirstHitScoreIncreasing = true;
  else gc->score += pointsAmount;
  RunStats::lastScore = gc->score;
  if (gameUI) gameUI->UpdateScoreText(gc->score, pointsAmount, scale);
}

void GameController::GameOver() {
  AudioController::PlaySound(gameOverSound, 1.0f, 1.0f);
  isGameActive = false;
  ++gameOvers;
  float x = PlayerController::GetPathedDistance();
  // The distance record is kept apart from the score and combo records, which ShowGameOverPanel
  // handles.
  if (x > BestDistance()) SetBestDistance(x);
  ShowGameOverPanel();
}

void GameController::ShowGameOverPanel() {
  int finalScore = score;
  int previousBest = HighScore();
  // A tie is no record: with 40 saved, a score of 40 leaves it alone. So showing the panel again
  // after an unrewarded video reports nothing twice.
  bool newHighScore = previousBest < finalScore;
  if (newHighScore) {
    SetHighScore(score);
    Initialiser::ReportLeaderboardBestScore(HighScore());
    Initialiser::ReportAchievementBestScore(HighScore());
  }
  int best = PlayerController::GetBestCombo();
  if (HighCombo() < best) {
    SetHighCombo(best);
    Initialiser::ReportLeaderboardBestCombo(HighCombo());
    Initialiser::ReportAchievementBestCombo(HighCombo());
  }
  // The limit itself qualifies: with the default of 20, a distance of exactly 20 still gets the
  // offer, once per scene.
  bool enableRevive = !isReviveUsed && PlayerController::GetPathedDistance() >= float(minDistanceForRevive);
  UIController::HidePage<UIGame>();
  UIController::ShowPage<UIGameOver>();
  if (gameOverUI) gameOverUI->ShowGameOverPanel(finalScore, HighScore(), newHighScore, enableRevive);
}

void GameController::RevivePlayer() {
  GameController* gc = instance;
  if (!gc) return;
  // Spent before the video is answered, so the page that comes back after an unrewarded video
  // makes no second offer.
  gc->isReviveUsed = true;
  // The scene may be reloaded while the video plays; the handle then gives null instead of a dead
  // controller.
  Handle<GameController> self(gc);
  AdsManager::ShowRewardBasedVideo(
      AdsManager::RewardedVideoType(),
      engine::Recycled([self](bool hasReward) {  // a handle: too big to sit in the callback
        GameController* g = self.Get();
        // The answer belongs to this scene's game-over; a run already going again has
        // nothing to revive or show.
        if (!g || g->isGameActive) return;
        if (hasReward) {
          if (gameOverUI) gameOverUI->OnReviveRewarded();
          // The platform comes first because its x is where the ball is put back, at height 2.
          float x = SpawnController::SpawnRevivePlatform();
          if (g->playerController) g->playerController->Revive({x, 2, 0});
        } else {
          g->StartRoutine(g->ShowGameOverNextFrame());
        }
      }),
      true);
  UIController::HidePage<UIGameOver>();
  UIController::ShowPage<UIGame>();
}

Routine GameController::ShowGameOverNextFrame() {
  // The video's answer may arrive while RevivePlayer is still running. Waiting a frame lets it
  // finish swapping pages, or it would hide the panel just shown.
  co_await NextFrame();
  ShowGameOverPanel();
}

void GameController::OnPlayerRevived() {
  // The score and isReviveUsed are left as they are, so the run goes on from its old score without
  // another offer.
  isGameActive = true;
  UIController::HidePage<UIGameOver>();
  UIController::ShowPage<UIGame>();
}

void GameController::RestartGame(bool showMenuAfterRestart) {
  // Static, so the choice survives the scene load that destroys this object.
  showMenu = showMenuAfterRestart;
  AudioController::ReleaseStreams();
  SceneManager::LoadScene("Game");
}

// The music low-pass: muffled while the game-over page is up, open again on revive. A new
// ramp doesn't stop one still running; both write the parameter until they end.
namespace {
// A ramp writes only to the mixer it was started for, for as long as that mixer lives.
// The ramps' callbacks capture just a number (the mixer's generation), small enough to sit
// inside the callback rather than on the heap as a captured weak pointer would; the last
// few mixers are watched from here. Watching keeps a mixer's block allocated until it
// leaves the ring, so a new mixer is never taken for the newest watched one.
constexpr uint64_t kWatchedMixers = 4;
// Generation g uses slot g % 4. The first mixer differs from the empty slot 0 and so becomes
// generation 1.
std::array<std::weak_ptr<AudioMixer>, kWatchedMixers> gRampMixers;
uint64_t gRampMixerGeneration = 0;

void RampLowpass(float from, float to) {
  auto* ref = ReferenceController::instance;
  if (!ref || !ref->musicEffectsMixer) return;
  const auto& mixer = ref->musicEffectsMixer;
  std::weak_ptr<AudioMixer>& newest = gRampMixers[gRampMixerGeneration % kWatchedMixers];
  // Neither side ordering before the other means the same owner. The test needs no lock and also
  // works on an empty or expired entry.
  if (newest.owner_before(mixer) || mixer.owner_before(newest)) {
    ++gRampMixerGeneration;
    gRampMixers[gRampMixerGeneration % kWatchedMixers] = mixer;
  }
  const uint64_t generation = gRampMixerGeneration;
  Tween::DoFloat(from, to, 0.3f, [generation](float v) {
    // A ramp of generation 1 reads slot 1 until generation 5 takes that slot over; 5 - 1 = 4 then
    // stops it from writing to the wrong mixer.
    if (gRampMixerGeneration - generation >= kWatchedMixers) return;
    // The lock fails once the mixer is gone, and the remaining steps of the ramp do nothing.
    if (auto m = gRampMixers[generation % kWatchedMixers].lock()) m->SetFloat("lowpassParam", v);
  }, 0, true);
}
}  // namespace

void GameController::EnableLowpassMusicEffect() { RampLowpass(10000, 450); }
void GameController::DisableLowpassMusicEffect() { RampLowpass(450, 10000); }

// --- skins ---------------------------------------------------------------------------------

void GameController::OnProductSelected(TabType tab, ProductData* product) {
  if (tab == TabType::Skin) ApplySkin(product, false);
}

void GameController::ApplySkin(ProductData* product, bool firstTimeInit) {
  if (!product || !playerController) return;
  if (currentCharacter) GameObject::Destroy(currentCharacter->gameObject());
  // Cleared at once, so a template that yields no object leaves null here rather than a pointer to
  // the destroyed skin.
  currentCharacter = nullptr;
  // The descriptor object is built from the product's template and holds the skin's data.
  if (GameObject* descriptor = Instantiate(product->Prefab(), transform()))
    currentCharacter = descriptor->GetComponent<SkinBehaviour>();
  RunStats::skin.assign(product->uniqueId.data(), product->uniqueId.size());
  playerController->InitiazeProductData(*product);
  playerController->InitiazeSkin(currentCharacter, firstTimeInit);
  // A run ends with the sound of the skin the ball wears, also one put on in the menu.
  gameOverSound = currentCharacter && currentCharacter->GameOverSound() ? currentCharacter->GameOverSound()
                                                                        : AudioController::GetSounds().gameOverSound;
}

void GameController::RunHighscorePointerAnimation() {
  if (playerHighscorePointer) playerHighscorePointer->RunPassedAnimation();
}
