// The coin store: the short number format, amounts and their change event, the checks
// before a purchase, the save object the coins live in across starts, and the currency
// list asset.
#include <gtest/gtest.h>

#include <limits>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Runtime.h"
#include "game/run/ItemTemplates.h"
#include "game/store/CurrenciesController.h"
#include "game/store/CurrenciesHelper.h"
#include "game/store/CurrencyUIPanelSimple.h"
#include "game/store/FloatingCloud.h"
#include "tests/game/shell/SaveFileFixture.h"
#include "tests/support/CoinStore.h"

using engine::LogLevel;

namespace {

constexpr Currency::Type kCoins = Currency::Type::Coins;

TEST(CurrenciesHelperTest, FormatShortensFromAThousandWithoutTrailingZeros) {
  struct Case {
    int value;
    const char* text;
  };
  // Below 100 thousand the shortened value is rounded to two decimals, so 9999 is 9.999 and
  // becomes "10K". From 100 thousand up to a million the fraction is cut, so 999999 stays "999K"
  // and does not turn into "1000K". Negative amounts are not shortened.
  const Case cases[] = {
      {0, "0"},          {999, "999"},         {-25, "-25"},         {-5000, "-5000"},
      {1000, "1K"},      {1050, "1.05K"},      {1500, "1.5K"},       {9999, "10K"},
      {10000, "10K"},    {10500, "10.5K"},     {12000, "12K"},       {25300, "25.3K"},
      {100000, "100K"},  {123456, "123K"},     {999999, "999K"},     {1000000, "1M"},
      {1234567, "1.23M"}, {INT_MAX, "2.15B"},
  };
  for (const Case& c : cases) EXPECT_EQ(CurrenciesHelper::Format(c.value), c.text) << c.value;
  // Index 5 still has a suffix; an index past the end or below zero gives an empty text and does
  // not read outside the list.
  EXPECT_EQ(CurrenciesHelper::GetDigits(5), "Qa");
  EXPECT_EQ(CurrenciesHelper::GetDigits(6), "");
  EXPECT_EQ(CurrenciesHelper::GetDigits(-1), "");
}

// Gives each test a running store on the save fixture and records every difference the coins
// raise, in order, so that a test can compare the whole history.
struct CurrenciesTest : SaveFileFixture {
  engine::Runtime rt;
  CurrenciesController* store = nullptr;
  std::vector<int> differences;

  CurrenciesTest() {
    // The coins live in a save object, so the save controller has to be up before the store is
    // initialised.
    SaveController::Initialise(false, false, 0.0f);
    store = testsupport::AddCoinStore(false);
    store->Initialise();
    // The listener hangs on this store's own currency, which can be looked up once the store is
    // initialised.
    CurrenciesController::GetCurrency(kCoins).OnCurrencyChanged.AddListener(
        [this](Currency& c, int difference) {
          EXPECT_EQ(c.CurrencyType(), kCoins);
          differences.push_back(difference);
        });
  }
  // Runs before the runtime member is destroyed, so the floating elements are cleared while the
  // engine still exists.
  ~CurrenciesTest() override { FloatingCloud::Clear(); }

