#include "XCADSynchroStampServices.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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
#include "KnowledgeBorrowInternal.h"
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

// The parameter dictionary's own types. The dictionary holds them for the whole process, so
// their addresses may be kept.
struct BuiltInTypes {
  const VRNIType* string = nullptr;
  const VRNIType* integer = nullptr;
  const VRNIType* real = nullptr;
  const VRNIType* boolean = nullptr;
  const VRNIType* time = nullptr;
  const VRNIType* enumeration = nullptr;
  const VRNIType* list = nullptr;
};

const BuiltInTypes& BuiltIns() {
  static const BuiltInTypes types = [] {
    BuiltInTypes found;
    if (const VRNCkeParmDictionary* parms = ParmDictionary()) {
      found.string = parms->GetStringType().get();
      found.integer = parms->GetIntegerType().get();
      found.real = parms->GetRealType().get();
      found.boolean = parms->GetBooleanType().get();
      found.time = parms->GetTimeType().get();
      found.enumeration = parms->GetEnumerationType().get();
      found.list = parms->GetListType().get();
    }
    return found;
  }();
  return types;
}

// How a value of a given type is written in a stamp text.
enum class Rendering { kString, kInteger, kReal, kBoolean, kTime, kEnumeration, kList, kNone };

// The first rendering whose test the type passes.
Rendering RenderingOf(const VRNIType* type) {
  if (type == nullptr) return Rendering::kNone;
  // The built-in types are roots: each passes its own test and no other, so the common case is
  // told by identity alone.
  const BuiltInTypes& built_in = BuiltIns();
  if (type == built_in.string) return Rendering::kString;
  if (type == built_in.integer) return Rendering::kInteger;
  if (type == built_in.real) return Rendering::kReal;
  if (type == built_in.boolean) return Rendering::kBoolean;
  if (type == built_in.time) return Rendering::kTime;
  if (type == built_in.enumeration) return Rendering::kEnumeration;
  if (type == built_in.list) return Rendering::kList;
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

// A parameter as its text is read: borrowed from the platform's own parameters (no reference
// taken, no text copied), read through the interface for parameters of another making.
class ParmRead {
 public:
  explicit ParmRead(const VRNICkeParm& parameter)
      : own_(xcad::knowledge::BorrowParm(parameter, borrowed_)) {
    if (own_) return;
    held_type_ = parameter.Type();
    held_value_ = parameter.Value();
  }
  ParmRead(const ParmRead&) = delete;
  ParmRead& operator=(const ParmRead&) = delete;

  const VRNIType* type() const { return own_ ? borrowed_.type : held_type_.get(); }
  const VRNIValue* value() const { return own_ ? borrowed_.value : held_value_.get(); }
  // The borrowed content; null for a parameter of another making.
  const xcad::knowledge::BorrowedParm* content() const { return own_ ? &borrowed_ : nullptr; }

 private:
  xcad::knowledge::BorrowedParm borrowed_;
  const bool own_;
  VRNIType_var held_type_;
  VRNIValue_var held_value_;
};

template <typename Integer>
void AppendInteger(Integer number, std::string& out) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

// The real number as "%.1f" writes it, correctly rounded from its binary value (ties to even).
// Finite numbers below 2^63 are rounded in integer arithmetic, exactly: the number is m * 2^e
// with a 53-bit integer m, so ten times it is 10m shifted right by -e, rounded on the bits
// shifted out. Larger and non-finite numbers go through to_chars, which writes what printf
// writes.
void AppendReal(double number, std::string& out) {
  constexpr double kIntegerLimit = 9223372036854775808.0;  // 2^63
  if (std::isfinite(number) && std::fabs(number) < kIntegerLimit) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    const int biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t mantissa =
        biased_exponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int exponent = (biased_exponent == 0 ? 1 : biased_exponent) - 1075;
    std::uint64_t whole = 0;
    std::uint64_t tenths = 0;
    if (exponent >= 0) {
      whole = mantissa << exponent;  // below 2^63, so no bit is lost
    } else {
      const int shift = -exponent;
      const std::uint64_t scaled = mantissa * 10;  // below 2^57
      std::uint64_t rounded = 0;                   // when shift >= 64, scaled is below half
      if (shift < 64) {
        rounded = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
      }
      whole = rounded / 10;
      tenths = rounded % 10;
    }
    if (std::signbit(number)) out += '-';
    AppendInteger(whole, out);
    out += '.';
    out += static_cast<char>('0' + tenths);
    return;
  }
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

void AppendList(const VRNIValue& value, std::string& out);

// Appends the text of `value` under `rendering`, from `content` (the borrowed content of the
// value, or null) where it holds the value's own kind and through the value's readers
// otherwise; nothing for a missing value.
void AppendValue(Rendering rendering, const VRNIValue* value,
                 const xcad::knowledge::BorrowedParm* content, std::string& out) {
  using Kind = VRNIValue::Kind;
  if (value == nullptr) return;
  const bool own_kind = [&] {
    if (content == nullptr) return false;
    switch (rendering) {
      case Rendering::kString:
        return content->text != nullptr;
      case Rendering::kInteger:
      case Rendering::kEnumeration:
        return content->kind == Kind::kInteger;
      case Rendering::kReal:
        return content->kind == Kind::kReal;
      case Rendering::kBoolean:
        return content->kind == Kind::kBoolean;
      default:
        return false;
    }
  }();
  switch (rendering) {
    case Rendering::kString:
      if (own_kind) {
        out += content->text->Utf8();
      } else {
        out += value->AsString().Utf8();
      }
      return;
    case Rendering::kInteger:
    case Rendering::kEnumeration:
      AppendInteger(own_kind ? content->integer : value->AsInteger(), out);
      return;
    case Rendering::kReal:
      AppendReal(own_kind ? content->real : value->AsReal(), out);
      return;
    case Rendering::kBoolean:
      out += (own_kind ? content->boolean : value->AsBoolean() != 0) ? "TRUE" : "FALSE";
      return;
    case Rendering::kTime:
      AppendTime(value->AsTime(), out);
      return;
    case Rendering::kList:
      AppendList(*value, out);
      return;
    case Rendering::kNone:
      return;
  }
}

void AppendValue(Rendering rendering, const ParmRead& read, std::string& out) {
  AppendValue(rendering, read.value(), read.content(), out);
}

// The items of a list value, all written with the rendering of the first item's type and
// joined by BEL. Nothing when the value holds no list, the list is empty, the first item's
// type gives no scalar rendering, or any item is not a parameter (what was appended for the
// items before it is taken back).
void AppendList(const VRNIValue& value, std::string& out) {
  const VRNIList_var list(value.AsObject());
  if (!list) return;
  const int size = list->Size();
  if (size <= 0) return;
  const VRNICkeParm_var first(list->GetItem(1));
  if (!first) return;
  const Rendering rendering = RenderingOf(ParmRead(*first.get()).type());
  if (rendering == Rendering::kNone || rendering == Rendering::kList) return;
  const std::size_t start = out.size();
  for (int i = 1; i <= size; ++i) {
    const VRNICkeParm_var item(list->GetItem(i));
    if (!item) {
      out.resize(start);
      return;
    }
    if (i > 1) out += kListSeparator;
    AppendValue(rendering, ParmRead(*item.get()), out);
  }
}

// The value text of a parameter: by the kind of its type; empty when it has no type.
void AppendValueText(const VRNICkeParm& parameter, std::string& out) {
  const ParmRead read(parameter);
  AppendValue(RenderingOf(read.type()), read, out);
}

// Appends one entry: the name, then ":SET:" and the value text, or ":UNSET:".
void AppendEntry(const std::string& name, const VRNICkeParm& parameter, std::string& out) {
  out += name;
  xcad::knowledge::BorrowedParm own;
  if (xcad::knowledge::BorrowParm(parameter, own)) {
    // A platform parameter is set when its value is.
    if (!own.set) {
      out += kUnsetTag;
      return;
    }
    out += kSetTag;
    AppendValue(RenderingOf(own.type), own.value, &own, out);
    return;
  }
  if (parameter.IsSet() == 0) {
    out += kUnsetTag;
    return;
  }
  out += kSetTag;
  AppendValueText(parameter, out);
}

// Logs "name - value text" (the text is only worked out when the logger is on).
void LogParameter(const VRNUnicodeString& name, const VRNICkeParm& parameter) {
  if (!xcad::diagnostics::LogLinesWanted()) return;
  std::string line = name.Utf8();
  line += " - ";
  AppendValueText(parameter, line);
  Log(line);
}

// The buffer a stamp text is built in. Each thread reuses one, so that its memory is taken once
// rather than on every call; a call made while the thread's buffer is in use (from a log sink,
// say) builds in a buffer of its own. A buffer grown past kKeptCapacity is given back.
class StampText {
 public:
  StampText() : shared_(Shared()), leased_(!shared_.in_use) {
    if (leased_) {
      shared_.in_use = true;
      shared_.text.clear();
    }
  }
  ~StampText() {
    if (!leased_) return;
    if (shared_.text.capacity() > kKeptCapacity) std::string().swap(shared_.text);
    shared_.in_use = false;
  }
  StampText(const StampText&) = delete;
  StampText& operator=(const StampText&) = delete;

  std::string& text() { return leased_ ? shared_.text : own_; }

 private:
  struct ThreadBuffer {
    std::string text;
    bool in_use = false;
  };
  static ThreadBuffer& Shared() {
    thread_local ThreadBuffer buffer;
    return buffer;
  }
  static constexpr std::size_t kKeptCapacity = 64 * 1024;

  ThreadBuffer& shared_;
  const bool leased_;
  std::string own_;
};

// Base64 text of the digest (selector 0) of `bytes`, into `out` on success.
HRESULT DigestToBase64(const std::string& bytes, VRNUnicodeString& out) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return E_FAIL;
  char text[xcad::codecs::kDigestBase64Length];
  if (!xcad::codecs::DigestBase64(bytes.data(), bytes.size(), text)) return E_FAIL;
  out.Utf8().assign(text, sizeof text);  // reuses the out stamp's memory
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
    const std::map<VRNUnicodeString, VRNICkeParm_var>& parameters, VRNUnicodeString& stamp) {
  if (!StampGenerationEnabled()) return E_FAIL;
  return xcad::StatusBoundary([&]() -> HRESULT {
    const bool logging = xcad::diagnostics::LogLinesWanted();
    if (logging) {
      // The parameters of a refused map are not logged.
      Log("Entering ComputeXCADSynchroStamp from Map");
      for (const auto& entry : parameters) {
        if (!entry.second) return E_FAIL;
      }
      for (const auto& [name, parameter] : parameters) LogParameter(name, *parameter.get());
    }
    // The map is ordered by name already, which is the order of the entries. A null parameter
    // refuses the whole map; the text built so far is dropped.
    StampText buffer;
    std::string& text = buffer.text();
    for (const auto& [name, parameter] : parameters) {
      if (!parameter) return E_FAIL;
      AppendEntry(name.Utf8(), *parameter.get(), text);
    }
    if (logging) Log(text);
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
    LogParameter(request[i], *parameter.get());
    AppendEntry(request[i].Utf8(), *parameter.get(), out);
  }
  return true;
}

VRNUnicodeString XCADSynchroStampServices::AddToStamp(const VRNUnicodeString& name,
                                                      const VRNICkeParm_var& parameter,
                                                      int /*position*/) {
  std::string entry;
  if (parameter) {
    AppendEntry(name.Utf8(), *parameter.get(), entry);
  } else {
    entry = name.Utf8();
    entry += kUnsetTag;
  }
  return VRNUnicodeString(std::move(entry));
}

HRESULT XCADSynchroStampServices::EncodeXSS(VRNUnicodeString text, VRNUnicodeString& stamp) {
  // The whole UTF-8 form is digested, so that texts differing in any character, ASCII or not,
  // give different stamps. For ASCII text this is one byte per character.
  return xcad::StatusBoundary([&]() -> HRESULT { return DigestToBase64(text.Utf8(), stamp); });
}
