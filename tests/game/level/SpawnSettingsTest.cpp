// Spawn settings: queue elements, the builders, level progression, the location schedule,
// power-up and height rules, the fixed strips and the settings asset.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "game/level/ColorsPreset.h"
#include "game/level/JsonLines.h"
#include "tests/game/level/LevelFixture.h"

using namespace engine;
using namespace leveltest;

namespace {

// Checks how spawn settings become queues of platform elements, how levels and locations take
// turns, and how settings are read from JSON. Queues are compared as strings through Pattern, one
// letter a column. Builders fill a caller's vector and leave the space they owe in the handler, so
// a test that builds two groups depends on their order. Random choices are pinned by equal minimum
// and maximum or by chances above 1; where a range stays open, many draws are collected and the
// set or count is checked. Gaps are columns of the Shield type.
constexpr int kGap = int(PlatformType::Shield);

// Gaps are written as 'A' first; other ids pick their letter by position, so the order of the
// letters must follow the platform type values, and the eight letters cover ids 0 to 7.
std::string Pattern(const std::vector<QueueElement>& q) {
  std::string s;
  for (const QueueElement& e : q) s += e.IsGap() ? 'A' : "NJSMVAIB"[e.platformID];
  return s;
}

// The constructor sets the combo mark for Jump even when false is passed. Equality looks at type,
// height and the item's address; since a and b are equal although their combo marks differ, their
// hashes must agree too.
TEST(QueueElementTest, JumpIsAlwaysComboAndEqualityIgnoresTheComboFlag) {
  ObjectSpawnSettings sign{ObjectSpawnSettings::ObjectType::WarningSign, {0, 0, 0}};
  ObjectSpawnSettings sameLooking{ObjectSpawnSettings::ObjectType::WarningSign, {0, 0, 0}};
  EXPECT_TRUE(QueueElement(PlatformType::Jump, 0, nullptr, false).isComboPlatform);
  EXPECT_FALSE(QueueElement(PlatformType::Normal, 0).isComboPlatform);
  QueueElement a(PlatformType::Normal, 1.5f, &sign, false), b(PlatformType::Normal, 1.5f, &sign, true);
  EXPECT_TRUE(a == b);
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  EXPECT_TRUE(a != QueueElement(PlatformType::Normal, 1.5f, &sameLooking));  // items by identity
  EXPECT_TRUE(a != QueueElement(PlatformType::Normal, 1.0f, &sign));
  EXPECT_EQ(QueueElement::Air.platformID, kGap);
  EXPECT_EQ(QueueElement::Air.platformHeight, 0.0f);
  EXPECT_TRUE(QueueElement::Air == QueueElement(PlatformType::Shield, 0));
}

// The table fits 7 + 4 x (speed - 1) cut to a whole number: speed 1.5 gives 9, and 1.2 gives 7.8,
// so 7.
TEST_F(HandlerTest, MaximumOffsetFollowsTheLevelSpeed) {
  struct Case { float speed; int offset; };
  for (Case c : {Case{1.0f, 7}, Case{2.0f, 11}, Case{1.5f, 9}, Case{1.2f, 7}}) {
    level->speedCoef = c.speed;
    EXPECT_EQ(h.MaxAllowedPlatformsOffset(), c.offset) << c.speed;
  }
}

// The maximum offset itself is left out: at 7 the draw gives 4, 5 or 6. With 400 draws a value
// missing by chance is practically impossible.
TEST_F(HandlerTest, ComboSpacingIsFourUpToTheMaximumOffset) {
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) seen.insert(h.GetNextComboSpacing());
  EXPECT_EQ(seen, (std::set<int>{4, 5, 6}));
}

// Equal minimum and maximum leave nothing to chance: two platforms, no extras, distance ratio 0.5.
// The height passed in goes to gaps as well as platforms.
TEST_F(HandlerTest, StandardBuilderWithoutExtrasIsGapsThenBasicPlatforms) {
  PlatformsSettingsContainer mix = Mix(PlatformType::Jump, 2, 2, 0, 0, 0.5f, 0.5f);
  std::vector<QueueElement> q;
  mix.GetStandartPlatformSpawnQueue(mix.platfromsSpawnSettings[0], 0.75f, q);
  EXPECT_EQ(Pattern(q), "AAAJJ");  // gap = int(0.5 x 7) = 3
  for (const QueueElement& e : q) EXPECT_EQ(e.platformHeight, 0.75f);
  EXPECT_TRUE(q[3].isComboPlatform && q[4].isComboPlatform);
}

