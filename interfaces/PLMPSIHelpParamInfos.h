// PLMPSIHelpParamInfos: the declaration of one help parameter of a user exit.
#pragma once

#include <cstdint>

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// How a user exit declares a help parameter: the kind of its value, its name (also the last
/// component of its preference key), its display name and whether it is mandatory.
class XCAD_EXPORT PLMPSIHelpParamInfos {
 public:
  /// Kind of a help parameter's value.
  enum VRNPLMParamType : std::int32_t {
    PLMPSIParamString = 0,      ///< text
    PLMPSIParamReal = 1,        ///< real number
    PLMPSIParamInteger = 2,     ///< integer
    PLMPSIParamLongString = 3,  ///< text
    PLMPSIParamBoolean = 4,     ///< boolean
  };

  /// A text parameter with empty names, not mandatory.
  PLMPSIHelpParamInfos();
  /// A declaration of kind `type`; `mandatory` is 1 for a mandatory parameter.
  PLMPSIHelpParamInfos(const VRNPLMParamType& type, const VRNUnicodeString& name,
                       const VRNUnicodeString& alias_name, std::uint8_t mandatory);
  PLMPSIHelpParamInfos(const PLMPSIHelpParamInfos& other);
  PLMPSIHelpParamInfos& operator=(const PLMPSIHelpParamInfos& other);
  ~PLMPSIHelpParamInfos();

  /// The kind of the parameter's value.
  VRNPLMParamType GetType() const;
  /// The parameter's name.
  VRNUnicodeString GetName() const;
  /// The parameter's display name.
  VRNUnicodeString GetAliasName() const;
  /// S_OK when the mandatory value is exactly 1, else E_FAIL.
  HRESULT IsMandatory() const;

  /// True when type, name, alias name and mandatory value are all equal.
  std::uint8_t operator==(const PLMPSIHelpParamInfos& other) const;
  /// Negation of operator==.
  std::uint8_t operator!=(const PLMPSIHelpParamInfos& other) const;

 private:
  VRNPLMParamType _type = PLMPSIParamString;
  VRNUnicodeString _name;
  VRNUnicodeString _aliasName;
  std::uint8_t _mandatory = 0;
};
