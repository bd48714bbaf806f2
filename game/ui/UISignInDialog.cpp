// UISignInDialog: the name rule, asking and answering, the keys, and the widgets.
#include "game/ui/UISignInDialog.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"
#include "game/ui/PopupPanel.h"
#include "game/ui/LocalizedText.h"
#include "game/ui/TextUtils.h"

using namespace engine;

// --- the name rule ---------------------------------------------------------------------------

namespace {

// Length of a space character at s[i] (ASCII space, no-break space, the wide and narrow
// spaces of U+2000-U+200A, U+202F, U+205F, the ideographic space), or 0.
size_t SpaceAt(std::string_view s, size_t i) {
  // Reads past the end give 0, which matches none of the bytes below, so a sequence cut off at the
  // end of the text is not taken for a space and nothing outside the view is read.
  const auto b = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  if (b(0) == ' ') return 1;
  if (b(0) == 0xC2 && b(1) == 0xA0) return 2;
  // In UTF-8, E2 80 80 to E2 80 8A are U+2000 to U+200A, and E2 80 AF is U+202F. The zero-width
  // space, E2 80 8B, falls just outside the range and counts as a character.
  if (b(0) == 0xE2 && b(1) == 0x80 && ((b(2) >= 0x80 && b(2) <= 0x8A) || b(2) == 0xAF)) return 3;
  if (b(0) == 0xE2 && b(1) == 0x81 && b(2) == 0x9F) return 3;
  if (b(0) == 0xE3 && b(1) == 0x80 && b(2) == 0x80) return 3;
  return 0;
}

}  // namespace

std::string UISignInDialog::TrimmedName(std::string_view typed) {
  // The view below points into this string, so it has to live until the result is copied out at
  // the end.
  const std::string kept = InputField::Printable(typed);
  std::string_view s = kept;
  while (!s.empty())
    if (const size_t n = SpaceAt(s, 0)) s.remove_prefix(n);
    else break;
  // From the end: find the last character that is not a space.
  size_t end = 0;
  // Scanned forwards because the spaces have different byte lengths. Spaces move i but not end, so
  // for "A B " end goes 1, then 3, and stays there: the result is "A B", with the inner space
  // kept. A text of spaces alone leaves end at 0 and gives an empty name.
  for (size_t i = 0; i < s.size();) {
    const size_t n = SpaceAt(s, i);
    if (n) {
      i += n;
      continue;
    }
    // Steps over the first byte and then over the continuation bytes (10xxxxxx), so end falls
    // between characters: for a two-byte letter i moves from 0 to 2.
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    end = i;
  }
  return std::string(s.substr(0, end));
}

bool UISignInDialog::IsValidName(std::string_view typed) {
  // Counted in characters after trimming, not in bytes, so letters that take several bytes are not
  // penalised and a name of spaces alone counts 0 and is refused.
  const size_t n = InputField::CountCharacters(TrimmedName(typed));
  return n >= 1 && n <= size_t(kMaxNameLength);
}

// --- asking and answering --------------------------------------------------------------------

bool UISignInDialog::IsShown() const {
  // The canvas being enabled is the only record of the dialog being open; Ask, Confirm, Cancel and
  // Update all go by it.
  const Canvas* c = canvas.Get();
  return c && c->enabled();
}

void UISignInDialog::Ask(Answer answer) {
  if (IsShown() && answer_) {
    // A question still open is answered with no name before the new one takes its place, so its
    // caller is not left waiting. The callback is moved out first, so it can't be called a second
    // time from inside its own call.
    Answer earlier = std::move(answer_);
    answer_ = nullptr;
    earlier(std::nullopt);
  }
  answer_ = std::move(answer);
  if (InputField* field = nameField.Get()) field->SetTextWithoutNotify("");
  if (Canvas* c = canvas.Get()) c->SetEnabled(true);
  shownFor_ = 0;
  // Made transparent here because the fade is applied in Update; otherwise the dialog could appear
  // at full strength for a frame.
  if (CanvasGroup* g = group.Get()) g->alpha = 0;
  if (InputField* field = nameField.Get()) field->Focus();
  // The field was cleared without notifying, so its onValueChanged did not run. This call disables
  // OK and hides the rule left from the last question.
  RefreshValidity();
}

