// SpawnController: pools, the start strip, the generation routine, columns with their
// boxes and items, background columns and combo placement.
#include "game/level/SpawnController.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/framework/Pool.h"
#include "game/framework/PoolManager.h"
#include "game/level/BackgroundPlatformData.h"
#include "game/level/LevelBorderBehaviour.h"
#include "game/level/MovingPlatformBehaviour.h"
#include "game/level/Platform.h"
#include "game/level/SpawnSettingsHandler.h"
#include "game/run/MobBehaviour.h"
#include "game/run/PlayerController.h"
#include "game/run/Portal.h"
#include "game/run/ReferenceController.h"

using namespace engine;

namespace {
// Indexed by platformID, so the order must follow the values of PlatformType.
constexpr const char* kPlatformPools[] = {"NormalPlatform", "JumpPlatform",   "SpikedPlatform",    "MobPlatform",
                                          "MovingPlatform", "ShieldPlatform", "InvisiblePlatform", "BackgroundPlatform"};
constexpr const char* kPowerUpPools[] = {"EnergyFieldPowerUp", "ShieldPowerUp", "BoosterPowerUp"};
// GenerateLine asks for another group once the queue is down to this many columns.
constexpr size_t kRefillAt = 15;
constexpr int kShieldID = int(PlatformType::Shield);

// Three times two gaps and three Normals at height 0, which makes 15 columns. That equals
// kRefillAt, so the first GenerateLine already appends a generated group behind the strip.
template <class List> void FillStartStrip(List& q) {
  q.clear();
  for (int group = 0; group < 3; ++group) {
    q.push_back(QueueElement::Air);
    q.push_back(QueueElement::Air);
    for (int i = 0; i < 3; ++i) q.emplace_back(PlatformType::Normal, 0.0f);
  }
}
}  // namespace

void SpawnController::Awake() {
  instance = this;
  for (size_t i = 0; i < platformsPools.size(); ++i) platformsPools[i] = PoolManager::GetPoolByName(kPlatformPools[i]);
  for (size_t i = 0; i < powerUpsPools.size(); ++i) powerUpsPools[i] = PoolManager::GetPoolByName(kPowerUpPools[i]);
  backgroundPlatformsPool = PoolManager::GetPoolByName("BackgroundPlatform");
  platformMobsPool = PoolManager::GetPoolByName("PlatformMob");
  warningSignPool = PoolManager::GetPoolByName("WarningSign");
  portalInPool = PoolManager::GetPoolByName("PortalIn");
  portalOutPool = PoolManager::GetPoolByName("PortalOut");
  powerUpDisablerPool = PoolManager::GetPoolByName("PowerUpDisabler");
  canyonPassedTriggerPool = PoolManager::GetPoolByName("CanyonPassedTrigger");
  flyingCliffPool = PoolManager::GetPoolByName("FlyingCliff");
  levelBorderPool = PoolManager::GetPoolByName("LevelBorder");
}

void SpawnController::OnDestroy() {
  if (instance == this) instance = nullptr;
  // This list belongs to the class and outlives the controller, so its entries must not carry over
  // to the next one.
  MovingPlatformBehaviour::currentlySpawningMovingPlatform.clear();
}

// --- launching ---------------------------------------------------------------------------

void SpawnController::LaunchOnInfiniteMode() {
  isChalangeMode = false;
  if (!spawnSetings) {
    Log::Warning("LaunchOnInfiniteMode - no spawn settings: the level stays empty");
    return;
  }
  LaunchSpawnController(spawnSetings);
}

void SpawnController::LaunchOnChalangeMode(SpawnSettingsHandler* spawnSettings, int finishPosition) {
  isChalangeMode = true;
  chalangeFinishSpawnPoint = finishPosition;
  if (spawnSettings) LaunchSpawnController(spawnSettings);
}

void SpawnController::LaunchSpawnController(SpawnSettingsHandler* spawnSettings) {
  currentSpawnSettings = spawnSettings;
  isActive = true;
  // Init has to come first, because the start strip already draws generated groups from the
  // handler.
  currentSpawnSettings->Init();
  StartGeneration();
}

