// The desktop game services on a cloud directory of the test's own: sign-in, saved games
// across two service objects (two devices), conflicts, reports, and the delivery rules
// (completions only from Poll). Runs under ThreadSanitizer too (label tsan).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/DesktopGameServices.h"
#include "tests/support/FakeGameServices.h"

namespace {

namespace fs = std::filesystem;
using engine::ConflictResolutionStrategy;
using engine::DataSource;
using engine::DesktopGameServices;
using engine::DesktopGameServicesOptions;
using engine::SavedGameMetadata;
using engine::SignInStatus;
using Status = engine::SavedGameRequestStatus;

// Lets saved data, which the services carry as bytes, be compared with string literals; the length
// comes from the vector, so embedded zero bytes survive.
std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Returns an empty string when the file can't be opened, so a missing file and an empty one look
// the same; tests that care about the difference ask fs::exists.
std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
void WriteText(const fs::path& p, const std::string& text) {
  // An ofstream doesn't make missing folders, and some tests write into saved_games by hand.
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// One directory stands for the cloud and each service object made on it for a device. The helpers
// turn the callback interface into plain calls: make the request, poll, check the status, return
// what the completion handed over.
class DesktopGameServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test binaries running side by side apart, and the test name keeps tests
    // within one process apart.
    dir_ = fs::temp_directory_path() /
           ("pogo-gs-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run with the same process id could have left files here, and an old account.json
    // would turn a first sign-in into a returning one.
    fs::remove_all(dir_);
  }
  void TearDown() override {
    // Screens are locals of a test body, so the global pointer to them must not last into the next
    // test.
    engine::game_services::SetScreens(nullptr);
    fs::remove_all(dir_);
  }

  // With an empty autoName an interactive sign-in has to ask the installed screens; with a name it
  // makes the account without asking. With nextFrame a completion arrives at the first Poll after
  // its request, which the single-poll helpers below depend on.
  std::unique_ptr<DesktopGameServices> Make(std::string autoName = "Player", bool nextFrame = true) {
    DesktopGameServicesOptions o;
    o.cloudDirectory = dir_;
    o.autoPlayerName = std::move(autoName);
    o.deliverOnNextFrame = nextFrame;
    return std::make_unique<DesktopGameServices>(std::move(o));
  }

  // Works in either delivery mode, since it polls until the answer comes. An interactive sign-in
  // may need more than one poll even with next-frame delivery: one asks the screens and a later
  // one delivers the answer.
  static SignInStatus SignIn(DesktopGameServices& s, bool manual) {
    std::optional<SignInStatus> got;
    auto cb = [&](SignInStatus st) { got = st; };
    if (manual) {
      s.ManuallyAuthenticate(cb);
    } else {
      s.Authenticate(cb);
    }
    // 5000 rounds of at least 200 microseconds give the sign-in a second or more before the helper
    // gives up.
    for (int i = 0; i < 5000 && !got; ++i) {
      s.Poll();
      if (!got) usleep(200);
    }
    // An ASSERT can't be used in a function that returns a value, so a missing answer is recorded
    // here and then reported to the caller as InternalError.
    EXPECT_TRUE(got.has_value());
    return got.value_or(SignInStatus::InternalError);
  }

  // Returns the metadata whose handle the later read, commit or delete needs. Pass the expected
  // status when the open should fail; the returned metadata is then of no use.
  static SavedGameMetadata Open(DesktopGameServices& s, const std::string& name,
                                ConflictResolutionStrategy strategy = ConflictResolutionStrategy::UseLastKnownGood,
                                Status expect = Status::Success) {
    // Stays empty until the completion runs, and an empty optional equals no status, so a
    // completion that never came fails the comparison below.
    std::optional<Status> got;
    SavedGameMetadata meta;
    s.OpenWithAutomaticConflictResolution(name, DataSource::ReadCacheOrNetwork, strategy,
                                          [&](Status st, const SavedGameMetadata& m) {
                                            got = st;
                                            meta = m;
                                          });
    // One poll is enough only for services made with nextFrame true; otherwise the worker might
    // not have finished yet.
    s.Poll();
    EXPECT_EQ(got, expect) << name;
    return meta;
  }

  // The handle stays open after a read, so the same metadata can still be committed. A saved game
  // with no data yet reads as an empty string with Success.
  static std::string Read(DesktopGameServices& s, const SavedGameMetadata& m, Status expect = Status::Success) {
    std::optional<Status> got;
    std::string text;
    s.ReadBinaryData(m, [&](Status st, const std::vector<uint8_t>& d) {
      got = st;
      text = Text(d);
    });
    s.Poll();
    EXPECT_EQ(got, expect);
    return text;
  }

  // Returns the metadata as stored after the commit. A successful commit closes the handle in m,
  // so another one needs a new Open.
  static SavedGameMetadata Commit(DesktopGameServices& s, const SavedGameMetadata& m, const std::string& text,
                                  engine::SavedGameMetadataUpdate update = {}, Status expect = Status::Success) {
    std::optional<Status> got;
    SavedGameMetadata after;
    s.CommitUpdate(m, update, Bytes(text), [&](Status st, const SavedGameMetadata& a) {
      got = st;
      after = a;
    });
    s.Poll();
    EXPECT_EQ(got, expect);
    return after;
  }

  // The inner Open finishes its own poll before the commit is requested. On a saved game without a
  // conflict each call raises the version by one.
  static void SaveText(DesktopGameServices& s, const std::string& name, const std::string& text) {
    Commit(s, Open(s, name), text);
  }

  // Services made with the same dir_ see each other's accounts, saved games and reports.
  fs::path dir_;
};

// --- sign-in -------------------------------------------------------------------------

TEST_F(DesktopGameServicesTest, SilentSignInNeedsAnAccountAndTheAutoNameMakesOne) {
  // The spaces around the name check that it is trimmed before it becomes the player's name.
  auto s = Make("  Ada  ");
  // The auto name is used for an interactive sign-in only; a silent one needs an account that
  // already exists.
  EXPECT_EQ(SignIn(*s, false), SignInStatus::NotAuthenticated);
  EXPECT_FALSE(s->IsAuthenticated());
  EXPECT_FALSE(s->Player());

  EXPECT_EQ(SignIn(*s, true), SignInStatus::Success);
  ASSERT_TRUE(s->Player());
  EXPECT_EQ(s->Player()->name, "Ada");
  const std::string account = FileText(dir_ / "account.json");
  // Looks for the exact compact JSON, so a space after the colon in the writer's output would fail
  // this too.
  EXPECT_NE(account.find("\"name\":\"Ada\""), std::string::npos) << account;

  // Another device on the same cloud signs in silently as the same player.
  auto other = Make("");
  // This device has no auto name, so its player can only have come from the account file.
  EXPECT_EQ(SignIn(*other, false), SignInStatus::Success);
  EXPECT_EQ(other->Player()->id, s->Player()->id);
}

// Without an auto name the services ask the installed screens. A dismissed question and an
// unusable name both count as canceled and leave no account behind.
TEST_F(DesktopGameServicesTest, InteractiveSignInAsksTheScreens) {
  gstest::RecordingScreens screens;
  // The answer is what the screens return, with nullopt for a dismissed question. The line break
  // makes the second name unusable, while the third is trimmed and keeps its non-ASCII letter.
  struct Case {
    std::optional<std::string> answer;
    SignInStatus expected;
  } cases[] = {
      {std::nullopt, SignInStatus::Canceled},
      {std::string("bad\nname"), SignInStatus::Canceled},
      {std::string(" Zoë "), SignInStatus::Success},
  };
  auto s = Make("");
  // No screens yet: the question waits for them, asked at a later poll.
  std::optional<SignInStatus> first;
  s->ManuallyAuthenticate([&](SignInStatus st) { first = st; });
  for (int i = 0; i < 5; ++i) s->Poll();
  // The request is neither failed nor dropped while there is nobody to ask.
  EXPECT_FALSE(first);
  screens.name = std::nullopt;
  engine::game_services::SetScreens(&screens);
  // This poll only asks; the answer is delivered by the next one, so a completion never runs
  // inside the question.
  s->Poll();
  EXPECT_EQ(screens.asks, 1);
  s->Poll();
  EXPECT_EQ(first, SignInStatus::Canceled);
  EXPECT_FALSE(fs::exists(dir_ / "account.json"));

  // The successful case has to stay last, because the checks after the loop look at the player and
  // the account it leaves.
  for (const Case& c : cases) {
    screens.name = c.answer;
    EXPECT_EQ(SignIn(*s, true), c.expected) << c.answer.value_or("(cancel)");
  }
  ASSERT_TRUE(s->Player());
  EXPECT_EQ(s->Player()->name, "Zoë");
  EXPECT_TRUE(fs::exists(dir_ / "account.json"));
}

// Covers the four saved-game calls and the four report and load calls; each must still answer, and
// only from Poll.
TEST_F(DesktopGameServicesTest, EveryCallBeforeSignInFails) {
  auto s = Make();
  std::vector<Status> statuses;
  std::vector<bool> reports;
  // Made by hand to look like an open saved game, so the calls that take a handle get past a
  // glance at isOpen. The expected answer is still AuthenticationError, not BadInputError.
  SavedGameMetadata fake;
  fake.filename = "save_data_v1";
  fake.isOpen = true;
  fake.handle = 1;
  s->OpenWithAutomaticConflictResolution("save_data_v1", DataSource::ReadCacheOrNetwork,
                                         ConflictResolutionStrategy::UseLastKnownGood,
                                         [&](Status st, const SavedGameMetadata&) { statuses.push_back(st); });
  s->ReadBinaryData(fake, [&](Status st, const std::vector<uint8_t>&) { statuses.push_back(st); });
  s->CommitUpdate(fake, {}, Bytes("x"), [&](Status st, const SavedGameMetadata&) { statuses.push_back(st); });
  s->Delete(fake, [&](Status st) { statuses.push_back(st); });
  s->ReportScore(10, "board", [&](bool ok) { reports.push_back(ok); });
  s->ReportProgress("ach", 100, [&](bool ok) { reports.push_back(ok); });
  s->LoadLeaderboards([&](bool ok, const auto&) { reports.push_back(ok); });
  s->LoadAchievements([&](bool ok, const auto&) { reports.push_back(ok); });
  EXPECT_TRUE(statuses.empty()) << "answered inside the call";
  s->Poll();
  // One answer each from open, read, commit and delete.
  EXPECT_EQ(statuses, std::vector<Status>(4, Status::AuthenticationError));
  EXPECT_EQ(reports, std::vector<bool>(4, false));
  // The refused commit must not have reached the disk either.
  EXPECT_FALSE(fs::exists(dir_ / "saved_games" / "save_data_v1.save"));
}

// --- saved games -------------------------------------------------------------------------

TEST_F(DesktopGameServicesTest, SavedGameRoundTripsBetweenTwoDevices) {
  auto a = Make();
  auto b = Make();
  ASSERT_EQ(SignIn(*a, true), SignInStatus::Success);
  ASSERT_EQ(SignIn(*b, false), SignInStatus::Success);

  SavedGameMetadata fresh = Open(*a, "save_data_v1");
  EXPECT_TRUE(fresh.isOpen);
  // Version 0 means nothing is stored under this name yet; the first commit makes it 1.
  EXPECT_EQ(fresh.version, 0u);
  EXPECT_EQ(Read(*a, fresh), "");
  engine::SavedGameMetadataUpdate update;
  update.description = "coins and skins";
  update.playedTime = std::chrono::milliseconds(1500);
  SavedGameMetadata committed = Commit(*a, fresh, R"({"Gold_Value":50})", update);
  EXPECT_EQ(committed.version, 1u);
  EXPECT_FALSE(committed.isOpen);
  // The commit closed the handle.
  Read(*a, fresh, Status::BadInputError);

  // B has never seen this saved game, so the version, description and play time must all come from
  // the shared directory.
  SavedGameMetadata onB = Open(*b, "save_data_v1");
  EXPECT_EQ(onB.version, 1u);
  EXPECT_EQ(onB.description, "coins and skins");
  EXPECT_EQ(onB.totalTimePlayed.count(), 1500);
  EXPECT_EQ(Read(*b, onB), R"({"Gold_Value":50})");
  // An empty update keeps the metadata; the data changes.
  EXPECT_EQ(Commit(*b, onB, "two").description, "coins and skins");
  // A reads B's commit after a fresh open, so an earlier read on A doesn't hide newer data.
  EXPECT_EQ(Read(*a, Open(*a, "save_data_v1")), "two");

  // Opened and let go again and again (loads): the oldest handles lapse, the newest work.
  SavedGameMetadata oldest = Open(*a, "save_data_v1");
  // Each open takes a handle that nothing closes. The services keep a bounded number of them; the
  // test fixes only that 40 more opens are enough to drop this one.
  for (int i = 0; i < 40; ++i) Open(*a, "save_data_v1");
  Read(*a, oldest, Status::BadInputError);
  EXPECT_EQ(Read(*a, Open(*a, "save_data_v1")), "two");

  // Delete removes it; the next open starts empty.
  std::optional<Status> deleted;
  // The argument is evaluated first, so Open polls and returns a live handle before the delete is
  // requested; only the delete is left for the Poll below.
  b->Delete(Open(*b, "save_data_v1"), [&](Status st) { deleted = st; });
  b->Poll();
  EXPECT_EQ(deleted, Status::Success);
  SavedGameMetadata again = Open(*a, "save_data_v1");
  // A starts from 0 again although it knew version 2, so the version comes from what is stored and
  // not from the device's memory.
  EXPECT_EQ(again.version, 0u);
  EXPECT_EQ(Read(*a, again), "");
}

// The name becomes part of a path, so only a narrow set of characters and lengths is accepted.
TEST_F(DesktopGameServicesTest, NamesThatAreNotFileNamesAreRefused) {
  auto s = Make();
  ASSERT_EQ(SignIn(*s, true), SignInStatus::Success);
  // Besides empty names, dots and separators, this has a space, the tilde that marks the conflict
  // copy (g~conflict.save), a name one past the longest allowed, and a zero byte. The explicit 5
  // keeps that zero byte; a plain literal would end at "nul".
  const std::vector<std::string> names = {"",       ".",          "..",           "../x", "a/b",
                                         "/etc/passwd", "a\\b", "sp ace", "x~conflict", std::string(101, 'a'),
                                         std::string("nul\0x", 5)};
  for (const std::string& bad : names) {
    Open(*s, bad, ConflictResolutionStrategy::UseLastKnownGood, Status::BadInputError);
  }
  // 100 characters is the longest name taken, against the 101 refused above.
  Open(*s, std::string(100, 'a'));
  Open(*s, "save_data_v1.backup-2");
  // Nothing was made outside the saved games' folder.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_TRUE(e.path().filename() == "saved_games" || e.path().filename() == ".lock" ||
                e.path().filename() == "account.json")
        << e.path();
}

