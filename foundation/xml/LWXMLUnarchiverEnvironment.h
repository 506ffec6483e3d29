#pragma once
// An object told when an unarchiving begins and ends, so that builders can reach it meanwhile.

class LWXMLUnarchiverEnvironment {
 public:
  virtual ~LWXMLUnarchiverEnvironment() = default;
  virtual void unarchiveWrapperStart() = 0;
  virtual void unarchiveWrapperEnd() = 0;
};
