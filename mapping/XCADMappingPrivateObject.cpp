/*
 * Keeps an entry's five texts back to back in one byte block, with end offsets marking where each
 * stops. The text setters go through ReplaceText, which overwrites a value of equal length in
 * place and otherwise hands all five texts to AdoptTexts. Copies reach AdoptTexts through
 * CopyTexts, so a new block is complete before the old one is released. The block either belongs
 * to the object alone or lies in the allocation that holds the object, and the ownership flag
 * tells Release whether to free it.
 */
#include "XCADMappingPrivateObject.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "XCADLoggerInternal.h"
#include "XCADMappingEntryBlocksInternal.h"
#include "XCADMappingLimitsInternal.h"
#include "XCADXSSVersioning.h"

namespace {

// True when `text` has more than `limit` characters. A text of at most `limit` bytes cannot,
// since every character takes at least one byte; only longer ones are counted.
bool LongerThan(const VRNUnicodeString& text, int limit) {
  // With a limit of 256, a text of 200 bytes is settled here, while 300 bytes made of two-byte
  // characters go on to the count and pass with 150. The limit must not be negative, as the cast
  // would turn it into a huge size.
  if (text.Utf8().size() <= static_cast<std::size_t>(limit)) return false;
  return text.GetLengthInChar() > limit;
}

}  // namespace

XCADMappingPrivateObject::XCADMappingPrivateObject() = default;

XCADMappingPrivateObject::XCADMappingPrivateObject(VRNUnicodeString xcad_id,
                                                   VRNUnicodeString tesmo_id,
                                                   VRNUnicodeString stamp,
                                                   VRNUnicodeString custom_data, bool is_local)
    : is_local_(is_local) {
  // The version has to be read before the stamp is stripped, because the bare stamp no longer
  // carries it. A negative result means the text has no version, and the default of 3 stays.
  const int version = XCADXSSVersioning::GetXSSVersion(stamp);
  if (version >= 0) {
    stamp = XCADXSSVersioning::GetXSSFromXSSWithVersion(std::move(stamp));
    xss_version_ = version;
  }
  // These views point into the by-value parameters, which live until the constructor ends, so the
  // bytes must be stored before then. The last slot, RefID, starts empty.
  const std::string_view texts[kTextCount] = {
      xcad_id.Utf8(), tesmo_id.Utf8(), stamp.Utf8(), custom_data.Utf8(), {}};
  xcad::mapping::StoreTexts(texts, nullptr, text_, ends_, owns_text_);
}

XCADMappingPrivateObject::XCADMappingPrivateObject(VRNUnicodeString xcad_id,
                                                   VRNUnicodeString tesmo_id,
                                                   VRNUnicodeString stamp)
    : XCADMappingPrivateObject(std::move(xcad_id), std::move(tesmo_id), std::move(stamp),
                               VRNUnicodeString(), false) {}

XCADMappingPrivateObject::XCADMappingPrivateObject(xcad::mapping::EntryKey /*key*/,
                                                   const xcad::mapping::EntryTexts& texts)
    : xss_version_(texts.version), is_local_(texts.is_local) {
  const std::string_view slots[kTextCount] = {texts.xcad_id, texts.tesmo_id, texts.bare_stamp,
                                              texts.custom_data, texts.ref_id};
  // The order of the slots must match TextSlot, since the end offsets are looked up by that index.
  // The ownership flag is filled in together with the text pointer, so Release knows whether this
  // block is to be freed.
  xcad::mapping::StoreTexts(slots, xcad::mapping::TakeEntryBlock(this), text_, ends_, owns_text_);
}

XCADMappingPrivateObject::XCADMappingPrivateObject(const XCADMappingPrivateObject& other)
    : xss_version_(other.xss_version_), is_local_(other.is_local_) {
  CopyTexts(other, kXCADIDText, kTextCount);
}

