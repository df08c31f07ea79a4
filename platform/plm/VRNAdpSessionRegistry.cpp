// The PLM session registry and the connection, dictionary and imposed-context services that
// answer from it.
#include "VRNAdpSessionRegistry.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PLMManageContext.h"
#include "StatusBoundaryInternal.h"
#include "VRNAdpConnectionServices.h"
#include "VRNAdpDictionaryServices.h"
#include "VRNAdpSessionRegistryInternal.h"
#include "VRNBaseUnknown_var.h"
#include "VRNIAdpEnvironment.h"
#include "VRNMetaClass.h"

// The definition that the header's extern declaration refers to; ClassId returns it and MetaObject
// builds the meta class with it, so both give the same identifier.
const IID IID_VRNIAdpEnvironment = {
    0x5a0c1e27, 0x93b4, 0x4d51, {0x8f, 0x2e, 0x61, 0x0b, 0xd4, 0x7a, 0x3c, 0x95}};

// RegistryEnvironmentObject does not override this, so the objects handed out report the
// interface's meta class, not one of their own.
const VRNMetaClass* VRNIAdpEnvironment::GetMetaObject() const { return MetaObject(); }

// The static local is built on the first call, once even when several threads arrive together, and
// each call returns the same address.
const VRNMetaClass* VRNIAdpEnvironment::MetaObject() {
  static const VRNMetaClass meta(IID_VRNIAdpEnvironment, VRNBaseUnknown::MetaObject(),
                                 "VRNIAdpEnvironment", "PLMAdapter");
  return &meta;
}

namespace {

// An environment as the dictionary hands it out. Immutable once made.
class RegistryEnvironmentObject final : public VRNIAdpEnvironment {
 public:
  RegistryEnvironmentObject(VRNString provider, VRNString identifier, VRNUnicodeString display_name)
      : provider_(std::move(provider)),
        identifier_(std::move(identifier)),
        display_name_(std::move(display_name)) {}

  const VRNString& GetIdentifier() const override { return identifier_; }
  const VRNUnicodeString& GetDisplayName() const override { return display_name_; }
  const VRNString& GetProvider() const override { return provider_; }

 private:
  // The getters return references to these members without taking the lock. Being const, they can
  // be read from any thread for as long as the caller holds its reference.
  const VRNString provider_;
  const VRNString identifier_;
  const VRNUnicodeString display_name_;
};

using EnvironmentHandle = VRNInterface_var<VRNIAdpEnvironment>;

// The identifier and display name repeat what the object holds, so searches and listings work on
// the entry alone.
struct Environment {
  VRNString identifier;
  VRNUnicodeString display_name;
  EnvironmentHandle object;  // the registry's reference; callers get their own
};

struct Provider {
  VRNString name;
  std::vector<Environment> environments;
};

// Each name in connected also has an entry in providers, but not the reverse: a declared or
// disconnected provider stays known. An imposed value without content means no context, while one
// holding empty text is a context with an empty identifier.
struct State {
  std::vector<VRNString> connected;
  std::vector<Provider> providers;
  std::optional<VRNUnicodeString> imposed;
};

// One mutex guards the whole State. It is not recursive, so code that holds it must not call a
// registry or service function that locks it again.
std::mutex& StateMutex() {
  static std::mutex mutex;
  return mutex;
}

// Hands out the state without locking; a caller must hold StateMutex from before this call until
// it has finished with the reference.
State& TheState() {
  static State state;
  return state;
}

// Gives null for an unknown name. The pointer leads into the providers vector, so it holds only
// under the lock and until that vector changes.
Provider* FindProvider(State& state, const VRNString& name) {
  for (Provider& provider : state.providers) {
    if (provider.name == name) return &provider;
  }
  return nullptr;
}

// Keeps provider names unique by searching before it appends. The reference is invalidated when a
// further provider is appended, so use it before that.
Provider& EnsureProvider(State& state, const VRNString& name) {
  if (Provider* found = FindProvider(state, name)) return *found;
  state.providers.push_back(Provider{name, {}});
  return state.providers.back();
}

Environment MakeEnvironment(const VRNString& provider, const VRNString& identifier,
                            const VRNUnicodeString& display_name) {
  Environment environment{identifier, display_name, {}};
  environment.object =
      EnvironmentHandle::Adopt(new RegistryEnvironmentObject(provider, identifier, display_name));
  return environment;
}

}  // namespace

