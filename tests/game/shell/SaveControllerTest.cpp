// The save file through the save controller: loading at start-up, forced and marked
// saves, restarts, damaged files, failed writes and the periodic save.
#include <sys/stat.h>

#include <cerrno>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/framework/Tween.h"
#include "game/shell/SaveWriter.h"
#include "tests/game/shell/SaveFileFixture.h"

namespace {

using engine::LogLevel;

// Checks the save controller from outside, through the log and the files it leaves in a fresh
// directory for each test. The usual path is to initialise, change values through save objects,
// force a save, wait for the writer thread, then read the file or restart and read the values
// back. The controller's state is static, so a second start inside one test has to go through
// Reset first, or the record already in place is kept. Writes run in the background, so checks on
// files and on failure messages come after WaitForWrites or a Restart.
struct SaveControllerTest : SaveFileFixture {};

TEST_F(SaveControllerTest, AFreshInstallGetsAnEmptyRecordAndLogsOnlyTheLoad) {
  int raised = 0;
  SaveController::OnSaveLoaded.AddListener([&] { ++raised; });
  SaveController::Initialise(false, false);
  EXPECT_TRUE(SaveController::IsSaveLoaded());
  EXPECT_TRUE(SaveController::GlobalSave()->saveObjectsList.empty());
  EXPECT_EQ(raised, 1);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].message, "[Save Controller]: Save is loaded!");
  // The first request for a name adds its entry, so this comes after the check for an empty
  // record.
  EXPECT_EQ(Int(SaveController::high_score)->Value(), 0);
  EXPECT_FALSE(Exists(File()));  // loading writes nothing
  // The event is static and the listener holds a reference to a local variable. Left registered,
  // it would write to a dead stack slot at a load in a later test.
  SaveController::OnSaveLoaded.RemoveAllListeners();
}

TEST_F(SaveControllerTest, AForcedSaveRestoresEveryValueAndKeepsUntouchedEntriesVerbatim) {
  SaveController::Initialise(false, false, 0.0f);
  Int("high_score")->SetValue(1234);
  SaveController::GetSaveObject<SimpleFloatSave>("best_distance")->SetValue(312.5f);
  SaveController::GetSaveObject<SimpleBoolSave>("notify_toggle")->SetValue(true);
  SaveController::GetSaveObject<SimpleStringSave>("locale_code")->SetValue("ko-KR 스킨");
  SaveController::GetSaveObject<SimpleStringSave>("last_saved_time");  // never set
  SaveController::UpdateTime(7.5f);
  SaveController::ForceSave();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[Save Controller]: Game is saved!"));

  Restart();
  EXPECT_EQ(Int("high_score")->Value(), 1234);
  EXPECT_FLOAT_EQ(SaveController::GetSaveObject<SimpleFloatSave>("best_distance")->Value(), 312.5f);
  EXPECT_EQ(SaveController::GetSaveObject<SimpleStringSave>("locale_code")->Value(), "ko-KR 스킨");
  EXPECT_EQ(SaveController::GetSaveObject<SimpleStringSave>("last_saved_time")->Value(), "");
  // The new start begins at time 0 and has added nothing yet, so the 7.5 seconds can only come
  // from the play time stored in the file.
  EXPECT_FLOAT_EQ(SaveController::GameTime(), 7.5f);
  EXPECT_LT(std::chrono::system_clock::now() - SaveController::LastExitTime(), std::chrono::minutes(1));

  // "notify_toggle" is not asked for in this start: its text goes through saves as it was.
  for (int i = 0; i < 3; ++i) {
    // Each round sends the untouched entry through one more load and save (2000, 2001, 2002), so a
    // text that was parsed and written anew could drift and show up below.
    Int("high_score")->SetValue(2000 + i);
    SaveController::ForceSave();
    Restart();
    EXPECT_EQ(Int("high_score")->Value(), 2000 + i);
  }
  SaveController::WaitForWrites();
  auto record = SaveController::GetGlobalSave();
  ASSERT_TRUE(record);
  bool found = false;
  // The entry is looked up by hash in the raw array. Asking for it through GetSaveObject would
  // restore it, and the test could no longer tell whether its stored text had been left alone.
  for (const auto& e : record->saveObjects)
    if (e->Hash() == GlobalSave::NameHash("notify_toggle")) {
      found = true;
      EXPECT_EQ(e->Json(), R"({"value":true})");
    }
  EXPECT_TRUE(found);
  EXPECT_TRUE(SaveController::GetSaveObject<SimpleBoolSave>("notify_toggle")->Value());
}

