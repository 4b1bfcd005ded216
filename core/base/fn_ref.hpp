// A callable passed by reference, without making the function that takes
// it a template: a rule that runs a body for each group or list element
// is then compiled once, not once for every lambda the grammar hands it,
// which at the core's optimisation level stays a copy of its own. The
// callable must outlive the FnRef, as an argument does the call.
#pragma once

namespace zk {

template <class Signature>
class FnRef;

template <class R, class... Args>
class FnRef<R(Args...)> {
 public:
  template <class F>
  FnRef(F& f)
      : object_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* object, Args... args) -> R { return (*static_cast<F*>(object))(args...); }) {
  }

  R operator()(Args... args) const { return call_(object_, args...); }

 private:
  void* object_;
  R (*call_)(void*, Args...);
};

}  // namespace zk