// With ratio 0 there is no gap, so only the split varies: of three extras, 0 to 3 go after the two
// basic platforms and the rest before, which makes four layouts.
TEST_F(HandlerTest, ExtrasAreSplitAroundTheBasicPlatforms) {
  PlatformsSettingsContainer mix = Mix(PlatformType::Invisible, 2, 2, 3, 3, 0.0f, 0.0f);
  std::set<std::string> layouts;
  std::vector<QueueElement> q;
  for (int i = 0; i < 200; ++i) {
    mix.GetStandartPlatformSpawnQueue(mix.platfromsSpawnSettings[0], 0, q);
    layouts.insert(Pattern(q));
  }
  EXPECT_EQ(layouts, (std::set<std::string>{"IINNN", "NIINN", "NNIIN", "NNNII"}));
}

// A gap of int(0.2 x 7) = 1 is followed by two spikes. Spikes are no landing place, so their two
// columns are owed and shorten the next gap from 7 to 5, after which the debt is back to 0.
TEST_F(HandlerTest, SpikesThatEndAGroupCountTowardTheNextGap) {
  PlatformsSettingsContainer spikes = Mix(PlatformType::Spiked, 2, 2, 0, 0, 0.2f, 0.2f);
  std::vector<QueueElement> q;
  spikes.GetSpikedPlatformSpawnQueue(spikes.platfromsSpawnSettings[0], 0, q);
  EXPECT_EQ(Pattern(q), "ASS");
  EXPECT_EQ(h.AdditionalSpaceBeforePlatform(), 2);
  PlatformsSettingsContainer wide = Mix(PlatformType::Normal, 1, 1, 0, 0, 1.0f, 1.0f);
  wide.GetStandartPlatformSpawnQueue(wide.platfromsSpawnSettings[0], 0, q);
  EXPECT_EQ(Pattern(q), "AAAAAN");  // 7 - 2 owed
  EXPECT_EQ(h.AdditionalSpaceBeforePlatform(), 0);
}

// Seven gaps are already the full reach, and two spikes behind them would make nine columns
// without a landing. A Normal column is put between; after the short gap in the test above none is
// needed.
TEST_F(HandlerTest, SpikesAfterALongGapGetANormalPlatformFirst) {
  PlatformsSettingsContainer spikes = Mix(PlatformType::Spiked, 2, 2, 0, 0, 1.0f, 1.0f);
  std::vector<QueueElement> q;
  spikes.GetSpikedPlatformSpawnQueue(spikes.platfromsSpawnSettings[0], 0, q);
  EXPECT_EQ(Pattern(q), "AAAAAAANSS");
  EXPECT_EQ(h.AdditionalSpaceBeforePlatform(), 2);  // still nothing after the spikes
}

// int(0.3 x 7) = 2 gaps, then three mob platforms. The single mob item is told the size of its
// ground and sits at index 2, the first mob column of the group.
TEST_F(HandlerTest, MobGroupCarriesOneMobOnItsFirstMobPlatform) {
  PlatformsSettingsContainer mobs = Mix(PlatformType::Mob, 3, 3, 0, 0, 0.3f, 0.3f);
  std::vector<QueueElement> q;
  int combos = 0;
  for (int round = 0; round < 50; ++round) {
    mobs.GetMobPlatformSpawnQueue(mobs.platfromsSpawnSettings[0], 0, q);
    ASSERT_EQ(Pattern(q), "AAMMM");
    auto* mob = dynamic_cast<MobSpawnSettings*>(q[2].specialSpawnItem);
    ASSERT_NE(mob, nullptr);
    EXPECT_EQ(mob->groundPlatformsAmount, 3);
    EXPECT_EQ(q[3].specialSpawnItem, nullptr);
    for (int i = 2; i < 5; ++i) combos += q[size_t(i)].isComboPlatform;
  }
  EXPECT_GT(combos, 40);  // about half of 150
  EXPECT_LT(combos, 110);
}

