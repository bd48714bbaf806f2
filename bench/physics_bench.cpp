// Physics step benchmark: level layouts stepped through our layer and, next to them, the
// same bodies in a bare Box2D world stepped directly.
//
// Scene: flat runs of columns with a box collider each, trigger circles above the runs,
// and one dynamic ball (unit mass, interpolated) that bounces along them and is relaunched
// on every landing; 50 steps per second, with column objects deactivated and reactivated
// as a pool does. Three layouts (kLayouts): the game's own as a bot session shows it in steady play; a long
// level with the game's shared run boxes (each run's first column carries one box of size
// (15, 2) and the other 14 colliders are disabled); and the same with all 600 boxes on.
//
// Reported per step: CPU time, heap allocations through operator new (allocs/step) and
// every malloc in the process, Box2D's own included (mallocs/step). After the runs the
// ratio of our layer's time to bare Box2D's is printed for each layout.
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <atomic>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

// --- every malloc of the process (Box2D allocates with malloc, not operator new) ---------
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
namespace {
std::atomic<uint64_t> gMallocs{0};
}
extern "C" void* malloc(size_t n) noexcept {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t s) noexcept {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, s);
}
extern "C" void* realloc(void* p, size_t n) noexcept {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}

namespace {

using namespace engine;

// A level layout: flat runs of columns (one shared box per run, or a box per column),
// trigger circles above them, pooled copies waiting inactive, and pool traffic.
struct Layout {
  int runs;
  int runLength;
  int triggers;
  bool shared;          // one box per run on its first column (the game's way)
  int pooled;           // extra column objects that stay inactive in their pool
  float togglesPerStep; // columns deactivated (and others reactivated) per step
  int inactiveQueue;    // a column stays inactive for this many toggles
  int columns() const { return runs * runLength; }
  float RunX(int run) const { return float(run * (runLength + 2)); }
  float EndX() const { return RunX(runs - 1) + float(runLength); }
};
float RunHeight(int run) { return 0.5f * float(run % 3); }

// Arg 0: a box on every column; 1: shared run boxes on a long level; 2: the game's own
// layout as a bot session shows it in steady play (about 8 runs in the physics world at a
// time, 20 trigger circles for coins, pick-ups and combo markers, 60 pooled copies with
// their colliders waiting inactive, and the columns behind the ball going back to their
// pool as new ones come out ahead, about 6 a second).
const Layout kLayouts[3] = {
    {40, 15, 60, false, 0, 30.0f / 50.0f, 20},
    {40, 15, 60, true, 0, 30.0f / 50.0f, 20},
    {8, 5, 20, true, 60, 6.0f / 50.0f, 8},
};

constexpr float kStep = 0.02f;
const b2Vec2 kLaunch(5.0f, 7.0f);
const b2Vec2 kRespawn(1.0f, 3.0f);

// --- our layer ---------------------------------------------------------------------------

/// The ball's game rule: every landing relaunches it (impulse of target - velocity).
class Bouncer : public Component {
 public:
  Rigidbody2D* rb = nullptr;
  int landings = 0;
  void OnCollisionEnter2D(const Collision2D&) override {
    Vector2 v = rb->velocity();
    rb->AddForce(Vector2(kLaunch.x, kLaunch.y) - v, ForceMode2D::Impulse);
    ++landings;
  }
};

struct LayerScene {
  std::unique_ptr<Runtime> runtime;
  PhysicsWorld* world = nullptr;
  GameObject* ball = nullptr;
  Rigidbody2D* ballBody = nullptr;
  std::vector<GameObject*> columns;
  std::vector<int> inactive;  // ring of deactivated column indices
  size_t inactiveHead = 0;
  int cursor = 0;
  float toggleDebt = 0;

  const Layout& lay;
  std::vector<GameObject*> spares;  // pooled copies, never activated

