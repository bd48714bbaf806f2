// The libcurl client against loopback servers: what each kind of reply ends as, the
// bounds (size cap, timeouts, redirects, HTTPS only), abort and shutdown.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/platform/HttpClient.h"
#include "tests/support/LoopbackTls.h"

using namespace std::chrono_literals;
using engine::CurlHttpClient;
using engine::HttpRequest;
using engine::HttpRequestOptions;
using engine::HttpResult;

namespace {

// Tests drive a real client against servers that run inside the test process, each on its own
// thread, and judge it by what the request object reports once it is done. The usual path is:
// build options with Get, adjust a field or two, Send, poll with WaitDone, then check result,
// status, text and error. Plain servers feed the client good replies, oversized ones, stalled ones
// and bytes that are not HTTP, while a TLS server covers certificates and HTTPS redirects. Atomic
// counters on the plain server let a test also prove what the client did not do, such as contact
// it at all.
constexpr const char* kSecret = "Bearer c2VjcmV0K3Rva2VuLz0=";
constexpr size_t kTenMegabytes = size_t(10) << 20;

// A loopback server on its own thread with the routes the tests ask for.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/version", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<div>Current Version</div><span>1.2.4</span>", "text/html");
    });
    server_.Get("/500", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("internal error", "text/plain");
    });
    // 10 MB without a length up front: only the client's running count can stop it.
    server_.Get("/big-chunked", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/html", [this](size_t offset, httplib::DataSink& sink) {
        // The offset is the number of bytes sent so far, so the page ends after 160 chunks of 64
        // KiB, or earlier when the server is being torn down.
        if (offset >= kTenMegabytes || stop_) {
          sink.done();
          return true;
        }
        std::string chunk(64 * 1024, 'x');
        // Counted before the write, so sent_ also includes a chunk whose write then fails. It is
        // an upper bound on what left the server.
        sent_ += chunk.size();
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // 10 MB with its length announced.
    server_.Get("/big-sized", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(kTenMegabytes, "text/html",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 // `length` is what remains of the announced size. Taking the
                                 // smaller of it and 64 KiB keeps the provider from writing past
                                 // the 10 MB it promised.
                                 std::string chunk(std::min<size_t>(length, 64 * 1024), 'x');
                                 (void)offset;
                                 sent_ += chunk.size();
                                 return !stop_ && sink.write(chunk.data(), chunk.size());
                               });
    });
    // Headers, then nothing more until the client gives up.
    server_.Get("/never", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/html", [this](size_t offset, httplib::DataSink& sink) {
        // The first call has offset 0 and sends 6 bytes, so the next call comes with offset 6 and
        // falls into the wait below. Those bytes mean the client has a 200 status and part of a
        // body before the silence starts.
        if (offset == 0) return sink.write("<html>", 6);
        while (!stop_ && sink.is_writable()) std::this_thread::sleep_for(10ms);
        return false;
      });
    });
    // A byte every 20 ms, for longer than any test waits.
    server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/html", [this](size_t offset, httplib::DataSink& sink) {
        // Offsets 0 to 500 each send one byte, which takes about 10 seconds in all, well past the
        // 300 ms the drip case allows. Data keeps arriving throughout, so a check for idleness
        // alone would not end this request.
        if (stop_ || offset > 500) return false;
        std::this_thread::sleep_for(20ms);
        return sink.write("x", 1);
      });
    });
    server_.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
      // Counts requests served here, not redirects followed, so the first request is included.
      ++redirects_;
      res.set_redirect("/loop");
    });
    server_.Get("/to-version", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/version");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Test") + "|" + req.body, "text/plain");
    });
    // Runs before a route is chosen, so hits_ counts requests for unknown paths too. Returning
    // Unhandled lets the normal routing go on; any other answer would leave the routes unused.
    server_.set_pre_routing_handler([this](const httplib::Request&, httplib::Response&) {
      ++hits_;
      return httplib::Server::HandlerResponse::Unhandled;
    });
    // Binding first makes the port known before the thread starts. The wait for is_running then
    // keeps the constructor from returning before the server is up, so a test can send at once and
    // the destructor never stops a server that has not started.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LoopbackServer() {
    // Must be set before the join: the listening thread finishes only after its running handlers
    // do, and the /never provider loops until this flag is set or its client is gone.
    stop_ = true;
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  // Written on the server's threads and read by the test's thread, hence atomic.
  std::atomic<int> hits_{0};
  std::atomic<int> redirects_{0};
  std::atomic<size_t> sent_{0};

 private:
  httplib::Server server_;
  std::atomic<bool> stop_{false};
  int port_ = 0;
  std::thread thread_;
};