XCADMappingPrivateObject::XCADMappingPrivateObject(XCADMappingPrivateObject&& other) noexcept
    : xss_version_(other.xss_version_), is_local_(other.is_local_) {
  // Only a block owned by the source can change hands. Clearing the source's pointer and flag
  // prevents a second free, and zeroing its offsets makes its texts read as empty.
  if (other.owns_text_) {
    text_ = std::exchange(other.text_, nullptr);
    owns_text_ = std::exchange(other.owns_text_, false);
    for (int slot = 0; slot < kTextCount; ++slot) ends_[slot] = std::exchange(other.ends_[slot], 0);
  } else {
    // The source's texts lie in its own allocation: they are copied. A failed copy leaves this
    // object empty rather than throwing from a move.
    try {
      CopyTexts(other, kXCADIDText, kTextCount);
    } catch (...) {
      Release();
    }
  }
}

XCADMappingPrivateObject& XCADMappingPrivateObject::operator=(
    const XCADMappingPrivateObject& other) {
  CopyFrom(other, kRefIDText);
  return *this;
}

XCADMappingPrivateObject& XCADMappingPrivateObject::operator=(
    XCADMappingPrivateObject&& other) noexcept {
  try {
    CopyFrom(other, kRefIDText);
  } catch (...) {
    // Out of memory: the object fields stay as they were.
  }
  return *this;
}

void XCADMappingPrivateObject::CopyFrom(const XCADMappingPrivateObject& other, TextSlot last) {
  // Self-assignment would only rebuild the same block, so it is skipped.
  if (this == &other) return;
  // The texts go first because storing them may throw. The version and flag are written only after
  // that succeeds, so a failed copy never pairs the old stamp with a new version.
  CopyTexts(other, kXCADIDText, last);
  xss_version_ = other.xss_version_;
  is_local_ = other.is_local_;
}

XCADMappingPrivateObject::~XCADMappingPrivateObject() { Release(); }

void XCADMappingPrivateObject::Release() noexcept {
  // A block that is not owned shares the object's allocation and must not be freed here. Zeroing
  // the offsets along with the pointer keeps Text valid, giving an empty view for each slot.
  if (owns_text_) xcad::mapping::FreeTextBlock(text_);
  text_ = nullptr;
  owns_text_ = false;
  for (std::uint32_t& end : ends_) end = 0;
}

void XCADMappingPrivateObject::CopyTexts(const XCADMappingPrivateObject& other, TextSlot first,
                                         TextSlot last) {
  std::string_view texts[kTextCount];
  for (int slot = 0; slot < kTextCount; ++slot) {
    const auto s = static_cast<TextSlot>(slot);
    // AdoptTexts replaces the whole block, so slots outside the range are filled with this
    // object's own texts. With first 0 and last 4, slots 0 to 3 come from `other` and slot 4,
    // RefID, is kept.
    texts[slot] = slot >= first && slot < last ? other.Text(s) : Text(s);
  }
  AdoptTexts(texts);
}

void XCADMappingPrivateObject::AdoptTexts(const std::string_view (&texts)[kTextCount]) {
  char* text = nullptr;
  std::uint32_t ends[kTextCount];
  bool owns = false;
  // Builds the new block before dropping the old one: the texts may view this object's own.
  xcad::mapping::StoreTexts(texts, nullptr, text, ends, owns);
  Release();
  text_ = text;
  owns_text_ = owns;
  for (int slot = 0; slot < kTextCount; ++slot) ends_[slot] = ends[slot];
}

bool XCADMappingPrivateObject::ReplaceText(TextSlot slot, std::string_view value) {
  const std::string_view current = Text(slot);
  // Equal lengths leave all the offsets right, so no allocation is needed. Two empty texts also
  // end here, which covers an object that has no block yet.
  if (value.size() == current.size()) {
    // Same length: written over in place, in the object's own bytes (memmove, since `value` may
    // view them).
    if (!value.empty())
      std::memmove(text_ + (slot == 0 ? 0 : ends_[slot - 1]), value.data(), value.size());
    return true;
  }
  // Computed in 64 bits because the sum may pass the range of the 32-bit offsets. With 100 bytes
  // in all, replacing a text of 10 by one of 25 gives 115. Subtracting first cannot wrap, as the
  // current text is part of the total.
  const std::uint64_t total = std::uint64_t{ends_[kTextCount - 1]} - current.size() + value.size();
  if (total > UINT32_MAX) {
    xcad::diagnostics::LogRefusal("The texts of a mapping entry cannot exceed 4 GiB together", "");
    return false;
  }
  std::string_view texts[kTextCount];
  for (int s = 0; s < kTextCount; ++s) {
    texts[s] = s == slot ? value : Text(static_cast<TextSlot>(s));
  }
  AdoptTexts(texts);
  return true;
}