  explicit LayerScene(const Layout& layout) : lay(layout) {
    RuntimeOptions o;
    o.clock = std::make_unique<SteppedClock>(kStep);
    runtime = std::make_unique<Runtime>(std::move(o));
    world = PhysicsWorld::Current();
    int player = LayerMask::NameToLayer("Player");
    // Built like a template: the shapes are made once, with their final sizes.
    auto scope = std::make_unique<BuildScope>();
    for (int r = 0; r < lay.runs; ++r)
      for (int k = 0; k < lay.runLength; ++k) {
        GameObject* go = GameObject::Create("Column");
        go->tag = "Platform";
        go->transform()->SetPosition({lay.RunX(r) + float(k), RunHeight(r), 0});
        auto* box = go->AddComponent<BoxCollider2D>();
        if (lay.shared) {
          if (k == 0) {
            box->SetSize({float(lay.runLength), 2});
            box->SetOffset({0.5f * float(lay.runLength) - 0.5f, -1});
          } else {
            box->SetEnabled(false);
          }
        } else {
          box->SetSize({1, 2});
          box->SetOffset({0, -1});
        }
        columns.push_back(go);
      }
    for (int i = 0; i < lay.pooled; ++i) {
      GameObject* go = GameObject::Create("PooledColumn");
      go->tag = "Platform";
      go->transform()->SetPosition({-20.0f - float(i), 0, 0});
      auto* box = go->AddComponent<BoxCollider2D>();
      box->SetSize({1, 2});
      box->SetOffset({0, -1});
      spares.push_back(go);  // made active, as a pool makes its copies, then put away below
    }
    for (int i = 0; i < lay.triggers; ++i) {
      GameObject* go = GameObject::Create("Coin");
      int r = (i * lay.runs) / lay.triggers;
      go->transform()->SetPosition({lay.RunX(r) + 0.5f * float(lay.runLength) + float(i % 3 - 1), RunHeight(r) + 1.5f, 0});
      auto* c = go->AddComponent<CircleCollider2D>();
      c->SetRadius(0.3f);
      c->SetIsTrigger(true);
    }
    ball = GameObject::Create("Ball");
    ball->layer = player;
    ball->transform()->SetPosition({kRespawn.x, kRespawn.y, 0});
    ballBody = ball->AddComponent<Rigidbody2D>();
    ballBody->SetInterpolation(RigidbodyInterpolation2D::Interpolate);
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    ball->AddComponent<Bouncer>()->rb = ballBody;
    inactive.assign(size_t(lay.inactiveQueue), -1);
    scope.reset();  // the copies wake, get their bodies, and go back to the pool
    for (GameObject* go : spares) go->SetActive(false);
  }

  void Step() {
    world->Step(kStep);
    world->ShowInterpolatedPoses();
    world->RestoreTruePoses();
    Vector2 p = ballBody->position();
    if (p.y < -3.0f || p.x > lay.EndX()) {
      ballBody->SetPosition({kRespawn.x, kRespawn.y});
      ballBody->SetVelocity({kLaunch.x, 0});
    }
    // Pool traffic: one column out, the one that went out kInactiveQueue toggles ago back.
    for (toggleDebt += lay.togglesPerStep; toggleDebt >= 1.0f; toggleDebt -= 1.0f) {
      int back = inactive[inactiveHead];
      if (back >= 0) columns[size_t(back)]->SetActive(true);
      cursor = (cursor + 37) % lay.columns();
      columns[size_t(cursor)]->SetActive(false);
      inactive[inactiveHead] = cursor;
      inactiveHead = (inactiveHead + 1) % inactive.size();
    }
  }
};

// --- bare Box2D ----------------------------------------------------------------------------

class BareListener : public b2ContactListener {
 public:
  bool landed = false;
  void BeginContact(b2Contact* c) override {
    if (!c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) landed = true;
  }
};

struct BareScene {
  b2World world{b2Vec2(0, -9.81f)};
  BareListener listener;
  b2Body* ball = nullptr;
  std::vector<b2Body*> columnBody;  // body of each column object, null when it has none
  std::vector<int> inactive;
  size_t inactiveHead = 0;
  int cursor = 0;
  float toggleDebt = 0;
  b2Vec2 drawn{0, 0};  // where a renderer would draw the ball (its Transform)
  int landings = 0;

  const Layout& lay;

