#pragma once
// Everything of the platform foundation layer.

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UndoManager.h"
#include "platform/foundation/Values.h"