// Trailing travel columns, plus one, are owed to the next gap, which is why owedAfter is 4 for
// three of them. In the third case 7 - 4 leaves three columns: one gap and two of travel, so 3 are
// owed.
TEST_F(HandlerTest, MovingGroupsShareOneSettingsObjectAndOweTheirTravel) {
  struct Case { int owed; float ratio; int travel; const char* layout; int owedAfter; };
  // Fits: 2 gaps, 2 platforms, 3 travel columns. Too long: the gap shrinks to 7 - 3 - 3 = 1.
  // No room at all: the travel shrinks, and with none left the group is plain platforms.
  for (Case c : {Case{0, 0.3f, 3, "AAVVAAA", 4}, Case{3, 1.0f, 3, "AVVAAA", 4}, Case{4, 1.0f, 3, "AVVAA", 3},
                 Case{7, 0.0f, 1, "NN", 0}}) {
    PlatformsSettingsContainer moving = Mix(PlatformType::Moving, 2, 2, c.travel, c.travel, c.ratio, c.ratio);
    h.SetAdditionalSpaceBeforePlatform(c.owed);
    std::vector<QueueElement> q;
    moving.GetMovingPlatformSpawnQueue(moving.platfromsSpawnSettings[0], 0, q);
    EXPECT_EQ(Pattern(q), c.layout) << c.owed;
    EXPECT_EQ(h.AdditionalSpaceBeforePlatform(), c.owedAfter) << c.owed;
    std::set<SpecialSpawnItem*> items;
    for (const QueueElement& e : q)
      if (e.platformID == int(PlatformType::Moving)) items.insert(e.specialSpawnItem);
    // The plain fallback has no Moving column, so there is no shared item to look at.
    if (c.owedAfter == 0) continue;
    ASSERT_EQ(items.size(), 1u) << c.owed;  // one object for the whole group
    auto* group = dynamic_cast<MovingPlatformSpawnSettings*>(*items.begin());
    ASSERT_NE(group, nullptr) << c.owed;
    EXPECT_EQ(group->platformsAmount, 2);
    // Taking off the extra one gives the travel really kept: 3, 3 and 2.
    EXPECT_EQ(group->movingSpaceLength, c.owedAfter - 1);
    EXPECT_FALSE(group->inited);
  }
}

TEST_F(HandlerTest, PercentagesThatFallShortLogAndTakeTheFirstEntry) {
  PlatformsSettingsContainer mix = Mix(PlatformType::Jump, 1, 1);
  mix.platfromsSpawnSettings[0].platformSpawnPercentage = 10;
  PlatformSpawnSettings spikes;
  spikes.basicPlatformType = PlatformType::Spiked;
  spikes.platformSpawnPercentage = 10;
  mix.platfromsSpawnSettings.push_back(spikes);
  // Weights total 20: every draw above 20 falls back to the first entry.
  int first = 0;
  for (int i = 0; i < 100; ++i) first += mix.GetRandomPlatformSettings() == &mix.platfromsSpawnSettings[0];
  // Of 100 draws about 10 pick the first entry by its own weight and about 80 fall back to it, so
  // some 90 are expected and the limit of 80 leaves room.
  EXPECT_GT(first, 80);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Random percentage is out of bounds. Fix platforms spawn percentages. Outdone percentage : "));
  // The override makes the handler use its own power-up list. It has one entry of weight 30, so
  // larger draws log the error and fall back to that entry, and Booster is the only kind returned.
  h.powerupsSpawnChanceOverride = true;
  h.powerupsSpawnChances = {{PowerUpType::Booster, 30}};
  log.Clear();
  std::set<PowerUpType> kinds;
  for (int i = 0; i < 50; ++i) kinds.insert(h.GetPowerupType());
  EXPECT_EQ(kinds, (std::set<PowerUpType>{PowerUpType::Booster}));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Random percentage is out of bounds. Fix powerups spawn percentages. Outdone percentage : "));
}

// Three candidates are turned down, the fourth gets the item and the count starts over, hence the
// period of four.
TEST_F(HandlerTest, PowerUpsWaitTheMinimumNumberOfCandidates) {
  h.minPlatformsBeforeNextPowerUp = 3;
  h.powerUpsSpawnChance = 1.01f;  // every allowed candidate gets one
  std::string answers;
  for (int i = 0; i < 8; ++i) answers += h.SpawnPowerUp() ? 'y' : '-';
  EXPECT_EQ(answers, "---y---y");
}