// A stored game is one line of JSON metadata followed by the data. The garbage below breaks that
// line in different ways: cut short, missing, out of range, wrongly typed or nested far too deep.
TEST_F(DesktopGameServicesTest, TornOrGarbageFilesAreFailuresNotCrashes) {
  auto s = Make();
  ASSERT_EQ(SignIn(*s, true), SignInStatus::Success);
  // A good saved game beside the torn one shows at the end that the failures stay with their own
  // file.
  SaveText(*s, "good", "kept");
  const fs::path saved = dir_ / "saved_games" / "torn.save";
  for (const std::string& garbage :
       {std::string(""), std::string("{\"version\":"), std::string("no newline at all"),
        std::string("{\"version\":-1}\nx"), std::string("{\"version\":1.5}\nx"), std::string("[1,2]\nx"),
        std::string("{\"version\":1,\"description\":7}\nx"), std::string(9000, '{') + "\n"}) {
    WriteText(saved, garbage);
    // The name is valid, so the failure is InternalError and not the BadInputError that a bad name
    // gets.
    Open(*s, "torn", ConflictResolutionStrategy::UseLastKnownGood, Status::InternalError);
    EXPECT_EQ(FileText(saved), garbage) << "a saved game that can't be read is left as it is";
  }
  // Larger than a saved game may be.
  WriteText(saved, "{\"version\":1}\n" + std::string(DesktopGameServices::kMaxSavedGameBytes + 1, 'x'));
  // The metadata line is well formed here; the data is one byte over the limit, so the size alone
  // causes the failure.
  Open(*s, "torn", ConflictResolutionStrategy::UseLastKnownGood, Status::InternalError);
  // The other saved game is untouched.
  EXPECT_EQ(Read(*s, Open(*s, "good")), "kept");

  // A garbage account is put aside: no sign-in, and a new account can be made.
  WriteText(dir_ / "account.json", "{\"id\":\"../../x\",\"name\":\"A\"}");
  // A new object is needed, since s is already signed in and holds its player in memory.
  auto t = Make("Bo");
  // The id in the file is a path, which is not accepted as a player id, so the whole account
  // counts as unreadable.
  EXPECT_EQ(SignIn(*t, false), SignInStatus::NotAuthenticated);
  // The bad file is renamed and not deleted, which clears the way for a new account and keeps the
  // old content.
  EXPECT_TRUE(fs::exists(dir_ / "account.json.bad"));
  EXPECT_EQ(SignIn(*t, true), SignInStatus::Success);
  EXPECT_EQ(t->Player()->name, "Bo");
}

