#pragma once
// The bracket of one style editing session (a style editor, the style sets window): the palettes and managers are
// blocked from the first bracket's start to the last one's end, so a style editor opened from the style sets window
// leaves them blocked when it closes. The application's editing delegate does the blocking. While blocked, only the
// objects of an open session may become a palette's front client: its window, what it admits (a sample view it
// lends a palette to) and the editors made during it (the fields of a dialog opened over it), which register
// inside an Admitting scope; the windows behind are refused (LWFrontClientSlot).

#include <cstdint>
#include <type_traits>
#include <vector>

// The address of the whole object a client interface belongs to, so that any of its interfaces compares equal.
template <class T>
const void* LWWholeObject(const T* object) {
  if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(object);
  else return object;
}

class LWManagersAndPalettesBlock {
 public:
  // sessionBorrowed: the session's window (LWWholeObject of it); it outlives the bracket.
  explicit LWManagersAndPalettesBlock(const void* sessionBorrowed);
  ~LWManagersAndPalettesBlock();
  LWManagersAndPalettesBlock(const LWManagersAndPalettesBlock&) = delete;
  LWManagersAndPalettesBlock& operator=(const LWManagersAndPalettesBlock&) = delete;

  // Another object of the session may register over the block (it outlives the bracket or is never compared
  // after it goes: only registrations are checked).
  void admit(const void* objectBorrowed);

  // How many brackets are open.
  static int32_t depth();
  // Whether the object may become a front client now: always outside sessions, else when an open session admits
  // it or an Admitting scope is open.
  static bool admits(const void* object);

  // The innermost open session (0: none), for an object made now to know the session it belongs to.
  static uint64_t currentSession();
  static bool isOpen(uint64_t session);

  // While one that admits lives, every registration is admitted (an editor of a session registering its parts).
  class Admitting {
   public:
    explicit Admitting(bool admit);
    ~Admitting();
    Admitting(const Admitting&) = delete;
    Admitting& operator=(const Admitting&) = delete;

   private:
    bool admit_;
  };

 private:
  std::vector<const void*> admitted_;
  uint64_t serial_;
};