  explicit BareScene(const Layout& layout) : lay(layout) {
    world.SetContactListener(&listener);
    columnBody.assign(size_t(lay.columns()), nullptr);
    const float half = 0.5f * float(lay.runLength);
    for (int r = 0; r < lay.runs; ++r)
      for (int k = 0; k < lay.runLength; ++k) {
        if (lay.shared && k != 0) continue;
        b2BodyDef def;
        def.position.Set(lay.RunX(r) + float(k), RunHeight(r));
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape box;
        if (lay.shared) box.SetAsBox(half, 1, b2Vec2(half - 0.5f, -1), 0);
        else box.SetAsBox(0.5f, 1, b2Vec2(0, -1), 0);
        b->CreateFixture(&box, 0.0f);
        columnBody[size_t(r * lay.runLength + k)] = b;
      }
    for (int i = 0; i < lay.pooled; ++i) {  // pooled copies: bodies kept out of the step
      b2BodyDef def;
      def.position.Set(-20.0f - float(i), 0);
      def.enabled = false;
      b2PolygonShape box;
      box.SetAsBox(0.5f, 1, b2Vec2(0, -1), 0);
      world.CreateBody(&def)->CreateFixture(&box, 0.0f);
    }
    for (int i = 0; i < lay.triggers; ++i) {
      int r = (i * lay.runs) / lay.triggers;
      b2BodyDef def;
      def.position.Set(lay.RunX(r) + half + float(i % 3 - 1), RunHeight(r) + 1.5f);
      b2Body* b = world.CreateBody(&def);
      b2CircleShape c;
      c.m_radius = 0.3f;
      b2FixtureDef fd;
      fd.shape = &c;
      fd.isSensor = true;
      b->CreateFixture(&fd);
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = kRespawn;
    ball = world.CreateBody(&def);
    b2CircleShape c;
    c.m_radius = 0.25f;
    ball->CreateFixture(&c, 1.0f);
    b2MassData md;
    ball->GetMassData(&md);
    md.I *= 1.0f / md.mass;
    md.mass = 1.0f;
    ball->SetMassData(&md);
    inactive.assign(size_t(lay.inactiveQueue), -1);
  }

  void SetActive(int column, bool on) {
    if (b2Body* b = columnBody[size_t(column)]) b->SetEnabled(on);
  }

  void Step() {
    listener.landed = false;
    world.Step(kStep, 8, 3);
    if (listener.landed) {
      ++landings;
      b2Vec2 v = ball->GetLinearVelocity();
      ball->ApplyLinearImpulseToCenter(kLaunch - v, true);
    }
    drawn = ball->GetPosition();
    b2Vec2 p = ball->GetPosition();
    if (p.y < -3.0f || p.x > lay.EndX()) {
      ball->SetTransform(kRespawn, ball->GetAngle());
      ball->SetLinearVelocity(b2Vec2(kLaunch.x, 0));
    }
    for (toggleDebt += lay.togglesPerStep; toggleDebt >= 1.0f; toggleDebt -= 1.0f) {
      int back = inactive[inactiveHead];
      if (back >= 0) SetActive(back, true);
      cursor = (cursor + 37) % lay.columns();
      SetActive(cursor, false);
      inactive[inactiveHead] = cursor;
      inactiveHead = (inactiveHead + 1) % inactive.size();
    }
  }
};

template <class Scene> void RunSteps(benchmark::State& state, Scene& scene, b2World& world) {
  for (int i = 0; i < 2000; ++i) scene.Step();  // steady state: pools and lists grown
  uint64_t allocs = 0, mallocs = 0;
  int64_t steps = 0;
  double box2dMs = 0;
  double contacts = 0;
  for (auto _ : state) {
    // Allocations are counted inside the step only, not in the benchmark's own loop.
    uint64_t a0 = bench::AllocationCount();
    uint64_t m0 = gMallocs.load(std::memory_order_relaxed);
    scene.Step();
    allocs += bench::AllocationCount() - a0;
    mallocs += gMallocs.load(std::memory_order_relaxed) - m0;
    box2dMs += world.GetProfile().step;
    contacts += world.GetContactCount();
    ++steps;
  }
  state.counters["allocs/step"] = double(allocs) / double(steps);
  state.counters["mallocs/step"] = double(mallocs) / double(steps);
  // Box2D's own timing of b2World::Step, to tell its share from ours: measured only with
  // step profiling on (POGO_STEP_PROFILE=1), which adds the clock reads to both sides.
  if (engine::PhysicsWorld::StepProfiling()) state.counters["b2Step_ns"] = box2dMs * 1e6 / double(steps);
  state.counters["contacts"] = contacts / double(steps);
  state.counters["peakRSS_KiB"] = double(bench::PeakRssKiB());
}

void BM_LayerStep(benchmark::State& state) {
  LayerScene scene(kLayouts[state.range(0)]);
  RunSteps(state, scene, scene.world->world());
  auto* bouncer = scene.ball->GetComponent<Bouncer>();
  state.counters["landings"] = double(bouncer->landings);
  state.counters["bodies"] = double(scene.world->bodiesInSimulation());
}

void BM_BareBox2DStep(benchmark::State& state) {
  BareScene scene(kLayouts[state.range(0)]);
  RunSteps(state, scene, scene.world);
  state.counters["bodies"] = double(scene.world.GetBodyCount());
  state.counters["landings"] = double(scene.landings);
}

double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Both worlds side by side, stepped in alternating blocks, so that a change in the load of
// the machine during the run falls on both alike. One iteration is one block of each.
void BM_Interleaved(benchmark::State& state) {
  const Layout& lay = kLayouts[state.range(0)];
  LayerScene layer(lay);
  BareScene bare(lay);
  constexpr int kBlock = 250;
  for (int i = 0; i < 2000; ++i) {
    layer.Step();
    bare.Step();
  }
  double layerSeconds = 0, bareSeconds = 0;
  int64_t blocks = 0;
  for (auto _ : state) {
    double t0 = ThreadSeconds();
    for (int i = 0; i < kBlock; ++i) layer.Step();
    double t1 = ThreadSeconds();
    for (int i = 0; i < kBlock; ++i) bare.Step();
    double t2 = ThreadSeconds();
    layerSeconds += t1 - t0;
    bareSeconds += t2 - t1;
    ++blocks;
  }
  double steps = double(blocks) * kBlock;
  state.counters["layer_ns/step"] = layerSeconds * 1e9 / steps;
  state.counters["bare_ns/step"] = bareSeconds * 1e9 / steps;
  state.counters["ratio"] = layerSeconds / bareSeconds;
}

// Layouts (see kLayouts): 2 the game's, 1 shared run boxes on a long level, 0 a box on
// every column.
BENCHMARK(BM_LayerStep)->ArgName("layout")->Arg(2)->Arg(1)->Arg(0)->MinTime(2.0);
BENCHMARK(BM_BareBox2DStep)->ArgName("layout")->Arg(2)->Arg(1)->Arg(0)->MinTime(2.0);
BENCHMARK(BM_Interleaved)->ArgName("layout")->Arg(2)->Arg(1)->Arg(0)->MinTime(4.0);

/// Console output plus a note of each run's CPU time per iteration and of the
/// interleaved runs' counters, for the closing summary.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> cpu;
  std::map<std::string, benchmark::UserCounters> counters;
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the run; without, the single result.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      std::string name = r.run_name.str();
      if ((r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") ||
          (r.run_type == Run::RT_Iteration && r.repetitions <= 1)) {
        cpu[name] = r.GetAdjustedCPUTime();
        counters[name] = r.counters;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The game steps with Box2D's profiling timer silent; so do both sides here unless asked.
  if (const char* profile = std::getenv("POGO_STEP_PROFILE"); profile && std::string(profile) == "1")
    engine::PhysicsWorld::SetStepProfiling(true);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* layout : {"layout:2", "layout:1", "layout:0"}) {
    const bool game = std::string(layout) == "layout:2";
    auto ours = reporter.cpu.find(std::string("BM_LayerStep/") + layout + "/min_time:2.000");
    auto bare = reporter.cpu.find(std::string("BM_BareBox2DStep/") + layout + "/min_time:2.000");
    if (ours != reporter.cpu.end() && bare != reporter.cpu.end())
      std::printf("separate runs %s: layer %.0f ns, bare Box2D %.0f ns per step, ratio %.3f\n",
                  layout, ours->second, bare->second, ours->second / bare->second);
    auto mixed = reporter.counters.find(std::string("BM_Interleaved/") + layout + "/min_time:4.000");
    if (mixed != reporter.counters.end()) {
      auto& c = mixed->second;
      std::printf("interleaved %s%s: layer %.0f ns, bare Box2D %.0f ns per step, ratio %.3f%s\n",
                  layout, game ? " (the game's layout)" : "", double(c["layer_ns/step"]),
                  double(c["bare_ns/step"]), double(c["ratio"]), game ? " (target <= 1.15)" : "");
    }
  }
  benchmark::Shutdown();
  return 0;
}
