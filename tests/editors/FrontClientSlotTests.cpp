// The front client of a palette or manager: a modal window's client hands the palette back to the client it
// displaced, a client that went is never handed it back, and a block holds the front client until it is lifted;
// during a style editing session the block refuses every client but the session's own; the blocking brackets of
// sessions nest, so the palettes stay blocked until the outermost ends.
#include <gtest/gtest.h>

#include <string>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWFrontClientSlot.h"
#include "editing/LWManagersAndPalettesBlock.h"

namespace {

struct Client {
  int id = 0;
};

// A palette over the slot, as the palettes are.
template <class C>
struct PaletteOf {
  LWFrontClientSlot<C> slot;
  int changes = 0;
  void registerFrontClient(C* c) { changes += slot.registerClient(c); }
  void resignFrontClient(C* c) { changes += slot.resignClient(c); }
  C* frontClient() const { return slot.front(); }
  C* displacedClient() const { return slot.displaced(); }
};
using Palette = PaletteOf<Client>;

struct CountingDelegate final : LWEditGlobalDelegate {
  std::string calls;
  void blockAllManagersAndPalettes() override { calls += "B"; }
  void unblockAllManagersAndPalettes() override { calls += "U"; }
};

// The counting delegate for the test's duration.
struct WithDelegate {
  CountingDelegate delegate;
  LWEditGlobalDelegate* previous = LWEditGlobalDelegateManager::delegateIfSet();
  WithDelegate() { LWEditGlobalDelegateManager::setDelegate(&delegate); }
  ~WithDelegate() { LWEditGlobalDelegateManager::setDelegate(previous); }
};

// A session window serving the palette through two interfaces, as the style editors do.
struct Attributes {
  virtual ~Attributes() = default;
};
struct Styles {
  virtual ~Styles() = default;
};
struct SessionWindow final : Attributes, Styles {};

}  // namespace

TEST(FrontClientSlot, AModalClientHandsThePaletteBack) {
  Palette p;
  Client document, editor;
  p.registerFrontClient(&document);
  p.registerFrontClient(&editor);
  EXPECT_EQ(p.displacedClient(), &document);
  LWResignAndHandBack(p, &editor);
  EXPECT_EQ(p.frontClient(), &document);
  // Registering the front client again changes nothing.
  const int changes = p.changes;
  p.registerFrontClient(&document);
  EXPECT_EQ(p.changes, changes);
}

TEST(FrontClientSlot, AClientThatWentIsNeverHandedThePaletteBack) {
  Palette p;
  Client document, editor, other;
  p.registerFrontClient(&document);
  p.registerFrontClient(&editor);
  p.resignFrontClient(&document);  // its window closed behind the modal one
  LWResignAndHandBack(p, &editor);
  EXPECT_EQ(p.frontClient(), nullptr);
  // A client displaced by another only resigns: it hands nothing back.
  p.registerFrontClient(&document);
  p.registerFrontClient(&editor);
  p.registerFrontClient(&other);
  LWResignAndHandBack(p, &editor);
  EXPECT_EQ(p.frontClient(), &other);
}

TEST(FrontClientSlot, ABlockHoldsTheFrontClientUntilItIsLifted) {
  struct Row {
    const char* name;
    bool heldResigns;     // the held client resigns while blocked
    bool otherRegisters;  // another client is in front when the block is lifted
    int front;            // 1 the held client, 2 the other, 0 none
  };
  for (const Row& row : {Row{"held comes back", false, false, 1}, Row{"held went", true, false, 0},
                         Row{"another in front", false, true, 2}}) {
    SCOPED_TRACE(row.name);
    Palette p;
    Client held{1}, editor{3}, other{2};
    p.registerFrontClient(&held);
    EXPECT_TRUE(p.slot.block());
    EXPECT_EQ(p.frontClient(), nullptr);
    EXPECT_FALSE(p.slot.block());  // one block at a time: the sessions are counted by their brackets
    // The session's editor registers over the block and hands back to no client.
    p.registerFrontClient(&editor);
    EXPECT_EQ(p.frontClient(), &editor);
    LWResignAndHandBack(p, &editor);
    EXPECT_EQ(p.frontClient(), nullptr);
    if (row.heldResigns) p.resignFrontClient(&held);
    if (row.otherRegisters) p.registerFrontClient(&other);
    p.slot.unblock();
    EXPECT_FALSE(p.slot.blocked());
    Client* front = p.frontClient();
    EXPECT_EQ(front ? front->id : 0, row.front);
  }
}

