#pragma once
// What a wait runs when it fires: any callable without arguments, held
// move-only so that a wait is the sole owner of what its callback captured
// (a Lua function reference among them). Destroying the wait destroys the
// callback at once.

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace vorn {

class VornCoCallback {
 public:
  VornCoCallback() = default;
  VornCoCallback(std::nullptr_t) {}
  template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, VornCoCallback> && std::invocable<std::decay_t<F>&>)
  VornCoCallback(F&& fn) {
    using D = std::decay_t<F>;
    // An empty std::function (or null pointer) is no callback at all.
    if constexpr (std::is_constructible_v<bool, const D&>) {
      if (!static_cast<bool>(fn)) return;
    }
    impl_ = std::make_unique<Model<D>>(std::forward<F>(fn));
  }

  VornCoCallback(VornCoCallback&&) noexcept = default;
  VornCoCallback& operator=(VornCoCallback&&) noexcept = default;

  explicit operator bool() const { return impl_ != nullptr; }
  void operator()() {
    if (impl_) impl_->Call();
  }

 private:
  struct Concept {
    virtual ~Concept() = default;
    virtual void Call() = 0;
  };
  template <class D>
  struct Model final : Concept {
    template <class F>
    explicit Model(F&& f) : fn(std::forward<F>(f)) {}
    void Call() override { fn(); }
    D fn;
  };
  std::unique_ptr<Concept> impl_;
};

}  // namespace vorn
