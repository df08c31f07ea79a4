// The C interface's comparison of two tables: the library's XCADMappingDiff, kept in the handle,
// as JSON text or as a walk of its changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "StatusBoundaryInternal.h"
#include "VRNUnicodeString.h"
#include "XCADMappingDiff.h"
#include "XCADSession.h"
#include "XCADSessionInternal.h"

/// A comparison handle: what the comparison found and its last JSON text. The changes do not
/// change after the comparison, so the texts of a change are handed out from them directly.
struct xcad_diff_t {
  // Filled by xcad_table_diff and left alone afterwards. The texts of changes, fields and entries
  // point into it, so they last until xcad_diff_release, while the JSON text lasts only until the
  // next xcad_diff_json.
  XCADMappingDiff diff;
  std::string json;
};

namespace xcad::capi {
namespace {

// The C enumerations give the library's numbers.
static_assert(XCAD_CHANGE_ADDED == static_cast<int>(XCADMappingDiff::Kind::kAdded) &&
              XCAD_CHANGE_REMOVED == static_cast<int>(XCADMappingDiff::Kind::kRemoved) &&
              XCAD_CHANGE_CHANGED == static_cast<int>(XCADMappingDiff::Kind::kChanged) &&
              XCAD_CHANGE_RENAMED == static_cast<int>(XCADMappingDiff::Kind::kRenamed) &&
              XCAD_CHANGE_MOVED == static_cast<int>(XCADMappingDiff::Kind::kMoved) &&
              XCAD_CHANGE_AMBIGUOUS == static_cast<int>(XCADMappingDiff::Kind::kAmbiguous));
// xcad_diff_change_at casts the library's object straight to the C number, so a renumbering on
// either side has to stop the build here.
static_assert(XCAD_OBJECT_REFERENCE == static_cast<int>(XCADMappingDiff::Object::kReference) &&
              XCAD_OBJECT_INSTANCE == static_cast<int>(XCADMappingDiff::Object::kInstance));
// The count is checked as well as the values: a seventh library field would leave the six
// equalities true, and only the count would show that it has no C number yet.
static_assert(XCAD_DIFF_TESMO_ID == static_cast<int>(XCADMappingDiff::Field::kTesmoId) &&
              XCAD_DIFF_REF_ID == static_cast<int>(XCADMappingDiff::Field::kRefId) &&
              XCAD_DIFF_IS_LOCAL == static_cast<int>(XCADMappingDiff::Field::kIsLocal) &&
              XCAD_DIFF_STAMP == static_cast<int>(XCADMappingDiff::Field::kStamp) &&
              XCAD_DIFF_STAMP_VERSION == static_cast<int>(XCADMappingDiff::Field::kStampVersion) &&
              XCAD_DIFF_CUSTOM_DATA == static_cast<int>(XCADMappingDiff::Field::kCustomData) &&
              XCADMappingDiff::kFieldCount == 6);

// The size of the change of the interface's first version: every caller knows its members.
constexpr std::size_t kChangeSizeV1 =
    offsetof(xcad_change_t, new_entry_count) + sizeof(xcad_change_t::new_entry_count);

// Hands out a pointer into `from` itself, without a copy. Pass a text that lives in the handle;
// the pointer to a local's text would dangle as soon as the function returned.
void Point(const VRNUnicodeString& from, const char** text, std::size_t* length) {
  *text = from.Utf8().c_str();
  *length = from.Utf8().size();
}

// The change at `index`, or null when there is none.
const XCADMappingDiff::Change* ChangeAt(const xcad_diff_t& diff, std::size_t index) {
  // An index equal to the size is already outside: with 3 changes, 0 to 2 give an address and 3
  // gives null. The address belongs to the handle's list, so nobody frees it.
  const auto& changes = diff.diff.GetChanges();
  return index < changes.size() ? &changes[index] : nullptr;
}

}  // namespace
}  // namespace xcad::capi

using xcad::capi::NoneNull;
using xcad::capi::Point;

// Compares the two tables into a new handle, which the caller ends with xcad_diff_release. `diff`
// is written only on success; after a failed status it still holds what it held before.
xcad_status_t xcad_table_diff(xcad_table_t* old_table, xcad_table_t* new_table,
                              xcad_diff_t** diff) {
  if (!NoneNull(old_table, new_table, diff)) return E_POINTER;
  return xcad::StatusBoundary([&] {
    auto* made = new xcad_diff_t{};
    const HRESULT status = XCADMappingDiff::Compare(old_table->table, new_table->table, made->diff);
    if (FAILED(status)) {
      delete made;
      return status;
    }
    *diff = made;
    return S_OK;
  });
}

// Ends every text read through the handle, the JSON as well as the texts of its changes. A null
// handle is allowed, because delete ignores null.
void xcad_diff_release(xcad_diff_t* diff) { delete diff; }

xcad_status_t xcad_diff_equal(xcad_diff_t* diff, std::int32_t* equal) {
  if (!NoneNull(diff, equal)) return E_POINTER;
  *equal = diff->diff.IsEqual() ? 1 : 0;
  return S_OK;
}