TEST_F(HandlerTest, HeightOffsetNeverRepeatsAndAZeroRangeDoesNotHang) {
  h.maxPlatformsHeightOffset = 1.0f;
  // Make the next draw equal the previous offset: it must be drawn again.
  Random::State s = Random::GetState();
  // Draws from the range the handler uses and then rewinds the generator, so its next draw is this
  // same value. With the value planted as the previous offset, the handler has to reject it and
  // draw again.
  float first = Random::Range(-1.0f, 1.0f);
  Random::SetState(s);
  h.previousPlatformAdditionalHeight = first;
  float v = h.GetRandomPlatformHeightOffset();
  EXPECT_NE(v, first);
  EXPECT_GE(v, -1.0f);
  EXPECT_LE(v, 1.0f);
  for (int i = 0; i < 500; ++i) {
    float prev = h.previousPlatformAdditionalHeight;
    EXPECT_NE(h.GetRandomPlatformHeightOffset(), prev);
  }
  // With range 0 the one possible draw is 0, and from the second call on it equals the previous
  // offset. Redrawing until the values differ would never end here, so repetition has to be
  // allowed.
  h.maxPlatformsHeightOffset = 0;
  EXPECT_EQ(h.GetRandomPlatformHeightOffset(), 0.0f);
  EXPECT_EQ(h.GetRandomPlatformHeightOffset(), 0.0f);  // flat levels stay flat
}

TEST(FixedQueuesTest, ReviveAndFinishStrips) {
  EXPECT_EQ(Pattern(SpawnSettingsHandler::revivePlatformQueue()), "AANNNNNNNAANNNN");
  EXPECT_EQ(Pattern(SpawnSettingsHandler::chalangeFinishQueue()), std::string(21, 'N'));
  for (const auto* q : {&SpawnSettingsHandler::revivePlatformQueue(), &SpawnSettingsHandler::chalangeFinishQueue()})
    for (const QueueElement& e : *q) {
      EXPECT_EQ(e.platformHeight, 0.0f);
      EXPECT_EQ(e.specialSpawnItem, nullptr);
      EXPECT_FALSE(e.isComboPlatform);
    }
}

// Item positions are indexes into the finished queue. In the jump canyon 9 opening columns and 19
// gaps put the end piece at 28, so the trigger at 30 is on its third platform; with 15 gaps it is
// 24 and 26.
TEST(LocationTemplatesTest, EachTemplateAsLaidOut) {
  using OT = ObjectSpawnSettings::ObjectType;
  struct Item { int index; OT type; Vector3 offset; };
  struct Case {
    Location location;
    std::string layout;
    std::vector<Item> items;
  };
  const std::string canyonEnd = "NNNNA";
  Case cases[] = {
      {Location::JumpCanyon, "AANNNAAJJ" + std::string(19, 'A') + canyonEnd,
       {{3, OT::WarningSign, {0, 0, 0.5f}}, {30, OT::CanyonPassedTrigger, {0, 0, 0}}}},
      {Location::EnergyFieldCanyon, "AANNNAANN" + std::string(15, 'A') + canyonEnd,
       {{3, OT::WarningSign, {0, 0, 0.5f}}, {8, OT::PowerUp, {0, 2, 0}}, {26, OT::CanyonPassedTrigger, {0, 0, 0}}}},
      {Location::Portal, "AANNNAANNN" + std::string(13, 'A') + "NNNAANNNA",
       {{3, OT::WarningSign, {0, 0, 0.5f}}, {8, OT::PortalIn, {0, 0.5f, 0}}, {24, OT::PortalOut, {0, 0, 0}}}},
      {Location::None, "AANNNAANNN" + std::string(13, 'A') + "NNNAANNNA", {}},  // any other: Portal's
  };
  for (const Case& c : cases) {
    std::vector<QueueElement> q;
    LevelPreset::GetLocationQueue(c.location, 1.25f, q);
    EXPECT_EQ(Pattern(q), c.layout) << int(c.location);
    int withItems = 0;
    for (size_t i = 0; i < q.size(); ++i) {
      EXPECT_EQ(q[i].platformHeight, 1.25f);
      EXPECT_EQ(q[i].isComboPlatform, q[i].platformID == int(PlatformType::Jump));
      withItems += q[i].specialSpawnItem != nullptr;
    }
    // Location None borrows the portal layout but lists no items in its case, so the item checks
    // would not match.
    if (c.location == Location::None) continue;
    EXPECT_EQ(withItems, int(c.items.size()));
    for (const Item& it : c.items) {
      auto* o = dynamic_cast<ObjectSpawnSettings*>(q[size_t(it.index)].specialSpawnItem);
      ASSERT_NE(o, nullptr) << it.index;
      EXPECT_EQ(o->objectType, it.type);
      EXPECT_EQ(o->additionalPosition.x, it.offset.x);
      EXPECT_EQ(o->additionalPosition.y, it.offset.y);
      EXPECT_EQ(o->additionalPosition.z, it.offset.z);
    }
  }
  auto* energy = dynamic_cast<PowerUpSpawnSettings*>(LevelPreset::locationsSpawnQueues()[1][8].specialSpawnItem);
  ASSERT_NE(energy, nullptr);
  EXPECT_EQ(energy->powerUpType, PowerUpType::EnergyField);
  // Copies share the template's items.
  std::vector<QueueElement> a, b;
  LevelPreset::GetLocationQueue(Location::Portal, 0, a);
  LevelPreset::GetLocationQueue(Location::Portal, 3, b);
  // Only the height differs between the copies. The items are the same objects, so a change made
  // through one queue would show in others built from the template.
  EXPECT_EQ(a[8].specialSpawnItem, b[8].specialSpawnItem);
}

