// CustomerServiceConfig: reading and checking the deployment's settings, and building the
// sign-in request and the page address from them.
#include "game/shell/CustomerServiceConfig.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/UrlOpener.h"
#include "game/shell/JsonLimits.h"

namespace {

// A function-local static is built at its first use, so the order in which other statics start
// doesn't matter. Load copies the path, so a later change reaches only configurations loaded after
// it.
std::string& TrustedCaFile() {
  static std::string path;
  return path;
}

// A reply to the sign-in is a few short strings: anything past this is not one.
constexpr size_t kMaxSignInReplyBytes = 64 * 1024;

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Base64 text: the alphabet, then at most two "=" of padding at the end. Nothing that
// could end the header line or start another.
bool IsBase64(std::string_view t) {
  // Strips at most two "=" and checks the rest. "QUI=" leaves three letters and passes, "=="
  // leaves nothing and fails, and "QQ===" fails because its third "=" is left among the letters.
  // The length is not required to be a multiple of four.
  size_t end = t.size();
  for (int pad = 0; pad < 2 && end > 0 && t[end - 1] == '='; ++pad) --end;
  if (end == 0) return false;
  for (size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    if (!std::isalnum(c) && c != '+' && c != '/') return false;
  }
  return true;
}

// An address the game may send to or open: https, printable ASCII, a host, no query or
// fragment of its own. `what` names the setting in the reason.
bool CheckAddress(const std::string& url, const char* what, std::string& problem) {
  // The checks run from cheap to specific and stop at the first failure, so `problem` holds one
  // reason. It is left untouched on success.
  if (url.size() > CustomerServiceConfig::kMaxAddressLength) {
    problem = std::string(what) + " is longer than " + std::to_string(CustomerServiceConfig::kMaxAddressLength) +
              " characters";
    return false;
  }
  if (!StartsWithNoCase(url, "https://")) {
    problem = std::string(what) + " is not an https:// address";
    return false;
  }
  if (!engine::IsOpenableURL(url)) {
    problem = std::string(what) + " is not a valid address (a host, printable characters, no spaces)";
    return false;
  }
  // PageUrl appends its own "?" and SignInUrl its own path. After an existing query or fragment,
  // either would land in the wrong part of the address.
  if (url.find_first_of("?#") != std::string::npos) {
    problem = std::string(what) + " carries a query or fragment; give the address alone";
    return false;
  }
  return true;
}

// A variable set to an empty string counts as unset, so it can't be used to blank out a value the
// file gave.
void FromEnvironment(const char* name, std::string& value) {
  if (const char* v = std::getenv(name); v && *v) value = v;
}

}  // namespace

bool CustomerServiceConfig::ParseFile(std::string_view text, CustomerServiceConfig& out, std::string* error) {
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    return false;
  };
  if (text.size() > kMaxFileBytes) return fail("larger than " + std::to_string(kMaxFileBytes) + " bytes");
  nlohmann::json json;
  // The parser's own message can quote the text around the fault, which may be the token:
  // only our words go to the log.
  if (!ParseJsonLimited(text, json, nullptr, 4) || !json.is_object()) return fail("not a JSON object");
  // Values are collected here first and moved to `out` only after every field has passed. A file
  // with a good token but a numeric page_url therefore changes nothing in `out`.
  CustomerServiceConfig read;
  struct Field {
    const char* key;
    std::string* value;
    size_t cap;
  };
  for (const Field& f : {Field{"token", &read.token, kMaxTokenLength}, Field{"api_host", &read.apiHost, kMaxAddressLength},
                         Field{"page_url", &read.pageUrl, kMaxAddressLength}}) {
    auto it = json.find(f.key);
    // A null value is treated like a missing key, while any other non-string type rejects the
    // whole file. Unknown keys are ignored.
    if (it == json.end() || it->is_null()) continue;
    if (!it->is_string()) return fail(std::string("\"") + f.key + "\" is not a string");
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() > f.cap) return fail(std::string("\"") + f.key + "\" is longer than " + std::to_string(f.cap) + " bytes");
    *f.value = s;
  }
  // An empty string in the file leaves the value already in `out`, just as a missing key does.
  if (!read.token.empty()) out.token = std::move(read.token);
  if (!read.apiHost.empty()) out.apiHost = std::move(read.apiHost);
  if (!read.pageUrl.empty()) out.pageUrl = std::move(read.pageUrl);
  return true;
}

CustomerServiceConfig CustomerServiceConfig::Load() {
  CustomerServiceConfig config;
  const std::filesystem::path path = std::filesystem::path(engine::Paths::persistentDataPath()) / kFileName;
  // The error_code overloads report file system failures without throwing. A missing file simply
  // fails the test below and is not logged, since the environment alone may configure everything.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) {
    // The size is checked before the buffer is allocated, so an oversized file is never read into
    // memory.
    const auto size = std::filesystem::file_size(path, ec);
    std::string error;
    if (ec) {
      error = "can't be read";
    } else if (size > kMaxFileBytes) {
      error = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    } else {
      std::ifstream in(path, std::ios::binary);
      std::string text(size_t(size), '\0');
      // A read that comes up short, as when the file shrinks after its size was taken, sets the
      // stream's fail state and is reported instead of parsing a half-filled buffer.
      if (!in || !in.read(text.data(), std::streamsize(text.size()))) error = "can't be read";
      else ParseFile(text, config, &error);
    }
    if (!error.empty()) engine::Log::Error("[CustomerService]: " + path.string() + ": " + error + "; the file is ignored");
  }
  // These must come after the file, because each one overwrites what the file set. Check runs last
  // so that it judges the merged values.
  FromEnvironment(kTokenVariable, config.token);
  FromEnvironment(kEndpointVariable, config.apiHost);
  FromEnvironment(kPageVariable, config.pageUrl);
  config.caFile = TrustedCaFile();
  config.Check();
  return config;
}

