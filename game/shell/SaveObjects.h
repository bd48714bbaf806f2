// Save objects: small typed records that hold every value kept between starts of the game.
// Owners ask SaveController for one by unique name and read and write it directly; the
// save record turns them into JSON text just before the file is written.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"

/// Interface of every save object. A save object must be default-constructible and turn
/// into and from a JSON object with one member per serialised field, named as the field.
class ISaveObject {
 public:
  virtual ~ISaveObject() = default;
  /// Called on every registered object right before the record becomes text.
  virtual void Flush() = 0;
  /// The object's JSON text form (a JSON object, fields in declaration order).
  virtual nlohmann::ordered_json ToJson() const = 0;
  /// Fills the fields present in the JSON object by name and kind; others keep defaults.
  virtual void FromJson(const nlohmann::json& json) = 0;
  /// Replaces `text` with the JSON text of ToJson() as the save record stores it (compact,
  /// invalid UTF-8 replaced). Objects that can write it straight into `text`'s storage
  /// override this, so flushing the record before every save needs no heap.
  virtual void WriteJson(std::string& text) const {
    text = ToJson().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
};

/// A save object with a single field "value" of type T.
template <class T>
class SimpleSave : public ISaveObject {
 public:
  T Value() const { return value; }
  /// The value without a copy (text values).
  const T& ValueRef() const { return value; }
  void SetValue(T v) { value = std::move(v); }
  /// For text values: takes the text into the value's own storage (no new buffer once it
  /// has held a text this long).
  template <class U = T, class = std::enable_if_t<std::is_same_v<U, std::string>>>
  void AssignText(std::string_view text) { value.assign(text.data(), text.size()); }
  void Flush() override {}
  nlohmann::ordered_json ToJson() const override { return {{"value", value}}; }
  // The same text as ToJson().dump(), written in place: {"value":<value>}.
  void WriteJson(std::string& text) const override {
    char number[64];
    std::string_view v;
    if constexpr (std::is_same_v<T, bool>) {
      v = value ? "true" : "false";
    } else if constexpr (std::is_same_v<T, int>) {
      v = std::string_view(number, size_t(fmt::format_to_n(number, sizeof number, "{}", value).out - number));
    } else if constexpr (std::is_same_v<T, float>) {
      // The JSON value is a double; the writer prints non-finite numbers as null.
      const double d = value;
      if (!std::isfinite(d)) v = "null";
      else v = std::string_view(number, size_t(nlohmann::detail::to_chars(number, number + sizeof number, d) - number));
    } else {
      // Plain printable ASCII needs no escaping; anything else takes the general writer.
      for (char c : value)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return ISaveObject::WriteJson(text);
      text.assign(R"({"value":")").append(value).append(R"("})");
      return;
    }
    text.assign(R"({"value":)").append(v).push_back('}');
  }
  void FromJson(const nlohmann::json& json) override {
    if (!json.is_object()) return;
    auto it = json.find("value");
    if (it == json.end()) return;
    if constexpr (std::is_same_v<T, bool>) {
      if (it->is_boolean()) value = it->template get<bool>();
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
      // A number beyond the field's type (an int past 32 bits, a float past float range)
      // keeps the default instead of wrapping or overflowing.
      engine::JsonReader r("save object");
      if constexpr (std::is_same_v<T, int>) r.IntValue(*it, value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
      else r.FloatValue(*it, value, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    } else {
      if (it->is_string()) value = it->template get<std::string>();
    }
  }

 private:
  T value{};
};

class SimpleIntSave final : public SimpleSave<int> {};
class SimpleFloatSave final : public SimpleSave<float> {};
class SimpleBoolSave final : public SimpleSave<bool> {};
class SimpleStringSave final : public SimpleSave<std::string> {};
