// The text field through the engine's input, as a player types: what it keeps of typed
// text (printable, valid UTF-8, capped), editing over multibyte characters, focus by press
// and Tab, and Enter submitting the field instead of the page's default button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Drives one text field through the engine's input, as a player would, and checks what the field
// keeps and shows. SetUp runs the base first, then puts the field on a new canvas and runs a frame
// before a test touches it. Type and Press queue input and then run a frame, so a test can check
// the result as soon as they return. Focus decides where input goes, so tests tap, call Focus or
// press Tab before typing.
struct InputFieldTest : uitest::UiTest {
  Canvas* canvas = nullptr;
  InputField* field = nullptr;
  void SetUp() override {
    uitest::UiTest::SetUp();
    canvas = MakeCanvas();
    field = UIFactory::CreateInputField(canvas->transform(), "Name", "Your name");
    RectOf(field->gameObject())->SetAnchoredPosition({0, 100});
    rt->Frame();
  }
  void Type(std::string_view text) {
    Input::FeedText(text);
    rt->Frame();
  }
  // Repeats are several key-downs with no key-up between them, all handled in one frame, like a
  // held key. Press(Key::Left, 2) therefore moves the caret by two characters.
  void Press(Key k, int times = 1) {
    for (int i = 0; i < times; ++i) Input::FeedKeyDown(k);
    Input::FeedKeyUp(k);
    rt->Frame();
  }
};

TEST_F(InputFieldTest, TypedTextGoesOnlyToTheFocusedFieldAndShowsInPlaceOfThePlaceholder) {
  Type("lost");
  EXPECT_EQ(field->text(), "") << "an unfocused field takes nothing";
  EXPECT_TRUE(field->placeholder->gameObject()->activeSelf());
  EXPECT_FALSE(Input::textInputWanted());

  Tap(RectOf(field->gameObject()));
  EXPECT_TRUE(field->isFocused());
  Type("Ann");
  Type("a ");
  Type("K");
  EXPECT_EQ(field->text(), "Anna K");
  EXPECT_EQ(field->textComponent->text(), "Anna K");
  EXPECT_FALSE(field->placeholder->gameObject()->activeSelf());
  EXPECT_TRUE(Input::textInputWanted()) << "a focused field asks for the keyboard";
  EXPECT_TRUE(field->caret->gameObject()->activeSelf()) << "the caret is lit right after typing";

  // An input method's composition shows at the caret until it is typed.
  Press(Key::Left, 2);
  // The two Left presses took the caret from the end of "Anna K" to just before the space, so the
  // composition shows there while text() stays unchanged.
  Input::FeedComposition("かな");
  rt->Frame();
  rt->Frame();
  EXPECT_EQ(field->text(), "Anna K");
  EXPECT_EQ(field->textComponent->text(), "Annaかな K");
  // The empty composition ends the preview first, so the shown text holds only the characters
  // typed next.
  Input::FeedComposition("");
  Type("仮名");
  EXPECT_EQ(field->text(), "Anna仮名 K");
  EXPECT_EQ(field->textComponent->text(), "Anna仮名 K");
}

TEST_F(InputFieldTest, KeepsOnlyPrintableValidUtf8UpToTheCharacterLimit) {
  // A limit of 0 means no cap.
  struct Case {
    const char* what;
    std::string typed;
    int limit;
    std::string kept;
  };
  // Some literals are split after a hex escape because the escape swallows every hex digit that
  // follows: "\x80b" would be read as one escape, not as a byte and a letter.
  const std::vector<Case> cases = {
      {"plain text", "Mia", 0, "Mia"},
      {"control characters", "a\tb\nc\rd\x1b" "e\x7f", 0, "abcde"},
      {"C1 control (U+0085)", "x\xC2\x85y", 0, "xy"},
      {"bidi override and zero-width space", "ab\xE2\x80\xAE" "cd\xE2\x80\x8B", 0, "abcd"},
      {"stray continuation byte", "a\x80" "b", 0, "ab"},
      {"overlong slash", "a\xC0\xAF" "b", 0, "ab"},
      {"cut sequence at the end", "ok\xE6\x97", 0, "ok"},
      {"encoded surrogate", "s\xED\xA0\x80t", 0, "st"},
      {"accents, CJK, emoji kept whole", "é日😀", 0, "é日😀"},
      {"cap counts characters, not bytes", "日本語のなまえ", 4, "日本語の"},
      {"cap stops mid-text", "abcdef", 3, "abc"},
  };
  for (const Case& c : cases) {
    // All cases share one field, so each sets its own limit and empties the text before typing.
    field->characterLimit = c.limit;
    field->SetText("");
    field->Focus();
    Type(c.typed);
    EXPECT_EQ(field->text(), c.kept) << c.what;
    EXPECT_EQ(field->characterCount(), int(InputField::CountCharacters(c.kept))) << c.what;
  }
  // SetText follows the same rules.
  field->characterLimit = 5;
  // The dropped control character does not use up the limit: "ab" and "cde" make five, and "fgh"
  // is cut.
  field->SetText("ab\x01" "cdefgh");
  EXPECT_EQ(field->text(), "abcde");
}

