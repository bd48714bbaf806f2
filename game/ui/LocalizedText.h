// LocalizedText: keeps a label in the selected language. Bound to a text key, it sets its
// Text to that key's text when bound, whenever it is enabled, and at every change of
// language, so a page built once follows the player's language choice without a restart.
// A formatted label gives a callback that supplies the "{0}", "{1}"... arguments again at
// each refresh.
//
// A refresh that gives the text the label already shows allocates nothing: the key's text
// is a view into the loaded table, a formatted text is built in a buffer the component
// keeps, and Text::SetText ignores an unchanged text. The arguments cost nothing either
// when they are filled in place (BindFormatInto); a BindFormat callback returns a new
// vector at every refresh. A change of language while the
// component is disabled or its object inactive does nothing: enabling it refreshes it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectName.h"
#include "engine/core/RecyclingAllocator.h"

namespace engine {
class Text;
}

class LocalizedText : public engine::Component {
 public:
  using ArgsFn = std::function<std::vector<std::string>()>;
  /// The arguments of a formatted label, in recycled storage (pages are built again with
  /// every game scene).
  using Args = std::vector<std::string, engine::RecyclingAllocator<std::string>>;
  /// Fills the arguments in place (the vector keeps its size and capacity between
  /// refreshes, so an argument of the same length reuses its storage).
  using ArgsIntoFn = std::function<void(Args& args)>;

  /// Binds `text` to `key`: the component on the text's object (added when missing) takes
  /// the key and sets the text now. Null text: nothing, null result.
  static LocalizedText* Bind(engine::Text* text, std::string_view key);
  /// Binds the first Text on `owner`'s object or under it (a button's label, inactive
  /// ones included). No text there: nothing, null result.
  static LocalizedText* BindLabel(engine::Component* owner, std::string_view key);
  /// The same for a text with placeholders; `args` is called at every refresh.
  static LocalizedText* BindFormat(engine::Text* text, std::string_view key, ArgsFn args);
  /// The same with a callback that fills the arguments in place (no allocation per refresh).
  static LocalizedText* BindFormatInto(engine::Text* text, std::string_view key, ArgsIntoFn args);

  /// Shows another key (and drops the arguments callback).
  void SetKey(std::string_view key);
  /// Shows another key with placeholders and their arguments.
  void SetFormat(std::string_view key, ArgsFn args);
  void SetFormatInto(std::string_view key, ArgsIntoFn args);
  std::string_view key() const { return key_.view(); }
  /// The label this component keeps (null once it is destroyed).
  engine::Text* text() const { return text_.Get(); }
  /// Makes the label fit its box at every refresh: a text too wide for it (or, wrapping,
  /// too tall) is set a size smaller until it fits, down to `minScale` of the label's font
  /// size when first asked. For labels whose longest language is longer than their box.
  LocalizedText* ShrinkToFit(float minScale = 0.6f);
  /// Whether the key's text has placeholders filled by a callback.
  bool formatted() const { return args_ || argsInto_; }
  /// Sets the text again from the key in the selected language (and the arguments).
  void Refresh();
  /// Every label bound now, in no particular order (tests).
  static const std::vector<LocalizedText*>& BoundLabels();

  /// `pattern` with each "{n}" (one digit naming an argument) replaced by args[n], into
  /// `out` (cleared first; its capacity is kept). A placeholder without an argument stays.
  template <class Out, class ArgList>
  static void FormatInto(Out& out, std::string_view pattern, const ArgList& args) {
    out.clear();
    for (size_t i = 0; i < pattern.size();) {
      if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
          pattern[i + 1] <= '9' && size_t(pattern[i + 1] - '0') < args.size()) {
        const auto& arg = args[size_t(pattern[i + 1] - '0')];
        out.append(arg.data(), arg.size());
        i += 3;
        continue;
      }
      out.push_back(pattern[i++]);
    }
  }

  ~LocalizedText() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // Every bound label is listed once; one subscription to the change event, held while
  // any label is listed, refreshes them all (the list's room is taken once, so the labels
  // of every rebuilt page cost no allocation).
  void Register();
  void Unregister();
  static void RefreshAll();
  void OnLanguageChanged();
  void FitToBox();

  engine::ObjectName key_;  // recycled storage: labels are bound again at every page build
  engine::Handle<engine::Text> text_;
  ArgsFn args_;
  ArgsIntoFn argsInto_;
  Args argValues_;
  engine::ObjectName::Storage formatted_;
  int listed_ = -1;  // index in the list of bound labels
  int fitSize_ = 0;  // the font size the label fits down from (0: no fitting)
  int fitMinSize_ = 0;
};

// LanguageChangeListener: runs a callback at every change of language for as long as its
// object lives, for pages whose texts are composed (counts, ranks, a countdown) and are
// built again by the page rather than by a LocalizedText.
class LanguageChangeListener : public engine::Component {
 public:
  /// Adds a listener to `object` that calls `onChanged` after every change of language.
  static LanguageChangeListener* Attach(engine::GameObject* object, std::function<void()> onChanged);
  ~LanguageChangeListener() override;
  void OnDestroy() override;

 private:
  std::function<void()> onChanged_;
  int subscription_ = -1;
};
