#include "game/shell/JsonLimits.h"

namespace {

// Counts nesting only; any syntax error is left to the real parse.
struct DepthCheck : nlohmann::json_sax<nlohmann::json> {
  int depth = 0, maxDepth = 0;
  bool tooDeep = false;
  bool enter() {
    if (++depth > maxDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { --depth; return true; }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { --depth; return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

}  // namespace

bool ParseJsonLimited(std::string_view text, nlohmann::json& out, std::string* error, int maxDepth) {
  DepthCheck check;
  check.maxDepth = maxDepth;
  bool syntaxOk = nlohmann::json::sax_parse(text.begin(), text.end(), &check,
                                            nlohmann::json::input_format_t::json, false);
  if (check.tooDeep) {
    if (error) *error = "JSON nests deeper than " + std::to_string(maxDepth) + " levels";
    return false;
  }
  if (!syntaxOk) {
    if (error) *error = "not valid JSON";
    return false;
  }
  out = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (out.is_discarded()) {
    if (error) *error = "not valid JSON";
    return false;
  }
  return true;
}