// A commit is checked before anything is written, so a refusal leaves the last good data readable.
TEST_F(DesktopGameServicesTest, CommitsThatCantBeStoredAreRefusedAndKeepTheStoredVersion) {
  auto s = Make();
  ASSERT_EQ(SignIn(*s, true), SignInStatus::Success);
  SaveText(*s, "g", "small");
  engine::SavedGameMetadataUpdate badUtf8, longText, negative;
  // The last byte opens a two-byte UTF-8 sequence that never gets its second byte.
  badUtf8.description = std::string("caf\xc3", 4);  // would make the stored metadata unreadable
  longText.description = std::string(513, 'd');
  negative.playedTime = std::chrono::milliseconds(-1);
  const std::pair<std::string, engine::SavedGameMetadataUpdate> cases[] = {
      {std::string(DesktopGameServices::kMaxSavedGameBytes + 1, 'x'), {}},
      {"fine", badUtf8},
      {"fine", longText},
      {"fine", negative},
  };
  for (const auto& [data, update] : cases) {
    // Each case opens anew, so the refusal can only come from the data or the update and not from
    // a closed handle.
    Commit(*s, Open(*s, "g"), data, update, Status::BadInputError);
    // Reads through another open, so the text comes from what is stored.
    EXPECT_EQ(Read(*s, Open(*s, "g")), "small");
  }
  // The largest saved game is taken.
  Commit(*s, Open(*s, "g"), std::string(DesktopGameServices::kMaxSavedGameBytes, 'x'));
  // Exactly the limit is accepted and comes back whole; one byte more was refused in the first
  // case above.
  EXPECT_EQ(Read(*s, Open(*s, "g")).size(), DesktopGameServices::kMaxSavedGameBytes);
}