TEST_F(SaveControllerTest, TheFileStoresEachSharedEntryOnce) {
  SaveController::Initialise(false, false, 0.0f);
  // Values run from 0 to 39, and the closing brace in the searched text keeps 39 from matching a
  // longer number.
  for (int i = 0; i < 40; ++i) Int("entry " + std::to_string(i))->SetValue(i);
  SaveController::ForceSave();
  SaveController::WaitForWrites();
  std::string bytes = Read(File());
  // Each entry's text appears once although both arrays hold the entry.
  size_t count = 0;
  for (size_t at = bytes.find(R"({"value":39})"); at != std::string::npos; at = bytes.find(R"({"value":39})", at + 1))
    ++count;
  EXPECT_EQ(count, 1u);
  GlobalSave read;
  std::string error;
  ASSERT_TRUE(Serializer::Decode(bytes, Serializer::SerializeType::Binary, "", read, error)) << error;
  ASSERT_EQ(read.saveObjects.size(), 40u);
  ASSERT_EQ(read.saveObjectsList.size(), 40u);
  // Compares addresses, not contents: decoding has to rebuild the sharing, so that entry i is one
  // object seen from both arrays. Two equal copies would fail here.
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(read.saveObjects[i].get(), read.saveObjectsList[i].get());
}

TEST_F(SaveControllerTest, SaveWritesOnlyWhenMarkedAndForceSaveAlways) {
  SaveController::Initialise(false, false, 0.0f);
  // Drops the message logged by the load, so that an empty log below speaks for Save alone.
  log.Clear();
  SaveController::Save();
  SaveController::WaitForWrites();
  EXPECT_FALSE(Exists(File()));
  EXPECT_TRUE(log.lines().empty());

  SaveController::MarkAsSaveIsRequired();
  SaveController::Save();
  // Checked before the wait: the mark has to be gone once Save returns, not only when the file is
  // written.
  EXPECT_FALSE(SaveController::IsSaveRequired());
  SaveController::WaitForWrites();
  EXPECT_TRUE(Exists(File()));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[Save Controller]: Game is saved!"));

  // The shared writer counts jobs across tests, so only the difference means anything. Of the two
  // calls below, Save must add no job and ForceSave exactly one.
  const uint64_t before = SaveWriter::Shared().CompletedJobs();
  SaveController::Save();  // nothing marked since
  SaveController::ForceSave();
  SaveController::WaitForWrites();
  EXPECT_EQ(SaveWriter::Shared().CompletedJobs(), before + 1);
}

TEST_F(SaveControllerTest, OverrideTimeSetsTheStartTimeAndMinusOneTakesTheEngineClock) {
  SaveController::Initialise(false, true, 5.0f);
  EXPECT_FLOAT_EQ(SaveController::GlobalSave()->Time(), 5.0f);
  EXPECT_FLOAT_EQ(SaveController::GlobalSave()->lastFlushTime, 5.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "[Save Controller]: Created clear save!"));

  SaveController::Reset();
  engine::Runtime rt;
  rt.RunFrames(90);
  const float now = static_cast<float>(engine::Time::time());
  // The clock has to be well away from 0 here, or the checks below could not tell the engine's
  // time from a start time left at zero.
  ASSERT_GT(now, 1.0f);
  SaveController::Initialise(false, true, -1.0f);
  EXPECT_FLOAT_EQ(SaveController::GlobalSave()->Time(), now);
  EXPECT_FLOAT_EQ(SaveController::GlobalSave()->lastFlushTime, now);
  // The play time grows by the time since the last flush.
  SaveController::UpdateTime(now + 4.0f);
  EXPECT_FLOAT_EQ(SaveController::GameTime(), 4.0f);
  SaveController::ForceSave();
  // The flush moves the 4 seconds into the stored play time and advances the flush time with it.
  // If only one of the two changed, the same seconds would be counted twice or lost.
  EXPECT_FLOAT_EQ(SaveController::GlobalSave()->gameTime, 4.0f);
  EXPECT_FLOAT_EQ(SaveController::GlobalSave()->lastFlushTime, now + 4.0f);
}

