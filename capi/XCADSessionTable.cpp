// The C interface's tables: making and releasing them, reading and writing their texts, walking
// and searching their references, adding and removing entries.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "MappingWriterInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNBaseUnknown.h"
#include "VRNOmxJsonInternal.h"
#include "VRNUnicodeString.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReadReport.h"
#include "XCADPrivateAccess.h"
#include "XCADSession.h"
#include "XCADSessionInternal.h"

namespace xcad::capi {

// Settles null before anything looks at the bytes. `out` is written only on S_OK, so a caller must
// test the status before using the view.
HRESULT TextIn(const char* text, std::size_t length, bool utf8, std::string_view& out) {
  if (text == nullptr) {
    if (length != 0) return E_POINTER;
    out = {};
    return S_OK;
  }
  // With `utf8` false the bytes are not examined: xcad_table_read and the two find functions ask
  // for that, while names, field texts and stamp inputs are checked.
  if (utf8 && !xcad::json::IsValidUtf8(text, length)) return E_INVALIDARG;
  // The view borrows the caller's memory and needs no terminating NUL; it is good only while that
  // memory is.
  out = std::string_view(text, length);
  return S_OK;
}

// The length is written before the room is tested, so a caller can ask with a null buffer,
// allocate length + 1 and call again.
HRESULT CopyOut(const std::string& value, char* buffer, std::size_t capacity, std::size_t* length) {
  *length = value.size();
  // The NUL needs a place of its own, hence `<=`: the text "abc" is refused with a capacity of 3
  // and fits with 4.
  if (buffer == nullptr || capacity <= value.size()) return XCAD_E_NOT_SUFFICIENT_BUFFER;
  // std::string::copy writes no terminator, so the next line adds it.
  value.copy(buffer, value.size());
  buffer[value.size()] = '\0';
  return S_OK;
}

namespace {

// The C enumeration gives the library's numbers.
static_assert(
    XCAD_CAUSE_NONE == static_cast<int>(XCADMappingReadCause::kNone) &&
    XCAD_CAUSE_NOT_JSON == static_cast<int>(XCADMappingReadCause::kNotJson) &&
    XCAD_CAUSE_DAMAGED_ENVELOPE == static_cast<int>(XCADMappingReadCause::kDamagedEnvelope) &&
    XCAD_CAUSE_OVER_LIMIT == static_cast<int>(XCADMappingReadCause::kOverLimit) &&
    XCAD_CAUSE_UNSUPPORTED_VERSION == static_cast<int>(XCADMappingReadCause::kUnsupportedVersion) &&
    XCAD_CAUSE_MISSING_KEY == static_cast<int>(XCADMappingReadCause::kMissingKey) &&
    XCAD_CAUSE_WRONG_TYPE == static_cast<int>(XCADMappingReadCause::kWrongType) &&
    XCAD_CAUSE_DUPLICATE_ID == static_cast<int>(XCADMappingReadCause::kDuplicateId) &&
    XCAD_CAUSE_SECOND_ROOT == static_cast<int>(XCADMappingReadCause::kSecondRoot) &&
    XCAD_CAUSE_FOREIGN_INSTANCE == static_cast<int>(XCADMappingReadCause::kForeignInstance) &&
    XCAD_CAUSE_OTHER == static_cast<int>(XCADMappingReadCause::kOther));

// The size of the report of the interface's first version: every caller knows its members.
constexpr std::size_t kReportSizeV1 =
    offsetof(xcad_read_report_t, instances) + sizeof(xcad_read_report_t::instances);

// Fills the caller's report from the library's. Later versions write the members they add only
// when the caller's size holds them.
void FillReport(xcad_table_t& table, XCADMappingReadReport& from, xcad_read_report_t& to) {
  // The texts move into the handle before their addresses are taken, because assigning to the
  // handle's strings may change where they are stored. The report's pointers therefore last until
  // the next read that asks for a report, or until the table is released.
  table.reason = std::move(from.reason.Utf8());
  table.xcad_id = std::move(from.xcadId.Utf8());
  to.status = from.status;
  to.cause = static_cast<std::int32_t>(from.cause);
  to.reason = table.reason.c_str();
  to.reason_length = table.reason.size();
  to.xcad_id = table.xcad_id.c_str();
  to.xcad_id_length = table.xcad_id.size();
  to.offset = from.offset;
  to.line = from.line;
  to.column = from.column;
  to.version = from.version;
  to.enveloped = from.enveloped ? 1 : 0;
  to.references = from.references;
  to.instances = from.instances;
}

// A new reference handle sharing `reference` into `out`.
HRESULT NewHandle(const XCADMappingReference& reference, xcad_reference_t** out) {
  *out = new xcad_reference_t{reference, {}};
  // Giving a status lets callers end in `FAILED(status) ? status : NewHandle(...)`. Each call
  // makes a handle of its own, so asking twice for one reference means releasing twice.
  return S_OK;
}

// The same for an instance: the new handle shares the library's object and starts with empty
// texts.
HRESULT NewHandle(const XCADMappingInstance& instance, xcad_instance_t** out) {
  *out = new xcad_instance_t{instance, {}};
  return S_OK;
}

// The find functions test only for XCAD_ID_XCAD and treat the rest as PLM, so an unknown kind has
// to be stopped before that choice.
bool IsIdKind(std::int32_t kind) { return kind == XCAD_ID_XCAD || kind == XCAD_ID_PLM; }

}  // namespace
}  // namespace xcad::capi

