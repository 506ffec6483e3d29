#pragma once
// The alert every style editor shows when the person changes a style of a locked style set.

void LWShowLockedStyleAlert();
