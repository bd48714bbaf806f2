// The save record in its three file kinds.
//
// Binary: a portable (fixed byte order) cereal archive of the members in declared order;
// the entries go through cereal's shared-pointer tracking, so an entry held by both
// saveObjects and saveObjectsList is written once and read back as one shared entry.
// Lengths read from the file are checked against the bytes left before anything is
// allocated. XML (pugixml) and JSON (nlohmann) hold the same members by name.
#include <cereal/archives/portable_binary.hpp>
#include <cereal/cereal.hpp>
#include <cereal/types/memory.hpp>
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <ctime>
#include <sstream>

#include "game/shell/GlobalSave.h"
#include "game/shell/JsonLimits.h"

namespace {

// Limits written beside the loader: anything past these is a damaged file.
constexpr size_t kMaxEntries = 100000;
// All three decoders hold buildId to this. The binary and JSON ones check the length before
// copying the text, the XML one right after.
constexpr size_t kMaxBuildIdBytes = 4096;
// Dates from 1900 to 2200: the clock counts nanoseconds in 64 bits, which holds about
// 292 years either side of 1970, so a date far outside would overflow on conversion.
constexpr int kMinYear = 1900, kMaxYear = 2200;
// 70 years of 365 days plus 17 leap days make 25567 days, and 25567 * 86400 = 2208988800 seconds
// before 1970.
constexpr int64_t kMinMicros = int64_t(-2208988800) * 1000000;  // 1900-01-01 UTC
// On a clock with nanosecond ticks this is about 7.26e18, still under the int64 maximum of about
// 9.22e18, so a value inside both bounds converts without overflow.
constexpr int64_t kMaxMicros = int64_t(7258118400) * 1000000;   // 2200-01-01 UTC

// A stream with its full length. Remaining is worked out from the read position, so no counter has
// to be kept in step with what cereal reads: with 100 bytes in all and the position at 40, 60 are
// left.
struct BoundedInput {
  std::istream* in = nullptr;
  uint64_t total = 0;
  uint64_t Remaining() const {
    auto pos = in->tellg();
    // tellg gives -1 on a failed stream. That counts as nothing left, so a length above zero read
    // after it is refused.
    return pos < 0 || uint64_t(pos) > total ? 0 : total - uint64_t(pos);
  }
};

using InArchive = cereal::PortableBinaryInputArchive;

// The input being decoded on this thread (decoding may run on any thread).
thread_local const BoundedInput* tLimit = nullptr;
// Reached through the thread-local pointer because cereal's load functions take only the archive
// and the object. Outside DecodeBinary the pointer is null and the answer is 0.
uint64_t Remaining() { return tLimit ? tLimit->Remaining() : 0; }

// A length followed by the raw bytes, with no terminator, so a text may hold zero bytes.
// LoadString has to mirror this layout exactly.
template <class Archive> void SaveString(Archive& ar, const std::string& s) {
  ar(cereal::make_size_tag(static_cast<cereal::size_type>(s.size())));
  ar(cereal::binary_data(s.data(), s.size()));
}

// Reads what SaveString wrote. The caller's maxBytes is a fixed cap for the field, and the bytes
// left in the input are a second one that shrinks as reading goes on.
template <class Archive> void LoadString(Archive& ar, std::string& s, uint64_t maxBytes) {
  cereal::size_type size = 0;
  ar(cereal::make_size_tag(size));
  // Has to come before resize: a damaged length of four billion in a 200-byte file would otherwise
  // ask for all that memory before the read failed. The exception ends up in DecodeBinary's catch.
  if (size > maxBytes || size > Remaining())
    throw cereal::Exception("a text is longer than the file (" + std::to_string(size) + " bytes)");
  s.resize(size_t(size));
  ar(cereal::binary_data(s.data(), s.size()));
}

// The binary file counts microseconds, whatever tick the platform's system_clock has. Anything
// finer is cut off: 1.234567891 s becomes 1234567.
int64_t ToMicros(SaveDateTime t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}
// Precondition: `us` lies within kMinMicros..kMaxMicros. With a nanosecond clock the value is
// multiplied by 1000, which overflows for dates far outside.
SaveDateTime FromMicros(int64_t us) {
  return SaveDateTime(std::chrono::duration_cast<SaveDateTime::duration>(std::chrono::microseconds(us)));
}

// The last check of each decoder. For the binary kind it is the only test of the two floats, since
// any bit pattern, NaN included, can be read from there. Members absent from XML or JSON keep 0
// and the 1970 epoch, which pass.
bool ValidTimes(const GlobalSave& r, std::string& error) {
  if (!std::isfinite(r.gameTime) || !std::isfinite(r.lastFlushTime)) {
    error = "a time in the record is not a finite number";
    return false;
  }
  int64_t us = ToMicros(r.lastExitTime);
  if (us < kMinMicros || us > kMaxMicros) {
    error = "lastExitTime is out of range";
    return false;
  }
  return true;
}

// cereal stores a null shared pointer as id 0 and reads it back as null, so a binary record can
// decode into empty entries. The encoders for JSON and XML dereference each entry without a test
// and depend on this having run first.
bool ValidEntries(const GlobalSave& r, std::string& error) {
  for (const auto* list : {&r.saveObjects, &r.saveObjectsList})
    for (const auto& e : *list)
      if (!e) {
        error = "the record holds an empty entry";
        return false;
      }
  return true;
}

}  // namespace

