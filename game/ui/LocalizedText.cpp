// LocalizedText: a label bound to a text key, set again at every change of language.
#include "game/ui/LocalizedText.h"

#include <algorithm>
#include <utility>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/TextUtils.h"

// Keeps text labels in step with the selected language. Binding finds or adds the component on the
// text's object, puts it in one shared list and then sets a key, and each way of setting a key
// ends in Refresh. Refresh looks the key up, fills any placeholders, writes the text and refits
// the font size. A language change walks the shared list and refreshes the labels that are active.
// The text handle has to be set before the key, because Refresh returns early without a text.
LocalizedText* LocalizedText::Bind(engine::Text* text, std::string_view key) {
  if (!text || !text->gameObject()) return nullptr;
  auto* self = text->GetComponent<LocalizedText>();
  if (!self) self = text->gameObject()->AddComponent<LocalizedText>();
  self->text_ = text;
  self->Register();
  self->SetKey(key);
  return self;
}

LocalizedText* LocalizedText::BindLabel(engine::Component* owner, std::string_view key) {
  if (!owner || !owner->gameObject()) return nullptr;
  return Bind(owner->gameObject()->GetComponentInChildren<engine::Text>(true), key);
}

// Bind is given an empty key, so its own Refresh returns early; the label is first written by
// SetFormat, once both key and callback are in place.
LocalizedText* LocalizedText::BindFormat(engine::Text* text, std::string_view key, ArgsFn args) {
  LocalizedText* self = Bind(text, {});
  if (self) self->SetFormat(key, std::move(args));
  return self;
}

LocalizedText* LocalizedText::BindFormatInto(engine::Text* text, std::string_view key, ArgsIntoFn args) {
  LocalizedText* self = Bind(text, {});
  if (self) self->SetFormatInto(key, std::move(args));
  return self;
}

// Clearing both callbacks is what sends Refresh down its plain, unformatted path.
void LocalizedText::SetKey(std::string_view key) {
  key_ = key;
  args_ = nullptr;
  argsInto_ = nullptr;
  Refresh();
}

void LocalizedText::SetFormat(std::string_view key, ArgsFn args) {
  key_ = key;
  args_ = std::move(args);
  argsInto_ = nullptr;
  Refresh();
}

// At most one of the two callbacks is set at a time. Refresh looks at argsInto_ first, so one left
// behind would win over a newer args_.
void LocalizedText::SetFormatInto(std::string_view key, ArgsIntoFn args) {
  key_ = key;
  args_ = nullptr;
  argsInto_ = std::move(args);
  Refresh();
}

void LocalizedText::Refresh() {
  engine::Text* text = text_.Get();
  if (!text || key_.empty()) return;
  if (!args_ && !argsInto_) {
    text->SetText(TextUtils::LocalizeTextView(key_));
    FitToBox();
    return;
  }
  if (argsInto_) {
    argsInto_(argValues_);
  } else {
    std::vector<std::string> given = args_();
    // Copied item by item because the two vectors use different allocators and cannot be moved
    // into each other.
    argValues_.assign(given.begin(), given.end());
  }
  // For example, the pattern "{0}/{1}" with the arguments "3" and "10" gives "3/10".
  FormatInto(formatted_, TextUtils::LocalizeTextView(key_), argValues_);
  text->SetText(std::string_view(formatted_.data(), formatted_.size()));
  FitToBox();
}

LocalizedText* LocalizedText::ShrinkToFit(float minScale) {
  engine::Text* text = text_.Get();
  if (!text) return this;
  // Asked again (a page filled anew), the label keeps fitting down from its first size.
  if (fitSize_ == 0) fitSize_ = text->fontSize();
  // The product is cut to a whole size: 50 at a scale of 0.6 gives a floor of 30. The floor is at
  // least 1, however small the scale.
  fitMinSize_ = std::max(1, int(float(fitSize_) * minScale));
  FitToBox();
  return this;
}

