#include "XCADSynchroStampServices.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "VRNCkeGlobalFunctions.h"
#include "VRNCkeObjectAttrReadServices.h"
#include "VRNCkeParmDictionary.h"
#include "VRNGetEnv.h"
#include "VRNGlobalFunctions.h"
#include "VRNICkeObject.h"
#include "VRNIInstance.h"
#include "VRNIList.h"
#include "VRNITypeDictionary.h"
#include "VRNIValue.h"
#include "VRNListValVRNICkeParm_var.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "ZEBSysConverter.h"
#include "ZEBSysHash_Digest.h"

namespace {

// Whether stamps may be computed, fixed when the library is loaded.
const bool kStampGenerationEnabled = VRNGetEnv("DONOTUSE_ENABLEXSSGEN") != nullptr;

constexpr const char* kLogLabel = "XCADSynchroStampServices";
constexpr const char* kSetTag = ":SET:";
constexpr const char* kUnsetTag = ":UNSET:";
constexpr const char* kListSeparator = "\a";  // BEL, U+0007
constexpr const char* kCEStampSeed = "cestamp";
constexpr const char* kCEDerivedPrefix = "V0XSS:";

void Log(const VRNUnicodeString& message) { XCADLogger::log(message, kLogLabel); }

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

VRNUnicodeString IntegerText(int number) {
  VRNUnicodeString text;
  text.BuildFromNum(number, "%d");
  return text;
}

// Milliseconds since the epoch of a time held in whole seconds. Written as the seconds
// followed by three zeros, so that no time, however far from the epoch, overflows.
VRNUnicodeString TimeText(const VRNTime& time) {
  const std::int64_t seconds = time.Gettime_t();
  if (seconds == 0) return VRNUnicodeString("0");
  VRNUnicodeString text;
  text.BuildFromNum(static_cast<long long>(seconds), "%lld");
  text += "000";
  return text;
}

VRNUnicodeString ListText(const VRNIValue_var& value);

// The text of `value` under `rendering`; the empty text for a missing value.
VRNUnicodeString RenderValue(Rendering rendering, const VRNIValue_var& value) {
  if (!value) return VRNUnicodeString();
  switch (rendering) {
    case Rendering::kString:
      return value->AsString();
    case Rendering::kInteger:
    case Rendering::kEnumeration:
      return IntegerText(value->AsInteger());
    case Rendering::kReal: {
      VRNUnicodeString text;
      text.BuildFromNum(value->AsReal(), "%.1f");
      return text;
    }
    case Rendering::kBoolean:
      return VRNUnicodeString(value->AsBoolean() != 0 ? "TRUE" : "FALSE");
    case Rendering::kTime:
      return TimeText(value->AsTime());
    case Rendering::kList:
      return ListText(value);
    case Rendering::kNone:
      break;
  }
  return VRNUnicodeString();
}

// The items of a list value, all written with the rendering of the first item's type and
// joined by BEL. The empty text when the value holds no list, the list is empty, the first
// item's type gives no scalar rendering, or any item is not a parameter.
VRNUnicodeString ListText(const VRNIValue_var& value) {
  const VRNIList_var list(value->AsObject());
  if (!list) return VRNUnicodeString();
  const int size = list->Size();
  if (size <= 0) return VRNUnicodeString();
  const VRNICkeParm_var first(list->GetItem(1));
  if (!first) return VRNUnicodeString();
  const Rendering rendering = RenderingOf(first->Type());
  if (rendering == Rendering::kNone || rendering == Rendering::kList) return VRNUnicodeString();
  VRNUnicodeString text;
  for (int i = 1; i <= size; ++i) {
    const VRNICkeParm_var item(list->GetItem(i));
    if (!item) return VRNUnicodeString();
    if (i > 1) text += kListSeparator;
    text += RenderValue(rendering, item->Value());
  }
  return text;
}

// The value text of a parameter: by the kind of its type; empty when it has no type.
VRNUnicodeString ValueText(const VRNICkeParm_var& parameter) {
  return RenderValue(RenderingOf(parameter->Type()), parameter->Value());
}

// Logs "name - value text" (the text is only worked out when the logger is on).
void LogParameter(const VRNUnicodeString& name, const VRNICkeParm_var& parameter) {
  if (!xcad::diagnostics::LogLinesWanted()) return;
  Log(name + " - " + ValueText(parameter));
}

// Base64 text of the digest (selector 0) of `bytes`, into `out` on success.
HRESULT DigestToBase64(const std::string& bytes, VRNUnicodeString& out) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return E_FAIL;
  unsigned char* digest = nullptr;
  std::uint32_t digest_length = 0;
  HRESULT status =
      ZEBSysHash_Digest(ZEBSysHash_SHA256, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                        &digest, &digest_length);
  if (FAILED(status)) {
    std::free(digest);
    return status;
  }
  char* base64 = nullptr;
  status = ZEBSysConverter::ConvertToBase64(digest, digest_length, base64);
  std::free(digest);
  if (FAILED(status) || base64 == nullptr) {
    std::free(base64);
    return FAILED(status) ? status : E_FAIL;
  }
  try {
    VRNUnicodeString text(base64);
    std::free(base64);
    out = std::move(text);
  } catch (...) {
    std::free(base64);
    throw;
  }
  return S_OK;
}

}  // namespace