// Entry and record archive functions; cereal finds them in its own namespace.
struct GlobalSaveCodec {
  // All three decoders fill their entries here. The room is reserved after the move because moving
  // a string in may replace the buffer, and room reserved earlier would go with it.
  static void Set(SavedDataContainer& c, int hash, std::string json, bool restored) {
    c.hash = hash;
    c.json = std::move(json);
    c.ReserveText();  // the loaded record's flushes in play rewrite the text in place
    c.restored = restored;
  }
};

namespace cereal {

// The casts pin the widths to 4 bytes and 1 byte, so the layout does not follow the platform's int
// or bool. Changing the order or a width here needs the same change in load, and makes existing
// files unreadable.
template <class Archive> void save(Archive& ar, const SavedDataContainer& c) {
  ar(int32_t(c.Hash()));
  SaveString(ar, c.Json());
  ar(uint8_t(c.Restored() ? 1 : 0));
}

// Everything is read into locals first, so an exception part way leaves the entry as it was.
template <class Archive> void load(Archive& ar, SavedDataContainer& c) {
  int32_t hash = 0;
  std::string json;
  uint8_t restored = 0;  // a byte, 0 or 1: any other value is a damaged file
  ar(hash);
  LoadString(ar, json, Serializer::kMaxFileBytes);
  ar(restored);
  if (restored > 1) throw cereal::Exception("an entry's Restored flag is neither 0 nor 1");
  GlobalSaveCodec::Set(c, hash, std::move(json), restored == 1);
}

}  // namespace cereal

