#pragma once
// A bracket opened when it is made and closed when it goes out of scope: the nesting counters of modifications and
// deferred triggers are held by one of these, so that an early return or an exception closes what it opened and the
// counter always comes back. A close that throws while another exception is already on its way out is logged and
// dropped (the first one goes on); at any other time the close's exception leaves the bracket.

#include <exception>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"

template <class T, void (T::*Open)(), void (T::*Close)()>
class LWBracket {
 public:
  explicit LWBracket(T& target) : target_(target), exceptions_(std::uncaught_exceptions()) { (target_.*Open)(); }
  ~LWBracket() noexcept(false) {
    if (std::uncaught_exceptions() <= exceptions_) {
      (target_.*Close)();
      return;
    }
    try {
      (target_.*Close)();
    } catch (const pf::Exception& e) {
      pf::log("Closing a bracket while an exception unwinds raised %@ (%@); dropped", e.name(), e.reason());
    } catch (const std::exception& e) {
      pf::log("Closing a bracket while an exception unwinds raised (%s); dropped", e.what());
    } catch (...) {
      pf::log("Closing a bracket while an exception unwinds raised an unknown exception; dropped");
    }
  }
  LWBracket(const LWBracket&) = delete;
  LWBracket& operator=(const LWBracket&) = delete;

 private:
  T& target_;
  int exceptions_;
};
