// The C interface's services without a handle: the version, the names of read causes, the
// stamps and the log sink.
#include <cstdint>
#include <map>
#include <mutex>
#include <string_view>

#include "StatusBoundaryInternal.h"
#include "VRNCkeGlobalFunctions.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNUnicodeString.h"
#include "XCADLogger.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReadReport.h"
#include "XCADSession.h"
#include "XCADSessionInternal.h"
#include "XCADSessionVersion.h"
#include "XCADStatusNames.h"
#include "XCADSynchroStampServices.h"

namespace xcad::capi {
namespace {

// The C sink and its context, handed to the logger as the context of Relay.
struct CSink {
  xcad_log_sink_t sink;
  void* context;
};

// Serializes xcad_set_log_sink, which swaps the installed CSink.
std::mutex sink_mutex;
// The installed CSink (null: none). Never freed while installed; a replaced one is freed once
// the logger has promised that no thread is still inside it.
CSink* installed_sink = nullptr;
// True on a thread while it runs the C sink: setting the sink from there is refused, since the
// logger would ignore it and the CSink it replaces is still in use.
thread_local bool inside_sink = false;

void Relay(void* context, const VRNUnicodeString& label, const VRNUnicodeString& message) {
  const CSink& to = *static_cast<const CSink*>(context);
  struct Inside {
    Inside() { inside_sink = true; }
    ~Inside() { inside_sink = false; }
  } inside;
  to.sink(to.context, label.Utf8().c_str(), label.Utf8().size(), message.Utf8().c_str(),
          message.Utf8().size());
}

}  // namespace
}  // namespace xcad::capi

using xcad::capi::NoneNull;
using xcad::capi::TextIn;

const char* xcad_version(void) { return XCADSessionVersion(); }

const char* xcad_status_name(xcad_status_t status) { return XCADStatusName(status); }

const char* xcad_status_sentence(xcad_status_t status) { return XCADStatusSentence(status); }

std::int32_t xcad_current_format_version(void) {
  return XCADMappingPrivateTable::GetCurrentVersion();
}

const char* xcad_read_cause_name(std::int32_t cause) {
  return XCADMappingReadCauseName(static_cast<XCADMappingReadCause>(cause));
}

xcad_status_t xcad_stamp_from_ce(const char* ce_stamp, std::size_t ce_stamp_length, char* buffer,
                                 std::size_t capacity, std::size_t* length) {
  if (!NoneNull(length)) return E_POINTER;
  std::string_view view;
  if (const HRESULT status = TextIn(ce_stamp, ce_stamp_length, true, view); FAILED(status)) {
    return status;
  }
  return xcad::StatusBoundary([&] {
    VRNUnicodeString stamp;
    const HRESULT status = XCADSynchroStampServices::GetXSSFromCES(VRNUnicodeString(view), stamp);
    return FAILED(status) ? status : xcad::capi::CopyOut(stamp.Utf8(), buffer, capacity, length);
  });
}

xcad_status_t xcad_set_stamp_computation(std::int32_t enabled) {
  XCADSynchroStampServices::SetStampComputationEnabled(enabled != 0);
  return S_OK;
}

std::int32_t xcad_stamp_computation_enabled(void) {
  return XCADSynchroStampServices::IsStampComputationEnabled() ? 1 : 0;
}

xcad_status_t xcad_stamp_from_parameters(std::size_t count, const char* const* names,
                                         const std::size_t* name_lengths, const char* const* values,
                                         const std::size_t* value_lengths, char* buffer,
                                         std::size_t capacity, std::size_t* length) {
  if (!NoneNull(length)) return E_POINTER;
  if (count != 0 && !NoneNull(names, name_lengths, values, value_lengths)) return E_POINTER;
  return xcad::StatusBoundary([&] {
    VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
    if (!factory) return E_FAIL;
    std::map<VRNUnicodeString, VRNICkeParm_var> parameters;
    for (std::size_t i = 0; i < count; ++i) {
      std::string_view name;
      std::string_view value;
      HRESULT status = TextIn(names[i], name_lengths[i], true, name);
      if (SUCCEEDED(status) && values[i] != nullptr) {
        status = TextIn(values[i], value_lengths[i], true, value);
      }
      if (FAILED(status)) return status;
      const VRNUnicodeString key(name);
      if (parameters.count(key) != 0) continue;  // the first value of a name counts
      VRNICkeParm_var parameter = factory->CreateString(key, VRNUnicodeString(value));
      if (!parameter) return E_FAIL;
      if (values[i] == nullptr) parameter->SetUnset();
      parameters.emplace(key, parameter);
    }
    VRNUnicodeString stamp;
    const HRESULT status = XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, stamp);
    return FAILED(status) ? status : xcad::capi::CopyOut(stamp.Utf8(), buffer, capacity, length);
  });
}

xcad_status_t xcad_set_log_sink(xcad_log_sink_t sink, void* context) {
  using namespace xcad::capi;  // NOLINT: the sink's state
  if (inside_sink) return XCAD_E_UNEXPECTED;
  return xcad::StatusBoundary([&] {
    const std::lock_guard<std::mutex> lock(sink_mutex);
    CSink* next = sink != nullptr ? new CSink{sink, context} : nullptr;
    XCADLogger::SetSink(next != nullptr ? &Relay : nullptr, next);
    // No thread is inside the replaced sink any more.
    delete installed_sink;
    installed_sink = next;
  });
}
