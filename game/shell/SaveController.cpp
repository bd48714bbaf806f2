#include "game/shell/SaveController.h"

#include <vector>

#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "game/framework/Tween.h"
#include "game/shell/SaveFile.h"
#include "game/shell/SaveWriter.h"

namespace {

// The writer's job for a record: encode the copy on the writer thread. It captures only
// the pointer (stored inside the function, no heap); the job's keep-alive holds the copy.
SaveWriter::Encoder EncoderFor(const GlobalSave* record) {
  return [record](std::string& bytes, std::string& error) {
    return Serializer::Encode(*record, SaveController::SAVE_SERIALIZE_TYPE, "", bytes, error);
  };
}

// The stored copies of the record handed to the writer. Four are kept and refilled once
// the writer has let go of them, so a save makes no new copy of the record; a fresh one is
// made only while all are still queued or being written (saves come in bursts at a game
// over). The copies, their lists and a pool of blank entries for them are made when a
// record is put in place, so the first saves of play (the first game over's burst) take
// their room from there instead of the heap.
struct StoredCopies {
  static constexpr int kCopies = 4;
  std::shared_ptr<GlobalSave> copies[kCopies];
  std::vector<GlobalSave::Entry> spareEntries;

  void Prepare() {
    for (auto& copy : copies)
      if (!copy) copy = GlobalSave::MakeStoredCopyRoom();
    const size_t want = size_t(kCopies) * GlobalSave::kRecordRoom;
    if (spareEntries.size() < want) GlobalSave::AddSpareEntries(spareEntries, want - spareEntries.size());
  }

  void Submit(const std::string& path, const GlobalSave& record) {
    SaveWriter& writer = SaveWriter::Shared();
    for (auto& copy : copies) {
      if (!copy) copy = GlobalSave::MakeStoredCopyRoom();
      else if (!writer.Released(copy)) continue;
      record.CopyInto(*copy, spareEntries);
      writer.SubmitWrite(path, EncoderFor(copy.get()), copy);
      return;
    }
    std::shared_ptr<const GlobalSave> fresh = record.StoredCopy();
    writer.SubmitWrite(path, EncoderFor(fresh.get()), fresh);
  }
};

StoredCopies& Copies() {
  static StoredCopies copies;
  return copies;
}

void SubmitCopy(const std::string& path, const GlobalSave& record) { Copies().Submit(path, record); }

// The periodic save. A member of an object, not a free or static function: clang 14 with
// the fuzzer and undefined-behaviour sanitizers and debug info can't compile those as
// coroutines ("Cannot represent a difference across sections").
struct AutoSave {
  engine::Routine Run() {
    for (;;) {
      co_await engine::WaitForSeconds(SaveController::SAVE_DELAY);
      SaveController::Save();
    }
  }
};
AutoSave gAutoSave;

float EngineTime() { return static_cast<float>(engine::Time::time()); }

std::unique_ptr<GlobalSave> ReadSaveFile() {
  // Writes already handed over come first, so the read sees the newest record.
  SaveController::WaitForWrites();
  return SaveFile::Load<GlobalSave>(SaveController::SaveFilePath(), SaveController::SAVE_SERIALIZE_TYPE,
                                    "", false);
}

}  // namespace

namespace {
// The save file's path, built again only when the data directory changes, so every save
// and retry check doesn't build it anew.
const std::string& CurrentSaveFilePath() {
  static std::string dir, path;
  const std::string& now = engine::Paths::persistentDataPath();
  if (path.empty() || now != dir) {
    dir = now;
    path = now + SaveController::SAVE_FILE_NAME;
  }
  return path;
}
}  // namespace

std::string SaveController::SaveFilePath() { return CurrentSaveFilePath(); }

void SaveController::Initialise(bool useAutoSave, bool clearSave, float overrideTime) {
  if (isInitialised) {
    engine::Log::Warning("[Save Controller]: Save controller is already initialized!");
    return;
  }
  isInitialised = true;
  float time = overrideTime == -1.0f ? EngineTime() : overrideTime;
  if (clearSave) InitClear(time);
  else Load(time);
  if (useAutoSave) autoSaveRoutine = Tween::InvokeRoutine(gAutoSave.Run());
}

