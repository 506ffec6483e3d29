// The front client of a palette or manager: a modal window's client hands the palette back to the client it
// displaced, a client that went is never handed it back, and a block holds the front client until it is lifted;
// the blocking brackets of style editing sessions nest, so the palettes stay blocked until the outermost ends.
#include <gtest/gtest.h>

#include <string>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWManagersAndPalettesBlock.h"
#include "editors/text/LWFrontClientSlot.h"

namespace {

struct Client {
  int id = 0;
};

// A palette over the slot, as the palettes are.
struct Palette {
  LWFrontClientSlot<Client> slot;
  int changes = 0;
  void registerFrontClient(Client* c) { changes += slot.registerClient(c); }
  void resignFrontClient(Client* c) { changes += slot.resignClient(c); }
  Client* frontClient() const { return slot.front(); }
  Client* displacedClient() const { return slot.displaced(); }
};

struct CountingDelegate final : LWEditGlobalDelegate {
  std::string calls;
  void blockAllManagersAndPalettes() override { calls += "B"; }
  void unblockAllManagersAndPalettes() override { calls += "U"; }
};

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

TEST(ManagersAndPalettesBlock, NestedSessionsBlockOnceAndUnblockAtTheOutermostEnd) {
  LWEditGlobalDelegate* previous = LWEditGlobalDelegateManager::delegateIfSet();
  CountingDelegate delegate;
  LWEditGlobalDelegateManager::setDelegate(&delegate);
  {
    LWManagersAndPalettesBlock styleSetsWindow;
    EXPECT_EQ(delegate.calls, "B");
    {
      LWManagersAndPalettesBlock styleEditor;
      EXPECT_EQ(LWManagersAndPalettesBlock::depth(), 2);
    }
    // The style editor opened from the style sets window ended: still blocked.
    EXPECT_EQ(delegate.calls, "B");
  }
  EXPECT_EQ(delegate.calls, "BU");
  EXPECT_EQ(LWManagersAndPalettesBlock::depth(), 0);
  LWEditGlobalDelegateManager::setDelegate(previous);
}
