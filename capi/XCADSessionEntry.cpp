// The C interface's references and instances: making and releasing handles, and the fields.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "StatusBoundaryInternal.h"
#include "VRNUnicodeString.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"
#include "XCADPrivateAccess.h"
#include "XCADSession.h"
#include "XCADSessionInternal.h"

namespace xcad::capi {
namespace {

// Accepts 0 to 4. The same number indexes the handle's `texts`, so this check must come before
// that use. The braces make the build fail should the count ever not fit in 32 bits.
bool IsField(std::int32_t field) { return field >= 0 && field < std::int32_t{kFieldCount}; }

// The handle's private object, and the instance's reference identifier (references have none).
XCADMappingPrivateObject& Object(xcad_reference_t& handle) {
  // The overloads on the handle type let one template body below serve both references and
  // instances.
  return *XCADPrivateAccess::GetPrivate(handle.reference);
}
XCADMappingPrivateObject& Object(xcad_instance_t& handle) {
  return *XCADPrivateAccess::GetPrivate(handle.instance);
}
// False is how the templates learn that a reference lacks this field; GetText and SetText turn it
// into E_INVALIDARG.
bool GetRefId(xcad_reference_t&, VRNUnicodeString&) { return false; }
bool GetRefId(xcad_instance_t& handle, VRNUnicodeString& value) {
  value = handle.instance.GetRefID();
  return true;
}
bool SetRefId(xcad_reference_t&, const VRNUnicodeString&) { return false; }
bool SetRefId(xcad_instance_t& handle, const VRNUnicodeString& value) {
  handle.instance.SetRefID(value);
  return true;
}

// Reads one field into the handle's slot for that field and points the caller at it. Texts of
// different fields stay good side by side: reading the stamp leaves the identifier's pointer
// valid, while reading the identifier again replaces its text and ends the earlier pointer.
template <class Handle>
HRESULT GetText(Handle* handle, std::int32_t field, const char** text, std::size_t* length) {
  if (!NoneNull(handle, text, length)) return E_POINTER;
  // Must precede the switch, whose default would otherwise take a number such as 9 for the
  // reference identifier and then index past the end of `texts`.
  if (!IsField(field)) return E_INVALIDARG;
  return StatusBoundary([&] {
    XCADMappingPrivateObject& object = Object(*handle);
    VRNUnicodeString value;
    switch (field) {
      case XCAD_FIELD_XCAD_ID:
        value = object.GetXCADID();
        break;
      case XCAD_FIELD_PLM_ID:
        value = object.GetTesmoID();
        break;
      case XCAD_FIELD_STAMP:
        value = object.GetXSStamp();
        break;
      case XCAD_FIELD_CUSTOM_DATA:
        value = object.GetCustomData();
        break;
      default:
        // The reference identifier is the one field the cases above leave over, so only a
        // reference handle fails here.
        if (!GetRefId(*handle, value)) return E_INVALIDARG;
        break;
    }
    // `value` ends with the lambda, so its text moves into the slot first. A failure above leaves
    // the slot, and the pointer handed out from it, as they were.
    TextOut(handle->texts[static_cast<std::size_t>(field)], std::move(value.Utf8()), text, length);
    return S_OK;
  });
}

// Sets one field from the caller's text. Texts already handed out are separate copies in `texts`,
// so a pointer read earlier keeps showing the old value until the field is read again.
template <class Handle>
HRESULT SetText(Handle* handle, std::int32_t field, const char* text, std::size_t length) {
  if (!NoneNull(handle)) return E_POINTER;
  std::string_view view;
  // The text is judged before the field: a null text of length 3 with field 9 gives E_POINTER, not
  // E_INVALIDARG. A null text of length 0 passes and sets the empty text.
  if (const HRESULT status = TextIn(text, length, true, view); FAILED(status)) return status;
  if (!IsField(field)) return E_INVALIDARG;
  return StatusBoundary([&] {
    XCADMappingPrivateObject& object = Object(*handle);
    const VRNUnicodeString value(view);
    // The identifier and custom data setters keep the old value, silently, when a length limit
    // refuses the new one: here that is told by status.
    switch (field) {
      case XCAD_FIELD_XCAD_ID:
        object.SetXCADID(value);
        // Reading the value back shows a refusal: the getter then still gives the old value and
        // the comparison fails. Setting the value the entry already has compares equal and
        // succeeds.
        return object.GetXCADID() == value ? S_OK : E_INVALIDARG;
      case XCAD_FIELD_PLM_ID:
        object.SetTesmoID(value);
        return S_OK;
      case XCAD_FIELD_STAMP:
        object.SetXSStamp(value);
        return S_OK;
      case XCAD_FIELD_CUSTOM_DATA:
        object.SetCustomData(value);
        return object.GetCustomData() == value ? S_OK : E_INVALIDARG;
      default:
        // An instance stores the value and succeeds; a reference has nowhere to put it.
        return SetRefId(*handle, value) ? S_OK : E_INVALIDARG;
    }
  });
}

// The number goes into the caller's own variable, so unlike a text it does not depend on the
// handle's life.
template <class Handle>
HRESULT GetStampVersion(Handle* handle, std::int32_t* version) {
  if (!NoneNull(handle, version)) return E_POINTER;
  *version = Object(*handle).GetXSSVersion();
  return S_OK;
}

// The version is passed on without a range check here; the status tells only whether a handle was
// given.
template <class Handle>
HRESULT SetStampVersion(Handle* handle, std::int32_t version) {
  if (!NoneNull(handle)) return E_POINTER;
  Object(*handle).SetXSSVersion(version);
  return S_OK;
}

template <class Handle>
HRESULT GetLocal(Handle* handle, std::int32_t* is_local) {
  if (!NoneNull(handle, is_local)) return E_POINTER;
  *is_local = Object(*handle).GetIsLocal() ? 1 : 0;
  return S_OK;
}

// Any number but 0 means local, so 1, 2 and -1 all pass true; GetLocal gives back just 0 or 1.
template <class Handle>
HRESULT SetLocal(Handle* handle, std::int32_t is_local) {
  if (!NoneNull(handle)) return E_POINTER;
  Object(*handle).SetIsLocal(is_local != 0);
  return S_OK;
}

}  // namespace
}  // namespace xcad::capi