// Resets all the run state, lays the visible start at once, then hands over to the routine.
// Starting again while a level is running is allowed: the old routine is stopped before a new one
// begins, so two of them never lay columns side by side.
void SpawnController::StartGeneration() {
  nextLinePositionX = currentSpawnSettings->spawnStartPointX;
  // A negative background depth counts as no layers; otherwise every layer starts at height 0.
  currentLineHeights.assign(size_t(std::max(0, currentSpawnSettings->backgroundDepth)), 0.0f);
  // Makes the first platform laid open a run and size a collision box.
  needToGenerateCollider = true;
  justSpawnedAir = false;
  spikedPlatfromIsSpawningNow = false;
  prevPlatformHeight = 0;
  currentPlatformStart = nullptr;
  lastSpawnedColumn = nullptr;
  lastSpawnedPortalIn = nullptr;
  placed_ = {};
  placedRevision_ = NextPlacedRevision();
  // The epoch keeps the revision this generation began with, while the revision moves on with each
  // column recorded.
  placedEpoch_ = placedRevision_;
  GenerateStartPlatforms();
  if (Routines::IsRunning(generation_)) StopRoutine(generation_);
  if (gameObject()->activeInHierarchy()) generation_ = StartRoutine(GenerationCoroutine());
}

void SpawnController::GenerateStartPlatforms() {
  FillStartStrip(spawnQueue);
  // The countdown equals the strip's length, so the first combo platform is chosen when the whole
  // strip has been laid.
  distToNextComboPlatform = int(spawnQueue.size());
  // The visible area is filled at once. The settings' limits keep it to a few hundred
  // columns; the cap only guards against a view placed absurdly far ahead.
  constexpr int kMaxStartLines = 4096;
  int lines = 0;
  while (SpawnOriginX() + 1 > float(nextLinePositionX) && isActive) {
    if (++lines > kMaxStartLines) {
      Log::Error(fmt::format("GenerateStartPlatforms - the view reaches past {} columns; the rest is laid as the run goes",
                             kMaxStartLines));
      break;
    }
    GenerateLine();
    SpawnLine();
  }
}

// Without a transform the origin is minus infinity, so no start lines are laid and the routine
// keeps waiting.
float SpawnController::SpawnOriginX() const {
  return rightSpawnOriginTransform ? rightSpawnOriginTransform->position().x
                                   : -std::numeric_limits<float>::infinity();
}

Routine SpawnController::GenerationCoroutine() {
  int linesThisFrame = 0;
  for (;;) {
    if (!isActive) co_return;
    if (isChalangeMode && nextLinePositionX >= chalangeFinishSpawnPoint)
    {
      const auto& finish = currentSpawnSettings->ChalangeFinishSpawnQueue();
      spawnQueue.assign(finish.begin(), finish.end());
    }
    bool waited = false;
    // Waits while the next column lies more than one unit beyond the spawn origin. With the origin
    // at 20, column 21 is laid and column 22 waits.
    while (SpawnOriginX() + 1 < float(nextLinePositionX) && isActive) {
      co_await NextFrame();
      waited = true;
    }
    // Catching up after a jump of the view is spread over frames.
    linesThisFrame = waited ? 0 : linesThisFrame + 1;
    // A routine that never had to wait would otherwise lay the whole distance inside one frame.
    if (linesThisFrame > 64) {
      co_await NextFrame();
      linesThisFrame = 0;
    }
    GenerateLine();
    SpawnLine();
  }
}

// --- columns -----------------------------------------------------------------------------

void SpawnController::GenerateLine() {
  // Groups go to the back, so the columns already queued keep their order and their combo marks.
  if (spawnQueue.size() > kRefillAt || !currentSpawnSettings) return;
  const std::vector<QueueElement>& next = currentSpawnSettings->GetNextSpawnQueue();
  spawnQueue.insert(spawnQueue.end(), next.begin(), next.end());
}

