// HttpClient: the libcurl client. One worker thread owns a curl multi handle and every
// easy handle; the main thread only queues requests (Send) and reads finished ones. The
// worker wakes when a request is queued (curl_multi_wakeup) and at least every
// kPollMs to notice aborted requests and the shutdown flag.
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {
namespace {

constexpr int kPollMs = 50;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// A header line as curl sends it is "name: value" followed by a line break, so a name must
// be an HTTP token and a value must hold no line break or other control character (a tab
// aside). A value read from a file with CRLF line ends, or one holding "\r\nName: ...",
// would otherwise end the line early and add lines of its own to the request.
bool IsHeaderToken(std::string_view name) {
  if (name.empty()) return false;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(char(c)) == std::string_view::npos) return false;
  }
  return true;
}

bool IsHeaderValue(std::string_view value) {
  for (char ch : value) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < ' ' && c != '\t') || c == 0x7f) return false;
  }
  return true;
}

// Replaces every header value that occurs in text with "***": curl's messages name hosts
// and paths, not headers, but a token must never reach a log even if one did.
std::string Redact(std::string text, const HttpRequestOptions& options) {
  for (const auto& [name, value] : options.headers) {
    if (value.size() < 4) continue;  // too short to be a secret; "***" would mangle words
    for (size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + 3))
      text.replace(at, value.size(), "***");
  }
  return text;
}

// One transfer on the worker.
struct Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  bool overCap = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t n = size * count;
  if (t->request->abortRequested()) return 0;
  // Cut the transfer as soon as the body would pass the cap: nothing past it is held.
  if (t->body.size() + n > t->request->options().maxResponseBytes) {
    t->overCap = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->request->abortRequested() ? 1 : 0;
}

// Sets up the easy handle; an empty result means ready, else the reason it was refused.
std::string Configure(Transfer& t) {
  const HttpRequestOptions& o = t.request->options();
  const bool https = StartsWithNoCase(o.url, "https://");
  if (!https && !StartsWithNoCase(o.url, "http://")) return "refused: the address is not http:// or https://";
  if (o.httpsOnly && !https) return "refused: the address is not https://";
  for (char c : o.url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return "refused: the address holds a space or control character";

  // Named by position only: a value may be a secret.
  for (size_t i = 0; i < o.headers.size(); ++i) {
    if (!IsHeaderToken(o.headers[i].first) || !IsHeaderValue(o.headers[i].second))
      return "refused: header " + std::to_string(i + 1) + " holds a line break, a control character or a bad name";
  }

  t.easy = curl_easy_init();
  if (!t.easy) return "could not start a transfer";
  CURL* e = t.easy;
  curl_easy_setopt(e, CURLOPT_URL, o.url.c_str());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // A transfer that ends (timeout, abort, shutdown) while its host name is still being
  // looked up leaves the lookup thread to finish on its own. Without this curl joins that
  // thread, so a name server that never answers would hold the request past its timeout
  // and the game's quit until the system's lookup gives up.
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, o.httpsOnly ? "https" : "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, o.httpsOnly ? "https" : "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(o.maxRedirects > 0 ? o.maxRedirects : 0));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs > 0 ? o.connectTimeoutMs : 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs > 0 ? o.totalTimeoutMs : 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, o.caFile.c_str());
  // A reply that announces its size past the cap is refused before its body arrives.
  constexpr size_t kLargestSize = size_t(std::numeric_limits<curl_off_t>::max());
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(std::min(o.maxResponseBytes, kLargestSize)));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
  curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
  if (o.method == HttpRequestOptions::Method::Post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(o.body.size()));
    curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, o.body.c_str());
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  for (const auto& [name, value] : o.headers) {
    std::string line = name + ": " + value;
    curl_slist* next = curl_slist_append(t.headers, line.c_str());
    if (!next) return "could not hold the request's headers";
    t.headers = next;
  }
  if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  return {};
}

void Finish(Transfer& t, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  const HttpRequestOptions& o = t.request->options();
  if (code == CURLE_OK) {
    if (status >= 400) {
      t.request->Complete(HttpResult::ProtocolError, status, std::move(t.body),
                          "HTTP status " + std::to_string(status));
    } else {
      t.request->Complete(HttpResult::Success, status, std::move(t.body), {});
    }
    return;
  }
  std::string detail = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
  while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
  HttpResult result = HttpResult::ConnectionError;
  std::string error;
  if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
    result = HttpResult::DataProcessingError;
    error = "the reply passed " + std::to_string(o.maxResponseBytes) + " bytes";
  } else if (t.request->abortRequested()) {
    error = "aborted";
  } else if (code == CURLE_PARTIAL_FILE || code == CURLE_WEIRD_SERVER_REPLY || code == CURLE_BAD_CONTENT_ENCODING ||
             (code == CURLE_RECV_ERROR && status > 0)) {
    // Something arrived but was not a whole, readable reply.
    result = HttpResult::DataProcessingError;
    error = Redact(detail, o);
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    error = "timed out: " + Redact(detail, o);
  } else {
    error = Redact(detail, o);
  }
  t.request->Complete(result, status, std::move(t.body), std::move(error));
}

}  // namespace

