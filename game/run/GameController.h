// GameController: owns a run of the game scene: whether a run is active, its score, the
// revive offer, and the persistent energy, best score, best combo and best distance. It
// starts a run when the menu asks, turns the ball's death into the game-over page, revives
// the ball after a rewarded video, reloads the scene to restart and applies skins.
#pragma once

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/shell/SaveObjects.h"
#include "game/store/ProductData.h"

#include "engine/audio/AudioClip.h"
namespace engine { class Transform; }

class CurrenciesController;
class AudioCaseCustom;
class PlayerController;
class Pool;
class ReferenceController;
class ScorePointer;
class SkinBehaviour;
class SpawnController;
class UIController;
class UIGame;
class UIGameOver;
class UIMainMenu;

class GameController : public engine::Component {
 public:
  static constexpr int maxEnergy = 5;
  static constexpr int recharginMin = 10;
  static constexpr float rechargingTime = 600;

  bool isActiveQuitUI = false;
  bool isGameActive = false;
  int minDistanceForRevive = 20;
  UIController* uiController = nullptr;
  SpawnController* spawnController = nullptr;
  PlayerController* playerController = nullptr;
  CurrenciesController* currenciesController = nullptr;
  ReferenceController* referenceController = nullptr;
  engine::Transform* playerTransform = nullptr;
  Pool* scorePointersPool = nullptr;
  std::array<std::shared_ptr<AudioCaseCustom>, 2> customMusicCases;
  engine::AudioClipPtr gameOverSound;
  ScorePointer* playerHighscorePointer = nullptr;
  SkinBehaviour* currentCharacter = nullptr;
  bool isReviveUsed = false;
  bool skipedFirstHitScoreIncreasing = false;
  int score = 0;

  static inline GameController* instance = nullptr;
  static inline bool showMenu = true;
  static inline SimpleIntSave* energyCountSave = nullptr;
  static inline SimpleIntSave* highScoreSave = nullptr;
  static inline SimpleIntSave* highComboSave = nullptr;
  static inline SimpleFloatSave* bestDistanceSave = nullptr;
  static inline UIMainMenu* mainMenuUI = nullptr;
  static inline UIGame* gameUI = nullptr;
  static inline UIGameOver* gameOverUI = nullptr;

  // --- persistent values ----------------------------------------------------------------
  static int EnergyCount();
  static void SetEnergyCount(int value);
  static int GetEnergyCount() { return EnergyCount(); }
  static int HighScore();
  static void SetHighScore(int value);
  static int HighCombo();
  static void SetHighCombo(int value);
  static float BestDistance();
  static void SetBestDistance(float value);
  static int MaxEnergy() { return maxEnergy; }
  static float RechargeTime() { return rechargingTime; }
  static bool IsGameActive() { return instance && instance->isGameActive; }
  static SpawnController* GetSpawnController() { return instance ? instance->spawnController : nullptr; }

  int CurrentScore() const { return score; }
  SkinBehaviour* CurentCharacter() const { return currentCharacter; }

  // --- operations -----------------------------------------------------------------------
  static void OnStartGame();
  void StartGame();
  static bool AddEnergyCount(int addNum, bool resetRecharge);
  static void AddScorePoints(int pointsAmount, float scale);
  void GameOver();
  void ShowGameOverPanel();
  static void RevivePlayer();
  void OnPlayerRevived();
  static void RestartGame(bool showMenuAfterRestart);
  static void EnableLowpassMusicEffect();
  static void DisableLowpassMusicEffect();
  void OnProductSelected(TabType tab, ProductData* product);
  void ApplySkin(ProductData* product, bool firstTimeInit);
  void RunHighscorePointerAnimation();
  bool IsPauseAllowed() const { return !isGameActive; }

  /// Runs started and game overs in this scene (for run figures).
  int runsStarted = 0;
  int gameOvers = 0;

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void MusicContoroll();
  engine::Routine ShowGameOverNextFrame();
  int productSelectedSubscription_ = 0;
};
