#pragma once
// The root object of the platform layer: an intrusive, thread-safe reference count and the identity operations
// every object answers (equality, hash, description, copy).

// Kept light: every header of the system includes this one. The count uses the compiler's atomic built-ins
// rather than <atomic>, which alone preprocesses to tens of thousands of lines.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Assert.h"

namespace pf {

class String;
template <class T> class Ref;

// Classes whose instances are shared for the whole process (enumeration values) declare
// `static constexpr bool pfSharedInstance = true;`: a Ref may be made from their raw pointers implicitly, since
// such an instance can never be freed by its references.
template <class U>
concept SharedInstance = requires { requires U::pfSharedInstance; };

// Objects are adopted at birth: the count starts at 1 and belongs to whoever made the object, which is always
// `make<T>()` (or `Ref<T>::adopt`). An object that is never handed to a `Ref` (a member or a stack value) keeps
// its count of 1 and is never deleted by a `Ref` that reaches it; the debug check in the destructor catches one
// that dies while references to it are still held.
class Object {
 public:
  Object() = default;
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  void retain() const noexcept { __atomic_fetch_add(&refCount_, 1u, __ATOMIC_RELAXED); }
  void release() const noexcept {
    if (__atomic_fetch_sub(&refCount_, 1u, __ATOMIC_ACQ_REL) == 1) delete this;
  }
  uint32_t retainCount() const noexcept { return __atomic_load_n(&refCount_, __ATOMIC_RELAXED); }

  // Equality by content; the default is identity. hash() must agree with isEqual().
  virtual bool isEqual(const Object* other) const { return this == other; }
  virtual size_t hash() const { return reinterpret_cast<uintptr_t>(this) >> 4; }
  virtual String description() const;
  // An immutable copy. Immutable objects answer themselves.
  virtual Ref<Object> copy() const;

 private:
  mutable uint32_t refCount_ = 1;
};

// A strong, counted pointer to an object.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  // Retains: the caller keeps its own reference.
  explicit Ref(T* p) noexcept : p_(p) { if (p_) p_->retain(); }
  template <class U>
    requires(SharedInstance<U> && std::is_convertible_v<U*, T*>)
  Ref(U* p) noexcept : p_(p) { if (p_) p_->retain(); }
  Ref(const Ref& o) noexcept : p_(o.p_) { if (p_) p_->retain(); }
  Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) noexcept : p_(o.get()) { if (p_) p_->retain(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& o) noexcept : p_(o.leak()) {}
  ~Ref() { if (p_) p_->release(); }

  Ref& operator=(const Ref& o) noexcept { Ref(o).swap(*this); return *this; }
  Ref& operator=(Ref&& o) noexcept { Ref(static_cast<Ref&&>(o)).swap(*this); return *this; }
  Ref& operator=(std::nullptr_t) noexcept { Ref().swap(*this); return *this; }

  // The pointer is borrowed: valid while this reference (or another owner) holds the object.
  T* get() const noexcept PF_LIFETIMEBOUND { return p_; }
  T* operator->() const noexcept { PF_DEBUG_ASSERT(p_); return p_; }
  T& operator*() const noexcept { PF_DEBUG_ASSERT(p_); return *p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // A raw pointer only from a Ref that outlives the expression; a temporary's pointer would dangle.
  operator T*() const& noexcept { return p_; }
  operator T*() const&& = delete;

  void swap(Ref& o) noexcept {
    T* p = p_;
    p_ = o.p_;
    o.p_ = p;
  }
  // Gives up ownership without releasing.
  T* leak() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  // Takes over the reference the caller owns, without retaining.
  static Ref adopt(T* p) noexcept {
    Ref r;
    r.p_ = p;
    return r;
  }

 private:
  T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
  return Ref<T>::adopt(new T(static_cast<Args&&>(args)...));
}

// Checked downcasts, answering null when the object is of another class.
template <class T, class U>
Ref<T> cast(const Ref<U>& o) { return Ref<T>(dynamic_cast<T*>(o.get())); }
template <class T, class U>
T* cast(U* o) { return dynamic_cast<T*>(o); }

// Equality of two possibly null objects: both null, the same object, or isEqual.
bool objectsEqual(const Object* a, const Object* b);

}  // namespace pf
