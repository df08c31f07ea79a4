/*
 * Holds one attribute declaration as a plain value: the constructor stores its arguments
 * unchecked, the getters return copies, and the flag queries turn stored bytes into statuses.
 * After construction, only assignment changes a record.
 */
#include "PLMPSIAttrInfos.h"

PLMPSIAttrInfos::PLMPSIAttrInfos(const VRNIType_var& type, const VRNUnicodeString& name,
                                 const VRNUnicodeString& alias_name, std::uint8_t mandatory,
                                 std::uint8_t of_identifier, std::uint8_t writable,
                                 std::uint8_t multivaluated)
    : _type(type),
      _name(name),
      _aliasName(alias_name),
      _mandatory(mandatory),
      _ofIdentifier(of_identifier),
      _writable(writable),
      _multivaluated(multivaluated) {}

PLMPSIAttrInfos::PLMPSIAttrInfos(const PLMPSIAttrInfos& other) = default;

PLMPSIAttrInfos& PLMPSIAttrInfos::operator=(const PLMPSIAttrInfos& other) = default;

PLMPSIAttrInfos::~PLMPSIAttrInfos() = default;

VRNIType_var PLMPSIAttrInfos::GetType() const { return _type; }

VRNUnicodeString PLMPSIAttrInfos::GetName() const { return _name; }

VRNUnicodeString PLMPSIAttrInfos::GetAliasName() const { return _aliasName; }

// Any nonzero byte counts as set, so 2 gives S_OK just as 1 does. E_FAIL here means "no", not that
// the call went wrong; the other three flag queries work the same way.
HRESULT PLMPSIAttrInfos::IsMandatory() const { return _mandatory != 0 ? S_OK : E_FAIL; }

HRESULT PLMPSIAttrInfos::IsOfIdentifier() const { return _ofIdentifier != 0 ? S_OK : E_FAIL; }

HRESULT PLMPSIAttrInfos::IsWritable() const { return _writable != 0 ? S_OK : E_FAIL; }

HRESULT PLMPSIAttrInfos::IsMultiValuated() const { return _multivaluated != 0 ? S_OK : E_FAIL; }

std::uint8_t PLMPSIAttrInfos::operator==(const PLMPSIAttrInfos& other) const {
  // Flags are compared as raw bytes: mandatory 1 and 2 both read as S_OK above, yet make two
  // records unequal.
  return _type == other._type && _name == other._name && _aliasName == other._aliasName &&
         _writable == other._writable && _mandatory == other._mandatory &&
         _multivaluated == other._multivaluated;
}

std::uint8_t PLMPSIAttrInfos::operator!=(const PLMPSIAttrInfos& other) const {
  return !(*this == other);
}