// Counts the columns from the front of the queue that can share one box: it stops at a gap, a
// spiked column or a change of height. Three Normals and a Jump at one height, followed by a gap,
// give 4. Only queued columns are seen, which is why GenerateLine runs before SpawnLine.
int SpawnController::FlatRunLength() const {
  const QueueElement& first = spawnQueue.front();
  int n = 0;
  for (const QueueElement& e : spawnQueue) {
    if (e.platformID < 0 || e.platformID == kShieldID || e.platformID == int(PlatformType::Spiked) ||
        e.platformHeight != first.platformHeight)
      break;
    ++n;
  }
  return n;
}

// Lays the front column of the queue at nextLinePositionX. The state flags carry over from one
// call to the next: a gap or a new height opens a run, its first column takes the box for the
// whole flat stretch, and the columns after it only join as parts.
void SpawnController::SpawnLine() {
  if (spawnQueue.empty()) return;
  const QueueElement e = spawnQueue.front();
  float x = float(nextLinePositionX);
  GameObject* placed = nullptr;
  if (e.platformID >= 0 && e.platformID != kShieldID) {
    Pool* pool = e.platformID < int(platformsPools.size()) ? platformsPools[size_t(e.platformID)] : nullptr;
    GameObject* column = pool ? pool->GetPooledObject(Vector3{x, e.platformHeight, 0}, true) : nullptr;
    Platform* platform = column ? column->GetComponent<Platform>() : nullptr;
    if (column) {
      // Must be set before SpawnSpecialItem, which looks for the moving platform on
      // lastSpawnedColumn.
      placed = lastSpawnedColumn = column;
      // Columns of one group copy the same height value, so the exact comparison is enough to tell
      // runs apart.
      if (e.platformHeight != prevPlatformHeight || justSpawnedAir) {
        needToGenerateCollider = true;
        currentPlatformStart = platform;
      }
      if (e.platformID == int(PlatformType::Spiked)) {
        needToGenerateCollider = true;
        // Stays set until the next gap, so columns that follow the spikes in the same run are also
        // added with the flag.
        spikedPlatfromIsSpawningNow = true;
      }
      // The opening column passes through here as well and becomes the first part of its own run.
      if (currentPlatformStart) currentPlatformStart->AddPlatformPart(column, spikedPlatfromIsSpawningNow);
      if (e.specialSpawnItem) SpawnSpecialItem(e);
      if (needToGenerateCollider) {
        prevPlatformHeight = e.platformHeight;
        BoxCollider2D* box = platform ? platform->boxCollider : column->GetComponent<BoxCollider2D>();
        if (e.platformID == int(PlatformType::Spiked)) {
          // Each spike column has its own box; the platform after it opens a new one.
          if (box) box->SetEnabled(true);
        } else {
          // The column is still at the front of the queue here, so the count includes it.
          int n = FlatRunLength();
          if (box) {
            // For 4 columns the box is 4 wide and centred at 1.5, reaching from -0.5 to 3.5 around
            // columns at 0 to 3. Its height of 2 and offset of -1 put the top exactly at the
            // platform height.
            box->SetSize({float(n), 2.0f});
            box->SetOffset({0.5f * float(n) - 0.5f, -1.0f});
            box->SetEnabled(true);
          }
          // The other columns of the stretch are covered by this box and must not enable their
          // own.
          needToGenerateCollider = false;
        }
        justSpawnedAir = false;
      }
      if (e.isComboPlatform && platform) platform->InitializeCombo();
    }
  } else if (e.platformID == kShieldID || e.platformID == -1) {
    Pool* pool = platformsPools[size_t(kShieldID)];
    placed = pool ? pool->GetPooledObject(Vector3{x, e.platformHeight, 0}, true) : nullptr;
    // A gap ends the run: the next platform opens a new one even at the same height.
    needToGenerateCollider = true;
    justSpawnedAir = true;
    spikedPlatfromIsSpawningNow = false;
    if (e.specialSpawnItem) SpawnSpecialItem(e);
  }
  // Record and SpawnBGLine both read nextLinePositionX, so they have to run before it moves on.
  Record(e, placed);
  // Erased before the combo step below, so that queue index 0 there means the next column to lay.
  spawnQueue.erase(spawnQueue.begin());
  SpawnBGLine();
  ++nextLinePositionX;
  if (--distToNextComboPlatform <= 0) InsertNextComboPlatformAtQueue();
}

