// Test implementations of platform interfaces.
#pragma once

#include "VRNBaseUnknown.h"
#include "VRNMetaClass.h"

namespace xcad::test {

/// Base of a test object implementing interface `I`: the object's meta class is I's, so the
/// object base's own QueryInterface (by identifier or by name) offers I and the object base,
/// and nothing else.
template <typename I>
class Implementing : public I {
 public:
  const VRNMetaClass* GetMetaObject() const override { return I::MetaObject(); }
};

}  // namespace xcad::test
