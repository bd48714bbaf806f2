// CustomerServiceConfig: where the customer-service sign-in goes and the access token it
// carries. These belong to the deployment, not to the game's code: they are read, at each
// use, from the environment and from "customer_service.json" in the data directory.
//
//   POGOVALE_CS_TOKEN     / "token"     the access token (Base64, sent as "Bearer <token>")
//   POGOVALE_CS_ENDPOINT  / "api_host"  the service's API address; the sign-in is
//                                        <api_host>/Auth/Sign-In.php
//   POGOVALE_CS_PAGE      / "page_url"  the web page opened after a sign-in
//
// A variable that is set (non-empty) wins over the file's value of the same setting, so a
// deployment can override one value without editing the file. The file is a JSON object of
// strings, at most kMaxFileBytes; a file that can't be read as one is reported and ignored.
// Both addresses must be https:// (no query or fragment: the game adds its own); the token
// must be Base64 text. The token is never written to a log, a pop-up or any file.
#pragma once

#include <string>
#include <string_view>

#include "engine/platform/HttpClient.h"

struct CustomerServiceConfig {
  static constexpr const char* kFileName = "customer_service.json";
  static constexpr const char* kTokenVariable = "POGOVALE_CS_TOKEN";
  static constexpr const char* kEndpointVariable = "POGOVALE_CS_ENDPOINT";
  static constexpr const char* kPageVariable = "POGOVALE_CS_PAGE";
  static constexpr size_t kMaxFileBytes = 16 * 1024;
  static constexpr size_t kMaxTokenLength = 1024;
  static constexpr size_t kMaxAddressLength = 512;
  /// The sign-in's path on the API host.
  static constexpr std::string_view kSignInPath = "/Auth/Sign-In.php";

  enum class State {
    /// None of the three settings is given: the deployment offers no customer service.
    NotConfigured,
    /// Some are given but one is missing or refused (see `problem`).
    Invalid,
    Ready,
  };

  std::string token;
  std::string apiHost;
  std::string pageUrl;
  /// Trusted certificates for the sign-in in place of the system's; only tests set it
  /// (SetTrustedCaFileForTests), never the file or the environment.
  std::string caFile;

  State state = State::NotConfigured;
  /// Why the settings are refused, naming the setting but never the token's value.
  std::string problem;

  /// Reads the environment and "<data dir>/customer_service.json", then checks the result.
  static CustomerServiceConfig Load();
  /// Takes the settings of a file's text into `out` (only those present); false with the
  /// reason when the text is not a JSON object of strings within the caps.
  static bool ParseFile(std::string_view text, CustomerServiceConfig& out, std::string* error);
  /// Sets `state` and `problem` from the three values.
  void Check();

  /// The sign-in address: the API host (without a trailing "/") and kSignInPath.
  std::string SignInUrl() const;
  /// The sign-in request: POST of the URL-encoded form "MID"/"ID", the three headers,
  /// HTTPS only, a small reply cap.
  engine::HttpRequestOptions SignInRequest(std::string_view mid, std::string_view id) const;
  /// The customer-service page for a signed-in account: every query value URL-encoded.
  std::string PageUrl(std::string_view mid, std::string_view language, std::string_view id,
                      std::string_view sessionToken) const;

  /// Reads the sign-in's reply: a JSON object whose "Ack" is "Success" and whose "Token" is
  /// a non-empty string, which goes to `sessionToken`. Otherwise false, with the reason (it
  /// never quotes the token) in `problem`.
  static bool ReadSignInReply(std::string_view body, std::string& sessionToken, std::string& problem);

  /// Tests with a loopback TLS server: the certificates Load puts in `caFile` (empty: none).
  static void SetTrustedCaFileForTests(std::string path);
};