// Ten queues over two locations give each a share of 5, and int(5 x 0.9) = 4 is the step. The
// first falls on 1 to 3 and the second on 4 + 1 to 4 + 3, so they cannot meet.
TEST_F(HandlerTest, LocationsAreScheduledInTheirShareOfTheLevel) {
  level->platformsAmount = 10;
  level->locationsSpawnSettings = {Location::Portal, Location::JumpCanyon};
  level->locationsSpawnChance = 1.01f;
  std::set<int> first, second;
  for (int i = 0; i < 300; ++i) {
    h.InitializeLevelLocationSpawnData();
    first.insert(h.currentLevelLocationsAppearingIndexes[0]);
    second.insert(h.currentLevelLocationsAppearingIndexes[1]);
  }
  EXPECT_EQ(first, (std::set<int>{1, 2, 3}));  // step 4 (5 x 0.9)
  EXPECT_EQ(second, (std::set<int>{5, 6, 7}));
  level->locationsSpawnChance = 0;
  h.InitializeLevelLocationSpawnData();
  EXPECT_EQ(h.currentLevelLocationsAppearingIndexes, (std::vector<int>{0, 0}));
}

TEST_F(HandlerTest, ALocationAppearsOnItsQueueAndASkippedOneDoesNotBlockTheNext) {
  level->platformsAmount = 10;
  level->locationsSpawnSettings = {Location::JumpCanyon, Location::Portal};
  h.Init();
  h.currentLevelLocationsAppearingIndexes = {-1, 6};  // the first one's chance failed
  std::vector<std::string> queues;
  for (int i = 0; i < 8; ++i) queues.push_back(Pattern(h.GetNextSpawnQueue()));
  std::vector<QueueElement> portal;
  LevelPreset::GetLocationQueue(Location::Portal, 0, portal);
  // Scheduled indexes count queues from 1, so index 6 is the sixth queue, i == 5.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(queues[size_t(i)] == Pattern(portal), i == 5) << "queue " << i + 1;
  // The skipped location is counted too; that is how the handler gets past it to the second.
  EXPECT_EQ(h.locationsSpawned, 2);
  EXPECT_EQ(SpawnSettingsHandler::lastSpawnedLocation, Location::Portal);
}

