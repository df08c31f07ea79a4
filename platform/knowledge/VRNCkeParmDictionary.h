// VRNCkeParmDictionary: the knowledge parameter types that the platform itself provides.
#pragma once

#include "VRNIType.h"
#include "XCADExport.h"

/// The parameter dictionary: the built-in parameter types, all of them also registered by name
/// in the type dictionary. Reached with VRNCkeGlobalFunctions::GetParmDictionary; immutable, so
/// safe from several threads.
///
/// Besides the four scalar types, which VRNIType's IsString, IsInteger, IsReal and IsBoolean
/// test for, it provides the time type (values are a VRNTime), the list type (values are an
/// object offering VRNIList) and the enumeration type (values are held and read as the integer
/// code of the enumerated item). Types derived from any of them are of their kind.
class XCAD_EXPORT VRNCkeParmDictionary {
 public:
  VRNCkeParmDictionary(const VRNCkeParmDictionary&) = delete;
  VRNCkeParmDictionary& operator=(const VRNCkeParmDictionary&) = delete;

  /// The type "String".
  const VRNIType_var& GetStringType() const { return string_; }
  /// The type "Integer" (32-bit signed values).
  const VRNIType_var& GetIntegerType() const { return integer_; }
  /// The type "Real" (double values).
  const VRNIType_var& GetRealType() const { return real_; }
  /// The type "Boolean".
  const VRNIType_var& GetBooleanType() const { return boolean_; }
  /// The type "Time" (VRNTime values).
  const VRNIType_var& GetTimeType() const { return time_; }
  /// The type "List" (values whose object offers VRNIList, with parameters as items).
  const VRNIType_var& GetListType() const { return list_; }
  /// The type "Enumeration" (values held as the integer code of the item). Not of the kind of
  /// "Integer": it is a root type of its own.
  const VRNIType_var& GetEnumerationType() const { return enumeration_; }

 private:
  friend class VRNCkeGlobalFunctions;
  VRNCkeParmDictionary();
  ~VRNCkeParmDictionary();

  VRNIType_var string_;
  VRNIType_var integer_;
  VRNIType_var real_;
  VRNIType_var boolean_;
  VRNIType_var time_;
  VRNIType_var list_;
  VRNIType_var enumeration_;
};