// The name goes to the end of the connected list, which sets the order GetConnectedProviders
// reports; connecting again does not move it.
HRESULT VRNAdpSessionRegistry::ConnectProvider(const VRNString& provider) {
  if (provider.IsEmpty()) return E_INVALIDARG;
  return xcad::StatusBoundary([&]() -> HRESULT {
    std::lock_guard<std::mutex> lock(StateMutex());
    State& state = TheState();
    if (std::find(state.connected.begin(), state.connected.end(), provider) !=
        state.connected.end()) {
      return S_FALSE;
    }
    // Comes before the append so that a connected provider is known to the dictionary too:
    // ListEnvironments then answers S_OK with empty lists instead of E_FAIL.
    EnsureProvider(state, provider);
    state.connected.push_back(provider);
    return S_OK;
  });
}

HRESULT VRNAdpSessionRegistry::DisconnectProvider(const VRNString& provider) {
  std::lock_guard<std::mutex> lock(StateMutex());
  State& state = TheState();
  auto found = std::find(state.connected.begin(), state.connected.end(), provider);
  if (found == state.connected.end()) return S_FALSE;
  state.connected.erase(found);
  return S_OK;
}

HRESULT VRNAdpSessionRegistry::DeclareProvider(const VRNString& provider) {
  if (provider.IsEmpty()) return E_INVALIDARG;
  return xcad::StatusBoundary([&]() -> HRESULT {
    std::lock_guard<std::mutex> lock(StateMutex());
    EnsureProvider(TheState(), provider);
    return S_OK;
  });
}

HRESULT VRNAdpSessionRegistry::AddEnvironment(const VRNString& provider,
                                              const VRNString& identifier,
                                              const VRNUnicodeString& display_name) {
  if (provider.IsEmpty() || identifier.IsEmpty()) return E_INVALIDARG;
  return xcad::StatusBoundary([&]() -> HRESULT {
    // Made before the lock is taken, which keeps the allocations out of the locked section.
    Environment fresh = MakeEnvironment(provider, identifier, display_name);
    std::lock_guard<std::mutex> lock(StateMutex());
    // An unknown provider is declared on the way, but it is not connected by this.
    Provider& entry = EnsureProvider(TheState(), provider);
    for (Environment& environment : entry.environments) {
      if (environment.identifier == identifier) {
        // The entry gets a new object instead of a changed one, because callers may still be
        // reading the old object without a lock. The entry keeps its position in the list.
        environment = std::move(fresh);
        return S_FALSE;
      }
    }
    entry.environments.push_back(std::move(fresh));
    return S_OK;
  });
}

HRESULT VRNAdpSessionRegistry::RemoveEnvironment(const VRNString& provider,
                                                 const VRNString& identifier) {
  EnvironmentHandle dropped;  // released after the lock is let go
  std::lock_guard<std::mutex> lock(StateMutex());
  Provider* entry = FindProvider(TheState(), provider);
  if (entry == nullptr) return S_FALSE;
  for (auto it = entry->environments.begin(); it != entry->environments.end(); ++it) {
    if (it->identifier == identifier) {
      // The handle must leave the entry before erase destroys it, or the registry's reference
      // would be released while the mutex is held. The provider stays known even when this was its
      // last environment.
      dropped = std::move(it->object);
      entry->environments.erase(it);
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT VRNAdpSessionRegistry::SetImposedContext(const VRNUnicodeString& identifier) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    std::lock_guard<std::mutex> lock(StateMutex());
    TheState().imposed = identifier;
    return S_OK;
  });
}

HRESULT VRNAdpSessionRegistry::ClearImposedContext() {
  std::lock_guard<std::mutex> lock(StateMutex());
  TheState().imposed.reset();
  return S_OK;
}

void VRNAdpSessionRegistry::Clear() {
  // Declared before the lock and so destroyed after it: the old content is swapped in here and
  // freed once the mutex is free.
  State dropped;
  std::lock_guard<std::mutex> lock(StateMutex());
  std::swap(dropped, TheState());
}

