// Paths: where a binary finds the game's assets, whether run from the build tree, copied
// into a folder beside them, or installed under a prefix.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Paths.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Tree {
  fs::path root = fs::temp_directory_path() / ("pogo-paths-" + std::to_string(::getpid()));
  Tree() { fs::create_directories(root); }
  ~Tree() { fs::remove_all(root); }
  // Makes `dir` (relative to the root) an assets directory and returns its full path.
  std::string Assets(const std::string& dir) const {
    fs::create_directories(root / dir);
    std::ofstream(root / dir / "engine.json") << "{}";
    return fs::weakly_canonical(root / dir).string() + "/";
  }
  std::string operator/(const std::string& dir) const {
    fs::create_directories(root / dir);
    return (root / dir).string() + "/";
  }
};

TEST(PathsTest, AssetsAreFoundBesideTheBinaryOrUnderItsInstallPrefix) {
  struct Case {
    const char* layout;   // the directory that holds engine.json
    const char* binary;   // the directory the binary runs from
    const char* found;    // the expected assets directory ("" for none)
  };
  const Case cases[] = {
      {"build/assets", "build", "build/assets"},                        // build tree, copied folder
      {"prefix/share/pogovale", "prefix/bin", "prefix/share/pogovale"},  // installed
      {"build/assets", "build/tests", "build/assets"},                  // test binaries
      {"elsewhere/assets", "build", ""},                                // nothing in reach
  };
  for (const Case& c : cases) {
    Tree tree;
    const std::string expected = std::string(c.found).empty() ? "" : tree.Assets(c.found);
    if (expected.empty()) tree.Assets(c.layout);
    std::vector<std::string> looked;
    EXPECT_EQ(Paths::FindAssets(tree / c.binary, "", &looked), expected) << c.binary;
    EXPECT_FALSE(looked.empty());
  }
}

TEST(PathsTest, ADirectoryWithoutTheEngineAssetIsPassedOver) {
  Tree tree;
  tree / "bin/assets/fonts";  // a stray folder of the same name beside the binary
  const std::string installed = tree.Assets("prefix/share/pogovale");
  EXPECT_EQ(Paths::FindAssets(tree / "bin", installed), installed);
}

TEST(PathsTest, AMissRecordsEveryPlaceLookedAtOnce) {
  Tree tree;
  const std::string bin = tree / "bin";
  std::vector<std::string> looked;
  // The installed directory is also bin/../share/pogovale: listed once, not twice.
  EXPECT_EQ(Paths::FindAssets(bin, (tree.root / "share/pogovale").string(), &looked), "");
  const std::string root = fs::weakly_canonical(tree.root).string();
  EXPECT_EQ(looked, (std::vector<std::string>{root + "/bin/assets/", root + "/share/pogovale/",
                                              root + "/assets/"}));
  looked.clear();
  EXPECT_EQ(Paths::FindAssets("", "", &looked), "");  // no binary directory, nothing installed
  EXPECT_TRUE(looked.empty());
}

}  // namespace
