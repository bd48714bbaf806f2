// BalanceRecorder: writes one JSON line per finished run for the balance report
// (--balance-log FILE). It watches the run from a persistent object: where each level
// begins (its border), which level preset and colour preset it has, the score earned in
// it (the coins the run pays), and where and how the run ended. scripts/balance.py plays
// many seeds with each bot and sums these lines into the report's table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class GameController;

class BalanceRecorder : public engine::Component {
 public:
  /// Puts a recorder on a persistent object writing to path; false (logged) when the file
  /// cannot be opened.
  static bool Install(const std::string& path, uint64_t seed, const std::string& bot);
  /// Writes the run under way (as unfinished) and closes the file; for the end of the program.
  static void Finish();

  struct Level {
    int number = 1;
    float startX = 0;
    std::string name;    // the level preset
    std::string colors;  // its colour preset
    int scoreAtStart = 0;
  };

  /// A special location laid in the run: its kind and the columns it spans.
  struct Place {
    std::string kind;
    int startX = 0, endX = 0;
  };

  void Update() override;
  void OnDestroy() override;

  /// The JSON line of the run under way.
  std::string RunLine(bool finished) const;

 private:
  static inline BalanceRecorder* instance_ = nullptr;
  void StartRun();
  void EndRun(bool finished);
  void WatchBorders();
  void WatchLocations();

  std::FILE* file_ = nullptr;
  uint64_t seed_ = 0;
  std::string bot_;
  GameController* scene_ = nullptr;
  bool inRun_ = false;
  int runIndex_ = 0;
  int deathsAtStart_ = 0;
  float startX_ = 0, lastX_ = 0;
  int score_ = 0;
  int cause_ = -1;
  std::vector<Level> levels_;
  std::vector<float> bordersSeen_;
  std::vector<Place> places_;
  int lastLocationLevel_ = 0, lastLocationsSpawned_ = 0;
};
