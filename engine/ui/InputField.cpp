// InputField: what it keeps, the editing keys, focus, and the text, caret and scroll it shows.
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Start of the character before byte offset `at` (text kept by the field is valid UTF-8).
size_t PrevBoundary(std::string_view s, size_t at) {
  if (at == 0) return 0;
  // Steps back over continuation bytes (10xxxxxx) to the lead byte: in "aé", which is 3 bytes,
  // offset 3 goes to 1.
  size_t i = at - 1;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

size_t NextBoundary(std::string_view s, size_t at) {
  if (at >= s.size()) return s.size();
  size_t i = at + 1;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

// Hands `keep` each printable character of `s` (its bytes), in order, until it answers
// false. An invalid byte is dropped, never kept half.
template <class Keep>
void ForEachPrintable(std::string_view s, Keep keep) {
  for (size_t i = 0; i < s.size();) {
    char32_t cp;
    const size_t len = DecodeUtf8Strict(s, i, cp);
    if (len == 0) {
      // Skips a single byte, so decoding can pick up again at the next valid character.
      ++i;
      continue;
    }
    if (InputField::IsPrintable(cp) && !keep(s.substr(i, len))) return;
    i += len;
  }
}

}  // namespace

bool InputField::IsPrintable(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;            // C0, DEL, C1
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;                        // surrogates
  // The mask matches the last two code points of every plane, such as U+FFFE and U+1FFFF.
  if (cp > 0x10FFFF || (cp & 0xFFFE) == 0xFFFE) return false;            // noncharacters
  if (cp >= 0xFDD0 && cp <= 0xFDEF) return false;
  if (cp == 0xAD || cp == 0x061C || cp == 0x180E) return false;          // soft hyphen, marks
  // The zero-width joiner U+200D falls in the first range, so emoji joined by it are kept as
  // separate characters.
  if ((cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E)) return false;  // zero-width, bidi
  if ((cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF) return false;      // invisible operators, BOM
  if (cp >= 0xFFF9 && cp <= 0xFFFB) return false;                        // annotation controls
  if (cp >= 0xE0000 && cp <= 0xE007F) return false;                      // tag characters
  return true;
}

// Counts an invalid byte as one character and includes unprintable ones, so the result can exceed
// the number that Printable would keep.
size_t InputField::CountCharacters(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    char32_t cp;
    const size_t len = DecodeUtf8Strict(s, i, cp);
    i += len ? len : 1;
  }
  return n;
}

std::string InputField::Printable(std::string_view utf8, int maxCharacters) {
  std::string out;
  int n = 0;
  ForEachPrintable(utf8, [&](std::string_view character) {
    // Only kept characters count towards the limit; zero or less means no limit.
    if (maxCharacters > 0 && n >= maxCharacters) return false;
    out.append(character);
    ++n;
    return true;
  });
  return out;
}

// --- text -----------------------------------------------------------------------------

void InputField::SetText(std::string_view value) {
  const std::string before = text_;
  SetTextWithoutNotify(value);
  // Compares after filtering and cutting to the limit, so a value that ends up as the same text
  // raises no event.
  if (text_ != before) onValueChanged.Invoke(text_);
}

// Leaves the caret at the end of the new text, since InsertRaw moves it past each character it
// adds.
void InputField::SetTextWithoutNotify(std::string_view value) {
  text_.clear();
  caret_ = count_ = 0;
  InsertRaw(value);
  dirty_ = true;
}

// Inserts at the caret and keeps caret_ and count_ in step with text_. It raises no event, so
// callers decide whether to call Changed. The return value is the number of characters added, not
// bytes.
int InputField::InsertRaw(std::string_view s) {
  int added = 0;
  ForEachPrintable(s, [&](std::string_view character) {
    // The limit is in characters, and reaching it ends the walk: the rest of a long paste is
    // dropped.
    if (characterLimit > 0 && count_ >= size_t(characterLimit)) return false;
    text_.insert(caret_, character);
    caret_ += character.size();
    ++count_;
    ++added;
    return true;
  });
  return added;
}

int InputField::Insert(std::string_view utf8) {
  const int added = InsertRaw(utf8);
  // One event for the whole insertion, and none if every character was refused.
  if (added > 0) Changed();
  return added;
}

void InputField::Backspace() {
  if (caret_ == 0) return;
  // Removes the whole character, which may be several bytes, so text_ stays valid UTF-8 and count_
  // drops by exactly one.
  const size_t from = PrevBoundary(text_, caret_);
  text_.erase(from, caret_ - from);
  caret_ = from;
  --count_;
  Changed();
}

void InputField::DeleteForward() {
  if (caret_ >= text_.size()) return;
  const size_t to = NextBoundary(text_, caret_);
  text_.erase(caret_, to - caret_);
  --count_;
  Changed();
}

// Negative values go left and positive ones right, a whole character at a time, stopping at either
// end of the text.
void InputField::MoveCaret(int characters) {
  for (; characters < 0 && caret_ > 0; ++characters) caret_ = PrevBoundary(text_, caret_);
  for (; characters > 0 && caret_ < text_.size(); --characters) caret_ = NextBoundary(text_, caret_);
  blink_ = 0;
  dirty_ = true;
}

void InputField::MoveCaretToStart() {
  caret_ = 0;
  blink_ = 0;
  dirty_ = true;
}

void InputField::MoveCaretToEnd() {
  caret_ = text_.size();
  blink_ = 0;
  dirty_ = true;
}

void InputField::Submit() { onSubmit.Invoke(text_); }

void InputField::Changed() {
  blink_ = 0;  // the caret stays lit while the player types
  dirty_ = true;
  // Runs last, so listeners see the text, caret and count already updated.
  onValueChanged.Invoke(text_);
}

// --- focus ----------------------------------------------------------------------------

void InputField::Focus() {
  UISystem::Require().SetFocus(this);
  blink_ = 0;
  dirty_ = true;
}

bool InputField::isFocused() const {
  const UISystem* ui = UISystem::Find();
  return ui && ui->focused() == this;
}

// A disabled Canvas on the object itself or on any ancestor hides the field.
bool InputField::Shown() const {
  if (!IsInteractable()) return false;
  for (const Transform* t = transform(); t; t = t->parent())
    if (const auto* c = t->gameObject()->GetComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

void InputField::OnDisable() {
  // Gives up focus only if this field holds it, so disabling one field does not take the focus
  // from another.
  if (UISystem* ui = UISystem::Find(); ui && ui->focused() == this) ui->SetFocus(nullptr);
  Selectable::OnDisable();
}

// --- each frame -----------------------------------------------------------------------

void InputField::Update() {
  const bool focused = isFocused() && Shown();
  if (!focused) {
    // Redraws once when the field stops being active, to hide the caret and drop the composition,
    // and afterwards only when the text has changed.
    if (wasFocused_ || dirty_) Refresh(false);
    wasFocused_ = false;
    return;
  }
  if (!wasFocused_) dirty_ = true;
  wasFocused_ = true;
  Input::RequestTextInput();
  // Typed text is applied first, then deletions, then caret moves, whatever order the keys came in
  // within the frame: an "a" typed together with one Backspace is inserted and removed again.
  if (const std::string_view typed = Input::textInput(); !typed.empty()) Insert(typed);
  for (int n = Input::KeyDownCount(Key::Backspace); n > 0; --n) Backspace();
  for (int n = Input::KeyDownCount(Key::Delete); n > 0; --n) DeleteForward();
  // Left and right presses within one frame cancel out.
  if (const int left = Input::KeyDownCount(Key::Left), right = Input::KeyDownCount(Key::Right); left || right)
    MoveCaret(right - left);
  if (Input::GetKeyDown(Key::Home)) MoveCaretToStart();
  if (Input::GetKeyDown(Key::End)) MoveCaretToEnd();
  if (const std::string_view c = Input::compositionText(); c != composition_) {
    composition_.assign(c);
    dirty_ = true;
  }

  const float before = blink_;
  blink_ += Time::unscaledDeltaTime();
  const float half = std::max(0.05f, caretBlinkPeriod * 0.5f);
  // Redraws only when the blink enters another half period: with a period of 1 second, going from
  // 0.48 to 0.51 crosses 0.5 and flips the caret. The minimum of 0.05 keeps the divisor above
  // zero.
  if (std::floor(before / half) != std::floor(blink_ / half)) dirty_ = true;
  if (dirty_) Refresh(true);
}

float InputField::MeasurePrefix(std::string_view prefix) {
  Text* t = textComponent.Get();
  if (!t || prefix.empty()) return 0;
  const Canvas* c = t->canvas();
  const float scale = c ? c->scaleFactor() : 1.0f;
  TextSettings s;
  s.style = t->fontStyle();
  // Measures at the on-screen pixel size and converts back to canvas units: font size 20 at scale
  // 1.5 is built at 30 pixels, and a width of 90 pixels returns 60.
  s.pixelSize = std::max(1, int(std::lround(float(t->fontSize()) * scale)));
  s.language = t->language();
  measure_.Build(prefix, s, false);
  return measure_.width() / scale;
}

void InputField::Refresh(bool focused) {
  dirty_ = false;
  if (!focused) composition_.clear();
  const std::string_view composition = composition_;
  // Shows the unfinished composition at the caret without storing it in text_: "abcd" with the
  // caret after "b" and composition "x" shows "abxcd", with the caret after "x".
  shown_.assign(text_, 0, caret_);
  shown_.append(composition);
  const size_t caretInShown = shown_.size();
  shown_.append(text_, caret_, std::string::npos);
  if (Text* t = textComponent.Get()) t->SetText(shown_);
  // Tests the shown text, so a composition hides the placeholder before anything has been entered.
  if (Text* p = placeholder.Get()) p->gameObject()->SetActive(shown_.empty());

  const float half = std::max(0.05f, caretBlinkPeriod * 0.5f);
  // The caret is lit in even half periods, so resetting blink_ to 0 lights it at once.
  const bool lit = focused && int(std::floor(blink_ / half)) % 2 == 0;
  Image* bar = caret.Get();
  if (bar) bar->gameObject()->SetActive(lit);

  // Scroll so the caret stays inside the text area.
  RectTransform* area = textArea.Get();
  Text* t = textComponent.Get();
  if (!area || !t) return;
  const float width = area->rect().width;
  const float caretX = MeasurePrefix(std::string_view(shown_).substr(0, caretInShown));
  constexpr float kCaretRoom = 4;
  // Scrolls just far enough to keep 4 units free at the right: with width 100 and caretX 130,
  // scroll_ becomes 34 and the caret stands at 96.
  if (caretX - scroll_ > width - kCaretRoom) scroll_ = caretX - width + kCaretRoom;
  if (caretX - scroll_ < 0) scroll_ = caretX;
  // Comes after the other two adjustments so that text which fits again, for example after
  // deletions, returns to the left edge.
  if (MeasurePrefix(shown_) <= width - kCaretRoom) scroll_ = 0;
  if (auto* tr = static_cast<RectTransform*>(t->transform())) tr->SetAnchoredPosition({-scroll_, 0});
  if (bar)
    if (auto* br = static_cast<RectTransform*>(bar->transform())) br->SetAnchoredPosition({caretX - scroll_, 0});
}

}  // namespace engine