// A raw TCP server that answers any request with bytes that are not HTTP.
class GarbageServer {
 public:
  GarbageServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    // The port stays 0 from the zeroed address, so the system picks a free one, and getsockname
    // below reads back which.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Listening starts before the thread does, so a client that connects before accept is reached
    // waits in the backlog instead of being refused.
    listen(fd_, 4);
    thread_ = std::thread([this] {
      // One connection is served and then the thread ends, so a test needs a new GarbageServer for
      // each request it wants answered.
      int client = accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      // The request is read before the reply is written, because closing a socket with unread
      // input can reset the connection and lose the reply.
      char buffer[1024];
      (void)!read(client, buffer, sizeof buffer);
      // An array rather than a pointer, so that sizeof covers the zero bytes in the middle. A
      // strlen would stop at the first of them.
      const char junk[] = "\x01\xfe\x7fNOT HTTP AT ALL\r\n\r\n\x00\x00zz";
      (void)!write(client, junk, sizeof junk);
      close(client);
    });
  }
  ~GarbageServer() {
    // Wakes the thread if it is still blocked in accept because no client ever came; without that
    // the join could wait forever.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Waits as a routine would, polling once per "frame", with a bound so a hang fails.
bool WaitDone(const HttpRequest& request, std::chrono::milliseconds bound = 5s) {
  // The default bound of 5 s lies above the 2 s total timeout that Get sets, so a request that
  // keeps to its timeout is done before this gives up.
  auto until = std::chrono::steady_clock::now() + bound;
  while (!request.isDone()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// Sets only the address, one header and short timeouts. The method is left at its default, so the
// POST tests start from this too and change it.
HttpRequestOptions Get(const std::string& url) {
  HttpRequestOptions o;
  o.url = url;
  // Carried by every request built here, so the error texts can be checked for leaking it.
  o.headers = {{"Authorization", kSecret}};
  o.connectTimeoutMs = 1000;
  o.totalTimeoutMs = 2000;
  return o;
}

class CurlHttpClientTest : public ::testing::Test {
 protected:
  // Ends the client's requests while the server still runs. One test has already called Shutdown
  // by this point, so a second call has to be harmless.
  void TearDown() override { client.Shutdown(); }
  // Declared before the client, so it is destroyed after it.
  LoopbackServer server;
  CurlHttpClient client;
};

TEST_F(CurlHttpClientTest, EachKindOfReplyEndsAsItShould) {
  GarbageServer garbage;
  struct Case {
    const char* name;
    std::string url;
    long totalTimeoutMs;
    HttpResult result;
    long status;
    const char* errorHas;  // a word the error must hold ("" for success)
  };
  // Status 0 stands for a reply that never gave one. The two timeout cases expect 200 together
  // with ConnectionError: their headers arrived in time and only the body failed, so callers must
  // look at the result and not at the status alone.
  const Case cases[] = {
      {"version page", server.Url("/version"), 2000, HttpResult::Success, 200, ""},
      {"redirect followed", server.Url("/to-version"), 2000, HttpResult::Success, 200, ""},
      {"server error", server.Url("/500"), 2000, HttpResult::ProtocolError, 500, "500"},
      {"not HTTP", garbage.Url(), 2000, HttpResult::ConnectionError, 0, ""},
      {"never ends", server.Url("/never"), 300, HttpResult::ConnectionError, 200, "timed out"},
      {"slow drip", server.Url("/drip"), 300, HttpResult::ConnectionError, 200, "timed out"},
      {"nobody listening", "http://127.0.0.1:1/", 2000, HttpResult::ConnectionError, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequestOptions o = Get(c.url);
    o.totalTimeoutMs = c.totalTimeoutMs;
    auto started = std::chrono::steady_clock::now();
    auto request = client.Send(o);
    ASSERT_TRUE(WaitDone(*request));
    auto took = std::chrono::steady_clock::now() - started;
    // Garbage may read as a refused protocol or a weird reply; it is never a success.
    if (std::string(c.name) == "not HTTP") {
      EXPECT_NE(request->result(), HttpResult::Success);
    } else {
      EXPECT_EQ(request->result(), c.result) << request->error();
      EXPECT_EQ(request->responseCode(), c.status);
    }
    // An empty errorHas is found at position 0 of any string, so this line asks nothing of those
    // cases. The next line is the one that ties an empty error to success and a filled one to
    // failure.
    EXPECT_NE(request->error().find(c.errorHas), std::string::npos) << request->error();
    EXPECT_EQ(request->result() == HttpResult::Success, request->error().empty());
    EXPECT_EQ(request->error().find(kSecret), std::string::npos) << request->error();
    // One second of slack over the case's own timeout: a stalled reply with 300 ms must be over
    // within 1300 ms.
    EXPECT_LT(took, std::chrono::milliseconds(c.totalTimeoutMs + 1000));
  }
}

TEST_F(CurlHttpClientTest, TheSuccessfulReplyCarriesItsBody) {
  auto request = client.Send(Get(server.Url("/version")));
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_EQ(request->text(), "<div>Current Version</div><span>1.2.4</span>");
}

TEST_F(CurlHttpClientTest, ATenMegabytePageIsCutOffAtTheCap) {
  for (const char* path : {"/big-chunked", "/big-sized"}) {
    SCOPED_TRACE(path);
    // The server is shared by both paths, so the count starts again for each.
    server.sent_ = 0;
    HttpRequestOptions o = Get(server.Url(path));
    // 256 * 1024 is 262144, the number the error text must name below. Four 64 KiB chunks just
    // reach the cap and the fifth would cross it.
    o.maxResponseBytes = 256 * 1024;
    auto request = client.Send(o);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->result(), HttpResult::DataProcessingError);
    EXPECT_LE(request->text().size(), o.maxResponseBytes);
    EXPECT_NE(request->error().find("262144"), std::string::npos) << request->error();
    // The transfer stopped early: the server never got to send the whole page.
    EXPECT_LT(server.sent_.load(), kTenMegabytes);
  }
}

TEST_F(CurlHttpClientTest, ARedirectLoopStopsAtTheCap) {
  HttpRequestOptions o = Get(server.Url("/loop"));
  o.maxRedirects = 3;
  auto request = client.Send(o);
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_EQ(request->result(), HttpResult::ConnectionError);
  EXPECT_NE(request->error().find("redirect"), std::string::npos) << request->error();
  EXPECT_EQ(server.redirects_.load(), 4);  // the first request and three redirects
}

TEST_F(CurlHttpClientTest, HttpsOnlyRefusesAPlainAddressWithoutSendingIt) {
  HttpRequestOptions o = Get(server.Url("/version"));
  o.httpsOnly = true;
  auto request = client.Send(o);
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_EQ(request->result(), HttpResult::ConnectionError);
  EXPECT_NE(request->error().find("https"), std::string::npos) << request->error();
  // No request reached the server, so the refusal came before anything, the Authorization header
  // included, was sent over plain HTTP.
  EXPECT_EQ(server.hits_.load(), 0);

  for (const char* bad : {"ftp://127.0.0.1/", "file:///etc/passwd", "http://127.0.0.1/a b"}) {
    auto refused = client.Send(Get(bad));
    ASSERT_TRUE(WaitDone(*refused));
    EXPECT_EQ(refused->result(), HttpResult::ConnectionError) << bad;
  }
}

TEST_F(CurlHttpClientTest, APostSendsItsHeadersAndBody) {
  HttpRequestOptions o = Get(server.Url("/echo"));
  o.method = HttpRequestOptions::Method::Post;
  o.headers.push_back({"X-Test", "one"});
  o.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
  o.body = "a=1&b=%2B";
  auto request = client.Send(o);
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_EQ(request->result(), HttpResult::Success) << request->error();
  // The echo puts the X-Test value before the bar and the raw body after it. The %2B must arrive
  // as it was written, neither decoded nor escaped a second time.
  EXPECT_EQ(request->text(), "one|a=1&b=%2B");
}

TEST_F(CurlHttpClientTest, AHeaderWithALineBreakIsRefusedUnsent) {
  // A value read from a file written with CRLF line ends, and one that would add a line.
  const std::pair<std::string, std::string> bad[] = {
      {"X-Test", "one\r"}, {"X-Test", "one\r\nX-Injected: 1"}, {"X-Test", std::string("one\0two", 7)},
      {"X-Te\nst", "one"}, {"", "one"}, {"X Test", "one"}, {"X-Test:", "one"}};
  for (const auto& header : bad) {
    SCOPED_TRACE(testing::PrintToString(header.first + "|" + header.second));
    HttpRequestOptions o = Get(server.Url("/echo"));
    o.method = HttpRequestOptions::Method::Post;
    o.headers.push_back(header);
    auto request = client.Send(o);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->result(), HttpResult::ConnectionError) << request->text();
    EXPECT_NE(request->error().find("header"), std::string::npos) << request->error();
    // Every bad value in the table contains "one", so this shows that the error does not repeat a
    // header's value, which could be a secret.
    EXPECT_EQ(request->error().find("one"), std::string::npos) << request->error();
  }
  EXPECT_EQ(server.hits_.load(), 0);
}

TEST_F(CurlHttpClientTest, AbortEndsARunningRequestAtOnce) {
  HttpRequestOptions o = Get(server.Url("/never"));
  // A minute is far beyond the 1 s wait below, so only the abort can be what ends the request.
  o.totalTimeoutMs = 60000;
  auto request = client.Send(o);
  // Gives the transfer time to get under way, so that the abort meets a running request and not
  // one still waiting to start.
  std::this_thread::sleep_for(100ms);
  request->Abort();
  ASSERT_TRUE(WaitDone(*request, 1s));
  EXPECT_EQ(request->result(), HttpResult::ConnectionError);
  EXPECT_EQ(request->error(), "aborted");
}

TEST_F(CurlHttpClientTest, ShutdownEndsEveryRequestAndRefusesNewOnes) {
  HttpRequestOptions o = Get(server.Url("/never"));
  o.totalTimeoutMs = 60000;
  auto a = client.Send(o);
  auto b = client.Send(o);
  std::this_thread::sleep_for(50ms);
  auto started = std::chrono::steady_clock::now();
  client.Shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  // Checked without waiting: both requests must already be done when Shutdown returns.
  EXPECT_TRUE(a->isDone());
  EXPECT_TRUE(b->isDone());
  EXPECT_EQ(a->error(), "aborted");

  auto late = client.Send(Get(server.Url("/version")));
  // A request sent after the shutdown comes back already finished, so a caller polling it does not
  // wait for a worker that is gone.
  EXPECT_TRUE(late->isDone());
  EXPECT_EQ(late->result(), HttpResult::ConnectionError);
}

TEST_F(CurlHttpClientTest, ManyRequestsAtOnceAllFinish) {
  std::vector<std::shared_ptr<HttpRequest>> requests;
  // Even indexes ask for /500 and odd ones for /version, three of each. Mixing the outcomes would
  // expose a result delivered to the wrong request.
  for (int i = 0; i < 6; ++i) requests.push_back(client.Send(Get(server.Url(i % 2 ? "/version" : "/500"))));
  for (size_t i = 0; i < requests.size(); ++i) {
    ASSERT_TRUE(WaitDone(*requests[i]));
    EXPECT_EQ(requests[i]->result(), i % 2 ? HttpResult::Success : HttpResult::ProtocolError);
  }
}

// A self-signed certificate for `altNames`, its PEM file named `name` + this process's id.
struct TestCertificate : testutil::SelfSignedCertificate {
  // The process id keeps two test processes running at the same time from overwriting each other's
  // file.
  TestCertificate(const char* altNames, const std::string& name)
      : SelfSignedCertificate(std::filesystem::temp_directory_path() / (name + std::to_string(getpid()) + ".pem"),
                              altNames) {}
};

// A loopback HTTPS server: "/version" answers, "/to-plain" redirects to `plainUrl`.
class TlsServer {
 public:
  TlsServer(const TestCertificate& certificate, std::string plainUrl)
      : server_(certificate.certificate(), certificate.key()), plainUrl_(std::move(plainUrl)) {
    server_.Get("/version", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<span>1.2.4</span>", "text/html");
    });
    server_.Get("/to-plain", [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(plainUrl_); });
    server_.set_keep_alive_max_count(1);  // no idle connection holds the server's stop
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~TlsServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::SSLServer server_;
  std::string plainUrl_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(CurlHttpClientTest, HttpsVerifiesThePeerAndTheHostAndKeepsRedirectsOnHttps) {
  TestCertificate good("DNS:localhost,IP:127.0.0.1", "pogo_http_good_");
  TestCertificate otherHost("DNS:store.example", "pogo_http_other_");
  ASSERT_TRUE(good.ok() && otherHost.ok());
  struct Case {
    const char* name;
    // A reference, so the certificates above must outlive the table.
    const TestCertificate& served;
    bool trusted;  // the client is given the served certificate as its CA file
    const char* path;
    HttpResult result;
  };
  // Each failing case differs from the good one in a single point. The other host's certificate is
  // trusted but names only store.example, so just the host check can reject it; the last case
  // passes both checks and fails at the redirect.
  const Case cases[] = {
      {"trusted", good, true, "/version", HttpResult::Success},
      {"unknown issuer", good, false, "/version", HttpResult::ConnectionError},
      {"another host's certificate", otherHost, true, "/version", HttpResult::ConnectionError},
      {"redirect to plain http", good, true, "/to-plain", HttpResult::ConnectionError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlsServer tls(c.served, server.Url("/version"));
    HttpRequestOptions o = Get(tls.Url(c.path));
    o.httpsOnly = true;
    // Without this the self-signed certificate has no trusted issuer, which is what the second
    // case relies on.
    if (c.trusted) o.caFile = c.served.pemPath();
    auto request = client.Send(o);
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->result(), c.result) << request->error();
    if (c.result == HttpResult::Success) {
      EXPECT_EQ(request->text(), "<span>1.2.4</span>");
    }
  }
  EXPECT_EQ(server.hits_.load(), 0);  // the plain server was never reached
}

TEST(UrlEncodeTest, KeepsUnreservedAndEscapesTheRest) {
  EXPECT_EQ(engine::UrlEncode("AZaz09-._~"), "AZaz09-._~");
  // A space becomes %20 and not a plus sign, and a literal plus becomes %2B, so the two stay
  // distinct.
  EXPECT_EQ(engine::UrlEncode("a+b/c=d e&f"), "a%2Bb%2Fc%3Dd%20e%26f");
  // Escaping goes byte by byte: one three-byte UTF-8 character gives three escapes. The hex digits
  // are upper case and padded to two, so a newline is %0A.
  EXPECT_EQ(engine::UrlEncode("\xED\x95\x9C\n"), "%ED%95%9C%0A");
  EXPECT_EQ(engine::UrlEncode(""), "");
}

TEST(HttpInstallTest, InstallShutsDownTheClientItReplaces) {
  struct Recording final : engine::HttpClient {
    explicit Recording(bool* shut) : shut_(shut) {}
    std::shared_ptr<HttpRequest> Send(HttpRequestOptions o) override {
      auto r = std::make_shared<HttpRequest>(std::move(o));
      // Completed before it is returned, so the test can read the error at once, and the host name
      // is never looked up.
      r->Complete(HttpResult::ConnectionError, 0, {}, "recorded");
      return r;
    }
    void Shutdown() override { *shut_ = true; }
    // Points to a flag owned by the test, because Install takes ownership of the client and the
    // flag is read after the client was replaced.
    bool* shut_;
  };
  bool firstShut = false;
  engine::http::Install(std::make_unique<Recording>(&firstShut));
  EXPECT_EQ(engine::http::Current().Send(Get("http://x/"))->error(), "recorded");
  engine::http::Install(nullptr);
  EXPECT_TRUE(firstShut);
  // Installing null does not leave the program without a client: Current then gives the libcurl
  // one.
  EXPECT_NE(dynamic_cast<CurlHttpClient*>(&engine::http::Current()), nullptr);
  engine::http::Install(nullptr);
}

}  // namespace
