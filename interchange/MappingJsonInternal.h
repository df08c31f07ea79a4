// The parser's direct access to the JSON model's values: member reads with the results of
// VRNOmxJsonObject's typed reads, without building keys or copying texts.
#pragma once

#include <cstring>
#include <string_view>

#include "VRNOmxJsonInternal.h"
#include "VRNStatus.h"

namespace xcad::interchange {

using JsonValue = xcad::json::Value;

/// Status of a typed read that finds no member of the wanted type (as VRNOmxJsonObject's).
inline constexpr HRESULT kJsonReadFailure = E_FAIL;

/// The first member named `key` of `object`, or null (also when `object` is not an object).
inline const JsonValue* FindMember(const JsonValue& object, std::string_view key) {
  if (!object.IsObject()) return nullptr;
  for (auto it = object.MemberBegin(), end = object.MemberEnd(); it != end; ++it) {
    const JsonValue& name = it->name;
    if (name.GetStringLength() == key.size() &&
        std::memcmp(name.GetString(), key.data(), key.size()) == 0) {
      return &it->value;
    }
  }
  return nullptr;
}

/// The member's text when it is a string. The text is NUL-terminated in the document.
inline bool ReadString(const JsonValue& object, std::string_view key, std::string_view& value) {
  const JsonValue* member = FindMember(object, key);
  if (member == nullptr || !member->IsString()) return false;
  value = std::string_view(member->GetString(), member->GetStringLength());
  return true;
}

/// The member's value when it is true or false.
inline bool ReadBool(const JsonValue& object, std::string_view key, bool& value) {
  const JsonValue* member = FindMember(object, key);
  if (member == nullptr || !member->IsBool()) return false;
  value = member->GetBool();
  return true;
}

/// The member's value when it is an integer that fits 32 bits.
inline bool ReadInt(const JsonValue& object, std::string_view key, int& value) {
  const JsonValue* member = FindMember(object, key);
  if (member == nullptr || !member->IsInt()) return false;
  value = member->GetInt();
  return true;
}

}  // namespace xcad::interchange
