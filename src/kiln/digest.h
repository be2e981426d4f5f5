#pragma once
// MD5 as lower-case hex, of bytes held at once or fed piece by piece as they
// arrive (a download hashed while it is written). MD5 finds damaged and
// stale files, not tampering.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace kiln {

// The digest library could not make the digest (MD5 not provided, out of
// memory): there is no digest to give, not even an empty one.
class DigestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One digest in progress; one thread at a time. DigestError from any call;
// Update or FinalHex after FinalHex (or on a moved-from one) is misuse and
// throws std::logic_error.
class Md5 {
 public:
  Md5();
  Md5(Md5&&) noexcept;
  Md5& operator=(Md5&&) noexcept;
  ~Md5();

  void Update(std::string_view bytes) { Feed(bytes.data(), bytes.size()); }
  void Update(std::span<const uint8_t> bytes) { Feed(bytes.data(), bytes.size()); }
  std::string FinalHex();

 private:
  struct ContextFree {
    void operator()(evp_md_ctx_st* context) const noexcept;
  };
  void Feed(const void* data, std::size_t size);

  std::unique_ptr<evp_md_ctx_st, ContextFree> context_;
};

// DigestError when no digest can be made.
std::string Md5Hex(std::string_view bytes);
std::string Md5Hex(std::span<const uint8_t> bytes);

}  // namespace kiln
