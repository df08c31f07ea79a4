#include "XCADMappingPrivateObject.h"

#include <string>

#include "XCADLoggerInternal.h"
#include "XCADMappingLimitsInternal.h"
#include "XCADXSSVersioning.h"

namespace {

// True when `text` has more than `limit` characters. A text of at most `limit` bytes cannot,
// since every character takes at least one byte; only longer ones are counted.
bool LongerThan(const VRNUnicodeString& text, int limit) {
  if (text.Utf8().size() <= static_cast<std::size_t>(limit)) return false;
  return text.GetLengthInChar() > limit;
}

}  // namespace

XCADMappingPrivateObject::XCADMappingPrivateObject() = default;

XCADMappingPrivateObject::XCADMappingPrivateObject(VRNUnicodeString xcad_id,
                                                   VRNUnicodeString tesmo_id,
                                                   VRNUnicodeString stamp,
                                                   VRNUnicodeString custom_data, bool is_local)
    : xcad_id_(std::move(xcad_id)),
      tesmo_id_(std::move(tesmo_id)),
      custom_data_(std::move(custom_data)),
      is_local_(is_local) {
  StoreStamp(std::move(stamp));
}

XCADMappingPrivateObject::XCADMappingPrivateObject(VRNUnicodeString xcad_id,
                                                   VRNUnicodeString tesmo_id,
                                                   VRNUnicodeString stamp)
    : XCADMappingPrivateObject(std::move(xcad_id), std::move(tesmo_id), std::move(stamp),
                               VRNUnicodeString(), false) {}

XCADMappingPrivateObject::~XCADMappingPrivateObject() = default;

void XCADMappingPrivateObject::StoreStamp(VRNUnicodeString stamp) {
  const int version = XCADXSSVersioning::GetXSSVersion(stamp);
  if (version >= 0) {
    xs_stamp_ = XCADXSSVersioning::GetXSSFromXSSWithVersion(std::move(stamp));
    xss_version_ = version;
  } else {
    xs_stamp_ = std::move(stamp);
  }
}

XCADMappingPrivateObject& XCADMappingPrivateObject::SetXCADID(const VRNUnicodeString& xcad_id) {
  const int limit = xcad::mapping::XCADIDLengthLimit();
  if (limit > 0 && LongerThan(xcad_id, limit)) {
    xcad::diagnostics::LogRefusal("XCADID size cannot exceed the limit set by variable", "");
    return *this;
  }
  xcad_id_ = xcad_id;
  return *this;
}

XCADMappingPrivateObject& XCADMappingPrivateObject::SetTesmoID(const VRNUnicodeString& tesmo_id) {
  tesmo_id_ = tesmo_id;
  return *this;
}

XCADMappingPrivateObject& XCADMappingPrivateObject::SetXSStamp(const VRNUnicodeString& stamp) {
  StoreStamp(stamp);
  return *this;
}

XCADMappingPrivateObject& XCADMappingPrivateObject::SetCustomData(
    const VRNUnicodeString& custom_data) {
  const int limit = xcad::mapping::CustomDataLengthLimit();
  if (limit > 0 && LongerThan(custom_data, limit)) {
    xcad::diagnostics::LogRefusal("CustomData size cannot exceed the limit set by variable", "");
    return *this;
  }
  if (LongerThan(custom_data, xcad::mapping::kCustomDataMaxLength)) {
    xcad::diagnostics::LogRefusal("CustomData size cannot exceed 256 characters", "");
    return *this;
  }
  custom_data_ = custom_data;
  return *this;
}

XCADMappingPrivateObject& XCADMappingPrivateObject::SetIsLocal(const bool& is_local) {
  is_local_ = is_local;
  return *this;
}

XCADMappingPrivateObject& XCADMappingPrivateObject::SetXSSVersion(const int& version) {
  xss_version_ = version;
  return *this;
}

bool XCADMappingPrivateObject::operator==(const XCADMappingPrivateObject& other) const {
  return xcad_id_ == other.xcad_id_ || tesmo_id_ == other.tesmo_id_;
}

bool XCADMappingPrivateObject::operator<(const XCADMappingPrivateObject& other) const {
  // Compares the two concatenations without building them.
  const std::string& a1 = xcad_id_.Utf8();
  const std::string& a2 = tesmo_id_.Utf8();
  const std::string& b1 = other.xcad_id_.Utf8();
  const std::string& b2 = other.tesmo_id_.Utf8();
  const std::size_t a_size = a1.size() + a2.size();
  const std::size_t b_size = b1.size() + b2.size();
  for (std::size_t i = 0; i < a_size && i < b_size; ++i) {
    const auto a = static_cast<unsigned char>(i < a1.size() ? a1[i] : a2[i - a1.size()]);
    const auto b = static_cast<unsigned char>(i < b1.size() ? b1[i] : b2[i - b1.size()]);
    if (a != b) return a < b;
  }
  return a_size < b_size;
}

bool XCADMappingPrivateObject::CompareXSS(const XCADMappingPrivateObject& other) const {
  return xs_stamp_ == other.xs_stamp_;
}

bool XCADMappingPrivateObject::CompareXSS(VRNUnicodeString stamp) const {
  return xs_stamp_ == stamp;
}
