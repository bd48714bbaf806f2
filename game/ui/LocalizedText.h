// LocalizedText: keeps a label in the selected language. Bound to a text key, it sets its
// Text to that key's text when bound, whenever it is enabled, and at every change of
// language, so a page built once follows the player's language choice without a restart.
// A formatted label gives a callback that supplies the "{0}", "{1}"... arguments again at
// each refresh.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

class LocalizedText : public engine::Component {
 public:
  using ArgsFn = std::function<std::vector<std::string>()>;

  /// Binds `text` to `key`: the component on the text's object (added when missing) takes
  /// the key and sets the text now. Null text: nothing, null result.
  static LocalizedText* Bind(engine::Text* text, std::string_view key);
  /// The same for a text with placeholders; `args` is called at every refresh.
  static LocalizedText* BindFormat(engine::Text* text, std::string_view key, ArgsFn args);

  /// Shows another key (and drops the arguments callback).
  void SetKey(std::string_view key);
  const std::string& key() const { return key_; }
  /// Sets the text again from the key in the selected language.
  void Refresh();

  void OnEnable() override;
  void OnDestroy() override;

 private:
  std::string key_;
  ArgsFn args_;
  int subscription_ = -1;
};