  // Saves as the periodic save does: only when a change asked for it.
  static bool SaveWasAskedFor() {
    // The flag is read first because Save clears it. Each call therefore reports the changes since
    // the previous call.
    const bool asked = SaveController::IsSaveRequired();
    SaveController::Save();
    return asked;
  }
};

// Add and Substract raise the signed change. Set raises 0 whatever it does: here the balance goes
// from 100 to 7 and the last recorded difference is 0, so a listener has to read the amount
// itself.
TEST_F(CurrenciesTest, EveryChangeMarksTheSaveAndRaisesTheSignedDifference) {
  EXPECT_FALSE(SaveWasAskedFor());
  CurrenciesController::Add(kCoins, 0);
  EXPECT_TRUE(SaveWasAskedFor()) << "even a change of nothing is saved";
  CurrenciesController::Add(kCoins, 120);
  EXPECT_TRUE(SaveWasAskedFor());
  CurrenciesController::Substract(kCoins, 20);
  EXPECT_TRUE(SaveWasAskedFor());
  CurrenciesController::Set(kCoins, 7);
  EXPECT_TRUE(SaveWasAskedFor());
  EXPECT_EQ(differences, (std::vector<int>{0, 120, -20, 0}));
  EXPECT_EQ(CurrenciesController::Get(kCoins), 7);

  // The property writes the save object as it is: nothing marked, nothing raised.
  CurrenciesController::GetCurrency(kCoins).SetAmount(9);
  EXPECT_FALSE(SaveWasAskedFor());
  EXPECT_EQ(differences.size(), 4u);
  EXPECT_EQ(CurrenciesController::GetCurrency(kCoins).AmountFormatted(), "9");
}

TEST_F(CurrenciesTest, APurchaseIsAllowedAtExactlyItsCostAndSubstractTrustsTheCaller) {
  CurrenciesController::Set(kCoins, 500);
  EXPECT_TRUE(CurrenciesController::HasAmount(kCoins, 499));
  EXPECT_TRUE(CurrenciesController::HasAmount(kCoins, 500));
  EXPECT_FALSE(CurrenciesController::HasAmount(kCoins, 501));
  // Spending the exact balance leaves 0, and a cost of 0 is still affordable then. At -30 further
  // down even a cost of 0 is refused, because the balance is compared as it stands.
  CurrenciesController::Substract(kCoins, 500);
  EXPECT_EQ(CurrenciesController::Get(kCoins), 0);
  EXPECT_TRUE(CurrenciesController::HasAmount(kCoins, 0));
  // Beyond the balance: the pages check first; the store itself goes negative.
  CurrenciesController::Substract(kCoins, 30);
  EXPECT_EQ(CurrenciesController::Get(kCoins), -30);
  EXPECT_FALSE(CurrenciesController::HasAmount(kCoins, 0));
}

TEST_F(CurrenciesTest, AmountsStopAtTheEndsOfA32BitIntInsteadOfWrapping) {
  CurrenciesController::Set(kCoins, INT_MAX - 5);
  CurrenciesController::Add(kCoins, 100);
  EXPECT_EQ(CurrenciesController::Get(kCoins), INT_MAX);
  CurrenciesController::Set(kCoins, INT_MIN + 1);
  CurrenciesController::Substract(kCoins, 10);
  EXPECT_EQ(CurrenciesController::Get(kCoins), INT_MIN);
  // The zeros come from the two Set calls. Adding 100 at INT_MAX - 5 can apply only 5, and taking
  // 10 at INT_MIN + 1 can apply only 1, so listeners hear 5 and -1 and not the amounts asked for.
  EXPECT_EQ(differences, (std::vector<int>{0, 5, 0, -1})) << "the change actually applied";
}

TEST_F(CurrenciesTest, CoinsSurviveASaveAndANewStart) {
  CurrenciesController::Add(kCoins, 1234);
  SaveController::Save();
  Restart();
  // A new scene: a new store on the record read back from the file.
  auto* next = testsupport::AddCoinStore(false);
  next->Initialise();
  EXPECT_EQ(CurrenciesController::Get(kCoins), 1234);
  // Saved coins are found by this key and by the field name "amount"; changing either would leave
  // the amounts in existing save files unread.
  EXPECT_EQ(SaveController::GetSaveObject<Currency::Save>("currency:0")->amount, 1234);
  EXPECT_EQ(Currency::Save().ToJson().dump(), R"({"amount":0})");
}

// WriteJson builds its text without the JSON library, so it is held against the library's compact
// output for zero, both signs and the longest values an int can have.
TEST(CurrencySaveTest, TheInPlaceTextMatchesTheJsonWriter) {
  for (int amount : {0, 1234, -7, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    Currency::Save save;
    save.amount = amount;
    // Filled beforehand so that appending to the text, or overwriting only its start, would be
    // noticed.
    std::string text = "an earlier, longer text that must be replaced whole";
    save.WriteJson(text);
    EXPECT_EQ(text, save.ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
}

TEST(CurrencySaveTest, AStoredAmountIsTakenOnlyWhenItIsA32BitWholeNumber) {
  struct Case {
    const char* json;
    int amount;
  };
  // 2147483647 is the largest amount accepted. A larger number, a fraction, a text, a missing
  // field or a list in place of the object leaves the default of 0, and none of them throws.
  const Case cases[] = {
      {R"({"amount": -12})", -12},      {R"({"amount": 2147483647})", 2147483647},
      {R"({"amount": 4294967296})", 0}, {R"({"amount": 2.5})", 0},
      {R"({"amount": "7"})", 0},        {R"({"value": 7})", 0},
      {R"([7])", 0},
  };
  for (const Case& c : cases) {
    Currency::Save save;
    save.FromJson(nlohmann::json::parse(c.json));
    EXPECT_EQ(save.amount, c.amount) << c.json;
  }
}

TEST_F(CurrenciesTest, ATypeListedTwiceIsLoggedAndTheFirstEntryKeepsIt) {
  auto* twice = testsupport::AddCoinStore(false);
  // The entry is added before Initialise because the store hands out references into this vector;
  // growing it later could move the entries and leave those references dangling.
  twice->currenciesDatabase->currencies.push_back(Currency());
  // Goes through the first store, the one active at this point. The 40 lands in the save object
  // that both entries of the second store pick up when they are initialised.
  CurrenciesController::Set(kCoins, 40);
  twice->Initialise();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Currency Syste]: Currency with type Coins added to database twice!"));
  auto& list = twice->currenciesDatabase->currencies;
  EXPECT_EQ(&CurrenciesController::GetCurrency(kCoins), &list[0]);
  // Both entries read the one save object of the type.
  EXPECT_EQ(list[0].save, list[1].save);
  EXPECT_EQ(list[1].Amount(), 40);
}

// The id returned by the subscription is what ends it. The callback refers to a local vector, so
// it has to be removed before the test returns.
TEST_F(CurrenciesTest, AGlobalCallbackHearsEveryCurrencyUntilUnsubscribed) {
  std::vector<int> heard;
  const int id = CurrenciesController::SubscribeGlobalCallback([&](Currency&, int d) { heard.push_back(d); });
  CurrenciesController::Add(kCoins, 3);
  CurrenciesController::UnsubscribeGlobalCallback(id);
  CurrenciesController::Add(kCoins, 4);
  EXPECT_EQ(heard, (std::vector<int>{3}));
}

TEST_F(CurrenciesTest, APanelShowsTheAmountAndFollowsChangesOnlyWhenAskedAndActive) {
  auto* canvas = engine::GameObject::Create("canvas");
  auto* following = CurrencyUIPanelSimple::Build(canvas->transform(), "following", {200, 60}, 50, 40);
  following->updateOnChange = true;
  following->useFormattedAmount = true;
  auto* still = CurrencyUIPanelSimple::Build(canvas->transform(), "still", {200, 60}, 50, 40);
  // Set before the panels are initialised, so their first text comes from the current balance and
  // not from a change event.
  CurrenciesController::Set(kCoins, 1500);
  following->Initialise();
  still->Initialise();
  EXPECT_EQ(following->Text()->text(), "1.5K");
  EXPECT_EQ(still->Text()->text(), "1500");
  EXPECT_EQ(following->Icon()->sprite.icon, engine::Icon::Coin);

  // Brings the balance from 1500 to exactly 25300. Both panels are active, but only the one with
  // updateOnChange follows.
  CurrenciesController::Add(kCoins, 25300 - 1500);
  EXPECT_EQ(following->Text()->text(), "25.3K");
  EXPECT_EQ(still->Text()->text(), "1500");
  // The balance becomes 25301 after this, yet the old text must stay: a disabled panel no longer
  // listens.
  following->Disable();
  CurrenciesController::Add(kCoins, 1);
  EXPECT_EQ(following->Text()->text(), "25.3K");
  // An explicit amount is shown even on a disabled panel, and false here overrides the panel's own
  // useFormattedAmount setting.
  following->SetAmount(12000, false);
  EXPECT_EQ(following->Text()->text(), "12000");
}

// --- the currency list asset -----------------------------------------------------------

struct DatabaseCase {
  std::string text;
  const char* error;  // the start of the message
};

TEST(CurrenciesDatabaseTest, TheShippedListHasTheCoinsWithTheirCloudAndItsSounds) {
  engine::Runtime rt;
  // A model is named in the asset and looked up among the registered templates, so they have to
  // exist before the list is read.
  game::RegisterItemTemplates();
  nlohmann::json asset;
  std::string text, error;
  ASSERT_TRUE(engine::Assets::TryLoadJson("currencies", asset, text, error)) << error;
  // The reader is given the source text as well, which lets its messages name the line of a
  // mistake.
  engine::JsonReader reader("currencies.json", &text);
  CurrenciesDatabase db;
  ASSERT_TRUE(CurrenciesDatabase::FromJson(asset, db, reader)) << reader.error();
  ASSERT_EQ(db.currencies.size(), 1u);
  const Currency& coins = db.currencies[0];
  EXPECT_EQ(coins.CurrencyType(), kCoins);
  EXPECT_EQ(coins.Icon().icon, engine::Icon::Coin);
  EXPECT_TRUE(coins.Model());
  EXPECT_TRUE(coins.floatingCloud.addToCloud);
  EXPECT_FALSE(coins.floatingCloud.specialPrefab) << "elements are made from the icon";
}

TEST(CurrenciesDatabaseTest, MalformedListsAreRefusedWithPlaceAndReasonAndChangeNothing) {
  const std::vector<DatabaseCase> cases = {
      {"[]", "a.json:1: (top level): the currency list must be an object"},
      {"{}", "a.json:1: (top level): \"currencies\" (the list of currencies) is missing"},
      {"{\"currencies\": {}}", "a.json:1: currencies: the currency list must be a list"},
      {"{\"currencies\": [1,2,3,4,5,6,7,8,9]}", "a.json:1: currencies: the currency list may have at most 8"},
      {"{\"currencies\": [{}]}", "a.json:1: currencies[0]: \"currencyType\" (the currency's type) is missing"},
      {"{\"currencies\": [\n{\"currencyType\": \"Gems\"}]}", "a.json:2: currencies[0].currencyType: no currency type is named \"Gems\""},
      {"{\"currencies\": [{\"currencyType\": 0}]}", "a.json:1: currencies[0].currencyType: must be a text"},
      {"{\"currencies\": [{\"currencyType\": \"Coins\", \"icon\": \"gem\"}]}", "a.json:1: currencies[0].icon: no icon is named \"gem\""},
      {"{\"currencies\": [{\"currencyType\": \"Coins\", \"model\": \"NoSuchThing\"}]}", "a.json:1: currencies[0].model: no template is named"},
      {"{\"currencies\": [{\"currencyType\": \"Coins\", \"floatingCloud\": {\"radius\": -1}}]}", "a.json:1: currencies[0].floatingCloud.radius: must be a number from 0 to 4000"},
      {"{\"currencies\": [{\"currencyType\": \"Coins\", \"floatingCloud\": {\"collectAudioClip\": \"ding\"}}]}", "a.json:1: currencies[0].floatingCloud.collectAudioClip: no sound of the sound set is named \"ding\""},
      {"{\"currencies\": [{\"currencyType\": \"Coins\", \"floatingCloud\": []}]}", "a.json:1: currencies[0].floatingCloud: the floating cloud must be an object"},
  };
  CurrenciesDatabase db;
  // One entry is put in beforehand, so a refused list that cleared the database or added to it
  // would change the size checked in each pass.
  db.currencies.emplace_back();
  for (const DatabaseCase& c : cases) {
    nlohmann::json doc;
    std::string error;
    // Each text is valid JSON, so a refusal comes from the currency list's own checks and not from
    // the parser.
    ASSERT_TRUE(engine::ParseJsonText(c.text, "a.json", doc, error)) << error;
    engine::JsonReader r("a.json", &c.text);
    EXPECT_FALSE(CurrenciesDatabase::FromJson(doc, db, r)) << c.text;
    // rfind with position 0 returns 0 exactly when the message starts with the expected text, so a
    // case may leave out the end of a longer message.
    EXPECT_EQ(r.error().rfind(c.error, 0), 0u) << r.error();
    EXPECT_EQ(db.currencies.size(), 1u);
  }
}

}  // namespace