// Places what rides on a column. Object items go by their objectType on any kind of column, gaps
// included; other items are handled only on mob and moving columns. A missing pool or an item of
// an unexpected type places nothing.
void SpawnController::SpawnSpecialItem(const QueueElement& e) {
  float x = float(nextLinePositionX);
  float h = e.platformHeight;
  SpecialSpawnItem* item = e.specialSpawnItem;
  if (!item) return;
  auto take = [](Pool* pool, Vector3 at) { return pool ? pool->GetPooledObject(at, true) : nullptr; };
  if (item->type == SpecialSpawnItem::Type::Object) {
    auto* object = dynamic_cast<ObjectSpawnSettings*>(item);
    if (!object) return;
    Vector3 off = object->additionalPosition;
    // Items over a Jump column stand 0.2 higher than on the other kinds.
    Vector3 anchor{x + off.x, h + off.y + (e.platformID == int(PlatformType::Jump) ? 0.2f : 0.0f), off.z};
    using OT = ObjectSpawnSettings::ObjectType;
    switch (object->objectType) {
      case OT::PowerUp: {
        // Under the booster power-ups are skipped, not delayed.
        if (PlayerController::IsBoosterActive()) break;
        auto* powerUp = dynamic_cast<PowerUpSpawnSettings*>(object);
        int kind = powerUp ? int(powerUp->powerUpType) : 0;
        if (kind >= 0 && kind < int(powerUpsPools.size())) take(powerUpsPools[size_t(kind)], anchor);
        break;
      }
      case OT::WarningSign: take(warningSignPool, anchor); break;
      case OT::PowerUpDisabler: take(powerUpDisablerPool, anchor); break;
      case OT::CanyonPassedTrigger: take(canyonPassedTriggerPool, anchor); break;
      case OT::PortalIn: {
        GameObject* in = take(portalInPool, anchor);
        // Overwritten even when no portal could be placed, so a later exit is not linked to an
        // older entrance.
        lastSpawnedPortalIn = in ? in->GetComponent<Portal>() : nullptr;
        break;
      }
      case OT::PortalOut: {
        GameObject* out = take(portalOutPool, anchor);
        // The link is made from the entrance to the exit, so the entrance has to be laid first.
        if (out && lastSpawnedPortalIn) lastSpawnedPortalIn->otherSidePortal = out->GetComponent<Portal>();
        break;
      }
      case OT::LevelBorder: {
        GameObject* border = take(levelBorderPool, anchor);
        auto* settings = dynamic_cast<LevelBorderSpawnSettings*>(object);
        if (border)
          if (auto* b = border->GetComponent<LevelBorderBehaviour>())
            b->SetPreferedColorsPreset(settings ? settings->preferedPreset : nullptr);
        break;
      }
      // These kinds are accepted but place nothing.
      case OT::RelaxLocationEnteranceParticle:
      case OT::RelaxLocationBottomCollider: break;
    }
    return;
  }
  if (e.platformID == int(PlatformType::Mob)) {
    GameObject* mobObject = take(platformMobsPool, Vector3{x, h, 0});
    auto* mob = mobObject ? mobObject->GetComponent<MobBehaviour>() : nullptr;
    if (!mob) return;
    mob->Init(dynamic_cast<MobSpawnSettings*>(item), x);
    // The mob is remembered only when a mob column opened the run. If a plain Normal came first,
    // currentPlatformStart is that Normal and gets no reference.
    if (currentPlatformStart && currentPlatformStart->type == PlatformType::Mob) currentPlatformStart->SetMobReference(mob);
  } else if (e.platformID == int(PlatformType::Moving)) {
    // SpawnLine has just set lastSpawnedColumn to this very column.
    if (lastSpawnedColumn)
      if (auto* moving = lastSpawnedColumn->GetComponent<MovingPlatformBehaviour>())
        moving->Init(dynamic_cast<MovingPlatformSpawnSettings*>(item));
    // The column stays covered while the platform travels.
    take(platformsPools[size_t(kShieldID)], Vector3{x, h, 0});
  }
}