namespace {

// cereal writes an entry's content the first time it meets the pointer and only its id afterwards.
// The ids belong to one archive, so both lists must go through the same `ar`: with A and B in
// both, the second list costs its count and two 4-byte ids.
template <class Archive> void SaveEntries(Archive& ar, const std::vector<GlobalSave::Entry>& v) {
  ar(cereal::make_size_tag(static_cast<cereal::size_type>(v.size())));
  for (const auto& e : v) ar(e);
}

// Reads a count and that many pointers. The count is checked before reserve: with 40 bytes left,
// at most 10 entries are believed.
void LoadEntries(InArchive& ar, std::vector<GlobalSave::Entry>& v) {
  cereal::size_type size = 0;
  ar(cereal::make_size_tag(size));
  // Every entry takes at least its 4-byte pointer id.
  if (size > kMaxEntries || size > Remaining() / 4)
    throw cereal::Exception("the record claims " + std::to_string(size) + " entries");
  v.clear();
  v.reserve(size_t(size));
  for (cereal::size_type i = 0; i < size; ++i) {
    GlobalSave::Entry e;
    // An id seen earlier in this archive gives the same shared entry again, which is how the
    // second list comes back sharing with the first. Id 0 gives null, which ValidEntries turns
    // down once the whole record is read.
    ar(e);
    v.push_back(std::move(e));
  }
}

// The fields carry no names, so their order and widths are the format. DecodeBinary must read them
// in the same sequence.
bool EncodeBinary(const GlobalSave& r, std::string& out) {
  std::ostringstream os(std::ios::binary);
  {
    // The inner block destroys the archive before the stream's text is taken, as cereal counts its
    // output as complete only once the archive is gone.
    cereal::PortableBinaryOutputArchive ar(os);
    SaveString(ar, r.buildId);
    ar(int32_t(r.levelId));
    SaveEntries(ar, r.saveObjects);
    SaveEntries(ar, r.saveObjectsList);
    ar(r.gameTime);
    ar(int64_t(ToMicros(r.lastExitTime)));
    ar(r.lastFlushTime);
  }
  // Calling str() on an rvalue stream lets it hand over its buffer instead of copying it.
  out = std::move(os).str();
  return true;
}

bool DecodeBinary(std::string_view in, GlobalSave& r, std::string& error) {
  std::istringstream is(std::string(in), std::ios::binary);
  // Holds the address of the local stream, so it must not outlive this call.
  BoundedInput limit{&is, in.size()};
  // Clears the thread's pointer on every way out, exceptions included. Without it, tLimit would go
  // on pointing at a local of a finished call.
  struct Scope {
    explicit Scope(const BoundedInput* l) { tLimit = l; }
    ~Scope() { tLimit = nullptr; }
  } scope(&limit);
  // cereal throws when the input ends early, and the length checks throw too. Catching
  // std::exception also turns a failed allocation into a plain false with a reason.
  try {
    InArchive ar(is);
    LoadString(ar, r.buildId, kMaxBuildIdBytes);
    int32_t levelId = 0;
    ar(levelId);
    r.levelId = levelId;
    LoadEntries(ar, r.saveObjects);
    LoadEntries(ar, r.saveObjectsList);
    ar(r.gameTime);
    int64_t us = 0;
    ar(us);
    // Checked before FromMicros, not left to ValidTimes, because the conversion itself could
    // overflow.
    if (us < kMinMicros || us > kMaxMicros) throw cereal::Exception("lastExitTime is out of range");
    r.lastExitTime = FromMicros(us);
    ar(r.lastFlushTime);
    // A sound record uses up its input exactly, so even one extra byte marks it as damaged.
    if (limit.Remaining() != 0) throw cereal::Exception("the record is followed by stray bytes");
  } catch (const std::exception& e) {
    error = std::string("the save record is damaged: ") + e.what();
    return false;
  }
  return ValidEntries(r, error) && ValidTimes(r, error);
}

// ---- JSON ----

nlohmann::ordered_json EntryToJson(const SavedDataContainer& c) {
  // ordered_json keeps the members in this order. The entry's text goes in as a string, not as
  // nested JSON, so an inner {"a":1} is written with its quotes escaped.
  return {{"hash", c.Hash()}, {"json", c.Json()}, {"Restored", c.Restored()}};
}

// A missing member is no error and leaves hash 0, an empty text or false; a member of the wrong
// type is. `out` is set only on success, and then it is not null.
bool EntryFromJson(const nlohmann::json& j, GlobalSave::Entry& out, std::string& error) {
  if (!j.is_object()) {
    error = "an entry is not an object";
    return false;
  }
  auto e = std::make_shared<SavedDataContainer>();
  int hash = 0;
  std::string json;
  bool restored = false;
  if (auto it = j.find("hash"); it != j.end()) {
    if (!it->is_number_integer() || *it < INT32_MIN || *it > INT32_MAX) {
      error = "an entry's hash is not a 32-bit integer";
      return false;
    }
    hash = it->get<int>();
  }
  if (auto it = j.find("json"); it != j.end()) {
    if (!it->is_string()) {
      error = "an entry's json is not a string";
      return false;
    }
    json = it->get<std::string>();
  }
  if (auto it = j.find("Restored"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "an entry's Restored is not true or false";
      return false;
    }
    restored = it->get<bool>();
  }
  GlobalSaveCodec::Set(*e, hash, std::move(json), restored);
  out = std::move(e);
  return true;
}

// Reads entries; an entry equal to one of `shared` at the same place is that entry, so a
// list written as a copy of the array comes back sharing its entries.
bool EntriesFromJson(const nlohmann::json& j, const char* name, std::vector<GlobalSave::Entry>& out,
                     const std::vector<GlobalSave::Entry>* shared, std::string& error) {
  // A list that is absent or null reads as empty, so such a record still loads.
  auto it = j.find(name);
  out.clear();
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_array() || it->size() > kMaxEntries) {
    error = std::string(name) + " is not a list of entries";
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    GlobalSave::Entry e;
    if (!EntryFromJson((*it)[i], e, error)) return false;
    // JSON has no shared pointers, so sharing is inferred by position and content. With A, B in
    // the array and A, B, C in the list, the first two become the array's own entries and C stays
    // separate; a list in another order gets separate entries wherever the contents differ.
    if (shared && i < shared->size()) {
      const auto& s = (*shared)[i];
      if (s->Hash() == e->Hash() && s->Json() == e->Json() && s->Restored() == e->Restored()) e = s;
    }
    out.push_back(std::move(e));
  }
  return true;
}

