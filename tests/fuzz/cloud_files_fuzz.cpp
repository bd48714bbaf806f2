// Fuzz target: the files of the desktop game services' cloud directory. The first byte
// picks the file (account, saved game, leaderboards, achievements), the rest is its
// contents. Reading must never crash, hang or grow without bound, and whatever the
// services then write must read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/StoredSettings.h"
#include "engine/platform/DesktopCloudFiles.h"
#include "tests/fuzz/FuzzScratch.h"

namespace {

const std::string& Dir() {
  static const std::string dir = fuzz::MakeScratchDir("pogo_fuzz_cloud") + "/";
  return dir;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine::cloudfiles;
  if (size == 0) return 0;
  const int which = data[0] % 4;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string& dir = Dir();
  std::string error;
  // A fresh set of files each time: what one input left must not hide the next one's fault.
  for (const char* f : {"account.json", "leaderboards.json", "achievements.json", "saved_games/s.save"}) {
    ::unlink((dir + f).c_str());
    ::unlink((dir + f + ".bad").c_str());
  }
  CloudFiles files(dir);
  CloudFiles::Lock lock(files);
  Check(lock.ok());
  switch (which) {
    case 0: {
      engine::PlayerAccount a;
      const bool parsed = ParseAccount(text, "account.json", a, error);
      engine::WriteFileAtomically(dir + "account.json", text);
      engine::PlayerAccount read;
      Check((files.ReadAccount(read) == engine::cloudfiles::AccountRead::Found) == parsed);
      if (parsed) {
        // What was read writes and reads back the same.
        Check(files.WriteAccount(read, "2026-01-01T00:00:00Z"));
        engine::PlayerAccount again;
        Check(files.ReadAccount(again) == engine::cloudfiles::AccountRead::Found && again.id == read.id && again.name == read.name);
      }
      break;
    }
    case 1: {
      engine::WriteFileAtomically(dir + "saved_games/s.save", text);
      engine::SavedGameMetadata meta;
      std::vector<uint8_t> bytes;
      const auto opened = files.Open("s", engine::ConflictResolutionStrategy::UseMostRecentlySaved, meta);
      if (opened != engine::SavedGameRequestStatus::Success) break;
      Check(files.Read("s", bytes) == engine::SavedGameRequestStatus::Success);
      engine::SavedGameMetadataUpdate update;
      update.description = meta.description;
      if (meta.description.size() + 3 <= kMaxDescriptionBytes) *update.description += "\"\\\n";
      Check(files.Commit("s", meta.version, update, bytes, 1, meta) == engine::SavedGameRequestStatus::Success);
      std::vector<uint8_t> again;
      Check(files.Open("s", engine::ConflictResolutionStrategy::UseLastKnownGood, meta) ==
                engine::SavedGameRequestStatus::Success &&
            files.Read("s", again) == engine::SavedGameRequestStatus::Success && again == bytes &&
            meta.description == *update.description);
      break;
    }
    case 2: {
      std::vector<Board> boards;
      ParseBoards(text, "leaderboards.json", boards, error);
      engine::WriteFileAtomically(dir + "leaderboards.json", text);
      std::vector<engine::LeaderboardScores> shown;
      Check(files.LoadBoards("p1", shown));
      // A report rewrites the file from what was read: it must read back whole.
      if (!files.ReportScore("fuzz_board", "fuzz_player", "Fuzz \"\\ name", 7, 1)) break;  // full
      std::string written;
      Check(engine::ReadFile(dir + "leaderboards.json", written));
      std::vector<Board> back;
      Check(ParseBoards(written, "leaderboards.json", back, error));
      break;
    }
    default: {
      std::vector<PlayerAchievements> players;
      ParseAchievements(text, "achievements.json", players, error);
      engine::WriteFileAtomically(dir + "achievements.json", text);
      std::vector<engine::AchievementState> states;
      Check(files.LoadAchievements("p1", states));
      if (!files.ReportProgress("fuzz_achievement", "fuzz_player", 100, 1)) break;  // full
      std::string written;
      Check(engine::ReadFile(dir + "achievements.json", written));
      std::vector<PlayerAchievements> back;
      Check(ParseAchievements(written, "achievements.json", back, error));
      break;
    }
  }
  return 0;
}
