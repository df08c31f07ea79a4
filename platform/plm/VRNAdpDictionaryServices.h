// VRNAdpDictionaryServices: the environments that each PLM provider offers.
#pragma once

#include "VRNListVal.h"
#include "VRNStatus.h"
#include "VRNString.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class VRNIAdpEnvironment;

/// Static services of the environment dictionary.
class XCAD_EXPORT VRNAdpDictionaryServices {
 public:
  /// Replaces the content of `identifiers` and `display_names` by the provider's environments,
  /// in the order in which they were declared; position i of one list belongs to position i of
  /// the other. S_OK (possibly with empty lists), or E_FAIL with the lists untouched when the
  /// dictionary does not know the provider.
  static HRESULT ListEnvironments(const VRNString& provider, VRNListValVRNString& identifiers,
                                  VRNListValVRNUnicodeString& display_names);
  /// Gives the provider's environment `identifier` into `environment`, with one reference for
  /// the caller: S_OK, or E_FAIL with `environment` untouched when there is no such
  /// environment.
  static HRESULT GetEnvironment(const VRNString& provider, const VRNString& identifier,
                                VRNIAdpEnvironment*& environment);
};