// A commit based on an outdated version doesn't overwrite the stored one. It is put in a conflict
// file beside it, and the next open picks one of the two by its strategy and removes that file.
TEST_F(DesktopGameServicesTest, ConflictingCommitsResolveByTheStrategyAtTheNextOpen) {
  struct Case {
    ConflictResolutionStrategy strategy;
    // basePlayed is the play time of A's commit, which stays the stored version; asidePlayed is
    // that of B's commit, which is put aside. With 9000 against 100 A wins by playtime, and with
    // 100 against 9000 B does.
    int64_t basePlayed, asidePlayed;
    std::string expected;
  } cases[] = {
      {ConflictResolutionStrategy::UseLastKnownGood, 0, 0, "from A"},
      {ConflictResolutionStrategy::UseMostRecentlySaved, 0, 0, "from B"},
      {ConflictResolutionStrategy::UseLongestPlaytime, 9000, 100, "from A"},
      {ConflictResolutionStrategy::UseLongestPlaytime, 100, 9000, "from B"},
  };
  for (const Case& c : cases) {
    // Each case needs a directory without history, since the version numbers below count from the
    // first commit.
    fs::remove_all(dir_);
    auto a = Make();
    auto b = Make();
    ASSERT_EQ(SignIn(*a, true), SignInStatus::Success);
    ASSERT_EQ(SignIn(*b, false), SignInStatus::Success);
    SaveText(*a, "g", "base");
    // Both devices open version 1; A commits first, then B commits on the old version.
    SavedGameMetadata onA = Open(*a, "g");
    // B now holds version 1, and A's commit is about to make that outdated.
    SavedGameMetadata onB = Open(*b, "g");
    engine::SavedGameMetadataUpdate ua, ub;
    ua.playedTime = std::chrono::milliseconds(c.basePlayed);
    ub.playedTime = std::chrono::milliseconds(c.asidePlayed);
    EXPECT_EQ(Commit(*a, onA, "from A", ua).version, 2u);
    usleep(2000);  // B's commit is the more recent by the clock
    // The 2 is A's version: B's data went to the conflict file, so the count doesn't rise to 3.
    EXPECT_EQ(Commit(*b, onB, "from B", ub).version, 2u) << "the conflicting commit leaves the stored version";
    EXPECT_TRUE(fs::exists(dir_ / "saved_games" / "g~conflict.save"));

    // Neither commit chose a winner; the strategy given here does.
    SavedGameMetadata resolved = Open(*a, "g", c.strategy);
    EXPECT_EQ(Read(*a, resolved), c.expected) << int(c.strategy);
    EXPECT_FALSE(fs::exists(dir_ / "saved_games" / "g~conflict.save"));
    // Resolved once: the next open sees the same.
    EXPECT_EQ(Read(*b, Open(*b, "g", ConflictResolutionStrategy::UseMostRecentlySaved)), c.expected);
  }
}

