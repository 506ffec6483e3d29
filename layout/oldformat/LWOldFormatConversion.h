#pragma once
// The old layout of documents older than format 1.9, as the editing layer's conversion asks for it: the layout
// library's start-up installs the factory (LWSetPre19PageLayoutFactory).
#include "editing/LWPre19Conversion.h"

void LWInstallPre19PageLayout();
