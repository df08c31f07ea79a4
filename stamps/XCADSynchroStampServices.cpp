#include "XCADSynchroStampServices.h"

#include <charconv>
#include <cstdint>
#include <system_error>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "VRNCkeGlobalFunctions.h"
#include "VRNCkeObjectAttrReadServices.h"
#include "VRNCkeParmDictionary.h"
#include "VRNGlobalFunctions.h"
#include "VRNICkeObject.h"
#include "VRNIInstance.h"
#include "VRNIList.h"
#include "VRNITypeDictionary.h"
#include "VRNIValue.h"
#include "VRNListValVRNICkeParm_var.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "CodecsInternal.h"
#include "StatusBoundaryInternal.h"
#include "XCADProcessSwitchesInternal.h"

namespace {

// Whether stamps may be computed: "DONOTUSE_ENABLEXSSGEN" as read when the library was loaded,
// unless SetStampComputationEnabled changed it since.
bool StampGenerationEnabled() {
  return xcad::system::IsSwitchDefined(xcad::system::SwitchId::kEnableXSSGen);
}

constexpr const char* kLogLabel = "XCADSynchroStampServices";
constexpr const char* kSetTag = ":SET:";
constexpr const char* kUnsetTag = ":UNSET:";
constexpr const char* kListSeparator = "\a";  // BEL, U+0007
constexpr const char* kCEStampSeed = "cestamp";
constexpr const char* kCEDerivedPrefix = "V0XSS:";

void Log(const char* message) {
  if (xcad::diagnostics::LogLinesWanted()) XCADLogger::log(message, kLogLabel);
}
void Log(const std::string& message) {
  if (xcad::diagnostics::LogLinesWanted()) {
    XCADLogger::log(VRNUnicodeString(std::string_view(message)), kLogLabel);
  }
}

// The dictionaries are asked for once, on first use; a function-local static is initialized
// exactly once even when several threads arrive together.
VRNITypeDictionary* TypeDictionary() {
  static VRNITypeDictionary* const dictionary = VRNGlobalFunctions::GetTypeDictionary();
  return dictionary;
}

VRNCkeParmDictionary* ParmDictionary() {
  static VRNCkeParmDictionary* const dictionary = VRNCkeGlobalFunctions::GetParmDictionary();
  return dictionary;
}

// How a value of a given type is written in a stamp text.
enum class Rendering { kString, kInteger, kReal, kBoolean, kTime, kEnumeration, kList, kNone };

// The first rendering whose test the type passes.
Rendering RenderingOf(const VRNIType_var& type) {
  if (!type) return Rendering::kNone;
  if (type->IsString()) return Rendering::kString;
  if (type->IsInteger()) return Rendering::kInteger;
  if (type->IsReal()) return Rendering::kReal;
  if (type->IsBoolean()) return Rendering::kBoolean;
  const VRNCkeParmDictionary* parms = ParmDictionary();
  if (parms == nullptr) return Rendering::kNone;
  if (type->IsKindOfType(parms->GetTimeType())) return Rendering::kTime;
  if (type->IsKindOfType(parms->GetEnumerationType())) return Rendering::kEnumeration;
  if (type->IsKindOfType(parms->GetListType())) return Rendering::kList;
  return Rendering::kNone;
}

template <typename Integer>
void AppendInteger(Integer number, std::string& out) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

// The real number as "%.1f" writes it: the shortest fixed form with one decimal, correctly
// rounded from the binary value (to_chars gives exactly printf's digits, without its cost).
void AppendReal(double number, std::string& out) {
  char digits[400];  // "%.1f" of the largest double has 309 digits before the point
  const auto result =
      std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed, 1);
  if (result.ec == std::errc()) {
    out.append(digits, static_cast<std::size_t>(result.ptr - digits));
    return;
  }
  VRNUnicodeString text;
  text.BuildFromNum(number, "%.1f");
  out += text.Utf8();
}

// Milliseconds since the epoch of a time held in whole seconds. Written as the seconds
// followed by three zeros, so that no time, however far from the epoch, overflows.
void AppendTime(const VRNTime& time, std::string& out) {
  const std::int64_t seconds = time.Gettime_t();
  if (seconds == 0) {
    out += '0';
    return;
  }
  AppendInteger(seconds, out);
  out += "000";
}