using namespace xcad::capi;  // NOLINT: the C functions below are one-line forwards

// The new handle starts with empty texts and belongs to no table until xcad_table_add_reference.
// The caller ends it with xcad_reference_release.
xcad_status_t xcad_reference_create(xcad_reference_t** reference) {
  if (!NoneNull(reference)) return E_POINTER;
  return xcad::StatusBoundary([&] { *reference = new xcad_reference_t{}; });
}

// Ends the handle and the texts read through it. The library's reference is shared, so a table or
// another handle holding it keeps it alive.
void xcad_reference_release(xcad_reference_t* reference) { delete reference; }

xcad_status_t xcad_instance_create(xcad_instance_t** instance) {
  if (!NoneNull(instance)) return E_POINTER;
  return xcad::StatusBoundary([&] { *instance = new xcad_instance_t{}; });
}

void xcad_instance_release(xcad_instance_t* instance) { delete instance; }

// The reference identifier field gives E_INVALIDARG here, as only instances have one.
xcad_status_t xcad_reference_get_text(xcad_reference_t* reference, std::int32_t field,
                                      const char** text, std::size_t* length) {
  return GetText(reference, field, text, length);
}

xcad_status_t xcad_reference_set_text(xcad_reference_t* reference, std::int32_t field,
                                      const char* text, std::size_t length) {
  return SetText(reference, field, text, length);
}

xcad_status_t xcad_reference_get_stamp_version(xcad_reference_t* reference, std::int32_t* version) {
  return GetStampVersion(reference, version);
}

xcad_status_t xcad_reference_set_stamp_version(xcad_reference_t* reference, std::int32_t version) {
  return SetStampVersion(reference, version);
}

xcad_status_t xcad_reference_get_local(xcad_reference_t* reference, std::int32_t* is_local) {
  return GetLocal(reference, is_local);
}

xcad_status_t xcad_reference_set_local(xcad_reference_t* reference, std::int32_t is_local) {
  return SetLocal(reference, is_local);
}

// Accepts every field, the reference identifier included, through the instance overload of
// GetRefId.
xcad_status_t xcad_instance_get_text(xcad_instance_t* instance, std::int32_t field,
                                     const char** text, std::size_t* length) {
  return GetText(instance, field, text, length);
}

// The object is shared with the library, so the new value shows through other handles to the same
// instance too.
xcad_status_t xcad_instance_set_text(xcad_instance_t* instance, std::int32_t field,
                                     const char* text, std::size_t length) {
  return SetText(instance, field, text, length);
}

xcad_status_t xcad_instance_get_stamp_version(xcad_instance_t* instance, std::int32_t* version) {
  return GetStampVersion(instance, version);
}

xcad_status_t xcad_instance_set_stamp_version(xcad_instance_t* instance, std::int32_t version) {
  return SetStampVersion(instance, version);
}

xcad_status_t xcad_instance_get_local(xcad_instance_t* instance, std::int32_t* is_local) {
  return GetLocal(instance, is_local);
}

// Takes any nonzero number as true, by way of SetLocal.
xcad_status_t xcad_instance_set_local(xcad_instance_t* instance, std::int32_t is_local) {
  return SetLocal(instance, is_local);
}