using xcad::StatusBoundary;
using xcad::capi::NoneNull;
using xcad::capi::TextIn;

// `table` is written only once the handle has been made. The caller ends it with
// xcad_table_release.
xcad_status_t xcad_table_create(xcad_table_t** table) {
  if (!NoneNull(table)) return E_POINTER;
  return StatusBoundary([&] { *table = new xcad_table_t{}; });
}

// Ends the table handle and its written and report texts. Reference and instance handles obtained
// from it are separate objects and still need their own release.
void xcad_table_release(xcad_table_t* table) { delete table; }

xcad_status_t xcad_table_version(xcad_table_t* table, std::int32_t* version) {
  if (!NoneNull(table, version)) return E_POINTER;
  // A table without a private object has no version of its own, so the current format version
  // stands in for it.
  const XCADMappingPrivateTable* content = XCADPrivateAccess::GetPrivate(table->table);
  *version =
      content != nullptr ? content->GetVersion() : XCADMappingPrivateTable::GetCurrentVersion();
  return S_OK;
}

// Reads a text into the table, with an optional report. The arguments are all checked before the
// parser runs, so a bad pointer or report size leaves the table as it was.
xcad_status_t xcad_table_read(xcad_table_t* table, const char* text, std::size_t length,
                              xcad_read_report_t* report) {
  if (!NoneNull(table)) return E_POINTER;
  std::string_view view;
  // The text is let through without the UTF-8 check, so its content is left to the parser to
  // judge.
  if (const HRESULT status = TextIn(text, length, false, view); FAILED(status)) return status;
  // The caller must set the report's `size` beforehand; a smaller one would let FillReport write
  // past the end of the caller's struct.
  if (report != nullptr && report->size < xcad::capi::kReportSizeV1) return E_INVALIDARG;
  return StatusBoundary([&] {
    VRNUnicodeString input(view);
    // Without a report the handle's report texts are not touched, so pointers from an earlier
    // report stay valid.
    if (report == nullptr) {
      return XCADMappingParser::TranslateToMappingTable(std::move(input), VRNBaseUnknown(),
                                                        table->table);
    }
    XCADMappingReadReport found;
    const HRESULT status = XCADMappingParser::TranslateToMappingTable(
        std::move(input), VRNBaseUnknown(), table->table, found);
    // Filled before the status is looked at, so a failed read reports its cause and position too.
    xcad::capi::FillReport(*table, found, *report);
    return status;
  });
}

// Writes the table as an envelope or as bare JSON. Both forms share one slot in the handle:
// writing JSON after an envelope ends the envelope's pointer.
xcad_status_t xcad_table_write(xcad_table_t* table, std::int32_t form, const char** text,
                               std::size_t* length) {
  if (!NoneNull(table, text, length)) return E_POINTER;
  // Refusing other forms here is what lets the `else` below mean the envelope.
  if (form != XCAD_FORM_ENVELOPE && form != XCAD_FORM_JSON) return E_INVALIDARG;
  return StatusBoundary([&] {
    std::string written;
    if (form == XCAD_FORM_JSON) {
      // The JSON text the envelope would hold: the writer's own step, without the envelope.
      written = xcad::interchange::WriteTableJson(table->table,
                                                  XCADMappingPrivateTable::GetCurrentVersion());
    } else {
      // TranslateToString gives no status, so the empty text tested below is the only sign of
      // failure.
      written = std::move(XCADMappingParser::TranslateToString(table->table).Utf8());
      // The writer gives the empty text only when it ran out of memory.
      if (written.empty()) return E_OUTOFMEMORY;
    }
    // The last step, so a write that fails earlier leaves the previous text and its pointer
    // intact.
    xcad::capi::TextOut(table->written, std::move(written), text, length);
    return S_OK;
  });
}

// Bounds the index of xcad_table_reference_at. Ask again after adding or removing references, as
// the count is taken from the table at each call.
xcad_status_t xcad_table_reference_count(xcad_table_t* table, std::size_t* count) {
  if (!NoneNull(table, count)) return E_POINTER;
  *count = table->table.GetReferences().size();
  return S_OK;
}

xcad_status_t xcad_table_reference_at(xcad_table_t* table, std::size_t index,
                                      xcad_reference_t** reference) {
  if (!NoneNull(table, reference)) return E_POINTER;
  const XCADMappingReferenceList& references = table->table.GetReferences();
  // With 2 references, 0 and 1 are good and 2 is refused; an empty table refuses every index.
  if (index >= references.size()) return E_INVALIDARG;
  return StatusBoundary([&] { return xcad::capi::NewHandle(references[index], reference); });
}

