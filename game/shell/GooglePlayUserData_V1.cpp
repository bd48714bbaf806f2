/*
 * Turns a record of energy, gold and store products into compact JSON text and back. Writing
 * appends by hand to a string the caller may reuse, while reading parses with nlohmann and then
 * checks each member. FromBytes hands its bytes to FromText, which tests size, encoding and syntax
 * before it looks at values. The result is built in a local record and handed over only when
 * everything has passed; on failure `why` holds the reason. The member names are spelled out in
 * both WriteJson and FromText and must stay the same in both.
 */
#include "game/shell/GooglePlayUserData_V1.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"
#include "engine/core/Utf8.h"

namespace {

// The longest int, "-2147483648", takes 11 characters. to_chars adds no terminator, so the length
// comes from the end pointer.
void AppendInt(std::string& out, int value) {
  char number[16];
  const auto [end, ec] = std::to_chars(number, number + sizeof number, value);
  (void)ec;  // 16 chars hold every int
  out.append(number, size_t(end - number));
}

// A JSON string literal. Ids come from our own store asset, but a record read from the
// cloud may carry any text, and what is written must read back the same.
void AppendQuoted(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // character in the test below.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default:
        if (u < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[u >> 4]);
          out.push_back(kHex[u & 15]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

// A member read as an int in [lo, hi]; absent leaves `out` as it was.
bool ReadInt(const nlohmann::json& object, const char* name, int64_t lo, int64_t hi, int& out, std::string& why) {
  const auto it = object.find(name);
  if (it == object.end()) return true;
  int64_t value = 0;
  // nlohmann stores a parsed non-negative integer as unsigned, and is_number_integer is true for
  // those as well, so this case must come first. A value above the int64 maximum is refused before
  // the cast could turn it negative.
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    if (u > uint64_t(std::numeric_limits<int64_t>::max())) {
      why = fmt::format("{} is {}, out of {}..{}", name, u, lo, hi);
      return false;
    }
    value = int64_t(u);
  } else if (it->is_number_integer()) {
    value = it->get<int64_t>();
  } else {
    // Anything not stored as an integer ends here, including 3.0.
    why = fmt::format("{} is {}, not a whole number", name, engine::JsonBrief(*it));
    return false;
  }
  if (value < lo || value > hi) {
    why = fmt::format("{} is {}, out of {}..{}", name, value, lo, hi);
    return false;
  }
  // Does not lose digits as long as the caller's lo and hi lie within int.
  out = int(value);
  return true;
}

bool ReadBool(const nlohmann::json& object, const char* name, bool& out, std::string& why) {
  const auto it = object.find(name);
  if (it == object.end()) return true;
  if (!it->is_boolean()) {
    why = fmt::format("{} is {}, not true or false", name, engine::JsonBrief(*it));
    return false;
  }
  out = it->get<bool>();
  return true;
}

// The length counts bytes, not characters, so an accented letter takes two. Bytes from 0x80 up
// pass; FromText has already checked the UTF-8.
bool IsAcceptedId(const std::string& id) {
  if (id.empty() || id.size() > GooglePlayUserData_V1::kMaxIdLength) return false;
  for (const char c : id)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

// The commas and braces sit inside the literals. With energy 3, gold 5 and no products the text is
// {"IsDirty":false,"Energy_Value":3,"Gold_Value":5,"StoreProduct_Values":[]}.
void GooglePlayUserData_V1::WriteJson(std::string& out) const {
  out.clear();
  out.append(IsDirty ? R"({"IsDirty":true,"Energy_Value":)" : R"({"IsDirty":false,"Energy_Value":)");
  AppendInt(out, Energy_Value);
  out.append(R"(,"Gold_Value":)");
  AppendInt(out, Gold_Value);
  out.append(R"(,"StoreProduct_Values":[)");
  bool first = true;
  for (const StoreProduct& p : StoreProduct_Values) {
    if (!first) out.push_back(',');
    first = false;
    out.append(R"({"UniqueID":)");
    AppendQuoted(out, p.UniqueID);
    out.append(p.isUnlocked ? R"(,"isUnlocked":true,"rewardedVideoWatchedAmount":)"
                            : R"(,"isUnlocked":false,"rewardedVideoWatchedAmount":)");
    AppendInt(out, p.rewardedVideoWatchedAmount);
    out.push_back('}');
  }
  out.append("]}");
}

std::string GooglePlayUserData_V1::ToJson() const {
  std::string text;
  WriteJson(text);
  return text;
}

// An estimate for reserving, not a limit: 10 products give 96 + 10 * 104 = 1136, and longer or
// escaped ids can exceed it.
size_t GooglePlayUserData_V1::TypicalTextSize(size_t products) {
  // The fixed members with the widest numbers, then per product its members and an id
  // of up to 32 characters.
  return 96 + products * (72 + 32);
}

bool GooglePlayUserData_V1::FromBytes(std::span<const uint8_t> bytes, GooglePlayUserData_V1& out, std::string& why) {
  // The view does not copy the bytes, so they must stay in place until the call returns.
  return FromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out, why);
}

bool GooglePlayUserData_V1::FromText(std::string_view text, GooglePlayUserData_V1& out, std::string& why) {
  // The cheapest test comes first, so an oversized copy is neither scanned nor parsed.
  if (text.size() > kMaxBytes) {
    why = fmt::format("the copy is {} bytes, more than {}", text.size(), kMaxBytes);
    return false;
  }
  if (!engine::IsValidUtf8(text)) {
    why = "the copy is not UTF-8 text";
    return false;
  }
  nlohmann::json json;
  std::string error;
  if (!engine::ParseJsonText(std::string(text), "cloud copy", json, error, kMaxJsonDepth, kMaxBytes)) {
    why = error;
    return false;
  }
  if (!json.is_object()) {
    why = "the copy is " + engine::JsonBrief(json) + ", not an object";
    return false;
  }

  GooglePlayUserData_V1 record;
  if (!ReadBool(json, "IsDirty", record.IsDirty, why)) return false;
  if (!ReadInt(json, "Energy_Value", 0, kMaxEnergy, record.Energy_Value, why)) return false;
  if (!ReadInt(json, "Gold_Value", 0, std::numeric_limits<int>::max(), record.Gold_Value, why)) return false;
  if (const auto list = json.find("StoreProduct_Values"); list != json.end()) {
    if (!list->is_array()) {
      why = "StoreProduct_Values is " + engine::JsonBrief(*list) + ", not a list";
      return false;
    }
    // Tested before reserve, so the room set aside is bounded by kMaxProducts.
    if (list->size() > kMaxProducts) {
      why = fmt::format("StoreProduct_Values holds {} products, more than {}", list->size(), kMaxProducts);
      return false;
    }
    record.StoreProduct_Values.reserve(list->size());
    for (size_t k = 0; k < list->size(); ++k) {
      const nlohmann::json& item = (*list)[k];
      std::string itemWhy;
      if (!item.is_object()) {
        why = fmt::format("StoreProduct_Values[{}] is {}, not an object", k, engine::JsonBrief(item));
        return false;
      }
      StoreProduct product;
      // The id is the one member a product must have. isUnlocked and rewardedVideoWatchedAmount
      // may be absent and then keep their defaults.
      const auto id = item.find("UniqueID");
      if (id == item.end() || !id->is_string()) {
        why = fmt::format("StoreProduct_Values[{}].UniqueID is missing or not text", k);
        return false;
      }
      product.UniqueID = id->get<std::string>();
      if (!IsAcceptedId(product.UniqueID)) {
        why = fmt::format("StoreProduct_Values[{}].UniqueID is empty, longer than {} bytes or holds control "
                          "characters",
                          k, kMaxIdLength);
        return false;
      }
      if (!ReadBool(item, "isUnlocked", product.isUnlocked, itemWhy) ||
          !ReadInt(item, "rewardedVideoWatchedAmount", 0, std::numeric_limits<int>::max(),
                   product.rewardedVideoWatchedAmount, itemWhy)) {
        // The readers know only the member's name, so the place in the list is put in front here,
        // giving for example "StoreProduct_Values[2].isUnlocked is ...".
        why = fmt::format("StoreProduct_Values[{}].{}", k, itemWhy);
        return false;
      }
      record.StoreProduct_Values.push_back(std::move(product));
    }
  }
  out = std::move(record);
  return true;
}