// Starts again from fitSize_ each time, so a shorter text gets its larger size back after a long
// one. It then goes down one size per step and stops at fitMinSize_ even if the text still does
// not fit.
void LocalizedText::FitToBox() {
  engine::Text* text = text_.Get();
  if (!text || fitSize_ <= 0) return;
  const engine::Rect box = static_cast<engine::RectTransform*>(text->transform())->rect();
  // Nothing fits a box without a size, so going on would shrink the label to its floor for no
  // reason.
  if (box.width <= 0 || box.height <= 0) return;
  const bool wrap = text->horizontalOverflow() == engine::Text::Overflow::Wrap;
  auto fits = [&] {
    const engine::Vector2 size = text->preferredSize();
    return wrap ? size.y <= box.height : size.x <= box.width;
  };
  // Measured without rasterising; only a refresh gets here, never a frame.
  int size = fitSize_;
  text->SetFontSize(size);
  while (size > fitMinSize_ && !fits()) text->SetFontSize(--size);
}

namespace {

std::vector<LocalizedText*>& Listed() {
  static std::vector<LocalizedText*> listed;
  return listed;
}
int gSubscription = 0;

}  // namespace

const std::vector<LocalizedText*>& LocalizedText::BoundLabels() { return Listed(); }

// Binding the same label again returns here, so a label is never listed twice.
void LocalizedText::Register() {
  if (listed_ >= 0) return;
  std::vector<LocalizedText*>& listed = Listed();
  if (listed.capacity() == 0) listed.reserve(2048);
  // Has to be tested before the push below: an empty list is the sign that no subscription is
  // held.
  if (listed.empty()) gSubscription = TextUtils::SubscribeLanguageChanged(&LocalizedText::RefreshAll);
  listed_ = int(listed.size());
  listed.push_back(this);
}

// Removes in constant time by moving the last label into the gap. With A, B, C, D listed, removing
// B puts D in slot 1, sets D's index to 1 and leaves three entries.
void LocalizedText::Unregister() {
  if (listed_ < 0) return;
  std::vector<LocalizedText*>& listed = Listed();
  LocalizedText* last = listed.back();
  listed[size_t(listed_)] = last;
  last->listed_ = listed_;
  listed.pop_back();
  // Must follow the index update above: when this label is itself the last one, that line writes
  // its old index back.
  listed_ = -1;
  if (listed.empty()) {
    TextUtils::UnsubscribeLanguageChanged(gSubscription);
    gSubscription = 0;
  }
}

void LocalizedText::RefreshAll() {
  // By index: a refresh that binds or drops a label moves the list, never past its end.
  std::vector<LocalizedText*>& listed = Listed();
  for (size_t i = 0; i < listed.size(); ++i) listed[i]->OnLanguageChanged();
}

void LocalizedText::OnLanguageChanged() {
  // A disabled label is set again when it is enabled.
  if (isActiveAndEnabled()) Refresh();
}

void LocalizedText::OnEnable() { Refresh(); }

void LocalizedText::OnDestroy() { Unregister(); }

LocalizedText::~LocalizedText() { Unregister(); }

// Adds a new component at each call, unlike LocalizedText::Bind, so attaching twice gives two
// callbacks. The subscription holds a plain pointer to the component and therefore has to end
// before the component does.
LanguageChangeListener* LanguageChangeListener::Attach(engine::GameObject* object, std::function<void()> onChanged) {
  if (!object) return nullptr;
  auto* self = object->AddComponent<LanguageChangeListener>();
  self->onChanged_ = std::move(onChanged);
  self->subscription_ = TextUtils::SubscribeLanguageChanged([self] {
    if (self->onChanged_) self->onChanged_();
  });
  return self;
}

void LanguageChangeListener::OnDestroy() {
  if (subscription_ >= 0) TextUtils::UnsubscribeLanguageChanged(subscription_);
  subscription_ = -1;
}

// Covers a component whose OnDestroy has not run; after one that has, subscription_ is -1 and
// nothing is unsubscribed twice.
LanguageChangeListener::~LanguageChangeListener() { OnDestroy(); }
