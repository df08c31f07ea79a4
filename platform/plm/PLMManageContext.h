// PLMManageContext: the context that the host may impose on the session.
#pragma once

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// Static services of the imposed context.
class XCAD_EXPORT PLMManageContext {
 public:
  /// When a context is imposed on the session, gives its environment identifier (which may be
  /// empty) and returns S_OK; otherwise returns E_FAIL with `identifier` untouched.
  static HRESULT GetImposedContext(VRNUnicodeString& identifier);
};