void AppendList(const VRNIValue_var& value, std::string& out);

// Appends the text of `value` under `rendering`; nothing for a missing value.
void AppendValue(Rendering rendering, const VRNIValue_var& value, std::string& out) {
  if (!value) return;
  switch (rendering) {
    case Rendering::kString:
      out += value->AsString().Utf8();
      return;
    case Rendering::kInteger:
    case Rendering::kEnumeration:
      AppendInteger(value->AsInteger(), out);
      return;
    case Rendering::kReal:
      AppendReal(value->AsReal(), out);
      return;
    case Rendering::kBoolean:
      out += value->AsBoolean() != 0 ? "TRUE" : "FALSE";
      return;
    case Rendering::kTime:
      AppendTime(value->AsTime(), out);
      return;
    case Rendering::kList:
      AppendList(value, out);
      return;
    case Rendering::kNone:
      return;
  }
}

// The items of a list value, all written with the rendering of the first item's type and
// joined by BEL. Nothing when the value holds no list, the list is empty, the first item's
// type gives no scalar rendering, or any item is not a parameter (what was appended for the
// items before it is taken back).
void AppendList(const VRNIValue_var& value, std::string& out) {
  const VRNIList_var list(value->AsObject());
  if (!list) return;
  const int size = list->Size();
  if (size <= 0) return;
  const VRNICkeParm_var first(list->GetItem(1));
  if (!first) return;
  const Rendering rendering = RenderingOf(first->Type());
  if (rendering == Rendering::kNone || rendering == Rendering::kList) return;
  const std::size_t start = out.size();
  for (int i = 1; i <= size; ++i) {
    const VRNICkeParm_var item(list->GetItem(i));
    if (!item) {
      out.resize(start);
      return;
    }
    if (i > 1) out += kListSeparator;
    AppendValue(rendering, item->Value(), out);
  }
}

// The value text of a parameter: by the kind of its type; empty when it has no type.
void AppendValueText(const VRNICkeParm_var& parameter, std::string& out) {
  AppendValue(RenderingOf(parameter->Type()), parameter->Value(), out);
}

// Appends one entry: the name, then ":SET:" and the value text, or ":UNSET:".
void AppendEntry(const VRNUnicodeString& name, const VRNICkeParm_var& parameter, std::string& out) {
  out += name.Utf8();
  if (parameter && parameter->IsSet() != 0) {
    out += kSetTag;
    AppendValueText(parameter, out);
  } else {
    out += kUnsetTag;
  }
}

// Logs "name - value text" (the text is only worked out when the logger is on).
void LogParameter(const VRNUnicodeString& name, const VRNICkeParm_var& parameter) {
  if (!xcad::diagnostics::LogLinesWanted()) return;
  std::string line = name.Utf8();
  line += " - ";
  AppendValueText(parameter, line);
  Log(line);
}

// Base64 text of the digest (selector 0) of `bytes`, into `out` on success.
HRESULT DigestToBase64(const std::string& bytes, VRNUnicodeString& out) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return E_FAIL;
  char text[xcad::codecs::kDigestBase64Length + 1];
  if (!xcad::codecs::DigestBase64(bytes.data(), bytes.size(), text)) return E_FAIL;
  text[xcad::codecs::kDigestBase64Length] = '\0';
  out = VRNUnicodeString(text);
  return S_OK;
}

}  // namespace

HRESULT XCADSynchroStampServices::ComputeXCADSynchroStamp(const VRNBaseUnknown_var& object,
                                                          std::list<VRNUnicodeString> names,
                                                          VRNUnicodeString& stamp) {
  if (!StampGenerationEnabled()) return E_FAIL;
  return xcad::StatusBoundary([&]() -> HRESULT {
    Log("Entering ComputeXCADSynchroStamp from attributes");
    const VRNIInstance_var instance(object);
    if (!instance) return E_FAIL;
    const VRNIType_var type = instance->GetType();
    if (!type) return E_FAIL;
    const VRNITypeDictionary* dictionary = TypeDictionary();
    if (dictionary == nullptr) return E_FAIL;
    // Instances of references and of representations are refused: only the objects that they
    // instantiate are stamped.
    for (const char* refused : {"KDRInstance", "KDRRepInstance"}) {
      VRNIType_var refused_type;
      if (FAILED(dictionary->FindType(refused, refused_type)) || !refused_type) return E_FAIL;
      if (type->IsKindOfType(refused_type)) return E_FAIL;
    }
    VRNUnicodeString text;
    if (!BuildAttrStamp(object, std::move(names), text)) return E_FAIL;
    Log(text.Utf8());
    return DigestToBase64(text.Utf8(), stamp);
  });
}

