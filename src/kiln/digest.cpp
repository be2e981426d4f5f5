/*
 * Computes MD5 through OpenSSL's EVP interface and returns it as 32 hex digits. The constructor
 * prepares a context, both Update overloads add bytes to it through Feed, and FinalHex takes the
 * result and releases it, so a null context marks a digest that is finished or moved from. The
 * Md5Hex functions run that sequence for bytes already in memory.
 */
#include "kiln/digest.h"

#include <openssl/evp.h>

namespace kiln {

void Md5::ContextFree::operator()(evp_md_ctx_st* context) const noexcept { EVP_MD_CTX_free(context); }

Md5::Md5() : context_(EVP_MD_CTX_new()) {
  if (!context_) throw DigestError("MD5: no digest context");
  if (EVP_DigestInit_ex(context_.get(), EVP_md5(), nullptr) != 1) throw DigestError("MD5: digest not available");
}

Md5::Md5(Md5&&) noexcept = default;
Md5& Md5::operator=(Md5&&) noexcept = default;
Md5::~Md5() = default;

void Md5::Feed(const void* data, std::size_t size) {
  if (!context_) throw std::logic_error("MD5: fed after its digest was taken");
  if (EVP_DigestUpdate(context_.get(), data, size) != 1) throw DigestError("MD5: update failed");
}

std::string Md5::FinalHex() {
  if (!context_) throw std::logic_error("MD5: digest taken twice");
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool done = EVP_DigestFinal_ex(context_.get(), digest, &length) == 1;
  // Released before the result is checked, so a failed final step also ends this digest.
  context_.reset();
  if (!done || length != 16) throw DigestError("MD5: final step failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex(2 * length, '0');
  for (unsigned int i = 0; i < length; ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 0xF];
  }
  return hex;
}

std::string Md5Hex(std::string_view bytes) {
  Md5 md5;
  md5.Update(bytes);
  return md5.FinalHex();
}

std::string Md5Hex(std::span<const uint8_t> bytes) {
  Md5 md5;
  md5.Update(bytes);
  return md5.FinalHex();
}

}  // namespace kiln
