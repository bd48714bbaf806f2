// The whole-file replace: the new contents or the old, never a part, and a failure that
// says why and leaves no temporary behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/AtomicFile.h"

namespace fs = std::filesystem;

namespace {

// Binary mode compares the bytes as written. A file that can't be opened reads as an empty string,
// so a match with non-empty text also shows that the file exists.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(AtomicFile, ReplacesTheWholeFileOrSaysWhyAndLeavesNoTemporary) {
  // The process id keeps test runs at the same time apart, and remove_all clears what an earlier
  // run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("pogo-atomic-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "state.json";
  std::string error;
  ASSERT_TRUE(engine::WriteFileAtomically(file.string(), std::string("first"), &error)) << error;
  ASSERT_TRUE(engine::WriteFileAtomically(file.string(), std::string("second, longer"), &error)) << error;
  EXPECT_EQ(Read(file), "second, longer");

  // The first target fails when its file is created, the second only at the replace step, when
  // there can already be a temporary to clean up.
  struct Case {
    fs::path target;
    const char* reason;
  } cases[] = {
      {dir / "missing" / "state.json", "can't create"},
      {dir / "a-directory", "can't replace"},  // a non-empty directory can't be renamed over
  };
  fs::create_directories(dir / "a-directory" / "inside");
  for (const Case& c : cases) {
    // Cleared so that the previous case's message can't satisfy this one.
    error.clear();
    EXPECT_FALSE(engine::WriteFileAtomically(c.target.string(), std::string("x"), &error)) << c.target;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // "Success" is the usual text for errno 0, which would mean the failed call's own code was
    // lost.
    EXPECT_EQ(error.find("Success"), std::string::npos) << "the reason is the failed call's: " << error;
    EXPECT_FALSE(fs::exists(c.target.string() + ".tmp")) << c.target;
  }
  EXPECT_EQ(Read(file), "second, longer");
  fs::remove_all(dir);
}

}  // namespace