TEST(FrontClientSlot, DuringASessionTheBlockRefusesEveryClientButTheSessions) {
  WithDelegate with;
  SessionWindow window;
  Client document{1}, otherDocument{2};
  Palette palette;
  LWFrontClientSlot<Client>& clients = palette.slot;
  PaletteOf<Styles> stylePalette;
  LWFrontClientSlot<Styles>& styles = stylePalette.slot;
  clients.registerClient(&document);
  {
    LWManagersAndPalettesBlock session(LWWholeObject(&window));
    clients.block();
    styles.block();
    // The session's window, through whichever interface it registers.
    EXPECT_TRUE(styles.registerClient(static_cast<Styles*>(&window)));
    EXPECT_EQ(styles.front(), static_cast<Styles*>(&window));
    EXPECT_TRUE(LWManagersAndPalettesBlock::admits(LWWholeObject(static_cast<Attributes*>(&window))));
    // A sample view the session lends the palette to is admitted once the session says so.
    Client sample{3};
    EXPECT_FALSE(clients.registerClient(&sample));
    session.admit(LWWholeObject(&sample));
    EXPECT_TRUE(clients.registerClient(&sample));
    LWResignAndHandBack(palette, &sample);
    EXPECT_EQ(clients.front(), nullptr);
    // A window behind asks: refused, and remembered as the one to go back to.
    EXPECT_FALSE(clients.registerClient(&otherDocument));
    EXPECT_EQ(clients.front(), nullptr);
    EXPECT_FALSE(clients.registerClient(nullptr));
    EXPECT_FALSE(clients.registerClient(&otherDocument));
    LWResignAndHandBack(stylePalette, static_cast<Styles*>(&window));
  }
  EXPECT_TRUE(LWManagersAndPalettesBlock::admits(&otherDocument));
  clients.unblock();
  styles.unblock();
  // The last to ask is in front; the session's window is in front of nothing.
  EXPECT_EQ(clients.front(), &otherDocument);
  EXPECT_EQ(styles.front(), nullptr);

  // A refused client that goes before the block is lifted is not handed the palette: the one in front before the
  // block is. An editor of the session saying it serves nothing (text outside a table) leaves that one waiting.
  {
    LWManagersAndPalettesBlock session(LWWholeObject(&window));
    clients.block();
    EXPECT_FALSE(clients.registerClient(&document));
    clients.resignClient(&document);
    {
      const LWManagersAndPalettesBlock::Admitting own(true);
      EXPECT_FALSE(clients.registerClient(nullptr));
    }
  }
  clients.unblock();
  EXPECT_EQ(clients.front(), &otherDocument);
  // With every client that asked gone, nobody is.
  {
    LWManagersAndPalettesBlock session(LWWholeObject(&window));
    clients.block();
    clients.resignClient(&otherDocument);
  }
  clients.unblock();
  EXPECT_EQ(clients.front(), nullptr);
}

// An editor made during a session (a field of a dialog opened over a style editor) registers inside an admitting
// scope while its session is open; the same registration from an editor made before it is refused.
TEST(ManagersAndPalettesBlock, EditorsMadeDuringASessionRegisterAsItsOwn) {
  WithDelegate with;
  SessionWindow window;
  Client field{4}, behind{1};
  Palette palette;
  palette.registerFrontClient(&behind);
  const uint64_t before = LWManagersAndPalettesBlock::currentSession();
  EXPECT_EQ(before, 0u);
  uint64_t made = 0;
  {
    LWManagersAndPalettesBlock session(LWWholeObject(&window));
    palette.slot.block();
    made = LWManagersAndPalettesBlock::currentSession();
    EXPECT_TRUE(LWManagersAndPalettesBlock::isOpen(made));
    {
      const LWManagersAndPalettesBlock::Admitting own(LWManagersAndPalettesBlock::isOpen(made));
      palette.registerFrontClient(&field);
    }
    EXPECT_EQ(palette.frontClient(), &field);
    palette.resignFrontClient(&field);
    {
      const LWManagersAndPalettesBlock::Admitting own(LWManagersAndPalettesBlock::isOpen(before));
      palette.registerFrontClient(&behind);
    }
    EXPECT_EQ(palette.frontClient(), nullptr);
  }
  EXPECT_FALSE(LWManagersAndPalettesBlock::isOpen(made));
  palette.slot.unblock();
  EXPECT_EQ(palette.frontClient(), &behind);
}

TEST(ManagersAndPalettesBlock, NestedSessionsBlockOnceAndUnblockAtTheOutermostEnd) {
  WithDelegate with;
  const CountingDelegate& delegate = with.delegate;
  SessionWindow styleSets, styleEditor;
  {
    LWManagersAndPalettesBlock styleSetsWindow(LWWholeObject(&styleSets));
    EXPECT_EQ(delegate.calls, "B");
    {
      LWManagersAndPalettesBlock styleEditorSession(LWWholeObject(&styleEditor));
      EXPECT_EQ(LWManagersAndPalettesBlock::depth(), 2);
      // Both open sessions' windows may register.
      EXPECT_TRUE(LWManagersAndPalettesBlock::admits(LWWholeObject(&styleSets)));
      EXPECT_TRUE(LWManagersAndPalettesBlock::admits(LWWholeObject(&styleEditor)));
    }
    // The style editor opened from the style sets window ended: still blocked, and its window no longer admitted.
    EXPECT_EQ(delegate.calls, "B");
    EXPECT_FALSE(LWManagersAndPalettesBlock::admits(LWWholeObject(&styleEditor)));
  }
  EXPECT_EQ(delegate.calls, "BU");
  EXPECT_EQ(LWManagersAndPalettesBlock::depth(), 0);
}
