// VRNAdpSessionRegistry: what the host program tells the library about its PLM connection —
// the connected providers, their environments and an imposed context — and what the
// connection, dictionary and imposed-context services then answer.
#pragma once

#include "VRNStatus.h"
#include "VRNString.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// The process-wide registry behind VRNAdpConnectionServices, VRNAdpDictionaryServices and
/// PLMManageContext. The host fills it when it connects; a tool may load it from a JSON file:
///
///   {
///     "providers": [
///       {"name": "PLM1", "connected": true,
///        "environments": [{"id": "KDR", "displayName": "Kernel data"}]}
///     ],
///     "imposedContext": "KDR"
///   }
///
/// "connected" defaults to true, "displayName" to the identifier; "imposedContext" is optional.
/// Every operation is thread-safe.
class XCAD_EXPORT VRNAdpSessionRegistry {
 public:
  /// Adds `provider` to the connected providers (after those already there): S_OK, S_FALSE
  /// when it already is connected, E_INVALIDARG for an empty name.
  static HRESULT ConnectProvider(const VRNString& provider);
  /// Removes `provider` from the connected providers (its environments stay known): S_OK, or
  /// S_FALSE when it was not connected.
  static HRESULT DisconnectProvider(const VRNString& provider);
  /// Declares the environment `identifier` of `provider` with its display name: S_OK for a new
  /// environment, S_FALSE when an existing one gets a new display name (objects handed out
  /// before keep the old one), E_INVALIDARG for an empty provider or identifier.
  static HRESULT AddEnvironment(const VRNString& provider, const VRNString& identifier,
                                const VRNUnicodeString& display_name);
  /// Declares that `provider` exists, possibly without any environment: S_OK.
  static HRESULT DeclareProvider(const VRNString& provider);
  /// Withdraws an environment: S_OK, or S_FALSE when there was none of that identifier.
  static HRESULT RemoveEnvironment(const VRNString& provider, const VRNString& identifier);
  /// Imposes a context on the session, naming its environment (the empty text is allowed and
  /// is what the services report then): S_OK.
  static HRESULT SetImposedContext(const VRNUnicodeString& identifier);
  /// Lifts the imposed context: S_OK.
  static HRESULT ClearImposedContext();
  /// Forgets every provider, environment and the imposed context.
  static void Clear();

  /// Replaces the registry's content by the JSON text's (layout above): S_OK, or E_FAIL with the
  /// registry as it was when the text is not such JSON.
  static HRESULT LoadFromJson(const VRNUnicodeString& text);
  /// As LoadFromJson, with the text of the file at `path`: E_FAIL when it cannot be read,
  /// E_INVALIDARG for a null path.
  static HRESULT LoadFromFile(const char* path);
};