// --- background --------------------------------------------------------------------------

void SpawnController::SpawnBGLine() {
  // The heights advance by one step per column, even when there is no pool to show them.
  UpdateHeightArray(currentLineHeights);
  if (!backgroundPlatformsPool || !currentSpawnSettings) return;
  float x = float(nextLinePositionX);
  int offset = currentSpawnSettings->backgroundOffset;
  for (int i = 0; i < int(currentLineHeights.size()); ++i) {
    // Each layer stands half a unit higher and one unit deeper than the one before, and odd layers
    // are shifted by 0.1. With an offset of 2, layer 3 gets x + 0.1, 1.5 plus its height, and
    // depth 6.
    Vector3 at{x + 0.1f * float(i % 2), 0.5f * float(i) + currentLineHeights[size_t(i)], float(i + offset + 1)};
    GameObject* bg = backgroundPlatformsPool->GetPooledObject(at, true);
    // About one background column in five starts moving.
    if (bg && Random::value() < 0.2f)
      if (auto* data = bg->GetComponent<BackgroundPlatformData>()) data->StartMovement();
  }
}

void SpawnController::UpdateHeightArray(std::span<float> H) {
  if (!currentSpawnSettings) return;
  const SpawnSettingsHandler& s = *currentSpawnSettings;
  float smooth = s.landSmooth;
  float span = s.maxBgHeight - s.minBgHeight;
  size_t last = H.empty() ? 0 : H.size() - 1;
  for (size_t i = 0; i < H.size(); ++i) {
    float r = Random::Range(s.minBgHeight, s.maxBgHeight);
    // Moves the old height part of the way to a random one: from 0 toward 4 with a smoothing of
    // 0.25 gives 1. A value of 1 takes the random height as it is.
    float h = H[i] + (r - H[i]) * smooth;
    H[i] = h;
    // The left neighbour already has its new height in this pass, while the right one still has
    // its old height. The outer layers have only one neighbour, and the missing side counts as 0.
    float left = i > 0 ? (h - H[i - 1]) * (1 - smooth) : 0.0f;
    float right = i < last ? (h - H[i + 1]) * (1 - smooth) : 0.0f;
    float d = std::clamp((left + right) * 0.5f, -span, span);
    H[i] = h + d;
  }
}

// --- combo platforms ---------------------------------------------------------------------

bool SpawnController::IsAllowedToBeComboForPlatform(int platformID) {
  // Jump columns are combo platforms from their constructor and mob columns draw their own mark,
  // so neither is chosen here.
  return platformID == int(PlatformType::Normal) || platformID == int(PlatformType::Moving) ||
         platformID == int(PlatformType::Invisible);
}

void SpawnController::SetQueueElementAsCombo(int indexOfElement) {
  spawnQueue[size_t(indexOfElement)].isComboPlatform = true;
}

// Chooses the next combo platform among the queued columns and restarts the countdown. The
// distance serves as both queue index and countdown: with 6, the column at index 6 is marked, and
// after six more lines it is at the front when this runs again. The next distance is therefore
// counted from the marked column.
void SpawnController::InsertNextComboPlatformAtQueue() {
  int d = currentSpawnSettings ? currentSpawnSettings->GetNextComboSpacing() : SpawnSettingsHandler::minDistToNextComboPlatform;
  distToNextComboPlatform = d;
  int count = int(spawnQueue.size());
  if (count == 0) return;
  // A short queue limits the index to its last column.
  int idx = std::clamp(d, 0, count - 1);
  if (IsAllowedToBeComboForPlatform(spawnQueue[size_t(idx)].platformID)) {
    SetQueueElementAsCombo(idx);
    return;
  }
  int maxOffset = currentSpawnSettings ? currentSpawnSettings->MaxAllowedPlatformsOffset()
                                       : SpawnSettingsHandler::maxAllowedPlatformsOffset;
  const int minIndex = SpawnSettingsHandler::minDistToNextComboPlatform;
  // Searches outward from the index, forward first: from 6 it tries 7, 5, 8, 4 and so on. Each
  // direction has its own limit, and the search gives up when both are passed.
  for (int k = 1;; ++k) {
    bool forward = idx + k <= maxOffset;
    bool backward = idx - k >= minIndex;
    if (!forward && !backward) return;  // no combo platform this time
    // A step past the end of the queue is skipped rather than ending the loop, since the backward
    // side may still have a match.
    if (forward && idx + k < count && IsAllowedToBeComboForPlatform(spawnQueue[size_t(idx + k)].platformID)) {
      SetQueueElementAsCombo(idx + k);
      // The countdown shifts with the mark, so the next choice is still made from the marked
      // column.
      distToNextComboPlatform += k;
      return;
    }
    if (backward && IsAllowedToBeComboForPlatform(spawnQueue[size_t(idx - k)].platformID)) {
      SetQueueElementAsCombo(idx - k);
      distToNextComboPlatform -= k;
      return;
    }
  }
}

