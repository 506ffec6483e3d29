#pragma once
// What the autotitle palette works on: the front document window, or over it a rich-text field that has the
// keyboard and may hold mentions of the numbering (it registers here when it takes the keyboard and resigns when it
// loses it). The palette, a layer above, follows the front field and falls back to its document window without one.
//
// Clients are held without counting: every client resigns before it goes away.

#include <QObject>

#include <cstdint>

#include "editing/LWFrontClientSlot.h"
#include "platform/foundation/String.h"

class LWAutotitleSetup;

class LWAutotitlePaletteClient {
 public:
  virtual ~LWAutotitlePaletteClient() = default;
  // The numbering whose flows the palette lists (null: none).
  virtual LWAutotitleSetup* paletteAutotitleSetup() = 0;
  virtual bool canInsertStructureLevels() = 0;
  virtual bool canInsertTagLevels() = 0;
  virtual bool canEditAutotitleFlows() = 0;
  virtual bool canApplySetups() = 0;
  virtual bool setupIsModified() = 0;
  // The flow at flatIndex of the setup's flows numbers the selection (or is mentioned there).
  virtual void insertAutomaticNumber(int32_t flatIndex) = 0;
  virtual void editAutotitleFlows() = 0;
  virtual void applySetupWithName(const pf::String& name) = 0;
};

class LWAutotitlePaletteClients final : public QObject {
  Q_OBJECT

 public:
  // Made on first use, kept for the run.
  static LWAutotitlePaletteClients& shared();

  LWAutotitlePaletteClient* frontField() const { return slot_.front(); }
  void registerFrontClient(LWAutotitlePaletteClient* client) {
    if (slot_.registerClient(client)) emit frontChanged();
  }
  void resignFrontClient(LWAutotitlePaletteClient* client) {
    if (slot_.resignClient(client)) emit frontChanged();
  }
  // The front field's selection or numbering changed.
  void adjustForClient(LWAutotitlePaletteClient* client) {
    if (client && client == slot_.front()) emit frontAdjusted();
  }

 signals:
  void frontChanged();
  void frontAdjusted();

 private:
  LWAutotitlePaletteClients() = default;
  LWFrontClientSlot<LWAutotitlePaletteClient> slot_;
};
