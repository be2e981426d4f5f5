#pragma once
// A port on 127.0.0.1 where every connect is refused, for as long as the
// object lives. The port stays bound (without listening and without address
// reuse), so no other test running at the same time can be handed it and
// answer in its place, as a port bound and released at once can be.

namespace vorn_test {

class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace vorn_test
