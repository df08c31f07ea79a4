/*
 * Holds the declaration of one help parameter as a plain value. Construction stores the fields
 * unchecked, the getters return copies, and equality covers all four fields.
 */
#include "PLMPSIHelpParamInfos.h"

// The starting state comes from the member initializers in the class: string kind, mandatory 0.
PLMPSIHelpParamInfos::PLMPSIHelpParamInfos() = default;

PLMPSIHelpParamInfos::PLMPSIHelpParamInfos(const VRNPLMParamType& type,
                                           const VRNUnicodeString& name,
                                           const VRNUnicodeString& alias_name,
                                           std::uint8_t mandatory)
    : _type(type), _name(name), _aliasName(alias_name), _mandatory(mandatory) {}

PLMPSIHelpParamInfos::PLMPSIHelpParamInfos(const PLMPSIHelpParamInfos& other) = default;

PLMPSIHelpParamInfos& PLMPSIHelpParamInfos::operator=(const PLMPSIHelpParamInfos& other) = default;

PLMPSIHelpParamInfos::~PLMPSIHelpParamInfos() = default;

PLMPSIHelpParamInfos::VRNPLMParamType PLMPSIHelpParamInfos::GetType() const { return _type; }

VRNUnicodeString PLMPSIHelpParamInfos::GetName() const { return _name; }

VRNUnicodeString PLMPSIHelpParamInfos::GetAliasName() const { return _aliasName; }

// Only 1 counts as mandatory: a stored 2 gives E_FAIL, unlike the flags of PLMPSIAttrInfos, where
// any nonzero byte is set.
HRESULT PLMPSIHelpParamInfos::IsMandatory() const { return _mandatory == 1 ? S_OK : E_FAIL; }

std::uint8_t PLMPSIHelpParamInfos::operator==(const PLMPSIHelpParamInfos& other) const {
  // The mandatory byte is compared raw, so 0 and 2 differ here although IsMandatory answers E_FAIL
  // for both.
  return _type == other._type && _name == other._name && _aliasName == other._aliasName &&
         _mandatory == other._mandatory;
}

std::uint8_t PLMPSIHelpParamInfos::operator!=(const PLMPSIHelpParamInfos& other) const {
  return !(*this == other);
}