TEST(LevelProgressionTest, TiersAdvanceByLevelNumberAndTheLastTierCycles) {
  LogCapture log;
  Runtime rt;
  Random::InitState(3);
  SpawnSettingsHandler h;
  LevelPreset* a = AddPreset(h, "A", 2, Mix(PlatformType::Normal, 1, 1));
  LevelPreset* b = AddPreset(h, "B", 2, Mix(PlatformType::Normal, 1, 1));
  LevelPreset* c = AddPreset(h, "C", 2, Mix(PlatformType::Normal, 1, 1));
  LevelPreset* d = AddPreset(h, "D", 2, Mix(PlatformType::Normal, 1, 1));
  // Up to level 2 the presets A and B serve, and the second tier is marked up to level 3. Twelve
  // queues at two a level reach level 6, so levels 4 to 6 go beyond that mark and stay on holder
  // index 1.
  h.levels.push_back({2, {a, b}});
  h.levels.push_back({3, {c, d}});
  h.Init();
  std::string order;
  std::vector<bool> border;
  for (int i = 0; i < 12; ++i) {
    const std::vector<QueueElement>& q = h.GetNextSpawnQueue();
    order += h.currentLevel->name;
    border.push_back(dynamic_cast<LevelBorderSpawnSettings*>(q[0].specialSpawnItem) != nullptr);
  }
  // Two queues per level: levels 1-2 from the first tier, 3 onward from the second, which
  // then cycles (no further tier).
  ASSERT_EQ(order.size(), 12u);
  std::string tier0 = order.substr(0, 4), rest = order.substr(4);
  EXPECT_TRUE(tier0 == "AABB" || tier0 == "BBAA") << order;
  // Cycling repeats the order first drawn, so C and D keep alternating; CCDDDDCC would fail.
  EXPECT_TRUE(rest == "CCDDCCDD" || rest == "DDCCDDCC") << order;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(border[size_t(i)], i > 0 && i % 2 == 0) << i;
  EXPECT_EQ(h.currentLevelNumber, 6);
  EXPECT_EQ(h.currentLevelHolderIndex, 1);
}

TEST(LevelProgressionTest, TheBorderCarriesTheNewLevelsColours) {
  LogCapture log;
  Runtime rt;
  SpawnSettingsHandler h;
  ColorsPreset dusk;
  LevelPreset* a = AddPreset(h, "A", 1, Mix(PlatformType::Normal, 1, 1));
  LevelPreset* b = AddPreset(h, "B", 1, Mix(PlatformType::Normal, 1, 1));
  b->preferedPreset = &dusk;
  h.levels.push_back({1, {a}});
  h.levels.push_back({9, {b}});
  h.Init();
  h.GetNextSpawnQueue();
  const std::vector<QueueElement>& q = h.GetNextSpawnQueue();
  auto* border = dynamic_cast<LevelBorderSpawnSettings*>(q[0].specialSpawnItem);
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->preferedPreset, &dusk);
  EXPECT_EQ(border->objectType, ObjectSpawnSettings::ObjectType::LevelBorder);
  // The change flag is used up by the queue that carries the border, so the following one gets
  // none.
  EXPECT_FALSE(h.onLevelChanged);
}

// Enumerations may be given by name or by number: 0 in the locations list reads as JumpCanyon.
// Keys that are left out keep their defaults, and tiers refer to presets by name.
TEST(SpawnSettingsAssetTest, ReadsTheGamesAssetShape) {
  const char* text = R"({
    "spawnStartPointX": -6, "maxPlatformsHeightOffset": 0.5, "powerupsSpawnChanceOverride": true,
    "powerupsSpawnChances": [ { "type": "Booster", "spawnChance": 100 } ],
    "levelPresets": [
      { "name": "One", "platformsAmount": 4, "speedCoef": 2.0, "locationsSpawnSettings": ["Portal", 0],
        "platformsSpawnSettings": { "minDistanceRatio": 0.1, "maxDistanceRatio": 0.2,
          "platfromsSpawnSettings": [ { "basicPlatformType": "Spiked", "platformSpawnPercentage": 100,
                                        "minPlatformsAmount": 2, "maxPlatformsAmount": 3 } ] } } ],
    "levels": [ { "maxLevel": 4, "levelPresets": ["One"] } ] })";
  SpawnSettingsHandler h;
  std::string error;
  ASSERT_TRUE(SpawnSettingsHandler::FromJson(nlohmann::json::parse(text), h, error, nullptr)) << error;
  EXPECT_EQ(h.spawnStartPointX, -6);
  EXPECT_EQ(h.backgroundDepth, 3);  // default kept
  ASSERT_EQ(h.levels.size(), 1u);
  const LevelPreset* p = h.levels[0].levelPresets[0];
  EXPECT_EQ(p, h.FirstStoredLevelPreset());
  EXPECT_EQ(p->speedCoef, 2.0f);
  EXPECT_EQ(p->locationsSpawnSettings, (std::vector<Location>{Location::Portal, Location::JumpCanyon}));
  EXPECT_EQ(p->platformsSpawnSettings.platfromsSpawnSettings[0].basicPlatformType, PlatformType::Spiked);
  EXPECT_EQ(h.powerupsSpawnChances[0].type, PowerUpType::Booster);
}

