// LocalizedText: a label bound to a text key, set again at every change of language.
#include "game/ui/LocalizedText.h"

#include <utility>

#include "engine/ui/Text.h"
#include "game/ui/TextUtils.h"

LocalizedText* LocalizedText::Bind(engine::Text* text, std::string_view key) {
  if (!text || !text->gameObject()) return nullptr;
  auto* self = text->GetComponent<LocalizedText>();
  if (!self) self = text->gameObject()->AddComponent<LocalizedText>();
  self->text_ = text;
  self->Subscribe();
  self->SetKey(key);
  return self;
}

LocalizedText* LocalizedText::BindLabel(engine::Component* owner, std::string_view key) {
  if (!owner || !owner->gameObject()) return nullptr;
  return Bind(owner->gameObject()->GetComponentInChildren<engine::Text>(true), key);
}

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
    return;
  }
  if (argsInto_) {
    argsInto_(argValues_);
  } else {
    argValues_ = args_();
  }
  FormatInto(formatted_, TextUtils::LocalizeTextView(key_), argValues_);
  text->SetText(formatted_);
}

void LocalizedText::FormatInto(std::string& out, std::string_view pattern, const std::vector<std::string>& args) {
  out.clear();
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9' && size_t(pattern[i + 1] - '0') < args.size()) {
      out.append(args[size_t(pattern[i + 1] - '0')]);
      i += 3;
      continue;
    }
    out.push_back(pattern[i++]);
  }
}

void LocalizedText::Subscribe() {
  if (subscription_ >= 0) return;
  subscription_ = TextUtils::SubscribeLanguageChanged([this] { OnLanguageChanged(); });
}

void LocalizedText::OnLanguageChanged() {
  // A disabled label is set again when it is enabled.
  if (isActiveAndEnabled()) Refresh();
}

void LocalizedText::OnEnable() { Refresh(); }

void LocalizedText::OnDestroy() {
  if (subscription_ >= 0) TextUtils::UnsubscribeLanguageChanged(subscription_);
  subscription_ = -1;
}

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
