// VRNMetaClass: the class information that the object modeler keeps for every interface and
// implementation class: its name, identifier, framework and base class.
#pragma once

#include <string>

#include "VRNGUID.h"
#include "XCADExport.h"

/// Class information of one interface or class. Meta classes live until the process ends.
class XCAD_EXPORT VRNMetaClass {
 public:
  /// Meta class named `name`, with identifier `id`, derived from `base` (null for the root),
  /// declared by `framework`.
  VRNMetaClass(const GUID& id, const VRNMetaClass* base, const char* name, const char* framework);
  VRNMetaClass(const VRNMetaClass&) = delete;
  VRNMetaClass& operator=(const VRNMetaClass&) = delete;

  /// The class or interface name.
  const char* GetName() const { return name_.c_str(); }
  /// The identifier.
  const GUID& GetClassId() const { return id_; }
  /// The framework that declares the class.
  const char* GetFrameworkName() const { return framework_.c_str(); }
  /// The base class's meta class, or null for the root.
  const VRNMetaClass* GetBase() const { return base_; }
  /// 1 when this class is named `name` or derives from a class of that name, 0 otherwise.
  int IsAKindOf(const char* name) const;
  /// True when this class has identifier `id` or derives from a class that has it.
  bool IsAKindOf(const GUID& id) const;

 private:
  GUID id_;
  const VRNMetaClass* base_;
  std::string name_;
  std::string framework_;
};