// --- delivery ----------------------------------------------------------------------------

TEST_F(DesktopGameServicesTest, CompletionsComeOnlyFromPollInRequestOrder) {
  // With next-frame delivery one poll must bring both answers; without it they come whenever the
  // worker is done, but still in order.
  for (bool nextFrame : {true, false}) {
    fs::remove_all(dir_);
    auto s = Make("Player", nextFrame);
    std::vector<std::string> order;
    s->ManuallyAuthenticate([&](SignInStatus) { order.push_back("signin"); });
    // Requested before any poll has delivered the sign-in, so it fails even though the sign-in
    // itself succeeds.
    s->ReportScore(5, "board", [&](bool ok) { order.push_back(ok ? "score-ok" : "score-fail"); });
    EXPECT_TRUE(order.empty());
    if (nextFrame) {
      // Each completion at the first poll after its request, however slow the worker.
      s->Poll();
      EXPECT_EQ(order, (std::vector<std::string>{"signin", "score-fail"}));
    } else {
      for (int i = 0; i < 2000 && order.size() < 2; ++i) {
        s->Poll();
        usleep(500);
      }
      EXPECT_EQ(order, (std::vector<std::string>{"signin", "score-fail"}))
          << "the report was asked before the sign-in was delivered";
    }
    // A request made inside a completion is answered at a later poll, not the same one.
    order.clear();
    // The sign-in has been delivered by now, so this report and the one inside it both succeed.
    s->ReportScore(7, "board", [&](bool) {
      order.push_back("first");
      s->ReportScore(8, "board", [&](bool ok) { order.push_back(ok ? "second" : "second-fail"); });
    });
    s->Poll();
    while (!nextFrame && order.empty()) s->Poll();
    // The inner report has been requested by now but not answered: a poll delivers only what was
    // asked before it began.
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    // WaitIdle polls by itself until nothing is left, and so delivers the inner report.
    EXPECT_TRUE(s->WaitIdle(std::chrono::seconds(5)));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  }
}

