// Loads fuzzed texts into the JSON model, both by copy and in place, and checks that what loads
// writes back to a text that loads again to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxUTF8String.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const VRNUnicodeString text{std::string(input)};
  VRNOmxJsonObject copied;
  const HRESULT by_copy = copied.LoadFromString(VRNOmxUTF8String(text));
  VRNOmxJsonObject in_place;
  const HRESULT by_move = in_place.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(input)));
  // Both ways of loading agree.
  if ((by_copy >= 0) != (by_move >= 0)) __builtin_trap();
  if (by_copy < 0) return 0;
  const VRNUnicodeString compact = copied.ToString();
  if (in_place.ToString() != compact) __builtin_trap();
  (void)copied.PrettyPrint();
  VRNOmxJsonObject again;
  if (again.LoadFromString(VRNOmxUTF8String(compact)) < 0) __builtin_trap();
  if (again.ToString() != compact) __builtin_trap();
  // Typed reads and views on every member.
  VRNOmxOSet keys;
  copied.GetKeys(keys);
  for (const VRNUnicodeString& key : keys) {
    int number = 0;
    bool flag = false;
    VRNUnicodeString string;
    VRNOmxJsonArray array;
    VRNOmxJsonObject object;
    copied.GetInteger(key, number);
    copied.GetBoolean(key, flag);
    copied.GetString(key, string);
    if (copied.GetJsonArray(key, array) >= 0) {
      for (int i = 1; i <= array.Length(); ++i) array.GetJsonObject(i, object);
    }
    if (copied.GetJsonObject(key, object) >= 0) (void)object.ToString();
  }
  return 0;
}
