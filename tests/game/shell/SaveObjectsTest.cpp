// Save objects: the name hash, the registry, lazy restore and untouched entries.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "game/shell/SaveController.h"

namespace {

struct SaveObjectsTest : ::testing::Test {
  SaveObjectsTest() { SaveController::InitClear(); }
  ~SaveObjectsTest() override { SaveController::Reset(); }
};

TEST(NameHashTest, MatchesTheStoredCheckValues) {
  struct Case { const char* name; int hash; };
  const Case cases[] = {{"", 371857150}, {"abc", 1099313834}, {"energy_count", 918719334}};
  for (const Case& c : cases) EXPECT_EQ(GlobalSave::NameHash(c.name), c.hash) << c.name;
  // Non-ASCII names hash their UTF-16 units (a character outside the BMP is two units).
  EXPECT_NE(GlobalSave::NameHash("Store Product:스킨"), GlobalSave::NameHash("Store Product:"));
  EXPECT_NE(GlobalSave::NameHash("\xF0\x9F\x8E\xB2"), GlobalSave::NameHash("\xEF\xBF\xBD"));
}

// The in-place text of the simple save objects must match the general JSON writer byte for
// byte: stored files and the cloud copy compare and parse it.
template <class Save, class T> void ExpectTextMatchesWriter(T v) {
  Save s;
  s.SetValue(v);
  std::string text = "left over from an earlier flush, longer than any value";
  s.WriteJson(text);
  EXPECT_EQ(text, s.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

TEST(SaveObjectTextTest, InPlaceTextMatchesTheJsonWriter) {
  for (int v : {0, 7, -42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
    ExpectTextMatchesWriter<SimpleIntSave>(v);
  for (float v : {0.0f, -0.0f, 35.5f, 0.1f, 3.0f, -1e30f, 1e-40f, 123456789.0f,
                  std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    ExpectTextMatchesWriter<SimpleFloatSave>(v);
  for (bool v : {true, false}) ExpectTextMatchesWriter<SimpleBoolSave>(v);
  for (const char* v : {"", "2026-12-24 14:03:07", "en", "say \"hi\"", "back\\slash", "tab\there",
                        "\x01", "\x7F", "스킨", "bad \xC3 byte"})
    ExpectTextMatchesWriter<SimpleStringSave>(std::string(v));
}

TEST_F(SaveObjectsTest, FirstRequestGivesDefaultsAndTheSameObjectAfterwards) {
  auto* high = SaveController::GetSaveObject<SimpleIntSave>(SaveController::high_score);
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(high->Value(), 0);
  high->SetValue(120);
  EXPECT_EQ(SaveController::GetSaveObject<SimpleIntSave>("high_score"), high);
  EXPECT_EQ(SaveController::GetSaveObject<SimpleIntSave>(918719334),
            SaveController::GetSaveObject<SimpleIntSave>("energy_count"));
}

TEST_F(SaveObjectsTest, FlushAndReloadRestoresValuesLazilyAndKeepsUntouchedTextVerbatim) {
  SaveController::GetSaveObject<SimpleFloatSave>("best_distance")->SetValue(35.5f);
  SaveController::GetSaveObject<SimpleStringSave>("locale_code");  // never set
  SaveController::GetSaveObject<SimpleBoolSave>("notify_toggle")->SetValue(true);
  GlobalSave* save = SaveController::GlobalSave();
  save->Flush();
  ASSERT_EQ(save->saveObjects.size(), 3u);
  EXPECT_EQ(save->saveObjects[0]->Json(), R"({"value":35.5})");
  EXPECT_EQ(save->saveObjects[1]->Json(), R"({"value":""})");

  // Reload: a stored entry written by an older version that nobody asks for any more.
  std::shared_ptr<const GlobalSave> stored = save->StoredCopy();
  auto reloaded = std::make_unique<GlobalSave>();
  reloaded->saveObjects = {stored->saveObjects.begin(), stored->saveObjects.end()};
  reloaded->saveObjects.push_back(std::make_shared<SavedDataContainer>(
      GlobalSave::NameHash("legacy"), R"({"value": 7, "extra":[1, 2]})", true));
  SaveController::InitSave(0.0f, std::move(reloaded));

  EXPECT_FLOAT_EQ(SaveController::GetSaveObject<SimpleFloatSave>("best_distance")->Value(), 35.5f);
  EXPECT_EQ(SaveController::GetSaveObject<SimpleStringSave>("locale_code")->Value(), "");
  for (int i = 0; i < 3; ++i) SaveController::GlobalSave()->Flush();
  const auto& after = SaveController::GlobalSave()->saveObjects;
  EXPECT_EQ(after[2]->Json(), R"({"value":true})");  // not asked for: text kept
  EXPECT_FALSE(after[2]->Restored());
  EXPECT_EQ(after[3]->Json(), R"({"value": 7, "extra":[1, 2]})");  // verbatim, spacing and all
}

// A stored copy refilled in place must equal a fresh copy of the record as it is now, with
// entries shared by the two arrays shared once, however the record changed in between; one
// refilled from a pool of spare entries as well, with every entry either in the copy or back
// in the pool (none lost, none in both, none new while the pool lasts).
TEST_F(SaveObjectsTest, ARefilledStoredCopyEqualsAFreshOne) {
  GlobalSave* save = SaveController::GlobalSave();
  GlobalSave reused, pooled;
  std::vector<GlobalSave::Entry> pool;
  GlobalSave::AddSpareEntries(pool, 8);
  std::set<const SavedDataContainer*> madeForThePool;
  for (const auto& e : pool) madeForThePool.insert(e.get());
  auto expectEqual = [](const GlobalSave& mine, const GlobalSave& fresh) {
    for (auto [m, theirs] : {std::pair{&mine.saveObjects, &fresh.saveObjects},
                             std::pair{&mine.saveObjectsList, &fresh.saveObjectsList}}) {
      ASSERT_EQ(m->size(), theirs->size());
      for (size_t i = 0; i < m->size(); ++i) {
        EXPECT_EQ((*m)[i]->Hash(), (*theirs)[i]->Hash());
        EXPECT_EQ((*m)[i]->Json(), (*theirs)[i]->Json());
        EXPECT_EQ((*m)[i]->Restored(), (*theirs)[i]->Restored());
      }
    }
    for (size_t i = 0; i < std::min(mine.saveObjects.size(), mine.saveObjectsList.size()); ++i)
      EXPECT_EQ(mine.saveObjects[i] == mine.saveObjectsList[i], fresh.saveObjects[i] == fresh.saveObjectsList[i]);
    EXPECT_EQ(mine.LevelId(), fresh.LevelId());
  };
  auto expectSame = [&] {
    save->CopyInto(reused);
    save->CopyInto(pooled, pool);
    std::shared_ptr<const GlobalSave> fresh = save->StoredCopy();
    expectEqual(reused, *fresh);
    expectEqual(pooled, *fresh);
    std::set<const SavedDataContainer*> inCopy, inPool;
    for (const auto* list : {&pooled.saveObjects, &pooled.saveObjectsList})
      for (const auto& e : *list) inCopy.insert(e.get());
    for (const auto& e : pool) {
      EXPECT_EQ(inCopy.count(e.get()), 0u) << "an entry is both in the copy and spare";
      EXPECT_TRUE(inPool.insert(e.get()).second) << "an entry is spare twice";
    }
    std::set<const SavedDataContainer*> all = inCopy;
    all.insert(inPool.begin(), inPool.end());
    EXPECT_EQ(all, madeForThePool);
  };
  SaveController::GetSaveObject<SimpleIntSave>("coins")->SetValue(5);
  SaveController::GetSaveObject<SimpleStringSave>("stamp")->SetValue("2026-12-24 14:03:07");
  save->Flush();
  expectSame();
  // More entries, changed texts and an entry only in one array.
  SaveController::GetSaveObject<SimpleIntSave>("coins")->SetValue(123456);
  SaveController::GetSaveObject<SimpleFloatSave>("best_distance")->SetValue(2.5f);
  save->SetLevelId(3);
  save->Flush();
  save->saveObjects.push_back(std::make_shared<SavedDataContainer>(GlobalSave::NameHash("old"), "{}", false));
  expectSame();
  // Fewer entries again.
  save->saveObjects.resize(1);
  save->saveObjectsList.resize(2);
  expectSame();
}

TEST_F(SaveObjectsTest, TextIsReadByFieldNameAndKind) {
  auto record = std::make_unique<GlobalSave>();
  for (auto [name, text] : {std::pair{"a", R"({"value": 3})"}, std::pair{"b", R"({"value": "three"})"},
                            std::pair{"c", R"({"other": 1})"}, std::pair{"d", "not json"},
                            std::pair{"e", R"({"value": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]})"}})
    record->saveObjects.push_back(std::make_shared<SavedDataContainer>(GlobalSave::NameHash(name), text));
  SaveController::InitSave(0.0f, std::move(record));
  EXPECT_FLOAT_EQ(SaveController::GetSaveObject<SimpleFloatSave>("a")->Value(), 3.0f);
  EXPECT_EQ(SaveController::GetSaveObject<SimpleIntSave>("b")->Value(), 0);  // wrong kind
  EXPECT_EQ(SaveController::GetSaveObject<SimpleIntSave>("c")->Value(), 0);  // absent field
  EXPECT_EQ(SaveController::GetSaveObject<SimpleStringSave>("d")->Value(), "");
  EXPECT_EQ(SaveController::GetSaveObject<SimpleIntSave>("e")->Value(), 0);  // nested too deep
}

TEST_F(SaveObjectsTest, MisuseIsLoggedAndReturnsNoObject) {
  engine::LogCapture log;
  SaveController::GetSaveObject<SimpleIntSave>("x");
  EXPECT_EQ(SaveController::GetSaveObject<SimpleFloatSave>("x"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "another type"));
  SaveController::Reset();
  EXPECT_EQ(SaveController::GetSaveObject<SimpleIntSave>("x"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Save controller has not been initialized"));
}

}  // namespace