template <class J> bool ReadFloat(const J& j, const char* name, float& out, std::string& error) {
  auto it = j.find(name);
  if (it == j.end()) return true;
  // Tested as a double, because 1e39 is finite there but too large for a float. The bound 3.4e38
  // lies just under the largest float. A null, which nlohmann writes for NaN, is refused as not a
  // number.
  if (!it->is_number() || !std::isfinite(it->template get<double>()) ||
      std::fabs(it->template get<double>()) > 3.4e38) {
    error = std::string(name) + " is not a finite number";
    return false;
  }
  out = it->template get<float>();
  return true;
}

// Entries held by both lists are written out twice in full; EntriesFromJson joins them again on
// reading. The entries must be non-null, which EncodeRecord makes sure of.
std::string EncodeJson(const GlobalSave& r) {
  nlohmann::ordered_json j;
  j["buildId"] = r.buildId;
  j["levelId"] = r.levelId;
  nlohmann::ordered_json a = nlohmann::ordered_json::array(), l = nlohmann::ordered_json::array();
  for (const auto& e : r.saveObjects) a.push_back(EntryToJson(*e));
  for (const auto& e : r.saveObjectsList) l.push_back(EntryToJson(*e));
  j["saveObjects"] = std::move(a);
  j["saveObjectsList"] = std::move(l);
  j["gameTime"] = r.gameTime;
  // Local time in whole seconds, unlike the microseconds since 1970 in the binary kind. Read in
  // another time zone, the same text stands for a different moment.
  j["lastExitTime"] = FormatLocalDateTime(r.lastExitTime);
  j["lastFlushTime"] = r.lastFlushTime;
  // Texts that are not UTF-8 (possible in a binary record) are written with U+FFFD.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool DecodeJson(std::string_view in, GlobalSave& r, std::string& error) {
  nlohmann::json j;
  if (!ParseJsonLimited(in, j, &error)) {
    error = "the save record is damaged: " + error;
    return false;
  }
  if (!j.is_object()) {
    error = "the save record is not a JSON object";
    return false;
  }
  if (auto it = j.find("buildId"); it != j.end()) {
    // get_ref looks at the parsed string in place, so an overlong text is refused without being
    // copied.
    if (!it->is_string() || it->get_ref<const std::string&>().size() > kMaxBuildIdBytes) {
      error = "buildId is not a short text";
      return false;
    }
    r.buildId = it->get<std::string>();
  }
  if (auto it = j.find("levelId"); it != j.end()) {
    if (!it->is_number_integer() || *it < INT32_MIN || *it > INT32_MAX) {
      error = "levelId is not a 32-bit integer";
      return false;
    }
    r.levelId = it->get<int>();
  }
  // The order matters: saveObjects must be complete before saveObjectsList is read, since it is
  // the list whose entries are shared.
  if (!EntriesFromJson(j, "saveObjects", r.saveObjects, nullptr, error) ||
      !EntriesFromJson(j, "saveObjectsList", r.saveObjectsList, &r.saveObjects, error) ||
      !ReadFloat(j, "gameTime", r.gameTime, error) || !ReadFloat(j, "lastFlushTime", r.lastFlushTime, error))
    return false;
  if (auto it = j.find("lastExitTime"); it != j.end()) {
    if (!it->is_string() || !ParseLocalDateTime(it->get_ref<const std::string&>(), r.lastExitTime)) {
      error = "lastExitTime is not a date and time";
      return false;
    }
  }
  return ValidTimes(r, error);
}

// ---- XML ----

void EntriesToXml(pugi::xml_node parent, const char* name, const std::vector<GlobalSave::Entry>& v) {
  pugi::xml_node list = parent.append_child(name);
  for (const auto& e : v) {
    pugi::xml_node n = list.append_child("SavedDataContainer");
    n.append_child("hash").text().set(e->Hash());
    n.append_child("json").text().set(e->Json().c_str());
    // pugixml writes a bool as "true" or "false", the two spellings EntriesFromXml takes.
    n.append_child("Restored").text().set(e->Restored());
  }
}

