// Provider<I>: how code in a lower folder reaches an implementation that lives in a folder above
// it without including it. The lower folder declares the interface I and asks Provider<I>::Get();
// the folder that implements I installs the lookup when it registers its types (Register*Types,
// run once per process before any World plays). Get() answers nullptr when nothing is installed
// or the lookup finds none (no run being played, a manager already shut down): callers treat
// that as "nothing to do", the same as a Singleton answering none.
#pragma once

template <class I>
class Provider {
 public:
  using Lookup = I* (*)();
  static void Install(Lookup lookup) { lookup_ = lookup; }
  static I* Get() { return lookup_ ? lookup_() : nullptr; }

 private:
  static inline Lookup lookup_ = nullptr;
};