// --- revive and tools --------------------------------------------------------------------

float SpawnController::SpawnRevivePlatform() {
  if (!instance) return 0;
  const auto& revive = SpawnSettingsHandler::revivePlatformQueue();
  instance->spawnQueue.assign(revive.begin(), revive.end());
  return float(instance->nextLinePositionX + 3);
}

void SpawnController::Record(const QueueElement& e, GameObject* object) {
  // The placed columns form a ring, and each new one replaces the column kPlacedColumns before it.
  // The second modulo keeps negative positions in range: in a ring of 8, -3 goes to slot 5.
  PlacedColumn& c = placed_[size_t(((nextLinePositionX % kPlacedColumns) + kPlacedColumns) % kPlacedColumns)];
  c.x = nextLinePositionX;
  c.platformID = e.platformID;
  c.height = e.platformHeight;
  c.isComboPlatform = e.isComboPlatform;
  c.object = object;
  c.valid = true;
  placedRevision_ = NextPlacedRevision();
}

// The counter is shared by all controllers, so a revision from an earlier level does not come up
// again in a later one.
uint64_t SpawnController::NextPlacedRevision() {
  static uint64_t last = 0;
  return ++last;
}

// Several positions share a slot, so the stored x must match; a column that was never laid or has
// been replaced gives null. The pointer leads into the ring, and its contents change when the slot
// is reused.
const SpawnController::PlacedColumn* SpawnController::PlacedColumnAt(int x) const {
  const PlacedColumn& c = placed_[size_t(((x % kPlacedColumns) + kPlacedColumns) % kPlacedColumns)];
  return c.valid && c.x == x && x < nextLinePositionX ? &c : nullptr;
}

// Builds a run of plain objects directly, without the pools or the queue. It is not recorded among
// the placed columns and does not move nextLinePositionX. The position given is the centre of the
// first column at the height of the run's top.
GameObject* SpawnController::SpawnRun(float x, float y, int count, PlatformType type) {
  GameObject* run = GameObject::Create("PlatformRun", transform());
  run->tag = "Platform";
  run->transform()->SetPosition({x, y, 0});
  // One box over the whole flat run: its top is the run's top, its columns one unit wide.
  auto* box = run->AddComponent<BoxCollider2D>();
  box->SetSize({float(count), 2.0f});
  box->SetOffset({0.5f * float(count) - 0.5f, -1.0f});
  auto* platform = run->AddComponent<Platform>();
  platform->type = type;
  // Without a ReferenceController the columns are created with no material.
  std::shared_ptr<Material> look =
      ReferenceController::instance ? ReferenceController::instance->normalPlatformMaterial : nullptr;
  for (int i = 0; i < count; ++i) {
    GameObject* column = GameObject::Create("Column", run->transform());
    // Columns stand at local x 0, 1, 2 and so on, which matches the box offset above.
    column->transform()->SetLocalPosition({float(i), -0.5f, 0});
    column->AddComponent<MeshRenderer>(Mesh::Column(), look);
  }
  return run;
}
