// Serializer: the three file kinds, the keyed text transform and the file helpers.
#include "tests/game/shell/SaveFileFixture.h"

namespace {

using engine::LogLevel;
using Kind = Serializer::SerializeType;

struct SerializerTest : SaveFileFixture {
  // The values are ones a text format can mangle: quotes, angle brackets and an ampersand, a
  // negative level, Thai letters, a newline and a tab.
  static std::unique_ptr<GlobalSave> SampleRecord() {
    auto r = std::make_unique<GlobalSave>();
    r->buildId = "build <7> & \"more\"";
    r->levelId = -3;
    r->GetSaveObject<SimpleIntSave>("high_score")->SetValue(99);
    r->GetSaveObject<SimpleStringSave>("locale_code")->SetValue("th-TH ภาษาไทย\n\t<x/>");
    r->SetTime(12.25f);
    r->Flush();
    return r;
  }
};

TEST_F(SerializerTest, EveryKindReadsBackWhatItWrote) {
  auto record = SampleRecord();
  // The keyed pair must stay last. Each round overwrites the same file, so the clear-text and
  // wrong-key checks after the loop read what this pair left on disk.
  for (auto [kind, key] : {std::pair{Kind::Binary, ""}, std::pair{Kind::Xml, ""}, std::pair{Kind::Json, ""},
                           std::pair{Kind::Json, "secret key"}}) {
    ASSERT_TRUE(Serializer::SerializeToPDP(*record, "record", kind, key));
    auto read = Serializer::DeserializeFromPDP<GlobalSave>("record", kind, key);
    ASSERT_TRUE(read) << int(kind);
    EXPECT_EQ(read->buildId, record->buildId);
    EXPECT_EQ(read->levelId, -3);
    EXPECT_FLOAT_EQ(read->gameTime, 12.25f);
    // Times are compared in whole seconds, so a file kind may drop the fraction.
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(read->lastExitTime),
              std::chrono::floor<std::chrono::seconds>(record->lastExitTime));
    ASSERT_EQ(read->saveObjects.size(), 2u);
    ASSERT_EQ(read->saveObjectsList.size(), 2u);
    // Checked before Init, so the sharing between the two lists has to come from the reading
    // itself.
    EXPECT_EQ(read->saveObjects[0].get(), read->saveObjectsList[0].get());  // shared again
    read->Init(0.0f);
    EXPECT_EQ(read->GetSaveObject<SimpleStringSave>("locale_code")->Value(), "th-TH ภาษาไทย\n\t<x/>");
  }
  // A keyed JSON file is not readable as clear text, nor with another key.
  std::string onDisk = Read((dir / "record").string());
  EXPECT_EQ(onDisk.find("high_score"), std::string::npos);
  EXPECT_FALSE(Serializer::DeserializeFromPDP<GlobalSave>("record", Kind::Json, "other key"));
  EXPECT_FALSE(Serializer::DeserializeFromPDP<GlobalSave>("record", Kind::Json, ""));
}

TEST_F(SerializerTest, AnUnknownKindIsLoggedAndWrittenAsBinary) {
  auto record = SampleRecord();
  // 7 is none of the three kinds. The write still has to succeed, and reading the file back as
  // Binary shows which format was used.
  ASSERT_TRUE(Serializer::SerializeToPDP(*record, "record", static_cast<Kind>(7)));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Serialization type is not found."));
  EXPECT_TRUE(Serializer::DeserializeFromPDP<GlobalSave>("record", Kind::Binary));
}

