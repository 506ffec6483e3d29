#pragma once
// The object palette's traffic with the element editor that has the focus: the client answers and changes the
// placement, wrap, frame, fill and opacity of the image it edits; the palette reads the client back after each
// change. The application hands its palette out through the editing delegate (UI::objectAttributes); without one
// the editors tell nobody.

#include <cstdint>

#include "platform/foundation/Object.h"

class LWFillType;
class LWFrameType;
class LWWrapAroundType;
class LWXMLColor;

class LWObjectAttributesUIClient {
 public:
  virtual ~LWObjectAttributesUIClient() = default;
  virtual bool objectAllowedToFloat() = 0;
  virtual bool objectIsFloating() const = 0;
  virtual void setObjectIsFloating(bool floating) = 0;
  // Null reads as type 0 (no wrap).
  virtual LWWrapAroundType* objectWrapAroundType() const = 0;
  virtual void setObjectWrapAroundType(LWWrapAroundType* type) = 0;
  // Points.
  virtual float objectWrapAroundExtraSpace() const = 0;
  virtual void setObjectWrapAroundExtraSpace(float space) = 0;
  virtual LWFrameType* objectFrameType() const = 0;
  virtual void setObjectFrameType(LWFrameType* type) = 0;
  virtual float objectFrameLineWidth() const = 0;
  virtual void setObjectFrameLineWidth(float width) = 0;
  virtual LWXMLColor* objectFrameLineColor() const = 0;
  virtual void setObjectFrameLineColor(pf::Ref<LWXMLColor> color) = 0;
  virtual LWFillType* objectFillType() const = 0;
  virtual void setObjectFillType(LWFillType* type) = 0;
  virtual LWXMLColor* objectFillColor() const = 0;
  virtual void setObjectFillColor(pf::Ref<LWXMLColor> color) = 0;
  // 0 (transparent) to 1.
  virtual float objectAlpha() const = 0;
  virtual void setObjectAlpha(float alpha) = 0;
};

class LWObjectAttributesUI {
 public:
  virtual ~LWObjectAttributesUI() = default;
  // The client becomes the front one and is read.
  virtual void registerFrontClient(LWObjectAttributesUIClient* client) = 0;
  // Dropped when it is the front one.
  virtual void resignFrontClient(LWObjectAttributesUIClient* client) = 0;
  // Read again when it is the front one.
  virtual void adjustForClient(LWObjectAttributesUIClient* client) = 0;
};

// The application's object palette, or null.
LWObjectAttributesUI* LWCurrentObjectAttributesUI();
