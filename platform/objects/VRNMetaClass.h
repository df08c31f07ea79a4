// VRNMetaClass: the class information that the object modeler keeps for every interface and
// implementation class: its name, identifier, framework and base class.
#pragma once

#include <string>

#include "VRNGUID.h"
#include "XCADExport.h"

/// Kind of class that a meta class describes.
enum ENUMTypeOfClass {
  /// An interface: operations only, reached by QueryInterface.
  TypeOfClass_Interface = 0,
  /// An implementation class whose objects are created by the object modeler.
  TypeOfClass_Implementation = 1,
  /// An extension of another class.
  TypeOfClass_Extension = 2,
};

/// Class information of one interface or class. Meta classes live until the process ends.
class XCAD_EXPORT VRNMetaClass {
 public:
  /// Meta class named `name`, with identifier `id`, derived from `base` (null for the root),
  /// declared by `framework`.
  VRNMetaClass(const GUID& id, const VRNMetaClass* base, const char* name, const char* framework);
  /// Meta class of an implementation class: as above, with the kind of class, the late type
  /// that the class implements (may be null) and the size of its objects.
  VRNMetaClass(const GUID& id, const VRNMetaClass* base, const char* name, const char* framework,
               ENUMTypeOfClass kind, const char* late_type, unsigned int object_size);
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
  /// The kind of class (an interface unless built with a kind).
  ENUMTypeOfClass GetTypeOfClass() const { return kind_; }
  /// The late type that the class implements; empty when none.
  const char* GetLateType() const { return late_type_.c_str(); }
  /// The size of the class's objects in bytes; 0 for interfaces.
  unsigned int GetObjectSize() const { return object_size_; }
  /// True once the object modeler has completed the meta class (see fct_InitMetaObjectItfEpilog).
  bool IsCompleted() const { return completed_; }
  /// Marks the meta class as completed by the object modeler.
  void MarkCompleted() { completed_ = true; }
  /// 1 when this class is named `name` or derives from a class of that name, 0 otherwise.
  int IsAKindOf(const char* name) const;
  /// True when this class has identifier `id` or derives from a class that has it.
  bool IsAKindOf(const GUID& id) const;

 private:
  GUID id_;
  const VRNMetaClass* base_;
  std::string name_;
  std::string framework_;
  ENUMTypeOfClass kind_ = TypeOfClass_Interface;
  std::string late_type_;
  unsigned int object_size_ = 0;
  bool completed_ = false;
};
