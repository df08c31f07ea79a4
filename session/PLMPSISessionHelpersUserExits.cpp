// The session helpers' user-exit services: reaching the exit managers by late type, and
// reading and storing the help parameters that their user exits declare, per environment, in
// the preference repository "PLMSessionHelpers".
//
// Keys, for environment E and parameter N: "E.N" holds the value (text, real or integer by the
// parameter's kind; booleans as the integer 0 or 1) and "E.N.IsSet" the integer 1 when the
// parameter has a value, 0 when it is declared but not set.
#include <new>
#include <string>

#include "PLMIPSIUEHelpParamValues.h"
#include "PLMIPSIUserExitManager.h"
#include "PLMPSIAdditionalSessionHelpers.h"
#include "PLMPSIHelpParamValuation.h"
#include "PLMPSISessionHelpers.h"
#include "PLMPSISessionRepositoriesInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNBaseUnknown_var.h"
#include "VRNCkeGlobalFunctions.h"
#include "VRNIAdpEnvironment.h"
#include "VRNIValue.h"
#include "VRNListValPLMPSIHelpParamInfos.h"
#include "VRNListValPLMPSIHelpParamValuation.h"
#include "VRNObject.h"

namespace {

using ParamType = PLMPSIHelpParamInfos::VRNPLMParamType;
using ManagerHandle = VRNInterface_var<PLMIPSIUserExitManager>;
using HelpParamValuesHandle = VRNInterface_var<PLMIPSIUEHelpParamValues>;

constexpr const char kReferenceExitManager[] = "Reference_ExitManager";
constexpr const char kRepresentationExitManager[] = "Representation_ExitManager";

// The two preference keys of parameter `name` in environment `environment`.
struct ParamKeys {
  ParamKeys(const VRNString& environment, const VRNUnicodeString& name)
      : value(environment.Str() + "." + name.Utf8()), is_set(value + ".IsSet") {}
  std::string value;
  std::string is_set;
};

bool IsTextKind(ParamType type) {
  return type == PLMPSIHelpParamInfos::PLMPSIParamString ||
         type == PLMPSIHelpParamInfos::PLMPSIParamLongString;
}

// The environment whose parameters are read or written: the one given, once the dictionary
// knows it, or the current one when none is given. Failures come back as they came.
HRESULT ChooseEnvironment(PLMPSISessionHelpers& helpers, const VRNString& given,
                          VRNString& environment) {
  if (!given.IsEmpty()) {
    VRNIAdpEnvironment* object = nullptr;
    const HRESULT rc = PLMPSIAdditionalSessionHelpers::GetEnvironment(given, object);
    if (object != nullptr) object->Release();
    if (FAILED(rc)) return rc;
    environment = given;
    return rc;
  }
  VRNUnicodeString display_name;
  return helpers.GetCurrentEnvironment(environment, display_name);
}

// Chooses the environment (see ChooseEnvironment) into `environment`, then asks the exit
// manager of `type` for its help-parameter user exit of that environment and the exit for its
// declarations. `reached` tells whether declarations were obtained; when it is false and the
// status is not negative, there is nothing to do.
HRESULT ReachDeclarations(PLMPSISessionHelpers& helpers, PLMPSISessionHelpers::VRNPLMUEType type,
                          const VRNString& given, VRNString& environment,
                          VRNListValPLMPSIHelpParamInfos& declarations, bool& reached) {
  reached = false;
  HRESULT rc = ChooseEnvironment(helpers, given, environment);
  if (FAILED(rc)) return rc;

  PLMIPSIUserExitManager* raw_manager = nullptr;
  rc = PLMPSISessionHelpers::GetPLMUEManager(type, raw_manager);
  if (FAILED(rc) || raw_manager == nullptr) return rc;
  const ManagerHandle manager = ManagerHandle::Adopt(raw_manager);

  void* raw_exit = nullptr;
  rc = manager->GetUserExit(IID_PLMIPSIUEHelpParamValues, &raw_exit, environment);
  if (FAILED(rc) || raw_exit == nullptr) return rc;
  const HelpParamValuesHandle exit =
      HelpParamValuesHandle::Adopt(static_cast<PLMIPSIUEHelpParamValues*>(raw_exit));

  rc = exit->GetListOfHelpParamInfos(declarations);
  if (FAILED(rc)) return rc;
  reached = true;
  return rc;
}

// Reads one declared parameter into `valuations`. Returns the declaration's status: negative
// when the whole read must fail with it; a parameter left out answers a non-negative status.
HRESULT ReadParameter(VRNSysPreferenceRepository& repository, const VRNString& environment,
                      const PLMPSIHelpParamInfos& declaration,
                      VRNListValPLMPSIHelpParamValuation& valuations) {
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  if (!factory) return E_FAIL;

  const VRNUnicodeString name = declaration.GetName();
  const ParamKeys keys(environment, name);
  int is_set = 0;
  if (repository.ReadPreference(keys.is_set.c_str(), &is_set, 1) != 1) return E_FAIL;

  // A missing value only leaves the parameter out.
  VRNICkeParm_var parameter;
  const ParamType type = declaration.GetType();
  if (IsTextKind(type)) {
    VRNUnicodeString text;
    if (repository.ReadPreference(keys.value.c_str(), &text) != 1) return S_OK;
    parameter = factory->CreateString(name, text);
  } else if (type == PLMPSIHelpParamInfos::PLMPSIParamReal) {
    double real = 0.0;
    if (repository.ReadPreference(keys.value.c_str(), &real, 1) != 1) return S_OK;
    parameter = factory->CreateReal(name, real);
  } else if (type == PLMPSIHelpParamInfos::PLMPSIParamInteger) {
    int integer = 0;
    if (repository.ReadPreference(keys.value.c_str(), &integer, 1) != 1) return S_OK;
    parameter = factory->CreateInteger(name, integer);
  } else if (type == PLMPSIHelpParamInfos::PLMPSIParamBoolean) {
    int truth = 0;
    if (repository.ReadPreference(keys.value.c_str(), &truth, 1) != 1) return S_OK;
    parameter = factory->CreateBoolean(name, truth != 0);
  } else {
    return E_FAIL;
  }
  if (!parameter) return S_OK;

  void* raw_value = nullptr;
  const HRESULT rc = parameter->QueryInterface(IID_VRNIValue, &raw_value);
  if (FAILED(rc) || raw_value == nullptr) return rc;
  const VRNIValue_var held = VRNIValue_var::Adopt(static_cast<VRNIValue*>(raw_value));
  VRNIValue* value = held.get();
  if (is_set == 0) value->SetUnset();
  valuations.Append(PLMPSIHelpParamValuation(declaration, value));
  return rc;
}

// Stages the value of one valuation whose declaration is `declaration`; returns the step's
// status.
HRESULT WriteParameter(VRNSysPreferenceRepository& repository, const VRNString& environment,
                       const PLMPSIHelpParamInfos& declaration, VRNIValue& value) {
  const ParamKeys keys(environment, declaration.GetName());
  if (!value.IsSet()) {
    const int zero = 0;
    return repository.WritePreference(keys.is_set.c_str(), &zero, 1) == 1 ? S_OK : E_FAIL;
  }
  HRESULT step = E_FAIL;
  const ParamType type = declaration.GetType();
  if (type == PLMPSIHelpParamInfos::PLMPSIParamReal) {
    const double real = value.AsReal();
    if (repository.WritePreference(keys.value.c_str(), &real, 1) == 1) step = S_OK;
  } else if (type == PLMPSIHelpParamInfos::PLMPSIParamInteger) {
    const int integer = value.AsInteger();
    if (repository.WritePreference(keys.value.c_str(), &integer, 1) == 1) step = S_OK;
  } else if (type == PLMPSIHelpParamInfos::PLMPSIParamBoolean) {
    const int truth = value.AsBoolean() ? 1 : 0;
    if (repository.WritePreference(keys.value.c_str(), &truth, 1) == 1) step = S_OK;
  } else if (IsTextKind(type)) {
    const VRNUnicodeString text = value.AsString();
    if (repository.WritePreference(keys.value.c_str(), &text) == 1) step = S_OK;
  }
  // A value of a kind that has no key form is not written; its IsSet mark still is.
  const int one = 1;
  if (repository.WritePreference(keys.is_set.c_str(), &one, 1) == 1) step = S_OK;
  return step;
}

// Stages the values of `valuations`, each of which must carry a value and be one of
// `declarations`; stops at the first failure and returns it (E_FAIL for an undeclared
// parameter or a missing value).
HRESULT WriteParameters(VRNSysPreferenceRepository& repository, const VRNString& environment,
                        const VRNListValPLMPSIHelpParamInfos& declarations,
                        const VRNListValPLMPSIHelpParamValuation& valuations) {
  for (int p = 1; p <= valuations.Size(); ++p) {
    const PLMPSIHelpParamValuation& valuation = valuations[p];
    const PLMPSIHelpParamInfos declaration = valuation.GetParamInfos();
    if (declarations.Locate(declaration, 1) == 0) return E_FAIL;  // not declared by the exit
    const VRNIValue_var value = VRNIValue_var::Adopt(valuation.GetParamValue());
    if (!value) return E_FAIL;
    const HRESULT step = WriteParameter(repository, environment, declaration, *value.get());
    if (FAILED(step)) return step;
  }
  return S_OK;
}

}  // namespace

