#pragma once
// While alive, OpenSSL offers no MD5 (no provider matches), as on a system
// that ships without the default provider. Each test runs in its own process,
// so the setting never reaches another test.

#include <openssl/evp.h>

namespace vorn_test {

class Md5Unavailable {
 public:
  Md5Unavailable() { EVP_set_default_properties(nullptr, "provider=vorn-test-none"); }
  ~Md5Unavailable() { EVP_set_default_properties(nullptr, ""); }
  Md5Unavailable(const Md5Unavailable&) = delete;
  Md5Unavailable& operator=(const Md5Unavailable&) = delete;
};

}  // namespace vorn_test
