// AutoPlayer: a bot that plays the game (--autoplay). It starts a run from the menu, taps
// the screen at sensible moments and, after a game over, restarts the scene after a short
// pause. To decide, it follows the ball's flight ahead (gravity only, as the physics step
// moves it) over the columns the level generator has placed, once without a tap and once
// with a tap now, and taps when that turns a fall, spikes or a mob into a landing, or a
// plain landing into a combo one. Now and then it hesitates on purpose, so runs end.
//
// Its choices come from its own generator seeded with the run's seed, so a seed replays
// the same games.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

class GameController;
class PlannedPlayer;

class AutoPlayer : public engine::Component {
 public:
  /// Seconds in the menu before starting a run.
  float menuDelay = 1.5f;
  /// Seconds on the game-over page before pressing home (which pays, saves and restarts).
  float restartDelay = 1.2f;
  /// Chance per tap the bot would make that it lets the moment pass.
  float hesitation = 0.02f;

  /// Runs started and taps fed (for tests and figures).
  int runsStarted = 0;
  int tapsFed = 0;

  /// How the bot chooses its taps: this file's two-way look ahead (--autoplay), or a
  /// planning player (--autoplay=expert, --autoplay=casual; see PlannedPlayer).
  enum class Mode { Classic, Expert, Casual };
  /// The mode named on the command line ("", "expert", "casual"); false for others.
  static bool ParseMode(const std::string& name, Mode& mode);

  /// Puts a bot on a persistent object (it survives scene reloads).
  static AutoPlayer* Install(uint64_t seed, Mode mode = Mode::Classic);
  ~AutoPlayer() override;
  /// The planning player of the expert and casual modes (null in the classic mode).
  PlannedPlayer* planned() const { return planned_.get(); }

  /// Where a flight ends: a landing on a column (x, and what it is worth) or a death.
  struct Outcome {
    bool lands = false;
    float x = 0;
    int column = 0;
    float top = 0;       // the platform's top
    int platformID = 0;  // what it landed on
    int value = 0;       // higher is better; negative: the ball dies or gets hurt there
  };
  /// Follows a flight from p with velocity v until it lands or falls out of the level.
  /// A flight that continues one followed before (the same steps from a later one of them,
  /// over the same columns) gives that flight's answer without following it again.
  Outcome Predict(engine::Vector2 p, engine::Vector2 v, float delayBeforeSlam, float slamSpeed) const;

  /// Whether Predict answers from the flights it followed before (on by default), and for
  /// tests: whether each such answer is also followed afresh and compared (and each
  /// update of the bot's copy of the level's columns compared with a fresh copy).
  bool reuseFlights = true;
  bool checkReusedFlights = false;
  /// Flights followed, answers taken from earlier flights, and (when checked) answers
  /// or column copies that differed from fresh ones.
  mutable int64_t flightsFollowed = 0, flightsReused = 0, reusedFlightsDiffering = 0;

  /// What a landing is worth, counting whether the bounce it gives can reach safety again
  /// (accelerated: the landing follows a tap).
  int Judge(const Outcome& outcome, bool accelerated) const;

  void Update() override;

 private:
  /// A column as the ball meets it: solid (with its top), or nothing to touch.
  struct Col {
    bool solid = false;
    float top = 0;
    int id = 0;
    bool combo = false;
    bool operator==(const Col&) const = default;
  };
  /// The generator's record of placed columns, read once per change of the record (or of
  /// the ball's shield) instead of at every look of every predicted step.
  struct ColumnTable {
    const void* level = nullptr;
    uint64_t epoch = 0;  // the generator's record since it was last cleared
    uint64_t revision = 0;
    int next = 0;  // the generator's next column: columns from here on count as ground at 0
    bool shield = false;
    std::array<Col, 128> cols;  // columns next-128 .. next-1
    // The highest solid top among columns k-1, k, k+1 of `cols` (lowest float when none).
    std::array<float, 128> top3;
    Col At(int j) const;
    /// The highest solid top among columns j-1 .. j+1.
    float TopNear(int j) const;
  };
  const ColumnTable& Columns() const;
  /// What Judge found for the bounce after a landing, for the last few landings asked
  /// about: consecutive frames mostly ask about the same landing again.
  struct JudgedBounce {
    engine::Vector2 p, v;
    float slam = 0;
    const void* level = nullptr;
    uint64_t revision = 0;
    int next = 0;
    bool shield = false, tough = false;
    float gravity = 0, dt = 0;
    bool safe = false;  // some way on from the landing reaches safety
    bool operator==(const JudgedBounce& o) const {
      return p.x == o.p.x && p.y == o.p.y && v.x == o.v.x && v.y == o.v.y && slam == o.slam &&
             level == o.level && revision == o.revision && next == o.next && shield == o.shield &&
             tough == o.tough && gravity == o.gravity && dt == o.dt;
    }
  };
  mutable std::array<JudgedBounce, 4> judged_{};
  /// A flight followed to its end: the state before each of its steps, the columns it could
  /// have touched and its answer. The flight from its state before step i, with the slam
  /// (if any) as many steps sooner, takes the same steps and gives the same answer while
  /// those columns are unchanged: the prediction is fixed-step and reads nothing else.
  struct Flight {
    static constexpr int kSteps = 300;  // Predict's horizon
    static constexpr int kColumns = 128;
    bool used = false;
    uint64_t lastUse = 0;
    // What the steps depend on besides the start.
    float gravity = 0, dt = 0, slamSpeed = 0;
    bool tough = false;
    int slamStep = -1;  // the step that starts with the slam; -1: no slam
    int end = 0;        // the step in which the answer was found (kSteps: none within the horizon)
    int hint = 0;       // the step the last reuse started from
    Outcome outcome;
    int firstColumn = 0, columnCount = 0;
    std::array<Col, kColumns> columns;
    // The column table the columns were last seen equal in: the same one needs no look.
    const void* seenLevel = nullptr;
    uint64_t seenRevision = 0;
    int seenNext = 0;
    bool seenShield = false;
    std::array<engine::Vector2, kSteps + 1> p, v;
    std::array<bool, kSteps + 1> touching;  // whether the ball touches a column before the step
  };
  /// The first solid column the ball at (x, y) touches (hit: its look), or -1.
  static int Touching(const ColumnTable& table, float x, float y, Col& hit);
  Outcome Follow(engine::Vector2 p, engine::Vector2 v, int slamStep, float slamSpeed, float gravity, float dt,
                 bool tough, Flight* record) const;
  mutable std::unique_ptr<std::array<Flight, 8>> flights_;
  mutable uint64_t flightClock_ = 0;
  mutable size_t judgedNext_ = 0;
  float Next01();
  void PlayRun();
  uint64_t state_ = 0x9e3779b97f4a7c15ull;
  // The run controller of the scene being played. A handle, not a pointer: the next
  // scene's controller may be built at the same address, and must still read as new.
  engine::Handle<GameController> scene_;
  bool sawRun_ = false;
  bool hesitating_ = false;
  float timer_ = 0;
  float lastLandingTime_ = -1;
  int cooldownFrames_ = 0;  // frames until a fed tap has reached the ball
  mutable ColumnTable table_;
  std::unique_ptr<PlannedPlayer> planned_;
};
