// PLMPSIAttrInfos: how an attribute of a PLM object is declared.
#pragma once

#include <cstdint>

#include "VRNIType.h"
#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// The declaration of an attribute: its knowledge type, its name and display name, and four
/// flags (mandatory, part of the identifier, writable, multivaluated).
class XCAD_EXPORT PLMPSIAttrInfos {
 public:
  /// Stores the fields; the type handle takes a reference of its own.
  PLMPSIAttrInfos(const VRNIType_var& type, const VRNUnicodeString& name,
                  const VRNUnicodeString& alias_name, std::uint8_t mandatory,
                  std::uint8_t of_identifier, std::uint8_t writable, std::uint8_t multivaluated);
  PLMPSIAttrInfos(const PLMPSIAttrInfos& other);
  PLMPSIAttrInfos& operator=(const PLMPSIAttrInfos& other);
  /// Releases the type handle.
  virtual ~PLMPSIAttrInfos();

  /// A new handle on the same type.
  VRNIType_var GetType() const;
  /// The attribute's name.
  VRNUnicodeString GetName() const;
  /// The attribute's display name.
  VRNUnicodeString GetAliasName() const;
  /// S_OK when a value is required, else E_FAIL.
  HRESULT IsMandatory() const;
  /// S_OK when the attribute is part of the object's identifier, else E_FAIL.
  HRESULT IsOfIdentifier() const;
  /// S_OK when the attribute may be written, else E_FAIL.
  HRESULT IsWritable() const;
  /// S_OK when the attribute holds several values, else E_FAIL.
  HRESULT IsMultiValuated() const;

  /// True when both designate the same type object and have equal names, alias names and
  /// writable, mandatory and multivaluated flags. The of-identifier flag takes no part.
  std::uint8_t operator==(const PLMPSIAttrInfos& other) const;
  /// Negation of operator==.
  std::uint8_t operator!=(const PLMPSIAttrInfos& other) const;

 private:
  VRNIType_var _type;
  VRNUnicodeString _name;
  VRNUnicodeString _aliasName;
  std::uint8_t _mandatory;
  std::uint8_t _ofIdentifier;
  std::uint8_t _writable;
  std::uint8_t _multivaluated;
};