void XCADMappingPrivateObject::StoreStamp(const VRNUnicodeString& stamp) {
  const int version = XCADXSSVersioning::GetXSSVersion(stamp);
  if (version >= 0) {
    // The version changes only when the bare stamp was really stored, so a refused text leaves the
    // old stamp with its old version.
    if (ReplaceText(kStampText, XCADXSSVersioning::GetXSSFromXSSWithVersion(stamp).Utf8())) {
      xss_version_ = version;
    }
  } else {
    ReplaceText(kStampText, stamp.Utf8());
  }
}

XCADMappingPrivateObject& XCADMappingPrivateObject::SetXCADID(const VRNUnicodeString& xcad_id) {
  const int limit = xcad::mapping::XCADIDLengthLimit();
  // A limit of zero or less means that no limit applies.
  if (limit > 0 && LongerThan(xcad_id, limit)) {
    xcad::diagnostics::LogRefusal("XCADID size cannot exceed the limit set by variable", "");
    return *this;
  }
  ReplaceText(kXCADIDText, xcad_id.Utf8());
  return *this;
}

XCADMappingPrivateObject& XCADMappingPrivateObject::SetTesmoID(const VRNUnicodeString& tesmo_id) {
  ReplaceText(kTesmoIDText, tesmo_id.Utf8());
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
  // The fixed maximum holds whatever the variable says: with a variable limit of 1000, a text of
  // 300 characters passes the check above and is refused here.
  if (LongerThan(custom_data, xcad::mapping::kCustomDataMaxLength)) {
    xcad::diagnostics::LogRefusal("CustomData size cannot exceed 256 characters", "");
    return *this;
  }
  ReplaceText(kCustomDataText, custom_data.Utf8());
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
  return Text(kXCADIDText) == other.Text(kXCADIDText) ||
         Text(kTesmoIDText) == other.Text(kTesmoIDText);
}

bool XCADMappingPrivateObject::operator<(const XCADMappingPrivateObject& other) const {
  // Compares the two concatenations without building them.
  const std::string_view a1 = Text(kXCADIDText);
  const std::string_view a2 = Text(kTesmoIDText);
  const std::string_view b1 = other.Text(kXCADIDText);
  const std::string_view b2 = other.Text(kTesmoIDText);
  const std::size_t a_size = a1.size() + a2.size();
  const std::size_t b_size = b1.size() + b2.size();
  // Each index reads from the first text and then runs on into the second, so "AB" with "C" and
  // "A" with "BC" both read as "ABC" and neither sorts before the other. The unsigned casts keep
  // UTF-8 bytes above 127 after ASCII, whether or not char is signed.
  for (std::size_t i = 0; i < a_size && i < b_size; ++i) {
    const auto a = static_cast<unsigned char>(i < a1.size() ? a1[i] : a2[i - a1.size()]);
    const auto b = static_cast<unsigned char>(i < b1.size() ? b1[i] : b2[i - b1.size()]);
    if (a != b) return a < b;
  }
  // When one concatenation is a prefix of the other, the shorter sorts first.
  return a_size < b_size;
}

bool XCADMappingPrivateObject::CompareXSS(const XCADMappingPrivateObject& other) const {
  return Text(kStampText) == other.Text(kStampText);
}

bool XCADMappingPrivateObject::CompareXSS(VRNUnicodeString stamp) const {
  return Text(kStampText) == std::string_view(stamp.Utf8());
}