void UISignInDialog::Confirm() {
  const InputField* field = nameField.Get();
  // Checked again here because Enter in the field arrives through onSubmit and does not depend on
  // the OK button being enabled. An invalid name leaves the dialog open.
  if (!IsShown() || !field || !IsValidName(field->text())) return;
  Finish(TrimmedName(field->text()));
}

void UISignInDialog::Cancel() {
  if (IsShown()) Finish(std::nullopt);
}

void UISignInDialog::Finish(std::optional<std::string> name) {
  if (Canvas* c = canvas.Get()) c->SetEnabled(false);
  if (UISystem* ui = UISystem::Find()) ui->SetFocus(nullptr);
  // The callback is taken out and the member cleared before the call, and the dialog is already
  // closed by then. The callback may therefore call Ask again at once without its new answer being
  // wiped afterwards.
  Answer answer = std::move(answer_);
  answer_ = nullptr;
  if (answer) answer(std::move(name));
}

// --- each frame ------------------------------------------------------------------------------

void UISignInDialog::Update() {
  if (!IsShown()) return;
  // Escape (the back key) cancels; the keys go no further, so nothing beneath reacts.
  if (Input::GetBackKeyDown()) {
    Input::ConsumeKeys();
    Cancel();
    return;
  }
  // The OK button and the rule follow the name from the field's onValueChanged (and Ask),
  // not from here.

  // The entrance: a quick fade and settle, in real time.
  shownFor_ += Time::unscaledDeltaTime();
  const float t = std::clamp(shownFor_ / kEntranceTime, 0.0f, 1.0f);
  // Fast at first, then settling: at t = 0.5 ease is 1 - 0.125 = 0.875 and the scale below is 0.92
  // + 0.07 = 0.99. Once t is clamped at 1, alpha and scale both stay at 1.
  const float ease = 1 - (1 - t) * (1 - t) * (1 - t);
  if (CanvasGroup* g = group.Get()) g->alpha = ease;
  if (RectTransform* p = panel.Get()) {
    const float s = 0.92f + 0.08f * ease;
    p->SetLocalScale({s, s, 1});
  }
  PlaceFocusRing();
}

void UISignInDialog::RefreshValidity() {
  const InputField* field = nameField.Get();
  const bool valid = field && IsValidName(field->text());
  if (Button* ok = okButton.Get()) ok->interactable = valid;
  // An empty field only disables OK; the rule appears once something typed is invalid. Three
  // spaces, for instance, are not empty but trim to nothing, so the rule shows.
  if (Text* rule = ruleText.Get()) rule->gameObject()->SetActive(field && !field->text().empty() && !valid);
}

void UISignInDialog::PlaceFocusRing() {
  Image* ring = focusRing.Get();
  if (!ring) return;
  const UISystem* ui = UISystem::Find();
  Selectable* focused = ui ? ui->focused() : nullptr;
  Component* target = nullptr;
  // Only these three widgets can carry the ring. With the focus elsewhere, or nowhere, no target
  // is found and the ring is hidden.
  for (Component* c : {static_cast<Component*>(nameField.Get()), static_cast<Component*>(okButton.Get()),
                       static_cast<Component*>(cancelButton.Get())})
    if (c && c == focused) target = c;
  ring->gameObject()->SetActive(target != nullptr);
  if (!target) return;
  const auto* tr = static_cast<RectTransform*>(target->transform());
  auto* rr = static_cast<RectTransform*>(ring->transform());
  // Position and size can be copied as they are because the ring and the three widgets share one
  // parent. The extra 14 shows as a border of 7 on each side: 614 x 90 around the 600 x 76 field.
  rr->SetAnchoredPosition(tr->anchoredPosition());
  rr->SetSizeDelta(tr->sizeDelta() + Vector2{14, 14});
}

// --- the widgets -----------------------------------------------------------------------------

namespace {

RectTransform* RectOf(Component* c) { return static_cast<RectTransform*>(c->transform()); }

const Color kInk = Color(0.03f, 0.03f, 0.08f, 0.9f);

}  // namespace