TEST_F(SerializerTest, MissingAndUnreadableFiles) {
  EXPECT_FALSE(Serializer::DeserializeFromPDP<GlobalSave>("nothing", Kind::Binary, "", false));
  // This has to come before the next read: the last argument there is true, which turns the
  // warning for a missing file on.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(Serializer::DeserializeFromPDP<GlobalSave>("nothing", Kind::Binary, "", true));
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "File at path : \"" + Serializer::persistentDataPath() + "nothing\" does not exist."));
  for (Kind kind : {Kind::Binary, Kind::Xml, Kind::Json}) {
    // The text fits no kind: it is neither the binary format nor JSON, and as XML its root element
    // is never closed and its level is not a number.
    Write((dir / "bad").string(), "<GlobalSave><levelId>nine</levelId>");
    log.Clear();
    Serializer::ReadResult result;
    EXPECT_FALSE(Serializer::DeserializeFromPDP<GlobalSave>("bad", kind, "", true, &result));
    EXPECT_EQ(result.status, Serializer::ReadStatus::Damaged);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  // Names that leave the data directory are refused.
  for (const char* name : {"../x", "/etc/passwd", "a/../../b", "", "dir/"}) {
    EXPECT_FALSE(Serializer::IsSafeFileName(name)) << name;
    EXPECT_FALSE(Serializer::SerializeToPDP(*SampleRecord(), name)) << name;
  }
  EXPECT_TRUE(Serializer::IsSafeFileName("presets/a.bin"));
}

TEST_F(SerializerTest, FileHelpers) {
  Write((dir / "a.txt").string(), "hello");
  EXPECT_TRUE(Serializer::FileExistsAtPDP("a.txt"));
  EXPECT_TRUE(Serializer::FileExistsAtPath(dir.string(), "a.txt"));
  EXPECT_TRUE(Serializer::FileExistsAtPath((dir / "a.txt").string()));
  EXPECT_FALSE(Serializer::FileExistsAtPath(dir.string()));  // a directory is not a file
  EXPECT_EQ(Serializer::LoadTextFileAtPath((dir / "a.txt").string()), "hello");
  EXPECT_TRUE(Serializer::DeleteFileAtPDP("a.txt"));
  EXPECT_FALSE(Serializer::FileExistsAtPDP("a.txt"));
  Write((dir / "b.txt").string(), "x");
  EXPECT_TRUE(Serializer::DeleteFileAtPath(dir.string(), "b.txt"));
  EXPECT_FALSE(Serializer::DeleteFileAtPath((dir / "b.txt").string()));
  EXPECT_EQ(Serializer::LoadTextFileAtPath((dir / "none").string()), "");
}

TEST_F(SerializerTest, EncryptAndDecrypt) {
  // Pinned against an independent computation (PBKDF2-HMAC-SHA1 over "key one" and the
  // shipped salt, AES-256-CBC over the UTF-16LE text), so files stay readable.
  const std::string clear = "Héllo, wörld ✓";
  // The clear text is 14 UTF-16 units, so 28 bytes. Padding brings it to two 16-byte blocks, and
  // 32 bytes give these 44 base64 characters.
  const std::string cipher = "DzuNNpW0CrFai8b+7yDPF971vqgvfQRJIjRxenmuxT0=";
  EXPECT_EQ(Serializer::Encrypt(clear, "key one"), cipher);
  EXPECT_EQ(Serializer::Decrypt(cipher, "key one"), clear);
  std::string spaced = cipher;
  for (char& c : spaced)
    if (c == '+') c = ' ';
  // Without a plus sign in the pinned text the replacement would change nothing and the next check
  // would prove nothing.
  ASSERT_NE(spaced, cipher);
  EXPECT_EQ(Serializer::Decrypt(spaced, "key one"), clear);

  // 5000 letters become 10000 bytes, so many blocks are chained, and the emoji needs two UTF-16
  // units.
  for (const std::string& text : {std::string(), std::string("{}"), std::string(5000, 'z'), std::string("😀 emoji")})
    EXPECT_EQ(Serializer::Decrypt(Serializer::Encrypt(text, "k"), "k"), text);

  // "AAAA" is valid base64 but gives only 3 bytes, less than one cipher block. The longer one is
  // 22 characters, not a multiple of four.
  for (const char* bad : {"", "not base64 !", "AAAA", "DzuNNpW0CrFai8b+7yDPF9", "====", "A"}) {
    log.Clear();
    EXPECT_EQ(Serializer::Decrypt(bad, "key one"), "") << bad;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << bad;
  }
  std::string clearOut, error;
  EXPECT_FALSE(Serializer::TryDecrypt(cipher, "key two", clearOut, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