struct CurlHttpClient::Worker {
  std::mutex mutex;
  std::deque<std::shared_ptr<HttpRequest>> queued;  // guarded by mutex
  bool stopping = false;                            // guarded by mutex
  bool stopped = false;                             // main thread only
  CURLM* multi = nullptr;
  std::thread thread;

  Worker() {
    InitCurlOnce();
    multi = curl_multi_init();
    thread = std::thread([this] { Run(); });
  }

  ~Worker() {
    Stop();
    if (multi) curl_multi_cleanup(multi);
  }

  void Stop() {
    if (stopped) return;
    stopped = true;
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    if (multi) curl_multi_wakeup(multi);
    if (thread.joinable()) thread.join();
  }

  void Queue(std::shared_ptr<HttpRequest> request) {
    {
      std::lock_guard lock(mutex);
      queued.push_back(std::move(request));
    }
    if (multi) curl_multi_wakeup(multi);
  }

  void Run() {
    std::vector<std::unique_ptr<Transfer>> running;
    for (;;) {
      std::deque<std::shared_ptr<HttpRequest>> fresh;
      bool stop;
      {
        std::lock_guard lock(mutex);
        fresh.swap(queued);
        stop = stopping;
      }
      for (auto& request : fresh) {
        if (stop || request->abortRequested()) {
          request->Complete(HttpResult::ConnectionError, 0, {}, "aborted");
          continue;
        }
        auto t = std::make_unique<Transfer>();
        t->request = std::move(request);
        std::string refused = multi ? Configure(*t) : "could not start the HTTP client";
        if (refused.empty() && curl_multi_add_handle(multi, t->easy) != CURLM_OK) refused = "could not start a transfer";
        if (!refused.empty()) {
          t->request->Complete(HttpResult::ConnectionError, 0, {}, std::move(refused));
          continue;
        }
        running.push_back(std::move(t));
      }
      // Aborted requests (or every request, on shutdown) end here, without waiting for
      // curl to next call the progress function.
      for (size_t i = 0; i < running.size();) {
        if (stop || running[i]->request->abortRequested()) {
          curl_multi_remove_handle(multi, running[i]->easy);
          running[i]->request->Complete(HttpResult::ConnectionError, 0, std::move(running[i]->body), "aborted");
          running.erase(running.begin() + long(i));
        } else {
          ++i;
        }
      }
      if (stop) return;
      if (!multi) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
        continue;
      }

      int active = 0;
      curl_multi_perform(multi, &active);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi, easy);
        for (size_t i = 0; i < running.size(); ++i) {
          if (running[i]->easy != easy) continue;
          Finish(*running[i], code);
          running.erase(running.begin() + long(i));
          break;
        }
      }
      curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
  }
};

CurlHttpClient::CurlHttpClient() = default;

CurlHttpClient::~CurlHttpClient() { Shutdown(); }

std::shared_ptr<HttpRequest> CurlHttpClient::Send(HttpRequestOptions options) {
  auto request = std::make_shared<HttpRequest>(std::move(options));
  if (worker_ && worker_->stopped) {
    request->Complete(HttpResult::ConnectionError, 0, {}, "the HTTP client has shut down");
    return request;
  }
  if (!worker_) worker_ = std::make_unique<Worker>();
  worker_->Queue(request);
  return request;
}

void CurlHttpClient::Shutdown() {
  if (worker_) worker_->Stop();
}

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

namespace http {
namespace {
std::mutex& ClientMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<HttpClient>& ClientSlot() {
  static std::unique_ptr<HttpClient> client;
  return client;
}
}  // namespace

HttpClient& Current() {
  std::lock_guard lock(ClientMutex());
  auto& slot = ClientSlot();
  if (!slot) slot = std::make_unique<CurlHttpClient>();
  return *slot;
}

void Install(std::unique_ptr<HttpClient> client) {
  std::unique_ptr<HttpClient> previous;
  {
    std::lock_guard lock(ClientMutex());
    previous = std::move(ClientSlot());
    ClientSlot() = std::move(client);
  }
  if (previous) previous->Shutdown();
}
}  // namespace http

}  // namespace engine
