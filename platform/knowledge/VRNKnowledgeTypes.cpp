// Knowledge types: the type interface, the type dictionary and the parameter dictionary.
#include <map>
#include <mutex>
#include <utility>

#include "StatusBoundaryInternal.h"
#include "VRNCkeGlobalFunctions.h"
#include "VRNCkeParmDictionary.h"
#include "VRNGlobalFunctions.h"
#include "VRNIType.h"
#include "VRNITypeDictionary.h"
#include "VRNMetaClass.h"

// Keeps one process-wide table of named types, each an immutable object pointing at its supertype,
// and answers kind questions by walking those supertype links. Making the type dictionary
// registers the built-in root types; the parameter dictionary then looks the same names up once
// and keeps the handles, so the built-in kind tests compare object identity and not names. Either
// dictionary may be asked for first, because the parameter dictionary's constructor obtains the
// type dictionary itself. Table lookups and additions run under one mutex, while walking
// supertypes takes no lock.
const IID IID_VRNIType = {
    0xd7517cca, 0x456b, 0x43fc, {0xBE, 0xBF, 0x29, 0x63, 0xD7, 0x8A, 0xFF, 0x6C}};

namespace {

// Names of the parameter dictionary's types, registered in the type dictionary when it is made.
constexpr const char* kStringTypeName = "String";
constexpr const char* kIntegerTypeName = "Integer";
constexpr const char* kRealTypeName = "Real";
constexpr const char* kBooleanTypeName = "Boolean";
constexpr const char* kTimeTypeName = "Time";
constexpr const char* kListTypeName = "List";
constexpr const char* kEnumerationTypeName = "Enumeration";

// A type of the dictionary: an immutable name and supertype.
class KnowledgeType final : public VRNIType {
 public:
  KnowledgeType(VRNUnicodeString name, VRNIType_var supertype)
      : name_(std::move(name)), supertype_(std::move(supertype)) {}

  VRNUnicodeString Name() const override { return name_; }
  VRNIType_var Supertype() const override { return supertype_; }

 private:
  const VRNUnicodeString name_;
  const VRNIType_var supertype_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// VRNIType

const VRNMetaClass* VRNIType::MetaObject() {
  // The base's MetaObject() runs as an argument here, so a parent meta class is in place before
  // its child, whatever order the program's files are initialized in.
  static const VRNMetaClass meta(IID_VRNIType, VRNBaseUnknown::MetaObject(), "VRNIType",
                                 "KnowledgeInterfaces");
  return &meta;
}

bool VRNIType::IsKindOfType(const VRNIType_var& other) const {
  const VRNIType* target = other.get();
  if (target == nullptr) return false;
  if (target == this) return true;
  // Supertypes are fixed when a type is made and must exist already, so the chain is finite.
  for (VRNIType_var current = Supertype(); current; current = current->Supertype()) {
    // Types match by address. With A deriving from B and B from Integer, asking A about Integer
    // passes B, then meets Integer and answers true; asking Integer about A finds no supertype and
    // answers false.
    if (current.get() == target) return true;
  }
  return false;
}

bool VRNIType::IsString() const {
  return IsKindOfType(VRNCkeGlobalFunctions::GetParmDictionary()->GetStringType());
}

bool VRNIType::IsInteger() const {
  return IsKindOfType(VRNCkeGlobalFunctions::GetParmDictionary()->GetIntegerType());
}

bool VRNIType::IsReal() const {
  return IsKindOfType(VRNCkeGlobalFunctions::GetParmDictionary()->GetRealType());
}

bool VRNIType::IsBoolean() const {
  return IsKindOfType(VRNCkeGlobalFunctions::GetParmDictionary()->GetBooleanType());
}

// ---------------------------------------------------------------------------------------------
// VRNITypeDictionary

struct VRNITypeDictionary::Impl {
  mutable std::mutex mutex;
  std::map<VRNUnicodeString, VRNIType_var> types;
};

VRNITypeDictionary::VRNITypeDictionary() : impl_(std::make_unique<Impl>()) {
  for (const char* name : {kStringTypeName, kIntegerTypeName, kRealTypeName, kBooleanTypeName,
                           kTimeTypeName, kListTypeName, kEnumerationTypeName}) {
    // The built-in types are all roots, so a single supertype chain can end at one of them at
    // most.
    impl_->types.emplace(name, VRNIType_var::Adopt(new KnowledgeType(name, VRNIType_var())));
  }
}

VRNITypeDictionary::~VRNITypeDictionary() = default;

HRESULT VRNITypeDictionary::FindType(const VRNUnicodeString& name, VRNIType_var& type) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const auto found = impl_->types.find(name);
  if (found == impl_->types.end()) return E_FAIL;
  type = found->second;
  return S_OK;
}

HRESULT VRNITypeDictionary::DefineType(const VRNUnicodeString& name, const VRNIType_var& supertype,
                                       VRNIType_var& type) {
  if (name.IsEmpty()) return E_INVALIDARG;
  return xcad::StatusBoundary([&]() -> HRESULT {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    const auto found = impl_->types.find(name);
    if (found != impl_->types.end()) {
      // Repeating a definition is harmless only with the same supertype: after defining A under B,
      // the same call gives S_FALSE and the first object, while A with a null supertype is
      // refused. Changing the supertype would contradict kind answers already given.
      if (found->second->Supertype() != supertype) return E_INVALIDARG;
      type = found->second;
      return S_FALSE;
    }
    VRNIType_var made = VRNIType_var::Adopt(new KnowledgeType(name, supertype));
    // The entry goes into the table before `type` is assigned, so an allocation failure in this
    // step or the one above leaves the caller's handle as it was.
    impl_->types.emplace(name, made);
    type = std::move(made);
    return S_OK;
  });
}

// ---------------------------------------------------------------------------------------------
// Dictionaries

VRNITypeDictionary* VRNGlobalFunctions::GetTypeDictionary() {
  // Made once and never destroyed, so that code running during static destruction still finds
  // its types.
  static VRNITypeDictionary* const dictionary = new VRNITypeDictionary();
  return dictionary;
}

VRNCkeParmDictionary::VRNCkeParmDictionary() {
  const VRNITypeDictionary* types = VRNGlobalFunctions::GetTypeDictionary();
  // The statuses can be ignored: the type dictionary's constructor registered these same name
  // constants, so each lookup finds its type.
  types->FindType(kStringTypeName, string_);
  types->FindType(kIntegerTypeName, integer_);
  types->FindType(kRealTypeName, real_);
  types->FindType(kBooleanTypeName, boolean_);
  types->FindType(kTimeTypeName, time_);
  types->FindType(kListTypeName, list_);
  types->FindType(kEnumerationTypeName, enumeration_);
}

VRNCkeParmDictionary::~VRNCkeParmDictionary() = default;

VRNCkeParmDictionary* VRNCkeGlobalFunctions::GetParmDictionary() {
  static VRNCkeParmDictionary* const dictionary = new VRNCkeParmDictionary();
  return dictionary;
}