UISignInDialog* UISignInDialog::Build(Transform* parent) {
  BuildScope scope;
  Canvas* c = UIFactory::CreateCanvas("SignInDialog", kSortingOrder);
  if (parent) c->transform()->SetParent(parent, false);
  if (auto* scaler = c->gameObject()->GetComponent<CanvasScaler>())
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  c->tabNavigation = true;  // the focus ring shows which widget Tab chose
  Transform* root = c->transform();
  auto* dialog = c->gameObject()->AddComponent<UISignInDialog>();
  dialog->canvas = c;
  dialog->group = c->gameObject()->AddComponent<CanvasGroup>();

  // The dimmed screen: the logo shows through, and every press outside the panel stops here.
  UIFactory::CreateImage(root, "Shade", Color(0.01f, 0.01f, 0.05f, 0.72f), {}, true);

  constexpr Vector2 kPanel{880, 480};
  const PopupPanelBody body = PopupPanelBody::Build(root, kPanel);
  dialog->panel = body.panel;
  Transform* p = body.content;

  Text* title = UIFactory::CreateText(p, "Title", "", 44, Color::white());
  LocalizedText::Bind(title, "SignIn_Title");
  title->SetFontStyle(FontStyle::Bold);
  title->SetOutlineSize(3);
  title->outlineColor = kInk;
  RectOf(title)->SetSizeDelta({800, 60});
  RectOf(title)->SetAnchoredPosition({0, 184});
  dialog->titleText = title;

  Text* message = UIFactory::CreateText(p, "Message", "", 26, Color(0.86f, 0.89f, 1, 1));
  message->SetHorizontalOverflow(Text::Overflow::Wrap);
  message->SetLineSpacing(1.1f);
  // Two lines in every language: a longer text is set smaller rather than run into the field.
  RectOf(message)->SetSizeDelta({800, 92});
  LocalizedText::Bind(message, "SignIn_Text")->ShrinkToFit();
  RectOf(message)->SetAnchoredPosition({0, 108});
  dialog->messageText = message;

  // The focus ring sits under the widgets (drawn first), so it frames the focused one.
  Image* ring = UIFactory::CreateImage(p, "FocusRing", Color::FromRGBA8(255, 206, 72, 230), Sprite::RoundedRect(26));
  ring->raycastTarget = false;
  ring->gameObject()->SetActive(false);
  dialog->focusRing = ring;

  InputField* field = UIFactory::CreateInputField(p, "NameField", "", {600, 76}, 34);
  LocalizedText::Bind(field->placeholder.Get(), "SignIn_Placeholder");
  field->characterLimit = kMaxNameLength;
  RectOf(field)->SetAnchoredPosition({0, 6});
  dialog->nameField = field;
  // The listeners keep the plain pointer: the field and the buttons are built under the canvas
  // whose object carries the dialog.
  field->onSubmit.AddListener([dialog](const std::string&) { dialog->Confirm(); });
  field->onValueChanged.AddListener([dialog](const std::string&) { dialog->RefreshValidity(); });

  Text* rule = UIFactory::CreateText(p, "NameRule", "", 24, Color::FromRGBA8(255, 170, 150));
  LocalizedText::Bind(rule, "SignIn_NameRule");
  RectOf(rule)->SetSizeDelta({600, 34});
  RectOf(rule)->SetAnchoredPosition({0, -56});
  // Starts hidden; RefreshValidity switches it on and off from then on.
  rule->gameObject()->SetActive(false);
  dialog->ruleText = rule;

  Button* ok = UIFactory::CreateButton(p, "OK", TextUtils::LocalizeTextView("PopupButton_OK"), {270, 80}, Color::FromRGBA8(64, 190, 110));
  LocalizedText::BindLabel(ok, "PopupButton_OK");
  ok->isDefault = true;
  // At 155 and -155 with a width of 270, the two buttons end 20 from the middle, which leaves 40
  // between them.
  RectOf(ok)->SetAnchoredPosition({155, -146});
  ok->onClick.AddListener([dialog] { dialog->Confirm(); });
  dialog->okButton = ok;
  Button* cancel = UIFactory::CreateButton(p, "Cancel", TextUtils::LocalizeTextView("PopupButton_Cancel"), {270, 80}, Color::FromRGBA8(96, 104, 140));
  LocalizedText::BindLabel(cancel, "PopupButton_Cancel");
  RectOf(cancel)->SetAnchoredPosition({-155, -146});
  cancel->onClick.AddListener([dialog] { dialog->Cancel(); });
  dialog->cancelButton = cancel;
  for (Button* b : {ok, cancel})
    if (Text* label = b->gameObject()->GetComponentInChildren<Text>(true)) label->SetFontSize(30);

  // Built closed: until Ask enables the canvas, IsShown is false and Update, Confirm and Cancel
  // return without doing anything.
  c->SetEnabled(false);
  return dialog;
}
