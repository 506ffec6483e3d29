/*
 * Hands out one heap-allocated registry whose destructor never runs at exit.
 */
#include "ui/attributes/LWAutotitlePaletteClients.h"

LWAutotitlePaletteClients& LWAutotitlePaletteClients::shared() {
  static auto* clients = new LWAutotitlePaletteClients();
  return *clients;
}