TEST_F(InputFieldTest, BackspaceDeleteAndArrowsWorkOnWholeCharacters) {
  field->Focus();
  Type("aé日😀");
  Press(Key::Backspace);
  EXPECT_EQ(field->text(), "aé日") << "a four-byte character goes whole";
  Press(Key::Backspace, 2);  // a held key repeats within one frame
  EXPECT_EQ(field->text(), "a");
  // The first press removes "a"; the other two find nothing to delete.
  Press(Key::Backspace, 3);
  EXPECT_EQ(field->text(), "") << "Backspace on an empty field does nothing";

  Type("xé日z");
  Press(Key::Left, 2);
  // The caret position is a byte offset: two steps left from byte 7 pass "z" (1 byte) and "日" (3
  // bytes), leaving 3, the size of "xé".
  EXPECT_EQ(field->caretPosition(), std::string("xé").size());
  Press(Key::Delete);
  EXPECT_EQ(field->text(), "xéz");
  // Delete removed the character after the caret without moving it, so Backspace now takes the "é"
  // before it.
  Press(Key::Backspace);
  EXPECT_EQ(field->text(), "xz");
  Type("ö");
  EXPECT_EQ(field->text(), "xöz") << "typing goes in at the caret";
  Press(Key::Home);
  Type("<");
  Press(Key::End);
  Type(">");
  EXPECT_EQ(field->text(), "<xöz>");
  Press(Key::Right, 3);
  Press(Key::Delete);
  EXPECT_EQ(field->text(), "<xöz>") << "Delete at the end does nothing";
}

TEST_F(InputFieldTest, EnterSubmitsTheFocusedFieldAndTabWalksFieldAndButtons) {
  Button* ok = UIFactory::CreateButton(canvas->transform(), "OK", "OK");
  RectOf(ok->gameObject())->SetAnchoredPosition({-140, -60});
  ok->isDefault = true;
  Button* cancel = UIFactory::CreateButton(canvas->transform(), "Cancel", "Cancel");
  RectOf(cancel->gameObject())->SetAnchoredPosition({140, -60});
  int okPresses = 0;
  ok->onClick.AddListener([&] { ++okPresses; });
  canvas->tabNavigation = true;
  std::vector<std::string> submitted;
  field->onSubmit.AddListener([&](const std::string& s) { submitted.push_back(s); });
  rt->Frame();

  field->Focus();
  Type("Zoë");
  Press(Key::Enter);
  EXPECT_EQ(submitted, std::vector<std::string>{"Zoë"});
  EXPECT_EQ(okPresses, 0) << "Enter in the field is the field's, not the default button's";

  Press(Key::Tab);
  EXPECT_EQ(UISystem::Require().focused(), ok);
  Type("ignored");
  EXPECT_EQ(field->text(), "Zoë") << "text typed while a button has the focus is dropped";
  Press(Key::Enter);
  // The button is both focused and the default, yet one Enter counts as one press.
  EXPECT_EQ(okPresses, 1);
  Press(Key::Tab);
  EXPECT_EQ(UISystem::Require().focused(), cancel);
  Press(Key::Tab);
  EXPECT_TRUE(field->isFocused()) << "Tab wraps around to the field";
  // Shift is fed outside Press, which releases only its own key, so it stays down while Tab is
  // handled.
  Input::FeedKeyDown(Key::Shift);
  Press(Key::Tab);
  Input::FeedKeyUp(Key::Shift);
  EXPECT_EQ(UISystem::Require().focused(), cancel) << "Shift+Tab goes back";
  canvas->tabNavigation = false;
  Press(Key::Tab);
  EXPECT_EQ(UISystem::Require().focused(), cancel) << "a page that shows no focus keeps Tab out";
  canvas->tabNavigation = true;

  // A hidden page's field takes no text and no Enter.
  field->Focus();
  canvas->SetEnabled(false);
  Type("x");
  Press(Key::Enter);
  EXPECT_EQ(field->text(), "Zoë");
  // The single entry is the earlier "Zoë".
  EXPECT_EQ(submitted.size(), 1u);
}

}  // namespace