HRESULT XCADSynchroStampServices::ComputeXCADSynchroStamp(const VRNBaseUnknown_var& object,
                                                          std::list<VRNUnicodeString> names,
                                                          VRNUnicodeString& stamp) {
  if (!kStampGenerationEnabled) return E_FAIL;
  try {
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
    Log(text);
    return EncodeXSS(std::move(text), stamp);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT XCADSynchroStampServices::ComputeXCADSynchroStamp(
    std::map<VRNUnicodeString, VRNICkeParm_var> parameters, VRNUnicodeString& stamp) {
  if (!kStampGenerationEnabled) return E_FAIL;
  try {
    Log("Entering ComputeXCADSynchroStamp from Map");
    for (const auto& [name, parameter] : parameters) {
      if (!parameter) return E_FAIL;
    }
    for (const auto& [name, parameter] : parameters) LogParameter(name, parameter);
    // The map is ordered by name already, which is the order of the entries.
    VRNUnicodeString text;
    int position = 0;
    for (const auto& [name, parameter] : parameters) {
      text += AddToStamp(name, parameter, ++position);
    }
    Log(text);
    return EncodeXSS(std::move(text), stamp);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT XCADSynchroStampServices::GetXSSFromCES(VRNUnicodeString ce_stamp,
                                                VRNUnicodeString& stamp) {
  try {
    // The CE stamp is taken whole, wrapper included.
    VRNUnicodeString text(kCEStampSeed);
    text += ce_stamp;
    VRNUnicodeString encoded;
    const HRESULT status = DigestToBase64(text.Utf8(), encoded);
    if (FAILED(status)) return status;
    stamp = kCEDerivedPrefix + encoded;
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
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
  for (int i = 1; i <= parameters.Size() && i <= request.Size(); ++i) {
    const VRNICkeParm_var& parameter = parameters[i];
    if (!parameter) return false;
    LogParameter(request[i], parameter);
    text += AddToStamp(request[i], parameter, i);
  }
  return true;
}

VRNUnicodeString XCADSynchroStampServices::AddToStamp(const VRNUnicodeString& name,
                                                      const VRNICkeParm_var& parameter,
                                                      int /*position*/) {
  VRNUnicodeString entry(name);
  if (parameter && parameter->IsSet() != 0) {
    entry += kSetTag;
    entry += ValueText(parameter);
  } else {
    entry += kUnsetTag;
  }
  return entry;
}

HRESULT XCADSynchroStampServices::EncodeXSS(VRNUnicodeString text, VRNUnicodeString& stamp) {
  // The whole UTF-8 form is digested, so that texts differing in any character, ASCII or not,
  // give different stamps. For ASCII text this is one byte per character.
  return DigestToBase64(text.Utf8(), stamp);
}