TEST_F(SaveControllerTest, InitialiseTwiceKeepsTheFirstRecordAndIsLogged) {
  SaveController::Initialise(false, false, 0.0f);
  Int("coins")->SetValue(9);
  GlobalSave* first = SaveController::GlobalSave();
  log.Clear();
  // Asks for a clear record and another start time. Both are ignored because a record is in place,
  // so the unsaved 9 survives.
  SaveController::Initialise(false, true, 3.0f);
  EXPECT_EQ(SaveController::GlobalSave(), first);
  EXPECT_EQ(Int("coins")->Value(), 9);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "already initialized"));
  SaveController::Load(1.0f);  // a record is in place: kept
  EXPECT_EQ(SaveController::GlobalSave(), first);
}

// Every way a file can fail its check: an empty record, the error logged, the file moved
// aside and never overwritten by the next save.
TEST_F(SaveControllerTest, ADamagedFileGivesAnEmptyRecordAndIsMovedAside) {
  SaveController::Initialise(false, false, 0.0f);
  Int("high_score")->SetValue(77);
  SaveController::ForceSave();
  SaveController::WaitForWrites();
  const std::string good = Read(File());
  ASSERT_GT(good.size(), Serializer::kBinaryHeaderBytes);

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  // XOR with 0x40 changes the byte whatever it held and leaves the length as it was, so the damage
  // has to be noticed from the contents and not from the size.
  flipped[flipped.size() - 3] ^= 0x40;
  std::string badMagic = good;
  badMagic[0] = 'X';
  std::string future = good;
  future[4] = 9;
  std::vector<Case> cases = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"header only", good.substr(0, 10)},
      {"empty", ""},
      {"one byte flipped", flipped},
      {"wrong magic", badMagic},
      {"future format", future},
      {"trailing bytes", good + "xx"},
      {"text", "not a save file at all"},
  };
  for (const Case& c : cases) {
    SaveController::Reset();
    // Emptying the directory removes the file set aside by the previous case. Otherwise the count
    // of exactly one below would fail from the second case on.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Write(File(), c.bytes);
    log.Clear();
    SaveController::Initialise(false, false, 0.0f);
    EXPECT_TRUE(SaveController::IsSaveLoaded()) << c.what;
    EXPECT_EQ(Int("high_score")->Value(), 0) << c.what;
    // A file of zero bytes counts as damaged and logs an error, unlike a missing file, which loads
    // as an empty record without one.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Info, "[Save Controller]: Save is loaded!")) << c.what;
    auto aside = FilesStartingWith("save_data.damaged-");
    ASSERT_EQ(aside.size(), 1u) << c.what;
    SaveController::ForceSave();
    SaveController::WaitForWrites();
    EXPECT_EQ(Read((dir / aside[0]).string()), c.bytes) << c.what;
  }
}

TEST_F(SaveControllerTest, ADamagedNewestFileFallsBackToTheBackup) {
  SaveController::Initialise(false, false, 0.0f);
  Int("high_score")->SetValue(100);
  SaveController::ForceSave();
  // Puts 100 on disk before 200 is queued. The writer replaces a waiting write with a later one
  // for the same file, so without this wait 100 might never be written and no backup would hold
  // it.
  SaveController::WaitForWrites();
  Int("high_score")->SetValue(200);
  SaveController::ForceSave();
  SaveController::WaitForWrites();
  ASSERT_TRUE(Exists(Backup()));

  std::string bytes = Read(File());
  Write(File(), bytes.substr(0, bytes.size() - 1));  // a torn newest file
  log.Clear();
  Restart();
  EXPECT_EQ(Int("high_score")->Value(), 100);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "restored from the backup"));

  // Both damaged: an empty record, both kept aside.
  SaveController::Reset();
  std::filesystem::remove(File());
  Write(File(), "x");
  Write(Backup(), "y");
  Restart();
  EXPECT_EQ(Int("high_score")->Value(), 0);
  // Two, because the torn file from the first half is still there beside the "x" just set aside.
  // The backup was good the first time, so only "y" is counted on the next line.
  EXPECT_EQ(FilesStartingWith("save_data.damaged-").size(), 2u);
  EXPECT_EQ(FilesStartingWith("save_data.backup.damaged-").size(), 1u);
}

