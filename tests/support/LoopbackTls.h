// Test helper: a certificate and key made on the spot for a loopback HTTPS server (a
// self-signed P-256 certificate, by default for "localhost" and 127.0.0.1, valid for an
// hour), and the PEM file a client trusts it through, removed again with the certificate.
// Nothing is read from or written to the system's trust store.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testutil {

class SelfSignedCertificate {
 public:
  /// Makes the key and a certificate for `altNames` (subject alternative names) and writes
  /// the certificate to `pemPath`.
  explicit SelfSignedCertificate(const std::filesystem::path& pemPath,
                                 const char* altNames = "DNS:localhost,IP:127.0.0.1")
      : pem_(pemPath.string()) {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    if (!key_ || !cert_) return;
    X509_set_version(cert_, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert_), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert_), 3600);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(cert_, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, altNames},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                              std::pair{NID_subject_key_identifier, "hash"}}) {
      if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
        X509_add_ext(cert_, ext, -1);
        X509_EXTENSION_free(ext);
      }
    }
    if (!X509_sign(cert_, key_, EVP_sha256())) return;
    if (BIO* out = BIO_new_file(pem_.c_str(), "w")) {
      ok_ = PEM_write_bio_X509(out, cert_) == 1;
      BIO_free(out);
    }
  }
  ~SelfSignedCertificate() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
    std::error_code ignored;
    std::filesystem::remove(pem_, ignored);
  }
  SelfSignedCertificate(const SelfSignedCertificate&) = delete;
  SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

  bool ok() const { return ok_; }
  X509* certificate() const { return cert_; }
  EVP_PKEY* key() const { return key_; }
  /// The certificate's PEM file, for HttpRequestOptions::caFile.
  const std::string& pemPath() const { return pem_; }

 private:
  std::string pem_;
  EVP_PKEY* key_ = nullptr;
  X509* cert_ = nullptr;
  bool ok_ = false;
};

}  // namespace testutil
