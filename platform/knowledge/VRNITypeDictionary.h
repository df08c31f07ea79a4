// VRNITypeDictionary: the process-wide dictionary of knowledge types, by name.
#pragma once

#include <memory>

#include "VRNIType.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// The dictionary of knowledge types. It starts with the parameter dictionary's types ("String",
/// "Integer", "Real", "Boolean", "Time", "List", "Enumeration"); host programs add their own
/// types, with derivation, through DefineType (for example "KDRInstance" and the PLM types
/// derived from it). Types are never removed. All operations are safe from several threads.
///
/// There is one dictionary per process, reached with VRNGlobalFunctions::GetTypeDictionary.
class XCAD_EXPORT VRNITypeDictionary {
 public:
  VRNITypeDictionary(const VRNITypeDictionary&) = delete;
  VRNITypeDictionary& operator=(const VRNITypeDictionary&) = delete;

  /// Finds the type named `name`: S_OK with `type` set, or E_FAIL with `type` unchanged when no
  /// type has that name.
  HRESULT FindType(const VRNUnicodeString& name, VRNIType_var& type) const;

  /// Defines the type `name` deriving from `supertype` (null for a root type) and sets `type`
  /// to it: S_OK for a new type; S_FALSE with the existing type when `name` is already defined
  /// with the same supertype; E_INVALIDARG (`type` unchanged) for an empty name or a name
  /// already defined with another supertype; E_OUTOFMEMORY when memory runs out.
  HRESULT DefineType(const VRNUnicodeString& name, const VRNIType_var& supertype,
                     VRNIType_var& type);

 private:
  friend class VRNGlobalFunctions;
  VRNITypeDictionary();
  ~VRNITypeDictionary();

  struct Impl;
  std::unique_ptr<Impl> impl_;
};