TEST_F(SaveControllerTest, OverlappingSavesEndWithTheLaterRecord) {
  SaveController::Initialise(false, false, 0.0f);
  for (int i = 1; i <= 200; ++i) {
    Int("counter")->SetValue(i);
    // The text grows by 50 characters a round, up to 10000, so the records differ in length and a
    // file mixed from two of them would not read back as the last one.
    std::string big(size_t(i) * 50, 'x');
    SaveController::GetSaveObject<SimpleStringSave>("padding")->SetValue(big);
    SaveController::ForceSave();
  }
  // No wait comes before this: the restart itself has to let queued writes finish before it loads.
  // Earlier records may be skipped, but the last may not.
  Restart();
  EXPECT_EQ(Int("counter")->Value(), 200);
  EXPECT_EQ(SaveController::GetSaveObject<SimpleStringSave>("padding")->Value().size(), 200u * 50);
  EXPECT_FALSE(Exists(SaveFile::TempPath(File())));
}

// A write that fails at any step leaves the previous file readable, is logged on the
// main thread, and the next Save writes again even with nothing marked.
TEST_F(SaveControllerTest, AFailedWriteKeepsThePreviousFileAndIsRetriedAtTheNextSave) {
  using Step = SaveFile::Step;
  struct Case {
    Step step;
    int err;
  };
  // The cases follow one write from creating the temporary file to renaming it. All of them stop
  // before the new record has taken the save file's name.
  for (Case c : {Case{Step::CreateTemp, EROFS}, Case{Step::WriteTemp, ENOSPC}, Case{Step::SyncTemp, EIO},
                 Case{Step::KeepBackup, EROFS}, Case{Step::Rename, EACCES}}) {
    SaveController::Reset();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    SaveController::Initialise(false, false, 0.0f);
    Int("high_score")->SetValue(1);
    SaveController::ForceSave();
    SaveController::ForceSave();  // a backup exists too
    // The setup writes must be finished before the fault is set, or the fault would hit one of
    // them and not the save under test.
    SaveController::WaitForWrites();

    SaveFile::InjectFault(c.step, c.err);
    Int("high_score")->SetValue(2);
    log.Clear();
    SaveController::ForceSave();
    SaveController::WaitForWrites();
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << int(c.step);
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::strerror(c.err))) << int(c.step);
    EXPECT_FALSE(Exists(SaveFile::TempPath(File()))) << int(c.step);
    {
      auto onDisk = SaveController::GetGlobalSave();
      ASSERT_TRUE(onDisk) << int(c.step);
      // The record in memory already holds 2, while the file must still give 1.
      EXPECT_EQ(onDisk->GetSaveObject<SimpleIntSave>("high_score")->Value(), 1) << int(c.step);
    }

    SaveFile::ClearFaults();
    SaveController::Save();  // not marked, but the last write failed
    SaveController::WaitForWrites();
    auto onDisk = SaveController::GetGlobalSave();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->GetSaveObject<SimpleIntSave>("high_score")->Value(), 2) << int(c.step);
    log.Clear();
    SaveController::Save();  // written: no retry any more
    SaveController::WaitForWrites();
    // A save that goes ahead logs "Game is saved!", so an empty log shows that nothing was
    // written, as well as that nothing failed.
    EXPECT_TRUE(log.lines().empty()) << int(c.step);
  }
}