HRESULT PLMPSISessionHelpers::GetPLMUEManager(VRNPLMUEType type, PLMIPSIUserExitManager*& manager) {
  manager = nullptr;
  const char* late_type = nullptr;
  if (type == VRNPLMUEReference) {
    late_type = kReferenceExitManager;
  } else if (type == VRNPLMUERepresentation) {
    late_type = kRepresentationExitManager;
  } else {
    return E_FAIL;
  }
  VRNObject* object = new (std::nothrow) VRNObject(late_type, nullptr);
  if (object == nullptr) return E_FAIL;
  HRESULT result = E_FAIL;
  if (object->IsNull() == 0) {
    // The manager is customer code: an exception from it means no manager.
    void* out = nullptr;
    const HRESULT asked = xcad::StatusBoundary(
        [&] { return object->QueryInterface(IID_PLMIPSIUserExitManager, &out); });
    if (SUCCEEDED(asked) && out != nullptr) {
      manager = static_cast<PLMIPSIUserExitManager*>(out);
      result = S_OK;
    }
  }
  // The interface pointer, if any, holds its own reference on the implementation.
  object->Release();
  return result;
}

HRESULT PLMPSISessionHelpers::GetListParamValue(VRNPLMUEType type,
                                                VRNListValPLMPSIHelpParamValuation& valuations,
                                                const VRNString& environment) {
  VRNSysPreferenceRepository* repository = xcad::session::GetPreferenceRepository();
  if (repository == nullptr) return E_FAIL;
  valuations.RemoveAll();
  // A failed read, also one where customer code threw, leaves the list empty.
  return xcad::UndoingBoundary(
      [&]() -> HRESULT {
        VRNString chosen;
        VRNListValPLMPSIHelpParamInfos declarations;
        bool reached = false;
        const HRESULT rc =
            ReachDeclarations(*this, type, environment, chosen, declarations, reached);
        if (FAILED(rc) || !reached || declarations.Size() == 0) return rc;

        HRESULT status = S_OK;
        for (int p = 1; p <= declarations.Size() && SUCCEEDED(status); ++p) {
          status = ReadParameter(*repository, chosen, declarations[p], valuations);
        }
        return status;
      },
      [&] { valuations.RemoveAll(); });
}

HRESULT PLMPSISessionHelpers::SetParamValue(VRNPLMUEType type,
                                            VRNListValPLMPSIHelpParamValuation& valuations,
                                            const VRNString& environment) {
  VRNSysPreferenceRepository* repository = xcad::session::GetPreferenceRepository();
  if (repository == nullptr) return E_FAIL;
  return xcad::StatusBoundary([&]() -> HRESULT {
    VRNString chosen;
    VRNListValPLMPSIHelpParamInfos declarations;
    bool reached = false;
    const HRESULT rc = ReachDeclarations(*this, type, environment, chosen, declarations, reached);
    if (FAILED(rc) || !reached) return rc;

    // Nothing written by a call that fails stays.
    const HRESULT written = xcad::UndoingBoundary(
        [&] { return WriteParameters(*repository, chosen, declarations, valuations); },
        [&] { repository->Rollback(); });
    if (FAILED(written)) return written;
    const HRESULT committed = repository->Commit();
    if (FAILED(committed)) return committed;
    return repository->SaveRepository(nullptr);
  });
}