HRESULT XCADSynchroStampServices::ComputeXCADSynchroStamp(
    std::map<VRNUnicodeString, VRNICkeParm_var> parameters, VRNUnicodeString& stamp) {
  if (!StampGenerationEnabled()) return E_FAIL;
  return xcad::StatusBoundary([&]() -> HRESULT {
    Log("Entering ComputeXCADSynchroStamp from Map");
    for (const auto& [name, parameter] : parameters) {
      if (!parameter) return E_FAIL;
    }
    for (const auto& [name, parameter] : parameters) LogParameter(name, parameter);
    // The map is ordered by name already, which is the order of the entries.
    std::string text;
    text.reserve(parameters.size() * 48);
    for (const auto& [name, parameter] : parameters) AppendEntry(name, parameter, text);
    Log(text);
    return DigestToBase64(text, stamp);
  });
}

void XCADSynchroStampServices::SetStampComputationEnabled(bool enabled) {
  xcad::system::SetFlagSwitch(xcad::system::SwitchId::kEnableXSSGen, enabled);
}

bool XCADSynchroStampServices::IsStampComputationEnabled() { return StampGenerationEnabled(); }

HRESULT XCADSynchroStampServices::GetXSSFromCES(VRNUnicodeString ce_stamp,
                                                VRNUnicodeString& stamp) {
  return xcad::StatusBoundary([&]() -> HRESULT {
    // The CE stamp is taken whole, wrapper included.
    std::string text = kCEStampSeed;
    text += ce_stamp.Utf8();
    char encoded[xcad::codecs::kDigestBase64Length];
    if (!xcad::codecs::DigestBase64(text.data(), text.size(), encoded)) return E_FAIL;
    std::string result = kCEDerivedPrefix;
    result.append(encoded, sizeof encoded);
    stamp = VRNUnicodeString(std::move(result));
    return S_OK;
  });
}

bool XCADSynchroStampServices::BuildAttrStamp(const VRNBaseUnknown_var& object,
                                              std::list<VRNUnicodeString> names,
                                              VRNUnicodeString& text) {
  names.sort();  // stable: repeated names stay, each in its place
  VRNListValVRNUnicodeString request;
  request.Reserve(static_cast<int>(names.size()));
  for (VRNUnicodeString& name : names) request.Append(std::move(name));

  const VRNICkeObject_var knowledge(object);
  if (!knowledge) return false;
  VRNListValVRNUnicodeString read_names;
  VRNListValVRNICkeParm_var parameters;
  if (FAILED(VRNCkeObjectAttrReadServices::GetListOfAttributes(knowledge, request, read_names,
                                                               parameters))) {
    return false;
  }
  // Each parameter is paired with the requested name at its position; the names the platform
  // gives back are not used. Parameters beyond the request list have no name to pair with and
  // are left out.
  std::string& out = text.Utf8();
  for (int i = 1; i <= parameters.Size() && i <= request.Size(); ++i) {
    const VRNICkeParm_var& parameter = parameters[i];
    if (!parameter) return false;
    LogParameter(request[i], parameter);
    AppendEntry(request[i], parameter, out);
  }
  return true;
}

VRNUnicodeString XCADSynchroStampServices::AddToStamp(const VRNUnicodeString& name,
                                                      const VRNICkeParm_var& parameter,
                                                      int /*position*/) {
  std::string entry;
  AppendEntry(name, parameter, entry);
  return VRNUnicodeString(std::move(entry));
}

HRESULT XCADSynchroStampServices::EncodeXSS(VRNUnicodeString text, VRNUnicodeString& stamp) {
  // The whole UTF-8 form is digested, so that texts differing in any character, ASCII or not,
  // give different stamps. For ASCII text this is one byte per character.
  return DigestToBase64(text.Utf8(), stamp);
}
