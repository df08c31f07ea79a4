/*
 * Stores the description of one class and answers kinship questions by following base pointers
 * from the class itself up to the root. The bases are not owned, so each must outlive the classes
 * derived from it.
 */
#include "VRNMetaClass.h"

VRNMetaClass::VRNMetaClass(const GUID& id, const VRNMetaClass* base, const char* name,
                           const char* framework)
    : id_(id), base_(base), name_(name ? name : ""), framework_(framework ? framework : "") {}

VRNMetaClass::VRNMetaClass(const GUID& id, const VRNMetaClass* base, const char* name,
                           const char* framework, ENUMTypeOfClass kind, const char* late_type,
                           unsigned int object_size)
    : VRNMetaClass(id, base, name, framework) {
  kind_ = kind;
  late_type_ = late_type ? late_type : "";
  object_size_ = object_size;
}

int VRNMetaClass::IsAKindOf(const char* name) const {
  if (name == nullptr) return 0;
  for (const VRNMetaClass* meta = this; meta != nullptr; meta = meta->base_) {
    // Compares the text, not the pointer, so equal names in different buffers match.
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