// The whole text must be the number: "-5" passes, while "12a", " 12" and "+5" do not. `out` may
// already have changed when the range test returns false, so use it only on true.
bool ParseIntText(const char* text, long long lo, long long hi, long long& out) {
  std::string_view s(text);
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

// from_chars ignores the locale, so the decimal mark is a point on every device. It does accept
// "inf" and "nan", hence the isfinite test. `out` changes only on success.
bool ParseFloatText(const char* text, float& out) {
  std::string_view s(text);
  if (s.empty()) return false;
  double d = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(d) || std::fabs(d) > 3.4e38) return false;
  out = float(d);
  return true;
}

bool EntriesFromXml(pugi::xml_node root, const char* name, std::vector<GlobalSave::Entry>& out,
                    const std::vector<GlobalSave::Entry>* shared, std::string& error) {
  out.clear();
  pugi::xml_node list = root.child(name);
  if (!list) return true;
  size_t i = 0;
  for (pugi::xml_node n : list.children("SavedDataContainer")) {
    // The number of children is not known beforehand, so the cap is tested before each entry is
    // built.
    if (out.size() >= kMaxEntries) {
      error = std::string(name) + " holds too many entries";
      return false;
    }
    long long hash = 0;
    pugi::xml_node h = n.child("hash"), r = n.child("Restored");
    // An absent hash element leaves 0, but one that is present and empty is an error, as
    // ParseIntText refuses empty text. Restored follows the same rule below.
    if (h && !ParseIntText(h.text().get(), INT32_MIN, INT32_MAX, hash)) {
      error = "an entry's hash is not a 32-bit integer";
      return false;
    }
    std::string rs = r ? r.text().get() : "false";
    if (rs != "true" && rs != "false") {
      error = "an entry's Restored is not true or false";
      return false;
    }
    auto e = std::make_shared<SavedDataContainer>();
    GlobalSaveCodec::Set(*e, int(hash), n.child("json").text().get(), rs == "true");
    // The same pairing by place and content as in EntriesFromJson.
    if (shared && i < shared->size()) {
      const auto& s = (*shared)[i];
      if (s->Hash() == e->Hash() && s->Json() == e->Json() && s->Restored() == e->Restored()) e = s;
    }
    out.push_back(std::move(e));
    ++i;
  }
  return true;
}

std::string EncodeXml(const GlobalSave& r) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("GlobalSave");
  root.append_child("buildId").text().set(r.buildId.c_str());
  root.append_child("levelId").text().set(r.levelId);
  EntriesToXml(root, "saveObjects", r.saveObjects);
  EntriesToXml(root, "saveObjectsList", r.saveObjectsList);
  root.append_child("gameTime").text().set(r.gameTime);
  root.append_child("lastExitTime").text().set(FormatLocalDateTime(r.lastExitTime).c_str());
  root.append_child("lastFlushTime").text().set(r.lastFlushTime);
  std::ostringstream os;
  doc.save(os, "  ", pugi::format_default, pugi::encoding_utf8);
  return std::move(os).str();
}

bool DecodeXml(std::string_view in, GlobalSave& r, std::string& error) {
  pugi::xml_document doc;
  // Line ends and a text of only spaces are kept as written, so every text reads back
  // exactly as it was saved.
  const unsigned flags = (pugi::parse_default | pugi::parse_ws_pcdata_single) & ~pugi::parse_eol;
  pugi::xml_parse_result parsed = doc.load_buffer(in.data(), in.size(), flags, pugi::encoding_utf8);
  if (!parsed) {
    error = std::string("the save record is not XML: ") + parsed.description() + " at byte " +
            std::to_string(parsed.offset);
    return false;
  }
  // pugixml returns an empty node for a missing child, and reading the text of an empty node gives
  // "". That is why buildId needs no test for presence.
  pugi::xml_node root = doc.child("GlobalSave");
  if (!root) {
    error = "the XML holds no GlobalSave record";
    return false;
  }
  r.buildId = root.child("buildId").text().get();
  if (r.buildId.size() > kMaxBuildIdBytes) {
    error = "buildId is not a short text";
    return false;
  }
  if (pugi::xml_node n = root.child("levelId")) {
    long long v = 0;
    if (!ParseIntText(n.text().get(), INT32_MIN, INT32_MAX, v)) {
      error = "levelId is not a 32-bit integer";
      return false;
    }
    r.levelId = int(v);
  }
  if (!EntriesFromXml(root, "saveObjects", r.saveObjects, nullptr, error) ||
      !EntriesFromXml(root, "saveObjectsList", r.saveObjectsList, &r.saveObjects, error))
    return false;
  // Both floats follow one rule: an absent element keeps the default 0, while a present one must
  // hold a whole, finite number.
  for (auto [name, field] : {std::pair{"gameTime", &r.gameTime}, std::pair{"lastFlushTime", &r.lastFlushTime}}) {
    pugi::xml_node n = root.child(name);
    if (n && !ParseFloatText(n.text().get(), *field)) {
      error = std::string(name) + " is not a finite number";
      return false;
    }
  }
  if (pugi::xml_node n = root.child("lastExitTime")) {
    if (!ParseLocalDateTime(n.text().get(), r.lastExitTime)) {
      error = "lastExitTime is not a date and time";
      return false;
    }
  }
  return ValidTimes(r, error);
}

}  // namespace