void SaveController::Load(float time) {
  if (isSaveLoaded) return;
  std::unique_ptr<::GlobalSave> loaded = ReadSaveFile();
  globalSave = loaded ? std::move(loaded) : std::make_unique<::GlobalSave>();
  globalSave->Init(time);
  Copies().Prepare();
  engine::Log::Info("[Save Controller]: Save is loaded!");
  isSaveLoaded = true;
  OnSaveLoaded.Invoke();
}

void SaveController::InitClear(float time) {
  globalSave = std::make_unique<::GlobalSave>();
  globalSave->Init(time);
  Copies().Prepare();
  engine::Log::Info("[Save Controller]: Created clear save!");
  isSaveLoaded = true;
}

void SaveController::InitSave(float time, std::unique_ptr<::GlobalSave> save) {
  SetGlobalSave(save ? std::move(save) : std::make_unique<::GlobalSave>());
  globalSave->Init(time);
  Copies().Prepare();
  engine::Log::Info("[Save Controller]: Created clear save!");
  isSaveLoaded = true;
}

void SaveController::SetGlobalSave(std::unique_ptr<::GlobalSave> save) {
  // Callers may still hold save objects of the record being replaced; keep it alive (it
  // is never written again) so their pointers stay valid.
  static std::vector<std::unique_ptr<::GlobalSave>> replaced;
  if (globalSave && globalSave != save) replaced.push_back(std::move(globalSave));
  globalSave = std::move(save);
}

void SaveController::UpdateTime(float time) {
  if (globalSave) globalSave->SetTime(time);
}

void SaveController::SubmitCurrent(const std::string& path) {
  globalSave->Flush();
  SubmitCopy(path, *globalSave);
}

void SaveController::Save() {
  PollWriter();
  // A write that failed is tried again with the newest record.
  if (!isSaveRequired && !SaveWriter::Shared().RetryWanted(CurrentSaveFilePath())) return;
  ForceSave();
}

void SaveController::ForceSave() {
  PollWriter();
  if (!globalSave) {
    engine::Log::Error("Save controller has not been initialized");
    return;
  }
  SubmitCurrent(CurrentSaveFilePath());
  engine::Log::Info("[Save Controller]: Game is saved!");
  isSaveRequired = false;
}

void SaveController::SaveCustom(::GlobalSave* record) {
  if (!record) return;
  record->Flush();
  std::shared_ptr<const ::GlobalSave> copy = record->StoredCopy();
  SaveWriter::Shared().SubmitWrite(SaveFilePath(), EncoderFor(copy.get()), copy);
  WaitForWrites();
}

void SaveController::PresetsSave(const std::string& fullFileName) {
  PollWriter();
  if (!globalSave) {
    engine::Log::Error("Save controller has not been initialized");
    return;
  }
  if (!Serializer::IsSafeFileName(fullFileName)) {
    engine::Log::Error("[Save Controller]: refused to save outside the data directory: \"" + fullFileName + "\"");
    return;
  }
  tempSaveFileName = fullFileName;
  SubmitCurrent(Serializer::persistentDataPath() + fullFileName);
}

std::unique_ptr<::GlobalSave> SaveController::GetGlobalSave() {
  std::unique_ptr<::GlobalSave> record = ReadSaveFile();
  if (!record) record = std::make_unique<::GlobalSave>();  // as Load: no file, an empty record
  record->Init(EngineTime());
  return record;
}

void SaveController::DeleteSaveFile() {
  PollWriter();
  SaveWriter::Shared().SubmitDelete(SaveFilePath());
}

void SaveController::Info() {
  if (globalSave) globalSave->Info();
}

void SaveController::WaitForWrites() {
  SaveWriter::Shared().WaitForWrites();
  PollWriter();
}

void SaveController::PollWriter() {
  for (const std::string& failure : SaveWriter::Shared().TakeFailures())
    engine::Log::Error("[Save Controller]: " + failure +
                       "; the previous save file is kept and the next save tries again");
}

void SaveController::Reset() {
  if (autoSaveRoutine) Tween::StopRoutine(autoSaveRoutine);
  autoSaveRoutine = {};
  WaitForWrites();
  globalSave.reset();
  isSaveLoaded = false;
  isSaveRequired = false;
  isInitialised = false;
  tempSaveFileName.clear();
}
