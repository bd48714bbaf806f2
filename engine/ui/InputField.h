// InputField: a one-line text field. A background (the widget's target graphic), the
// text, a greyed placeholder shown while the text is empty, and a blinking caret.
//
// Focus: a press on the field, Tab (the UI system moves the focus between the widgets of
// the topmost page) or code (Focus). While focused and shown it asks for typed text
// (Input::RequestTextInput, which also shows a phone's on-screen keyboard), inserts what
// is typed at the caret, and edits with Backspace and Delete (one whole character each),
// Left and Right (over whole characters), Home and End. Enter raises onSubmit (the UI
// system routes it here instead of to a default button). An input method's unfinished
// composition is shown at the caret until it is typed.
//
// What it keeps: valid UTF-8 of printable characters only (no control or format
// characters, no invalid or overlong sequences), at most characterLimit characters
// (code points; 0: no limit). Text longer than the field scrolls so the caret stays in view.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Image;
class RectTransform;
class Text;

class InputField : public Selectable {
 public:
  /// Shows the text (left aligned inside textArea).
  Handle<Text> textComponent;
  /// Shown while the text is empty.
  Handle<Text> placeholder;
  /// A thin bar at the caret, shown while focused and blinking.
  Handle<Image> caret;
  /// The clipped area the text scrolls in (a RectMask2D on it); the text's and the caret's parent.
  Handle<RectTransform> textArea;
  /// Most characters kept (0: no limit).
  int characterLimit = 0;
  /// Seconds of one blink (caret shown for the first half).
  float caretBlinkPeriod = 1.0f;

  /// Raised with the new text after every change from typing or SetText.
  UIEvent<const std::string&> onValueChanged;
  /// Raised with the text when Enter is pressed while the field is focused.
  UIEvent<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  /// Replaces the text with what of `value` the field keeps (printable, capped); the
  /// caret goes to its end.
  void SetText(std::string_view value);
  void SetTextWithoutNotify(std::string_view value);
  /// Characters (code points) of the text.
  int characterCount() const { return int(count_); }
  /// The caret as a byte offset into text(), always on a character boundary.
  size_t caretPosition() const { return caret_; }

  /// Gives the field the keyboard focus (the caret shows at once).
  void Focus();
  bool isFocused() const;

  // --- editing (Update calls these from the frame's input; tests and code may too) -------
  /// Inserts the printable characters of `utf8` at the caret, up to the limit; returns
  /// how many characters went in.
  int Insert(std::string_view utf8);
  /// Removes the character before (Backspace) or after (Delete) the caret.
  void Backspace();
  void DeleteForward();
  /// Moves the caret by whole characters (negative: left), or to either end.
  void MoveCaret(int characters);
  void MoveCaretToStart();
  void MoveCaretToEnd();
  /// Raises onSubmit (Enter).
  void Submit();

  // --- text rules ---------------------------------------------------------------------
  /// Whether a code point may go into a field: not a control character (C0, DEL, C1), not
  /// an invisible format character (bidirectional overrides, zero-width characters,
  /// byte-order mark), not a surrogate or a noncharacter.
  static bool IsPrintable(char32_t cp);
  /// Code points of valid UTF-8 text (each invalid byte counts as one).
  static size_t CountCharacters(std::string_view utf8);
  /// What a field would keep of `utf8`: its printable characters, at most `maxCharacters`
  /// of them (0: all). Also for showing text from outside (names read from files).
  static std::string Printable(std::string_view utf8, int maxCharacters = 0);

  void Update() override;
  void OnPointerClick(const PointerEventData&) override { Focus(); }
  void OnDisable() override;

 private:
  // Inserts at the caret without raising the event; returns characters inserted.
  int InsertRaw(std::string_view utf8);
  void Changed();
  // Shows the text (with the composition), the placeholder, the caret and the scroll.
  void Refresh(bool focused);
  bool Shown() const;
  float MeasurePrefix(std::string_view prefix);

  std::string text_;
  std::string shown_;    // the text with the input method's composition at the caret
  std::string composition_;  // the composition last shown
  size_t caret_ = 0;     // bytes
  size_t count_ = 0;     // characters
  float blink_ = 0;
  float scroll_ = 0;
  bool wasFocused_ = false;
  bool dirty_ = true;
  TextLayout measure_;
};

}  // namespace engine