// The directory is guarded by a file lock, so a request from one device has to wait until another
// has finished writing.
TEST_F(DesktopGameServicesTest, ARequestWaitsWhileAnotherDeviceHoldsTheDirectory) {
  // Next-frame delivery would make Poll wait for a worker that can't finish while this same thread
  // holds the lock.
  auto s = Make("Player", /*nextFrame=*/false);
  ASSERT_EQ(SignIn(*s, true), SignInStatus::Success);
  // Opened without O_CREAT, as the sign-in has already made the lock file. An flock belongs to the
  // open file, so this second descriptor shuts out the services even within one process.
  const int fd = ::open((dir_ / ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  std::optional<bool> reported;
  s->ReportScore(12, "b", [&](bool ok) { reported = ok; });
  for (int i = 0; i < 20; ++i) {
    s->Poll();
    usleep(1000);
  }
  EXPECT_FALSE(reported) << "written while the other device held the directory";
  // WaitIdle gives up after its time and says so, and the request stays queued for the wait after
  // the unlock.
  EXPECT_FALSE(s->WaitIdle(std::chrono::milliseconds(20)));
  ::flock(fd, LOCK_UN);
  ::close(fd);
  EXPECT_TRUE(s->WaitIdle(std::chrono::seconds(5)));
  EXPECT_EQ(reported, true);
}

// WaitIdle is what a quitting game relies on: it must also finish work that completions ask for
// while it runs.
TEST_F(DesktopGameServicesTest, WaitIdleDeliversChainedWorkAndTimesOutOnlyOnAQuestion) {
  auto s = Make();
  ASSERT_EQ(SignIn(*s, true), SignInStatus::Success);
  // The quit's chain: open, then commit from the open's completion.
  bool written = false;
  s->OpenWithAutomaticConflictResolution(
      "save_data_v1", DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLastKnownGood,
      [&](Status, const SavedGameMetadata& m) {
        // Requested from inside the open's completion, so a WaitIdle that counted only the
        // requests present at its start would return before this was written.
        s->CommitUpdate(m, {}, Bytes("at quit"), [&](Status st, const SavedGameMetadata&) { written = st == Status::Success; });
      });
  EXPECT_TRUE(s->WaitIdle(std::chrono::seconds(5)));
  EXPECT_TRUE(written);

  // A sign-in waiting on a person is not work the services can finish.
  fs::remove(dir_ / "account.json");
  // With no account, no auto name and no screens, the sign-in can't get an answer.
  auto asking = Make("");
  asking->ManuallyAuthenticate([](SignInStatus) {});
  EXPECT_FALSE(asking->WaitIdle(std::chrono::milliseconds(200)));
}

// --- reports -----------------------------------------------------------------------------

TEST_F(DesktopGameServicesTest, BoardsKeepEachPlayersBestAndRankAmongTheEntries) {
  // Three players on one cloud directory, one after the other.
  std::vector<std::unique_ptr<DesktopGameServices>> players;
  // Six scores go to this board, but each player keeps one entry. Expected order: Ben 500, Ann
  // 350, Cy 350.
  const std::pair<const char*, std::vector<int64_t>> reported[] = {
      {"Ann", {100, 350, 200}},  // best 350
      {"Ben", {500}},
      {"Cy", {350}},  // ties Ann, later: ranks after her
  };
  for (const auto& [name, scores] : reported) {
    // Only the account is removed, so the next sign-in makes a new player while the boards keep
    // the earlier ones' entries.
    fs::remove(dir_ / "account.json");
    auto p = Make(name);
    ASSERT_EQ(SignIn(*p, true), SignInStatus::Success);
    for (int64_t v : scores) p->ReportScore(v, "leaderboard_highest_scores");
    // Gives the load a second board, so the result must keep the two apart.
    p->ReportScore(3, "leaderboard_highest_combos");
    EXPECT_TRUE(p->WaitIdle(std::chrono::seconds(5)));
    // Puts a clear gap between the times of Ann's and Cy's equal scores, since the tie goes to the
    // earlier one.
    usleep(2000);
    // Ann's services must stay alive: the load below goes through them and must still see her as
    // the player, though account.json now belongs to Cy.
    players.push_back(std::move(p));
  }
  std::vector<engine::LeaderboardScores> boards;
  players[0]->LoadLeaderboards([&](bool ok, const std::vector<engine::LeaderboardScores>& b) {
    EXPECT_TRUE(ok);
    boards = b;
  });
  players[0]->Poll();
  ASSERT_EQ(boards.size(), 2u);
  // The order in which boards are returned is not promised, so the right one is picked by id.
  const auto& scores = boards[0].boardId == "leaderboard_highest_scores" ? boards[0] : boards[1];
  // Counts players and not reports: Ann's three scores make one entry.
  EXPECT_EQ(scores.entryCount, 3);
  ASSERT_EQ(scores.top.size(), 3u);
  EXPECT_EQ(scores.top[0].playerName, "Ben");
  EXPECT_EQ(scores.top[1].playerName, "Ann");
  EXPECT_EQ(scores.top[1].value, 350);
  EXPECT_EQ(scores.top[2].playerName, "Cy");
  ASSERT_TRUE(scores.player);
  EXPECT_EQ(scores.player->playerName, "Ann");
  // Ranks start at 1, and only Ben's 500 is above Ann's 350.
  EXPECT_EQ(scores.player->rank, 2);
}

TEST_F(DesktopGameServicesTest, AchievementProgressNeverGoesBackAndUnlocksAtAHundred) {
  auto s = Make();
  ASSERT_EQ(SignIn(*s, true), SignInStatus::Success);
  // The 20 must not lower the 40, and the 50 after the 100 must neither lower it nor lock the
  // achievement again.
  for (double p : {40.0, 20.0, 100.0, 50.0}) s->ReportProgress("achievement_5_combo_accomplished", p);
  s->ReportProgress("achievement_10_combo_accomplished", 30);
  s->ReportProgress("achievement_10_combo_accomplished", 250);  // taken as 100
  std::vector<engine::AchievementState> states;
  // Requested after the reports without waiting for them; requests are served in order, so the
  // load sees their results.
  s->LoadAchievements([&](bool ok, const std::vector<engine::AchievementState>& st) {
    EXPECT_TRUE(ok);
    states = st;
  });
  EXPECT_TRUE(s->WaitIdle(std::chrono::seconds(5)));
  ASSERT_EQ(states.size(), 2u);
  for (const auto& st : states) {
    EXPECT_TRUE(st.unlocked) << st.id;
    EXPECT_EQ(st.progress, 100) << st.id;
    EXPECT_GT(st.unlockedAt.time_since_epoch().count(), 0) << st.id;
  }
}

// Showing a screen is a load followed by a handover to whatever screens are installed, so nothing
// appears until a poll.
TEST_F(DesktopGameServicesTest, ShowHandsTheLoadedDataToTheScreens) {
  auto s = Make();
  ASSERT_EQ(SignIn(*s, true), SignInStatus::Success);
  s->ReportScore(42, "leaderboard_highest_scores");
  s->ReportProgress("achievement_reach_a_highest_score_of_100", 100);
  engine::LogCapture log;
  s->ShowLeaderboardUI();
  s->Poll();
  // With nobody to show the data to, the request ends in a log line and not in a failure.
  EXPECT_TRUE(log.Contains("no screens installed to show the leaderboards"));
  gstest::RecordingScreens screens;
  engine::game_services::SetScreens(&screens);
  s->ShowLeaderboardUI();
  s->ShowAchievementsUI();
  s->Poll();
  // One show and not two: the request made before the screens were installed isn't kept for later.
  ASSERT_EQ(screens.leaderboardShows.size(), 1u);
  ASSERT_EQ(screens.leaderboardShows[0].size(), 1u);
  EXPECT_EQ(screens.leaderboardShows[0][0].player->value, 42);
  ASSERT_EQ(screens.achievementShows.size(), 1u);
  ASSERT_EQ(screens.achievementShows[0].size(), 1u);
  EXPECT_TRUE(screens.achievementShows[0][0].unlocked);
}

TEST_F(DesktopGameServicesTest, GarbageBoardsAndAchievementsArePutAsideAndBegunAnew) {
  // Signing in comes first so that the garbage below is met by the reports and not by the sign-in.
  auto s = Make();
  ASSERT_EQ(SignIn(*s, true), SignInStatus::Success);
  // The player's name is a single control character, which isn't accepted.
  WriteText(dir_ / "leaderboards.json", "{\"b\":[{\"player_id\":\"x\",\"player_name\":\"\\u0001\",\"value\":1}]}");
  // 1e999 is valid JSON syntax but beyond what a double can hold.
  WriteText(dir_ / "achievements.json", "{\"p\":{\"a\":{\"progress\":1e999}}}");
  std::vector<bool> ok;
  s->ReportScore(9, "b", [&](bool r) { ok.push_back(r); });
  s->ReportProgress("a", 10, [&](bool r) { ok.push_back(r); });
  s->Poll();
  // Both reports succeed: an unreadable file doesn't block new ones, because it is renamed to .bad
  // and a new file is begun.
  EXPECT_EQ(ok, (std::vector<bool>{true, true}));
  EXPECT_TRUE(fs::exists(dir_ / "leaderboards.json.bad"));
  EXPECT_TRUE(fs::exists(dir_ / "achievements.json.bad"));
  EXPECT_NE(FileText(dir_ / "leaderboards.json").find("\"value\":9"), std::string::npos);
}

TEST_F(DesktopGameServicesTest, WritesLeaveNoTemporaryBehind) {
  auto s = Make();
  ASSERT_EQ(SignIn(*s, true), SignInStatus::Success);
  for (int i = 0; i < 3; ++i) SaveText(*s, "save_data_v1", "v" + std::to_string(i));
  s->ReportScore(1, "b");
  s->ReportProgress("a", 1);
  EXPECT_TRUE(s->WaitIdle(std::chrono::seconds(5)));
  // Goes into saved_games too, where the commits write.
  for (const auto& e : fs::recursive_directory_iterator(dir_))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  // Three commits on a new name give version 3. The 12 characters compared are the start of the
  // metadata line, up to and including that digit.
  EXPECT_EQ(FileText(dir_ / "saved_games" / "save_data_v1.save").substr(0, 12), "{\"version\":3");
}

// A real second process, so the guard has to be the lock on the directory; a mutex inside one
// process would not be enough.
TEST_F(DesktopGameServicesTest, TwoProcessesOnOneCloudLoseNoReportOrCommit) {
  {
    // Makes the account that both processes then sign in to silently. The inner scope ends this
    // service before the fork, since a forked child gets only the calling thread and would hold an
    // object whose worker is gone.
    auto first = Make();
    ASSERT_EQ(SignIn(*first, true), SignInStatus::Success);
  }
  // Each process reports its own achievements and commits its own saved game, one request
  // at a time, while the other does the same: each write is a read-modify-write of a
  // file the other also writes.
  constexpr int kEach = 60;
  auto work = [&](const std::string& who) {
    auto s = Make();
    if (SignIn(*s, false) != SignInStatus::Success) return false;
    bool ok = true;
    for (int i = 0; i < kEach; ++i) {
      s->ReportProgress(who + "_" + std::to_string(i), 100, [&](bool r) { ok = ok && r; });
      s->ReportScore(i, who + "_board", [&](bool r) { ok = ok && r; });
      // Commits at 0, 10, 20, 30, 40 and 50, so each process's saved game ends as "50".
      if (i % 10 == 0) SaveText(*s, who, std::to_string(i));
      s->Poll();
    }
    return s->WaitIdle(std::chrono::seconds(10)) && ok;
  };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit skips the test framework's teardown, which in the child would remove the directory the
  // parent is still using. The exit code carries the result.
  if (child == 0) _exit(work("child") ? 0 : 1);
  const bool parentOk = work("parent");
  int status = 0;
  // The child must be done before anything is counted, or its last reports could be missing.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(parentOk);

  auto s = Make();
  ASSERT_EQ(SignIn(*s, false), SignInStatus::Success);
  size_t achievements = 0, boards = 0;
  s->LoadAchievements([&](bool, const std::vector<engine::AchievementState>& st) { achievements = st.size(); });
  s->LoadLeaderboards([&](bool, const std::vector<engine::LeaderboardScores>& b) { boards = b.size(); });
  s->Poll();
  // 60 achievements from each process with distinct ids make 120; a lost update would leave fewer.
  EXPECT_EQ(achievements, size_t(2 * kEach));
  EXPECT_EQ(boards, 2u);
  EXPECT_EQ(Read(*s, Open(*s, "child")), "50");
  EXPECT_EQ(Read(*s, Open(*s, "parent")), "50");
}

// Current() makes the default services on first use, from the data path set at that time, and
// keeps them until something else is installed.
TEST_F(DesktopGameServicesTest, TheDefaultServicesAreMadeOnTheDataDirectoryOfTheMoment) {
  const std::string before = engine::Paths::persistentDataPath();
  // Takes out whatever is installed and keeps it for the end; with nothing installed, Current()
  // has to make the default.
  auto previous = engine::game_services::Install(nullptr);
  for (const char* sub : {"one", "two"}) {
    ASSERT_TRUE(engine::Paths::SetPersistentDataPath((dir_ / sub).string()));
    auto* made = dynamic_cast<DesktopGameServices*>(&engine::game_services::Current());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made, &engine::game_services::Current()) << "made once, then kept";
    EXPECT_EQ(fs::path(made->options().cloudDirectory), dir_ / sub / "cloud");
    EXPECT_EQ(made->options().autoPlayerName, "Player");
    EXPECT_TRUE(made->options().deliverOnNextFrame);
    // Nobody to answer a dialog: the default signs a new player in at the next frame.
    EXPECT_EQ(SignIn(*made, true), SignInStatus::Success);
    EXPECT_TRUE(fs::exists(dir_ / sub / "cloud" / "account.json"));
    // Drops the services made for this path; otherwise the second round would get the same object
    // on the old directory.
    engine::game_services::Install(nullptr);
  }
  // The installed services and the data path are global to the process, so both are put back for
  // the tests that follow.
  engine::game_services::Install(std::move(previous));
  engine::Paths::SetPersistentDataPath(before);
}

// --- the double ----------------------------------------------------------------------

TEST(FakeGameServicesTest, SwitchesFailAndHoldAnswers) {
  // The double has to keep the delivery rule of the real services: answers come from Poll, in the
  // order asked.
  gstest::FakeGameServices fake;
  std::vector<std::string> got;
  fake.failSilent = SignInStatus::NotAuthenticated;
  // Only the first of the two interactive sign-ins below fails; the second uses up no failure and
  // succeeds.
  fake.failInteractiveTimes = 1;
  fake.Authenticate([&](SignInStatus st) { got.push_back("silent " + std::to_string(int(st))); });
  fake.ManuallyAuthenticate([&](SignInStatus st) { got.push_back("manual " + std::to_string(int(st))); });
  fake.ManuallyAuthenticate([&](SignInStatus st) { got.push_back("manual " + std::to_string(int(st))); });
  EXPECT_TRUE(got.empty());
  fake.Poll();
  // The numbers are the enum values: 3 is the NotAuthenticated set above, and 0 is the success
  // that leaves the double signed in.
  EXPECT_EQ(got, (std::vector<std::string>{"silent 3", "manual 1", "manual 0"}));
  EXPECT_TRUE(fake.IsAuthenticated());

  got.clear();
  // Two polls go by without an answer, and the third delivers the open.
  fake.delayPolls = 2;
  fake.failCommit = Status::InternalError;
  fake.OpenWithAutomaticConflictResolution("s", DataSource::ReadCacheOrNetwork,
                                           ConflictResolutionStrategy::UseLastKnownGood,
                                           [&](Status st, const SavedGameMetadata& m) {
                                             got.push_back("open " + std::to_string(int(st)));
                                             fake.CommitUpdate(m, {}, Bytes("x"), [&](Status c, const SavedGameMetadata&) {
                                               got.push_back("commit " + std::to_string(int(c)));
                                             });
                                           });
  fake.Poll();
  fake.Poll();
  EXPECT_TRUE(got.empty());
  fake.delayPolls = 0;
  fake.hold = true;  // the commit asked from the open's completion is held
  fake.Poll();
  EXPECT_EQ(got, std::vector<std::string>{"open 1"});
  // A held answer counts as unfinished work, so even a wait of zero reports that the double isn't
  // idle.
  EXPECT_FALSE(fake.WaitIdle(std::chrono::milliseconds(0)));
  // Releasing only makes the answer ready; it is still delivered by the next Poll.
  fake.ReleaseHeld();
  fake.Poll();
  EXPECT_EQ(got, (std::vector<std::string>{"open 1", "commit -2"}));
  // The failed commit is neither counted nor stored, so the saved text stays empty.
  EXPECT_EQ(fake.commits, 0);
  EXPECT_EQ(fake.SavedText("s"), "");
}

}  // namespace
