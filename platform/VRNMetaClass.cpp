/*
 * Answers kind-of questions by following the `base_` links from the class itself up to the root,
 * whose null base ends the walk.
 */
#include "VRNMetaClass.h"

VRNMetaClass::VRNMetaClass(const GUID& id, const VRNMetaClass* base, const char* name,
                           const char* framework)
    : id_(id), base_(base), name_(name ? name : ""), framework_(framework ? framework : "") {}

int VRNMetaClass::IsAKindOf(const char* name) const {
  if (name == nullptr) return 0;
  for (const VRNMetaClass* meta = this; meta != nullptr; meta = meta->base_) {
    // Compares text, not addresses, so the same name in another buffer matches.
    if (meta->name_ == name) return 1;
  }
  return 0;
}

bool VRNMetaClass::IsAKindOf(const GUID& id) const {
  for (const VRNMetaClass* meta = this; meta != nullptr; meta = meta->base_) {
    if (meta->id_ == id) return true;
  }
  return false;
}
