/*
 * Runs an HTTPS server on loopback with a key and self-signed certificate made afresh for each
 * instance. The constructor creates both, hands them to the server, sets the timeouts and the
 * route, and only then starts listening. Handlers count requests in an atomic, since a test may
 * read it from another thread. The destructor stops the server and joins its thread before the
 * state is freed.
 */
#include "support/tls_server.h"

#include "support/httplib_listen.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace vorn_test {
namespace {

// As unique_ptr deleters, these release the OpenSSL objects even when a later set-up step throws.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

Key MakeKey() {
  Key key(EVP_EC_gen("P-256"));
  if (!key) throw std::runtime_error("https server: cannot make a key");
  return key;
}

// Valid now and for an hour, for the name the client asks for: only the
// missing trust makes a checking client refuse it.
Cert MakeSelfSignedCert(EVP_PKEY* key) {
  Cert cert(X509_new());
  if (!cert) throw std::runtime_error("https server: cannot make a certificate");
  // The encoded version counts from zero, so 2 means X.509 v3.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Offsets are seconds from now: a certificate made at 12:00:00 is valid from 11:59:00 to
  // 13:00:00.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                             0);
  // Using the subject as issuer makes the certificate self-signed. Signing comes last because the
  // signature covers all the fields set above.
  X509_set_issuer_name(cert.get(), name);
  if (!X509_sign(cert.get(), key, EVP_sha256())) throw std::runtime_error("https server: cannot sign");
  return cert;
}

}  // namespace

struct SelfSignedHttpsServer::State {
  State(X509* cert, EVP_PKEY* key) : server(cert, key) {}
  httplib::SSLServer server;
  std::thread thread;
  std::atomic<int> hits{0};
};

SelfSignedHttpsServer::SelfSignedHttpsServer() {
  Key key = MakeKey();
  Cert cert = MakeSelfSignedCert(key.get());
  // The server's context takes its own references to both.
  state_ = std::make_unique<State>(cert.get(), key.get());
  State& s = *state_;
  if (!s.server.is_valid()) throw std::runtime_error("https server: bad certificate set-up");
  s.server.set_read_timeout(5, 0);
  s.server.set_write_timeout(5, 0);
  // The pattern matches every path. `s` refers to the heap-allocated State, which outlives the
  // handlers because the destructor joins first.
  s.server.Get(".*", [&s](const httplib::Request&, httplib::Response& res) {
    ++s.hits;
    res.set_content("hello", "text/plain");
  });
  port_ = ListenOnLoopback(s.server, s.thread, "https server");
}

SelfSignedHttpsServer::~SelfSignedHttpsServer() {
  state_->server.stop();
  if (state_->thread.joinable()) state_->thread.join();
}

std::string SelfSignedHttpsServer::url(std::string_view path) const {
  return fmt::format("https://127.0.0.1:{}{}", port_, path);
}

int SelfSignedHttpsServer::hits() const { return state_->hits.load(); }

}  // namespace vorn_test
