// The cloud copy's record: its stored text (member names and order, byte for byte), the
// read back, and what a copy from outside may not carry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/GooglePlayUserData_V1.h"

namespace {

using Record = GooglePlayUserData_V1;

// The text is compared as one exact string, so a change of member order, spacing or escaping fails
// here even if the copy would still parse. The second product's id holds quotes and a backslash,
// which must come out escaped and return unchanged through FromText.
TEST(CloudRecord, WritesTheStoredFormAndReadsItBack) {
  Record r;
  r.Energy_Value = 3;
  r.Gold_Value = 1250;
  r.StoreProduct_Values = {{"skin_default", true, 0}, {"skin \"odd\"\\", false, 2}};
  EXPECT_EQ(r.ToJson(),
            R"({"IsDirty":false,"Energy_Value":3,"Gold_Value":1250,"StoreProduct_Values":[)"
            R"({"UniqueID":"skin_default","isUnlocked":true,"rewardedVideoWatchedAmount":0},)"
            R"({"UniqueID":"skin \"odd\"\\","isUnlocked":false,"rewardedVideoWatchedAmount":2}]})");
  Record back;
  std::string why;
  ASSERT_TRUE(Record::FromText(r.ToJson(), back, why)) << why;
  EXPECT_EQ(back, r);

  // A default record still writes all four members, with the empty list as [] and not left out.
  Record empty;
  EXPECT_EQ(empty.ToJson(), R"({"IsDirty":false,"Energy_Value":0,"Gold_Value":0,"StoreProduct_Values":[]})");
}

TEST(CloudRecord, WritingIntoAReservedBufferKeepsIt) {
  Record r;
  r.Energy_Value = 5;
  // The largest coin count a record may hold, so the reserved size is tried with a ten-digit
  // number.
  r.Gold_Value = 2147483647;
  r.StoreProduct_Values.assign(20, {"skin_something_long", true, 12});
  std::string buffer;
  buffer.reserve(Record::TypicalTextSize(r.StoreProduct_Values.size()));
  // Taken after the reserve, since growing the buffer may move its storage and make an earlier
  // pointer stale.
  const char* storage = buffer.data();
  r.WriteJson(buffer);
  // The second write must replace the first: had it appended, the buffer would hold the record
  // twice and differ from ToJson below.
  r.WriteJson(buffer);
  EXPECT_EQ(buffer.data(), storage);  // no new storage: the save path makes no allocation
  EXPECT_EQ(buffer, r.ToJson());
}

TEST(CloudRecord, AbsentMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
  Record r;
  std::string why;
  ASSERT_TRUE(Record::FromText(R"({"Gold_Value":7,"Extra":[1,2]})", r, why)) << why;
  EXPECT_EQ(r.Gold_Value, 7);
  EXPECT_EQ(r.Energy_Value, 0);
  EXPECT_TRUE(r.StoreProduct_Values.empty());
}

TEST(CloudRecord, RefusesWhatNoHonestCopyHoldsAndLeavesTheRecordAsItWas) {
  const std::string longId(Record::kMaxIdLength + 1, 'x');
  std::string many = R"({"StoreProduct_Values":[)";
  // The <= gives one entry more than the limit: with kMaxProducts at 256, i runs from 0 to 256 and
  // adds 257. The comma goes before each entry but the first.
  for (size_t i = 0; i <= Record::kMaxProducts; ++i) many += std::string(i ? "," : "") + R"({"UniqueID":"s"})";
  many += "]}";
  // Each pair is a text and a fragment its refusal must contain. Several sit just past a limit:
  // energy 6 against 5, coins 2147483648 against 2147483647. The coin count 18446744073709551615
  // would turn into -1 if simply narrowed to int.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"not json", "syntax error"},
      {"[1,2]", "not an object"},
      {R"({"Energy_Value":6})", "Energy_Value is 6, out of 0..5"},
      {R"({"Energy_Value":-1})", "out of 0..5"},
      {R"({"Energy_Value":2.5})", "not a whole number"},
      {R"({"Energy_Value":"5"})", "not a whole number"},
      {R"({"Gold_Value":-50})", "Gold_Value is -50"},
      {R"({"Gold_Value":2147483648})", "out of 0..2147483647"},
      {R"({"Gold_Value":18446744073709551615})", "Gold_Value"},
      {R"({"IsDirty":1})", "not true or false"},
      {R"({"StoreProduct_Values":{}})", "not a list"},
      {R"({"StoreProduct_Values":[7]})", "StoreProduct_Values[0] is 7"},
      {R"({"StoreProduct_Values":[{"isUnlocked":true}]})", "UniqueID is missing"},
      {R"({"StoreProduct_Values":[{"UniqueID":""}]})", "empty"},
      {R"({"StoreProduct_Values":[{"UniqueID":")" + longId + R"("}]})", "longer than 64"},
      {R"({"StoreProduct_Values":[{"UniqueID":"a\u0007"}]})", "control"},
      {R"({"StoreProduct_Values":[{"UniqueID":"a","rewardedVideoWatchedAmount":-3}]})",
       "StoreProduct_Values[0].rewardedVideoWatchedAmount is -3"},
      {R"({"StoreProduct_Values":[{"UniqueID":"a","isUnlocked":"yes"}]})", "isUnlocked"},
      {many, "more than 256"},
      {"{\"StoreProduct_Values\":[{\"UniqueID\":\"\xc3\x28\"}]}", "not UTF-8"},
      {"{\"Gold_Value\":1,\"x\":\"\xed\xa0\x80\"}", "not UTF-8"},  // a surrogate
      {"{\"x\":\"\xc0\xaf\"}", "not UTF-8"},                 // overlong
      {R"([[[[[[[[1]]]]]]]])", "deep"},
      {std::string(Record::kMaxBytes + 1, ' '), "more than 65536"},
  };
  for (const auto& [text, reason] : cases) {
    Record r;
    r.Gold_Value = 42;
    // Fresh for each case, so a reason left by the previous one can't satisfy the search below.
    std::string why;
    // Cut to 80 characters because the oversized case alone would print more than 65536 spaces.
    EXPECT_FALSE(Record::FromText(text, r, why)) << text.substr(0, 80);
    EXPECT_NE(why.find(reason), std::string::npos) << text.substr(0, 80) << " -> " << why;
    // Some refused texts carry a valid Gold_Value of 1 before the bad bytes; 42 must survive those
    // too, so nothing is stored from a text refused later on.
    EXPECT_EQ(r.Gold_Value, 42);
  }
}

}  // namespace
