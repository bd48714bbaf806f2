// HttpClient: web requests made off the main thread and polled from it, once per frame,
// by the routine that asked. A request never blocks the frame: Send queues it and returns
// at once; the transfer runs on the client's worker thread; the routine waits with
// `co_await WaitUntil([&] { return request->isDone(); })` and then reads the response.
//
// Every request is bounded: a connect timeout, a total timeout, a cap on the reply's size
// (the transfer is cut off and fails once the body passes it), a cap on redirects, and
// TLS peer and host verification always on. A request can insist on HTTPS, for itself and
// for every redirect it follows.
//
// Implementations: CurlHttpClient (libcurl, one worker thread) is the default; tests
// install a double through http::Install, or point the default at a loopback server.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// How a request ended.
enum class HttpResult {
  /// Still running.
  InProgress,
  /// A reply arrived with a status below 400.
  Success,
  /// No reply: the host could not be resolved or reached, TLS failed, a timeout passed,
  /// the request was aborted, or the address was refused (bad scheme, not HTTPS when
  /// required).
  ConnectionError,
  /// The server replied with a status of 400 or more.
  ProtocolError,
  /// A reply arrived but could not be taken: it passed the size cap or was cut short.
  DataProcessingError,
};

/// What a request asks for.
struct HttpRequestOptions {
  enum class Method { Get, Post };
  Method method = Method::Get;
  /// Absolute http:// or https:// address.
  std::string url;
  /// Header lines, sent in this order, as "name: value".
  std::vector<std::pair<std::string, std::string>> headers;
  /// The body of a POST (sent as it is; the caller sets Content-Type).
  std::string body;
  /// Refuse any address, first or redirected, that is not https://.
  bool httpsOnly = false;
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 20000;
  /// The transfer fails as DataProcessingError once the body passes this many bytes.
  size_t maxResponseBytes = size_t(2) << 20;
  /// Redirects followed at most (0: none).
  int maxRedirects = 5;
  /// A file of trusted CA certificates in place of the system's (tests with a loopback
  /// TLS server); empty: the system's.
  std::string caFile;
};

/// One request in flight or finished. The worker thread fills it in and then sets done;
/// the main thread reads the fields only once isDone() is true.
class HttpRequest {
 public:
  explicit HttpRequest(HttpRequestOptions options) : options_(std::move(options)) {}

  const HttpRequestOptions& options() const { return options_; }
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  HttpResult result() const { return isDone() ? result_ : HttpResult::InProgress; }
  /// The HTTP status of the last reply (0 when none arrived).
  long responseCode() const { return responseCode_; }
  /// The reply's body (whatever arrived, for a failed request).
  const std::string& text() const { return text_; }
  /// What went wrong, in words, for every result but Success (empty then). Never holds
  /// a header's value, so it can be logged.
  const std::string& error() const { return error_; }

  /// Asks the worker to stop the transfer (it ends as ConnectionError "aborted"); done
  /// is set once the worker has let go of it.
  void Abort() { abort_.store(true, std::memory_order_relaxed); }
  bool abortRequested() const { return abort_.load(std::memory_order_relaxed); }

  /// Called by an implementation (worker side) to finish the request.
  void Complete(HttpResult result, long responseCode, std::string text, std::string error) {
    result_ = result;
    responseCode_ = responseCode;
    text_ = std::move(text);
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
  }

 private:
  HttpRequestOptions options_;
  HttpResult result_ = HttpResult::InProgress;
  long responseCode_ = 0;
  std::string text_;
  std::string error_;
  std::atomic<bool> done_{false};
  std::atomic<bool> abort_{false};
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// Queues the request and returns at once. The returned request is shared with the
  /// worker; dropping it does not cancel the transfer (call Abort).
  virtual std::shared_ptr<HttpRequest> Send(HttpRequestOptions options) = 0;
  /// Aborts every request still running and waits until the worker has let go of them.
  virtual void Shutdown() {}
  /// Whether this client reaches no network at all: every Send fails at once with
  /// OfflineError(). Routines that run at every scene start ask first, so a run with no
  /// network builds no request (and allocates nothing) for them.
  virtual bool IsOffline() const { return false; }
  virtual std::string_view OfflineError() const { return {}; }
};

/// A client with no network: every request ends at once as ConnectionError with the
/// reason given (headless runs, which must not depend on a network or on thread timing,
/// and tests that boot the game).
class OfflineHttpClient final : public HttpClient {
 public:
  explicit OfflineHttpClient(std::string reason = "no network: this run makes no web requests")
      : reason_(std::move(reason)) {}
  std::shared_ptr<HttpRequest> Send(HttpRequestOptions options) override {
    auto request = std::make_shared<HttpRequest>(std::move(options));
    request->Complete(HttpResult::ConnectionError, 0, {}, reason_);
    return request;
  }
  bool IsOffline() const override { return true; }
  std::string_view OfflineError() const override { return reason_; }

 private:
  std::string reason_;
};

/// The libcurl client: one worker thread, started at the first Send.
class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;
  std::shared_ptr<HttpRequest> Send(HttpRequestOptions options) override;
  void Shutdown() override;

 private:
  struct Worker;
  std::unique_ptr<Worker> worker_;
};

/// Encodes text for a URL query value or a form field (application/x-www-form-urlencoded):
/// letters, digits and "-._~" stay, every other byte becomes %XX ("+" -> "%2B", "/" ->
/// "%2F", "=" -> "%3D", space -> "%20").
std::string UrlEncode(std::string_view text);

namespace http {
/// The installed client (a CurlHttpClient made at first use when none is installed).
HttpClient& Current();
/// Installs a client (tests); null puts the default back. The previous one is shut down.
void Install(std::unique_ptr<HttpClient> client);
}  // namespace http

}  // namespace engine