// Gives a new handle for the root reference. When the library finds none, its status goes back
// unchanged and `reference` is not written.
xcad_status_t xcad_table_root(xcad_table_t* table, xcad_reference_t** reference) {
  if (!NoneNull(table, reference)) return E_POINTER;
  return StatusBoundary([&] {
    XCADMappingReference root;
    const HRESULT status = table->table.GetRootReference(root);
    return FAILED(status) ? status : xcad::capi::NewHandle(root, reference);
  });
}

// Looks a reference up by its XCAD or PLM identifier and gives a new handle sharing it, so changes
// made through the handle reach the table's own entry.
xcad_status_t xcad_table_find_reference(xcad_table_t* table, std::int32_t kind, const char* id,
                                        std::size_t length, xcad_reference_t** reference) {
  if (!NoneNull(table, reference)) return E_POINTER;
  std::string_view view;
  // The identifier is judged before the kind, so a null identifier with a length gives E_POINTER
  // even when the kind is unknown.
  if (const HRESULT status = TextIn(id, length, false, view); FAILED(status)) return status;
  if (!xcad::capi::IsIdKind(kind)) return E_INVALIDARG;
  return StatusBoundary([&] {
    XCADMappingReference found;
    const HRESULT status =
        kind == XCAD_ID_XCAD ? table->table.GetReferenceFromXCADId(VRNUnicodeString(view), found)
                             : table->table.GetReferenceFromTesmoId(VRNUnicodeString(view), found);
    // A handle is made only for a found reference; otherwise the library's status is passed on and
    // `reference` keeps its value.
    return FAILED(status) ? status : xcad::capi::NewHandle(found, reference);
  });
}

// Searches the whole table, so the caller need not know which reference holds the instance. The
// checks and their order match xcad_table_find_reference.
xcad_status_t xcad_table_find_instance(xcad_table_t* table, std::int32_t kind, const char* id,
                                       std::size_t length, xcad_instance_t** instance) {
  if (!NoneNull(table, instance)) return E_POINTER;
  std::string_view view;
  if (const HRESULT status = TextIn(id, length, false, view); FAILED(status)) return status;
  if (!xcad::capi::IsIdKind(kind)) return E_INVALIDARG;
  return StatusBoundary([&] {
    XCADMappingInstance found;
    const HRESULT status = kind == XCAD_ID_XCAD
                               ? table->table.GetInstanceFromXCADId(VRNUnicodeString(view), found)
                               : table->table.GetInstanceFromTesmoId(VRNUnicodeString(view), found);
    return FAILED(status) ? status : xcad::capi::NewHandle(found, instance);
  });
}

xcad_status_t xcad_reference_instance_count(xcad_reference_t* reference, std::size_t* count) {
  if (!NoneNull(reference, count)) return E_POINTER;
  *count = reference->reference.GetInstances().size();
  return S_OK;
}

// Walks one reference's instances, from 0 to xcad_reference_instance_count - 1. Each call makes a
// new handle for the caller to release.
xcad_status_t xcad_reference_instance_at(xcad_reference_t* reference, std::size_t index,
                                         xcad_instance_t** instance) {
  if (!NoneNull(reference, instance)) return E_POINTER;
  const XCADMappingInstanceList& instances = reference->reference.GetInstances();
  if (index >= instances.size()) return E_INVALIDARG;
  return StatusBoundary([&] { return xcad::capi::NewHandle(instances[index], instance); });
}

// The table gets the library's reference, not the C handle, so the caller still has to release the
// handle afterwards. The status is the library's own answer.
xcad_status_t xcad_table_add_reference(xcad_table_t* table, xcad_reference_t* reference) {
  if (!NoneNull(table, reference)) return E_POINTER;
  return StatusBoundary([&] { return table->table.AddReference(reference->reference); });
}

// Takes the reference out of the table only; the caller's handle stays usable and still needs its
// release.
xcad_status_t xcad_table_remove_reference(xcad_table_t* table, xcad_reference_t* reference) {
  if (!NoneNull(table, reference)) return E_POINTER;
  return StatusBoundary([&] { return table->table.RemoveReference(reference->reference); });
}

// As with tables, the instance handle remains the caller's after the library has taken the
// instance.
xcad_status_t xcad_reference_add_instance(xcad_reference_t* reference, xcad_instance_t* instance) {
  if (!NoneNull(reference, instance)) return E_POINTER;
  return StatusBoundary([&] { return reference->reference.AddInstance(instance->instance); });
}

// The instance handle outlives the removal and is released separately.
xcad_status_t xcad_reference_remove_instance(xcad_reference_t* reference,
                                             xcad_instance_t* instance) {
  if (!NoneNull(reference, instance)) return E_POINTER;
  return StatusBoundary([&] { return reference->reference.RemoveInstance(instance->instance); });
}