TEST_F(SaveControllerTest, AnUnwritableDirectoryIsAFailedWriteNotACrash) {
  SaveController::Initialise(false, false, 0.0f);
  Int("high_score")->SetValue(5);
  SaveController::ForceSave();
  SaveController::WaitForWrites();
  // The temporary file's name is taken by a directory: creating it fails for any user.
  std::filesystem::create_directory(SaveFile::TempPath(File()));
  Int("high_score")->SetValue(6);
  SaveController::ForceSave();
  SaveController::WaitForWrites();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not write"));
  std::filesystem::remove(SaveFile::TempPath(File()));
  if (::geteuid() != 0) {  // permissions bind everyone but root
    // Without write permission the directory can still be listed and its files read, but no
    // temporary file can be created in it.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    SaveController::ForceSave();
    SaveController::WaitForWrites();
    // Restored only after the wait. The writer works in the background, and giving the permission
    // back earlier could let 6 reach the disk.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
  }
  Restart();
  // 5 is the last value that was written. The restart drops the 6 held in memory without saving
  // it.
  EXPECT_EQ(Int("high_score")->Value(), 5);
}

TEST_F(SaveControllerTest, ThePeriodicSaveWritesEverySixtyGameSecondsWhenMarked) {
  engine::Runtime rt;
  engine::GameObject::Create("services")->AddComponent<Tween>();
  Tween::Init(10, 10, 10, false);
  // The first argument turns the periodic save on. The other tests leave it off, so that they
  // decide when a write happens.
  SaveController::Initialise(true, false);
  SaveController::MarkAsSaveIsRequired();
  // 59 * 60 frames are 59 game seconds at 60 frames a second, just short of the period. The 2 * 60
  // frames that follow reach second 61 and so pass it once.
  rt.RunFrames(59 * 60);
  SaveController::WaitForWrites();
  EXPECT_FALSE(Exists(File()));
  rt.RunFrames(2 * 60);
  SaveController::WaitForWrites();
  EXPECT_TRUE(Exists(File()));
  EXPECT_FALSE(SaveController::IsSaveRequired());
  const uint64_t writes = SaveWriter::Shared().CompletedJobs();
  // Runs from second 61 to second 122, which takes in the next turn at 120.
  rt.RunFrames(61 * 60);  // nothing marked: nothing written
  SaveController::WaitForWrites();
  EXPECT_EQ(SaveWriter::Shared().CompletedJobs(), writes);
  // The runtime is a local and is destroyed before the fixture's destructor runs, so the
  // controller is reset here while the runtime still exists.
  SaveController::Reset();
}

TEST_F(SaveControllerTest, FileOperationsOfTheController) {
  SaveController::Initialise(false, false, 0.0f);
  Int("high_score")->SetValue(3);
  SaveController::PresetsSave("presets/level_a");
  SaveController::WaitForWrites();
  EXPECT_FALSE(Exists(File()));  // the preset went to its own file only
  EXPECT_EQ(SaveController::TempSaveFileName(), "presets/level_a");
  GlobalSave preset;
  std::string error;
  ASSERT_TRUE(Serializer::Decode(Read((dir / "presets/level_a").string()), Serializer::SerializeType::Binary, "",
                                 preset, error))
      << error;
  log.Clear();
  // The name leads out of the data directory, so the save is refused with an error and not written
  // there.
  SaveController::PresetsSave("../outside");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "refused"));

  // SaveCustom writes before it returns.
  GlobalSave custom;
  custom.GetSaveObject<SimpleIntSave>("high_score")->SetValue(44);
  SaveController::SaveCustom(&custom);
  EXPECT_EQ(SaveController::GetGlobalSave()->GetSaveObject<SimpleIntSave>("high_score")->Value(), 44);
  EXPECT_EQ(Int("high_score")->Value(), 3);  // not made current

  SaveController::Info();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Hash: " + std::to_string(GlobalSave::NameHash("high_score"))));
  // Shows the current record's 3, although the file now holds the custom record's 44.
  EXPECT_TRUE(log.Contains(LogLevel::Info, R"(Save Object: {"value":3})"));

  SaveController::DeleteSaveFile();
  SaveController::WaitForWrites();
  EXPECT_FALSE(Exists(File()));
  // A load can fall back to the backup, so deleting the save has to leave neither file behind.
  EXPECT_FALSE(Exists(Backup()));
  auto none = SaveController::GetGlobalSave();  // no file: an empty record, as Load gives
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->saveObjectsList.empty());
  Restart();
  // 0 also shows that the restart did not write the 3 still held in memory back to disk.
  EXPECT_EQ(Int("high_score")->Value(), 0);
}

}  // namespace