namespace xcad::platform {

// The new state is built and checked completely before the lock is taken, so a refused content
// never reaches the registry. With providers A, B, A the second A fails to insert into
// provider_names, and the half-built state is discarded with E_INVALIDARG.
HRESULT ReplaceRegistryContent(const RegistryContent& content) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    State fresh;
    std::set<std::string> provider_names;
    for (const RegistryProvider& provider : content.providers) {
      if (provider.name.empty() || !provider_names.insert(provider.name).second) {
        return E_INVALIDARG;
      }
      const VRNString name(provider.name);
      Provider entry{name, {}};
      // A new set for each provider: an identifier may occur once under A and once under B, but
      // not twice under A.
      std::set<std::string> identifiers;
      for (const RegistryEnvironment& environment : provider.environments) {
        if (environment.identifier.empty() || !identifiers.insert(environment.identifier).second) {
          return E_INVALIDARG;
        }
        entry.environments.push_back(
            MakeEnvironment(name, VRNString(environment.identifier),
                            VRNUnicodeString(std::string_view(environment.display_name))));
      }
      fresh.providers.push_back(std::move(entry));
      if (provider.connected) fresh.connected.push_back(name);
    }
    // Without an imposed context in the content, fresh.imposed stays unset, so the replacement
    // also lifts a context imposed earlier.
    if (content.imposed_context) {
      fresh.imposed = VRNUnicodeString(std::string_view(*content.imposed_context));
    }
    std::lock_guard<std::mutex> lock(StateMutex());
    // The old content ends up in fresh, which was declared before the lock and is therefore
    // destroyed after the mutex is released.
    std::swap(fresh, TheState());
    return S_OK;
  });
}

}  // namespace xcad::platform

HRESULT VRNAdpConnectionServices::GetConnectedProviders(VRNListValVRNString& providers) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    // Filled under the lock and moved to the caller's list afterwards, so that list keeps its
    // content if an append throws.
    VRNListValVRNString result;
    {
      std::lock_guard<std::mutex> lock(StateMutex());
      for (const VRNString& name : TheState().connected) result.Append(name);
    }
    providers = std::move(result);
    return S_OK;
  });
}

HRESULT VRNAdpDictionaryServices::ListEnvironments(const VRNString& provider,
                                                   VRNListValVRNString& identifiers,
                                                   VRNListValVRNUnicodeString& display_names) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    // Both lists grow in the same loop, which keeps their positions paired. An unknown provider
    // returns before either output is assigned.
    VRNListValVRNString ids;
    VRNListValVRNUnicodeString names;
    {
      std::lock_guard<std::mutex> lock(StateMutex());
      const Provider* entry = FindProvider(TheState(), provider);
      if (entry == nullptr) return E_FAIL;
      for (const Environment& environment : entry->environments) {
        ids.Append(environment.identifier);
        names.Append(environment.display_name);
      }
    }
    identifiers = std::move(ids);
    display_names = std::move(names);
    return S_OK;
  });
}

HRESULT VRNAdpDictionaryServices::GetEnvironment(const VRNString& provider,
                                                 const VRNString& identifier,
                                                 VRNIAdpEnvironment*& environment) {
  std::lock_guard<std::mutex> lock(StateMutex());
  const Provider* entry = FindProvider(TheState(), provider);
  if (entry == nullptr) return E_FAIL;
  for (const Environment& known : entry->environments) {
    if (known.identifier == identifier) {
      VRNIAdpEnvironment* object = known.object.get();
      // The caller's reference is taken under the lock; otherwise RemoveEnvironment on another
      // thread could release the registry's reference first and leave a dangling pointer.
      object->AddRef();
      environment = object;
      return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT PLMManageContext::GetImposedContext(VRNUnicodeString& identifier) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    std::lock_guard<std::mutex> lock(StateMutex());
    const State& state = TheState();
    // Tests whether a context is set, not whether its text is empty: an imposed empty identifier
    // is still copied out with S_OK.
    if (!state.imposed) return E_FAIL;
    identifier = *state.imposed;
    return S_OK;
  });
}