void CustomerServiceConfig::Check() {
  problem.clear();
  if (token.empty() && apiHost.empty() && pageUrl.empty()) {
    state = State::NotConfigured;
    return;
  }
  // Invalid is the starting assumption and only the last branch lifts it, so each branch above
  // needs to set nothing but its reason.
  state = State::Invalid;
  // The first fault found is the one reported: with both the token and api_host missing, `problem`
  // speaks of the token only. No message includes the token's text.
  if (token.empty()) problem = "no access token is set";
  else if (token.size() > kMaxTokenLength) problem = "the access token is longer than " + std::to_string(kMaxTokenLength) + " characters";
  else if (!IsBase64(token)) problem = "the access token is not Base64 text";
  else if (apiHost.empty()) problem = "no API address (api_host) is set";
  else if (pageUrl.empty()) problem = "no page address (page_url) is set";
  else if (CheckAddress(apiHost, "the API address", problem) && CheckAddress(pageUrl, "the page address", problem))
    state = State::Ready;
}

// All trailing slashes are dropped, not just one, because kSignInPath begins with its own: a host
// ending in "//" still gives a single "/" before "Auth".
std::string CustomerServiceConfig::SignInUrl() const {
  std::string_view host = apiHost;
  while (!host.empty() && host.back() == '/') host.remove_suffix(1);
  std::string url(host);
  url += kSignInPath;
  return url;
}

// Builds the request without looking at `state`, so callers should go on only when it is Ready.
// The Base64 check made there is what keeps line breaks out of the Authorization header.
engine::HttpRequestOptions CustomerServiceConfig::SignInRequest(std::string_view mid, std::string_view id) const {
  engine::HttpRequestOptions o;
  o.method = engine::HttpRequestOptions::Method::Post;
  o.url = SignInUrl();
  // Encoding keeps a "&" or "=" inside an id from being read as the start of another form field.
  o.body = "MID=" + engine::UrlEncode(mid) + "&ID=" + engine::UrlEncode(id);
  o.headers = {{"Accept-Charset", "utf-8"},
               {"Authorization", "Bearer " + token},
               {"Content-Type", "application/x-www-form-urlencoded"}};
  o.httpsOnly = true;
  o.maxResponseBytes = kMaxSignInReplyBytes;
  o.maxRedirects = 0;  // a sign-in carrying a token goes where it was configured to, nowhere else
  o.caFile = caFile;
  return o;
}

std::string CustomerServiceConfig::PageUrl(std::string_view mid, std::string_view language, std::string_view id,
                                           std::string_view sessionToken) const {
  // The "?" is added unconditionally, which relies on Check having refused a page address with a
  // query or fragment.
  std::string url = pageUrl;
  url += "?mid=";
  url += engine::UrlEncode(mid);
  url += "&lang=";
  url += engine::UrlEncode(language);
  url += "&device_type=mobile&id=";
  url += engine::UrlEncode(id);
  url += "&uth=";
  url += engine::UrlEncode(sessionToken);
  return url;
}

// The reply is checked in order: object, Ack, then Token. `sessionToken` is written only on
// success and `problem` only on failure, so the one that doesn't apply keeps its earlier content.
bool CustomerServiceConfig::ReadSignInReply(std::string_view body, std::string& sessionToken, std::string& problem) {
  nlohmann::json reply;
  if (!ParseJsonLimited(body, reply, nullptr, 8) || !reply.is_object()) {
    problem = "the reply is not a JSON object";
    return false;
  }
  const auto ack = reply.find("Ack");
  if (ack == reply.end() || !ack->is_string()) {
    problem = "the reply carries no Ack";
    return false;
  }
  // The comparison is exact, so "success" in lower case counts as a refusal.
  if (const std::string& value = ack->get_ref<const std::string&>(); value != "Success") {
    // The server's word, short and printable.
    std::string shown;
    // Each byte outside printable ASCII becomes "?", so the reply can't put line breaks or control
    // codes into the message. A 45-byte Ack shows its first 40 bytes followed by "...".
    for (char c : std::string_view(value).substr(0, 40)) shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    problem = "the sign-in was refused: Ack \"" + shown + (value.size() > 40 ? "...\"" : "\"");
    return false;
  }
  const auto token = reply.find("Token");
  // The type is tested before get_ref, which throws when the value is not a string.
  if (token == reply.end() || !token->is_string() || token->get_ref<const std::string&>().empty()) {
    problem = "the reply carries no Token";
    return false;
  }
  sessionToken = token->get_ref<const std::string&>();
  return true;
}

// Takes effect at the next Load and stays until set again, so a test should pass an empty path
// when it is done.
void CustomerServiceConfig::SetTrustedCaFileForTests(std::string path) { TrustedCaFile() = std::move(path); }
