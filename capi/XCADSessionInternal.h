// The C interface's handles and the helpers its functions share: checking the texts a caller
// hands in, and keeping the texts handed back in the handle that returned them.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "VRNStatus.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADSession.h"

// The handles are the C++ objects behind the C interface's opaque types. Each holds a handle of
// the mapping model (sharing the library's object) and the texts it has handed out.

/// A table handle: the table, the text of its last write and the texts of its last read report.
struct xcad_table_t {
  XCADMappingTable table;
  std::string written;
  std::string reason;
  std::string xcad_id;
};

namespace xcad::capi {

/// How many text fields an entry has (xcad_field values 0 to kFieldCount - 1).
inline constexpr std::size_t kFieldCount = 5;

/// The texts an entry handle has handed out, one per field.
using FieldTexts = std::array<std::string, kFieldCount>;

}  // namespace xcad::capi

/// A reference handle: the library's reference, shared, and the texts read through it.
struct xcad_reference_t {
  XCADMappingReference reference;
  xcad::capi::FieldTexts texts;
};

/// An instance handle: the library's instance, shared, and the texts read through it.
struct xcad_instance_t {
  XCADMappingInstance instance;
  xcad::capi::FieldTexts texts;
};

namespace xcad::capi {

/// True when every pointer given is null-free.
template <class... Pointers>
bool NoneNull(const Pointers*... pointers) {
  return ((pointers != nullptr) && ...);
}

/// Checks a caller's text: E_POINTER for a null text with a length, E_INVALIDARG when `utf8` is
/// asked for and the bytes are not valid UTF-8; S_OK with `out` viewing the text otherwise (a
/// null text of length 0 is the empty text).
HRESULT TextIn(const char* text, std::size_t length, bool utf8, std::string_view& out);

/// Keeps `value` in `slot` and points `text` and `length` at it (NUL-terminated).
inline void TextOut(std::string& slot, std::string&& value, const char** text,
                    std::size_t* length) {
  slot = std::move(value);
  *text = slot.c_str();
  *length = slot.size();
}

/// Copies `value` into a caller's buffer with a terminating NUL, as the stamp functions promise:
/// `length` always gets the text's length; E_INSUFFICIENT_BUFFER (nothing copied) when
/// `capacity` is not larger than it.
HRESULT CopyOut(const std::string& value, char* buffer, std::size_t capacity, std::size_t* length);

}  // namespace xcad::capi