// Writes the comparison as JSON under the two names given. The text is kept in the handle, so a
// second call replaces it and the pointer from the first call must no longer be used.
xcad_status_t xcad_diff_json(xcad_diff_t* diff, const char* old_name, std::size_t old_name_length,
                             const char* new_name, std::size_t new_name_length, const char** text,
                             std::size_t* length) {
  if (!NoneNull(diff, text, length)) return E_POINTER;
  std::string_view old_view;
  std::string_view new_view;
  // A null name of length 0 counts as the empty name; a null name with length 5 gives E_POINTER,
  // and bytes that are not UTF-8 give E_INVALIDARG.
  HRESULT status = xcad::capi::TextIn(old_name, old_name_length, true, old_view);
  // Checked only when the old name passed, so the first bad name decides the status.
  if (SUCCEEDED(status)) status = xcad::capi::TextIn(new_name, new_name_length, true, new_view);
  if (FAILED(status)) return status;
  return xcad::StatusBoundary([&] {
    VRNUnicodeString json;
    const HRESULT written =
        diff->diff.ToJson(VRNUnicodeString(old_view), VRNUnicodeString(new_view), json);
    if (FAILED(written)) return written;
    // The local `json` ends with this lambda, so its text moves into the handle before a pointer
    // goes out. Being the last step, it leaves the earlier text in place when ToJson fails.
    xcad::capi::TextOut(diff->json, std::move(json.Utf8()), text, length);
    return S_OK;
  });
}

// The count bounds the index for the functions below, 0 to count - 1, and stays the same for the
// life of the handle.
xcad_status_t xcad_diff_change_count(xcad_diff_t* diff, std::size_t* count) {
  if (!NoneNull(diff, count)) return E_POINTER;
  *count = diff->diff.GetChanges().size();
  return S_OK;
}

// Fills the caller's struct for one change. The caller must set `size` before the call; the texts
// it gets back point into the handle and are not the caller's to free.
xcad_status_t xcad_diff_change_at(xcad_diff_t* diff, std::size_t index, xcad_change_t* change) {
  if (!NoneNull(diff, change)) return E_POINTER;
  // `size` says how much room the caller's struct has. With less than the first version's members,
  // the writes below would run past its end; a larger size is accepted and its extra members are
  // left untouched.
  if (change->size < xcad::capi::kChangeSizeV1) return E_INVALIDARG;
  const XCADMappingDiff::Change* found = xcad::capi::ChangeAt(*diff, index);
  if (found == nullptr) return E_INVALIDARG;
  change->kind = static_cast<std::int32_t>(found->kind);
  change->object = static_cast<std::int32_t>(found->object);
  Point(found->xcadId, &change->xcad_id, &change->xcad_id_length);
  Point(found->from, &change->from, &change->from_length);
  Point(found->reference, &change->reference, &change->reference_length);
  Point(found->fromReference, &change->from_reference, &change->from_reference_length);
  // These three counts bound the inner walks: field_count for xcad_diff_change_field, the old and
  // new entry counts for sides 0 and 1 of xcad_diff_change_entry.
  change->field_count = found->fields.size();
  change->old_entry_count = found->oldEntries.size();
  change->new_entry_count = found->newEntries.size();
  return S_OK;
}

xcad_status_t xcad_diff_change_field(xcad_diff_t* diff, std::size_t change_index,
                                     std::size_t field_index, std::int32_t* field,
                                     const char** old_value, std::size_t* old_length,
                                     const char** new_value, std::size_t* new_length) {
  if (!NoneNull(diff, field, old_value, old_length, new_value, new_length)) return E_POINTER;
  const XCADMappingDiff::Change* found = xcad::capi::ChangeAt(*diff, change_index);
  // The null test has to stand first: `||` stops there, so `found` is not dereferenced when the
  // change index is out of range.
  if (found == nullptr || field_index >= found->fields.size()) return E_INVALIDARG;
  const XCADMappingDiff::FieldChange& changed = found->fields[field_index];
  *field = static_cast<std::int32_t>(changed.field);
  Point(changed.oldValue, old_value, old_length);
  Point(changed.newValue, new_value, new_length);
  return S_OK;
}

xcad_status_t xcad_diff_change_entry(xcad_diff_t* diff, std::size_t change_index, std::int32_t side,
                                     std::size_t entry_index, const char** xcad_id,
                                     std::size_t* xcad_id_length, const char** reference,
                                     std::size_t* reference_length) {
  if (!NoneNull(diff, xcad_id, xcad_id_length, reference, reference_length)) return E_POINTER;
  const XCADMappingDiff::Change* found = xcad::capi::ChangeAt(*diff, change_index);
  // Other sides are refused here, since the choice below tests only for 0 and would take a side of
  // 2 as the new entries.
  if (found == nullptr || (side != 0 && side != 1)) return E_INVALIDARG;
  const auto& entries = side == 0 ? found->oldEntries : found->newEntries;
  // Checked against the chosen side only: with 2 old entries and 1 new one, index 1 is good for
  // side 0 and refused for side 1.
  if (entry_index >= entries.size()) return E_INVALIDARG;
  Point(entries[entry_index].xcadId, xcad_id, xcad_id_length);
  Point(entries[entry_index].reference, reference, reference_length);
  return S_OK;
}

// The plain cast is right because the assertions above tie the XCAD_CHANGE numbers to the
// library's kinds.
const char* xcad_change_kind_name(std::int32_t kind) {
  return XCADMappingDiff::KindName(static_cast<XCADMappingDiff::Kind>(kind));
}

// Takes the XCAD_DIFF numbers that xcad_diff_change_field gives, not the XCAD_FIELD numbers used
// to read and set an entry's texts.
const char* xcad_diff_field_name(std::int32_t field) {
  return XCADMappingDiff::FieldName(static_cast<XCADMappingDiff::Field>(field));
}