TEST(SpawnSettingsAssetTest, RejectsMalformedValuesWithTheirLine) {
  struct Case { const char* text; const char* reason; int line; };
  const Case cases[] = {
      {"{\n \"levels\": [\n  { \"maxLevel\": 2,\n    \"levelPresets\": [\"Nope\"] }\n ]\n}",
       "levels[0].levelPresets[0]: names no level preset", 4},
      {"{\n \"landSmooth\": \"smooth\",\n \"levels\": []\n}", "landSmooth: must be a number", 2},
      {"{\n \"levelPresets\": [ { \"name\": \"A\",\n   \"platformsSpawnSettings\": { \"platfromsSpawnSettings\": [\n"
       "     { \"basicPlatformType\": \"Lava\" } ] } } ],\n \"levels\": [ { \"levelPresets\": [\"A\"] } ]\n}",
       "levelPresets[0].platformsSpawnSettings.platfromsSpawnSettings[0].basicPlatformType: unknown platform type", 4},
      {"{\n \"levels\": []\n}", "levels: needs at least one tier", 2},
      {"{ \"maxBgHeight\": 2 }", "the spawn settings need \"levels\"", 1},
      // Out of range: each of these once hung the start fill, wrapped, overflowed or
      // filled memory.
      {"{\n \"spawnStartPointX\": -2147483648 }", "spawnStartPointX: must be a whole number from -100 to 100", 2},
      {"{\n \"levelPresets\": [ { \"name\": \"A\",\n \"platformsAmount\": 4294967296 } ] }",
       "levelPresets[0].platformsAmount: must be a whole number from 1 to 100000", 3},
      {"{\"levelPresets\": [ { \"name\": \"A\", \"platformsSpawnSettings\": { \"platfromsSpawnSettings\": [\n"
       "  { \"maxPlatformsAmount\": 2147483647 } ] } } ] }",
       "levelPresets[0].platformsSpawnSettings.platfromsSpawnSettings[0].maxPlatformsAmount: must be a whole number from 0 to 200", 2},
      {"{\n\n \"maxPlatformsHeightOffset\": 1e38 }", "maxPlatformsHeightOffset: must be a number from 0 to 20", 3},
      {"{ \"powerupsSpawnChances\": [ { \"spawnChance\": 2147483647 } ] }", "powerupsSpawnChances[0].spawnChance", 1},
      {"{ \"levelPresets\": [ { \"name\": \"A\", \"locationsSpawnSettings\": [ 4294967298 ] } ] }",
       "levelPresets[0].locationsSpawnSettings[0]: must be a whole number from 0 to 3", 1},
      {"{ \"levels\": [ { \"levelPresets\": [ [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]] ] } ] }",
       "levels[0].levelPresets[0]: names no level preset of \"levelPresets\": a list", 1},
  };
  for (const Case& c : cases) {
    SpawnSettingsHandler h;
    std::string error;
    std::vector<JsonPathPart> where;
    // On failure FromJson also fills in the path to the rejected value, which JsonLineOf follows
    // through the same text to find its line.
    EXPECT_FALSE(SpawnSettingsHandler::FromJson(nlohmann::json::parse(c.text), h, error, nullptr, &where));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(JsonLineOf(c.text, where), c.line) << error;
  }
}

TEST(SpawnSettingsAssetTest, TheShippedAssetLoadsWithEveryTierFilled) {
  LogCapture log;
  Runtime rt;
  SpawnSettingsHandler& h = SpawnSettingsHandler::Endless();
  ASSERT_FALSE(h.levels.empty());
  for (const LevelsHolder& tier : h.levels) EXPECT_FALSE(tier.levelPresets.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  // A thousand queues from the shipped settings: no weight list falls short and no run is
  // longer than the recycler allows.
  h.Init();
  // The counter stands outside both loops, so a run that goes on from one queue into the next is
  // counted whole. Gaps and moving platforms reset it.
  int run = 0, longest = 0;
  for (int i = 0; i < 1000; ++i)
    for (const QueueElement& e : h.GetNextSpawnQueue()) {
      run = e.IsGap() || e.platformID == int(PlatformType::Moving) ? 0 : run + 1;
      longest = std::max(longest, run);
    }
  EXPECT_LE(longest, 10);
  // Weight lists that fall short log an error while queues are drawn, so the count is checked
  // again after the loop.
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