// Fails only for an empty entry, and then leaves `out` alone. A type other than Xml or Json is
// written as binary, and DecodeRecord takes the same default.
bool EncodeRecord(const GlobalSave& record, Serializer::SerializeType type, std::string& out,
                  std::string& error) {
  if (!ValidEntries(record, error)) return false;
  switch (type) {
    case Serializer::SerializeType::Xml: out = EncodeXml(record); return true;
    case Serializer::SerializeType::Json: out = EncodeJson(record); return true;
    default: return EncodeBinary(record, out);
  }
}

bool DecodeRecord(std::string_view in, Serializer::SerializeType type, GlobalSave& record,
                  std::string& error) {
  // Decoding into a fresh record keeps the caller's untouched on failure. On success the whole
  // record is replaced, so members absent from the file get their defaults, and the running time,
  // which no file kind stores, becomes 0 until Init or SetTime sets it.
  GlobalSave fresh;
  bool ok = false;
  switch (type) {
    case Serializer::SerializeType::Xml: ok = DecodeXml(in, fresh, error); break;
    case Serializer::SerializeType::Json: ok = DecodeJson(in, fresh, error); break;
    default: ok = DecodeBinary(in, fresh, error); break;
  }
  if (ok) record = std::move(fresh);
  return ok;
}

std::string_view FormatLocalDateTime(SaveDateTime value, char (&out)[32]) {
  std::time_t t = std::chrono::system_clock::to_time_t(value);
  std::tm tm{};
  // In this case `out` is not written, so callers must use the returned view and not the buffer.
  // ParseLocalDateTime refuses this text, as year 1 is below kMinYear.
  if (!localtime_r(&t, &tm)) return "0001-01-01 00:00:00";
  const size_t n = std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &tm);
  return std::string_view(out, n);
}

std::string FormatLocalDateTime(SaveDateTime value) {
  char buf[32];
  // The view points into `buf`, which ends with this call, so the text is copied out.
  return std::string(FormatLocalDateTime(value, buf));
}

bool ParseLocalDateTime(std::string_view text, SaveDateTime& out) {
  // Exactly "yyyy-MM-dd HH:mm:ss".
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return false;
  auto num = [&](size_t at, size_t len, int& v) {
    // Digits only: from_chars would also take a sign ("-0").
    for (size_t i = at; i < at + len; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    auto [p, ec] = std::from_chars(text.data() + at, text.data() + at + len, v);
    return ec == std::errc() && p == text.data() + at + len;
  };
  int y, mo, d, h, mi, s;
  if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi) || !num(17, 2, s))
    return false;
  // The last year taken is 2199. A leap second written as 60 is refused.
  if (y < kMinYear || y >= kMaxYear || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return false;
  // A day past the month's end ("02-30") is no date, not the next month's.
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The table gives February 29 days, and the leap test takes the last one back: 2000-02-29 is
  // accepted, 1900-02-29 is not, as 1900 divides by 100 but not by 400.
  if (d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return false;
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // Lets mktime decide whether daylight saving applies on that date. A fixed 0 would shift summer
  // times by an hour in zones that have it.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // mktime returns -1 on failure, but also for the last second of 1969 in UTC, so -1 is accepted
  // when the text names that day.
  if (t == std::time_t(-1) && !(y == 1969 && mo == 12 && d == 31)) return false;
  // The year test was in local time and this one is in UTC. Midnight on 1900-01-01 in a zone east
  // of UTC falls before the bound and is refused here.
  if (t < kMinMicros / 1000000 || t > kMaxMicros / 1000000) return false;
  out = std::chrono::system_clock::from_time_t(t);
  return true;
}
