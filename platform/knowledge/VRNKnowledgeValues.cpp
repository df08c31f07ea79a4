// Knowledge values, parameters, lists and objects, their volatile factory and attribute reading.
#include <cmath>
#include <limits>
#include <map>
#include <typeinfo>
#include <utility>
#include <vector>

#include "KnowledgeBorrowInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNCkeGlobalFunctions.h"
#include "VRNCkeObjectAttrReadServices.h"
#include "VRNCkeParmDictionary.h"
#include "VRNICkeObject.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNIInstance.h"
#include "VRNIList.h"
#include "VRNIValue.h"
#include "VRNMetaClass.h"

// Implements typed values and the parameters, lists and typed objects that carry them, with a
// factory to make them and a reader that collects an object's attributes by name. A parameter's
// type decides the kind of its value once, at creation; from then on setters check that kind and
// readers convert from it. Equality recurses from values into lists and on to the values of the
// parameters inside them. Factory calls and attribute reading run inside boundary helpers, so that
// running out of memory comes back as a null handle or a status and not as an exception.
const IID IID_VRNIValue = {
    0x88a62afa, 0x06be, 0x44ca, {0x81, 0x16, 0x6E, 0x9F, 0x8D, 0xE4, 0x8B, 0xEB}};
const IID IID_VRNICkeParm = {
    0x931f3e82, 0x80a6, 0x4bdd, {0x84, 0x40, 0x31, 0x53, 0xAD, 0xD3, 0x00, 0x52}};
const IID IID_VRNIList = {
    0x136f0a1d, 0x7e8f, 0x474a, {0x92, 0xEB, 0xCF, 0xF5, 0x2F, 0xDE, 0x80, 0x83}};
const IID IID_VRNIInstance = {
    0x801f5cb1, 0x2872, 0x4324, {0x83, 0x96, 0x99, 0xBE, 0x81, 0x20, 0x62, 0x36}};
const IID IID_VRNICkeObject = {
    0x1eba8daf, 0x93fc, 0x4ceb, {0xBB, 0xCE, 0x18, 0x3B, 0x85, 0x6F, 0xC8, 0x84}};
const IID IID_VRNICkeVolatileFactory = {
    0x29e1aa53, 0xc6b8, 0x4ec4, {0x9C, 0xFD, 0x85, 0x20, 0xF3, 0xDB, 0x1E, 0x90}};

namespace {

constexpr const char* kFramework = "KnowledgeInterfaces";

// Lists may hold parameters whose values are lists again (even, by a host's mistake, the same
// list); value equality stops comparing past this depth and answers false.
constexpr int kMaxEqualityDepth = 64;

// ---------------------------------------------------------------------------------------------
// Values

class KnowledgeValue final : public VRNIValue {
 public:
  // A new value is not set and its fields hold the empty answers, so reading it before any setter
  // has run gives 0, false or an empty text.
  explicit KnowledgeValue(Kind kind) : kind_(kind) {}

  Kind GetKind() const override { return kind_; }
  VRNCke::Boolean IsSet() const override { return set_ ? VRNCke::True : VRNCke::False; }
  void SetUnset() override { set_ = false; }

  int AsInteger() const override {
    switch (kind_) {
      case Kind::kInteger:
        return integer_;
      case Kind::kBoolean:
        return boolean_ ? 1 : 0;
      case Kind::kReal:
        return TruncateToInt(real_);
      default:
        return 0;
    }
  }
  double AsReal() const override {
    switch (kind_) {
      case Kind::kReal:
        return real_;
      case Kind::kInteger:
        // Each 32-bit integer has an exact double, so this conversion loses nothing.
        return integer_;
      case Kind::kBoolean:
        return boolean_ ? 1.0 : 0.0;
      default:
        return 0.0;
    }
  }
  VRNUnicodeString AsString() const override {
    return kind_ == Kind::kString ? text_ : VRNUnicodeString();
  }
  VRNCke::Boolean AsBoolean() const override {
    switch (kind_) {
      case Kind::kBoolean:
        return boolean_ ? VRNCke::True : VRNCke::False;
      case Kind::kInteger:
        return integer_ != 0 ? VRNCke::True : VRNCke::False;
      case Kind::kReal:
        // NaN differs from 0.0 and therefore reads as true here, although AsInteger gives 0 for
        // it; negative zero reads as false.
        return real_ != 0.0 ? VRNCke::True : VRNCke::False;
      default:
        return VRNCke::False;
    }
  }
  VRNTime AsTime() const override { return kind_ == Kind::kTime ? time_ : VRNTime(); }
  VRNBaseUnknown_var AsObject() const override {
    return kind_ == Kind::kList || kind_ == Kind::kObject ? object_ : VRNBaseUnknown_var();
  }

  HRESULT SetString(const VRNUnicodeString& text) override {
    if (kind_ != Kind::kString) return E_INVALIDARG;
    text_ = text;
    set_ = true;
    return S_OK;
  }
  HRESULT SetInteger(int number) override {
    // An integer is accepted by a real value: SetInteger(3) stores 3.0 and the kind stays real.
    // The reverse is refused by SetReal, so an integer value cannot lose a fraction unnoticed.
    if (kind_ == Kind::kReal) return SetReal(number);
    if (kind_ != Kind::kInteger) return E_INVALIDARG;
    integer_ = number;
    set_ = true;
    return S_OK;
  }
  HRESULT SetReal(double number) override {
    if (kind_ != Kind::kReal) return E_INVALIDARG;
    real_ = number;
    set_ = true;
    return S_OK;
  }
  HRESULT SetBoolean(bool truth) override {
    if (kind_ != Kind::kBoolean) return E_INVALIDARG;
    boolean_ = truth;
    set_ = true;
    return S_OK;
  }
  HRESULT SetTime(const VRNTime& time) override {
    if (kind_ != Kind::kTime) return E_INVALIDARG;
    time_ = time;
    set_ = true;
    return S_OK;
  }
  HRESULT SetObject(const VRNBaseUnknown_var& object) override {
    // Null is refused for both kinds, so a list or object value that is set has an object behind
    // it.
    if (!object) return E_INVALIDARG;
    if (kind_ == Kind::kList) {
      // Building the handle asks the object for VRNIList, and it comes out null when the object
      // does not offer that interface. The check runs before any field changes, which keeps a
      // refused call without effect.
      if (!VRNIList_var(object)) return E_INVALIDARG;
    } else if (kind_ != Kind::kObject) {
      return E_INVALIDARG;
    }
    // The object is shared, not copied: items appended later to a list show through the values
    // that hold it.
    object_ = object;
    set_ = true;
    return S_OK;
  }

  // Gives a list value its (still unset) list object.
  void InitList(VRNBaseUnknown_var list) { object_ = std::move(list); }

  // The value's state and content, borrowed (see BorrowedParm).
  void Borrow(xcad::knowledge::BorrowedParm& out) const {
    out.value = this;
    out.set = set_;
    out.kind = kind_;
    // The pointer leads to this value's own string, so it is good only while the value lives, and
    // a later SetString changes what it shows.
    out.text = kind_ == Kind::kString ? &text_ : nullptr;
    // The number fields are lent as stored, without conversion. A real value of 2.7 lends 0 as its
    // integer, where AsInteger would give 2, so the reader must pick the field by `kind`.
    out.integer = integer_;
    out.real = real_;
    out.boolean = boolean_;
  }

 private:
  // Converting a double outside the int range is undefined in C++, so the limits are tested before
  // the cast. NaN needs its own test because it fails both comparisons. For example 3e9 gives
  // 2147483647, and -2.9 gives -2.
  static int TruncateToInt(double number) {
    if (std::isnan(number)) return 0;
    if (number >= static_cast<double>(std::numeric_limits<int>::max())) {
      return std::numeric_limits<int>::max();
    }
    if (number <= static_cast<double>(std::numeric_limits<int>::min())) {
      return std::numeric_limits<int>::min();
    }
    return static_cast<int>(number);
  }

  // Setters write only the content field that belongs to this kind; the other fields keep their
  // initial values for the life of the object.
  const Kind kind_;
  bool set_ = false;
  VRNUnicodeString text_;
  int integer_ = 0;
  double real_ = 0.0;
  bool boolean_ = false;
  VRNTime time_;
  VRNBaseUnknown_var object_;
};

// Declared ahead because ListsEqual and ValuesEqual call each other. `depth` counts the lists
// entered so far, starting from 0.
bool ValuesEqual(const VRNIValue* a, const VRNIValue* b, int depth);

// Identity of two platform objects (null equals null only).
bool SameObject(VRNBaseUnknown* a, VRNBaseUnknown* b) {
  if (a == nullptr || b == nullptr) return a == b;
  // One object can be reached through interface pointers with different addresses, as
  // KnowledgeObject and its embedded facet show, so the comparison is made on what GetImpl
  // answers.
  return a->GetImpl() == b->GetImpl();
}

bool ListsEqual(const VRNBaseUnknown_var& a, const VRNBaseUnknown_var& b, int depth) {
  // Comparing a list with itself ends here, without visiting its items; this also settles a list
  // that contains itself.
  if (SameObject(a.get(), b.get())) return true;
  const VRNIList_var list_a(a);
  const VRNIList_var list_b(b);
  if (!list_a || !list_b) return false;
  const int size = list_a->Size();
  if (size != list_b->Size()) return false;
  for (int i = 1; i <= size; ++i) {
    const VRNBaseUnknown_var item_a = list_a->GetItem(i);
    const VRNBaseUnknown_var item_b = list_b->GetItem(i);
    // Covers the same object on both sides and also two null items.
    if (SameObject(item_a.get(), item_b.get())) continue;
    const VRNICkeParm_var parm_a(item_a);
    const VRNICkeParm_var parm_b(item_b);
    // Items that are not the same object can match only as parameters. A null item against an
    // object, or two different plain objects, makes the lists unequal.
    if (!parm_a || !parm_b) return false;
    const VRNIValue_var value_a = parm_a->Value();
    const VRNIValue_var value_b = parm_b->Value();
    // Only the values are compared, not the parameters' names or types: a parameter A holding
    // integer 5 matches a parameter B holding integer 5. The deeper level is what lets ValuesEqual
    // stop on lists that lead back to themselves.
    if (!ValuesEqual(value_a.get(), value_b.get(), depth + 1)) return false;
  }
  return true;
}

bool ValuesEqual(const VRNIValue* a, const VRNIValue* b, int depth) {
  if (a == nullptr || b == nullptr) return a == b;
  // This shortcut comes before the depth test, so shared content is equal at any depth. It also
  // makes a real value holding NaN equal to itself, while two separate values holding NaN are
  // unequal.
  if (a == b) return true;
  // Depths 0 to 64 are compared and 65 answers false. Without this limit, two different lists that
  // each contain themselves would recurse until the stack ran out.
  if (depth > kMaxEqualityDepth) return false;
  if (a->GetKind() != b->GetKind()) return false;
  const bool set_a = a->IsSet() != 0;
  if (set_a != (b->IsSet() != 0)) return false;
  // Both are not set here, so the content they still keep from earlier is left out of the
  // comparison.
  if (!set_a) return true;
  switch (a->GetKind()) {
    case VRNIValue::Kind::kString:
      return a->AsString() == b->AsString();
    case VRNIValue::Kind::kInteger:
      return a->AsInteger() == b->AsInteger();
    case VRNIValue::Kind::kReal:
      return a->AsReal() == b->AsReal();
    case VRNIValue::Kind::kBoolean:
      // Both sides are reduced to bool first, so that any two non-zero truth values count as the
      // same.
      return (a->AsBoolean() != 0) == (b->AsBoolean() != 0);
    case VRNIValue::Kind::kTime:
      return a->AsTime() == b->AsTime();
    case VRNIValue::Kind::kList:
      return ListsEqual(a->AsObject(), b->AsObject(), depth);
    case VRNIValue::Kind::kObject:
      return SameObject(a->AsObject().get(), b->AsObject().get());
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Lists

class KnowledgeList final : public VRNIList {
 public:
  int Size() const override { return static_cast<int>(items_.size()); }
  VRNBaseUnknown_var GetItem(int position) const override {
    // Positions start at 1: with three items, 1 gives the first element, 3 the last, and 0 or 4 a
    // null handle.
    if (position < 1 || position > Size()) return VRNBaseUnknown_var();
    return items_[static_cast<std::size_t>(position - 1)];
  }
  // Growing the vector can throw std::bad_alloc, so callers that must not throw need a boundary
  // around this call, as CreateList has.
  void Append(const VRNBaseUnknown_var& item) override { items_.push_back(item); }

 private:
  std::vector<VRNBaseUnknown_var> items_;
};

// ---------------------------------------------------------------------------------------------
// Parameters

class KnowledgeParm final : public VRNICkeParm {
 public:
  // `content` is the value object that `value` holds.
  KnowledgeParm(VRNUnicodeString name, VRNIType_var type, VRNIValue_var value,
                const KnowledgeValue* content)
      : name_(std::move(name)),
        type_(std::move(type)),
        value_(std::move(value)),
        content_(content) {}

  VRNUnicodeString Name() const override { return name_; }
  VRNIType_var Type() const override { return type_; }
  // Hands out the live value and not a copy: a setter called through it changes the parameter.
  VRNIValue_var Value() const override { return value_; }
  VRNCke::Boolean IsSet() const override { return value_->IsSet(); }
  void SetUnset() override { value_->SetUnset(); }

  // Besides its own interfaces, a parameter answers IID_VRNIValue with its value object.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out != nullptr && iid == IID_VRNIValue) {
      // The value is an object of its own, so the reference handed to the caller is counted on the
      // value and not on this parameter.
      value_->AddRef();
      *out = value_.get();
      return S_OK;
    }
    return VRNICkeParm::QueryInterface(iid, out);
  }
  using VRNICkeParm::QueryInterface;

  // The parameter's type and value, borrowed (see BorrowedParm).
  void Borrow(xcad::knowledge::BorrowedParm& out) const {
    // A plain pointer with no reference taken; it is null for a parameter made without a type.
    out.type = type_.get();
    content_->Borrow(out);
  }

 private:
  const VRNUnicodeString name_;
  const VRNIType_var type_;
  const VRNIValue_var value_;            // never null
  // A typed view of the same object, which lets Borrow reach the fields directly. It owns nothing:
  // value_ keeps the object alive, and as both members are const they cannot drift apart.
  const KnowledgeValue* const content_;  // what value_ holds
};

// ---------------------------------------------------------------------------------------------
// Knowledge objects

// An object with a type and named attributes. It offers VRNICkeObject itself and VRNIInstance
// through an embedded facet that shares the object's reference count and identity.
class KnowledgeObject final : public VRNICkeObject {
 public:
  // The facet only stores `this` and calls nothing on it while the object is still being built.
  explicit KnowledgeObject(VRNIType_var type) : instance_(this, std::move(type)) {}

  VRNICkeParm_var GetAttribute(const VRNUnicodeString& name) const override {
    const auto found = attributes_.find(name);
    return found == attributes_.end() ? VRNICkeParm_var() : found->second;
  }
  HRESULT SetAttribute(const VRNICkeParm_var& parameter) override {
    if (!parameter) return E_INVALIDARG;
    // The parameter's own name is the key, so setting a second parameter of the same name replaces
    // the first. The object shares the parameter, and later changes to its value are seen through
    // GetAttribute.
    return xcad::StatusBoundary([&] { attributes_[parameter->Name()] = parameter; });
  }

  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (out != nullptr && iid == IID_VRNIInstance) {
      // Counted on the whole object, since the facet is a member and has no count of its own. The
      // pointer given out is the facet's address, because callers will use it as a VRNIInstance.
      AddRef();
      *out = static_cast<VRNIInstance*>(&instance_);
      return S_OK;
    }
    return VRNICkeObject::QueryInterface(iid, out);
  }
  HRESULT QueryInterface(const char* name, void** out) override {
    // The facet answers only names that it knows and the object does not. Names known to both,
    // such as that of a common base interface, fall through to the object, so one name does not
    // lead to two addresses.
    if (out != nullptr && name != nullptr && instance_.IsAKindOf(name) == 1 &&
        VRNICkeObject::IsAKindOf(name) == 0) {
      AddRef();
      *out = static_cast<VRNIInstance*>(&instance_);
      return S_OK;
    }
    return VRNICkeObject::QueryInterface(name, out);
  }

 private:
  // Held as a member and not as a second base class, which leaves KnowledgeObject with a single
  // VRNBaseUnknown base. Lifetime, identity and other interfaces are forwarded to the owner, so a
  // caller holding either pointer can reach the same set of interfaces.
  class InstanceFacet final : public VRNIInstance {
   public:
    InstanceFacet(KnowledgeObject* owner, VRNIType_var type)
        : owner_(owner), type_(std::move(type)) {}

    VRNIType_var GetType() const override { return type_; }

    HRESULT QueryInterface(const IID& iid, void** out) override {
      if (out != nullptr && iid == IID_VRNIInstance) {
        owner_->AddRef();
        *out = static_cast<VRNIInstance*>(this);
        return S_OK;
      }
      return owner_->QueryInterface(iid, out);
    }
    HRESULT QueryInterface(const char* name, void** out) override {
      return owner_->QueryInterface(name, out);
    }
    std::uint32_t AddRef() override { return owner_->AddRef(); }
    // When this drops the last reference, the owner goes and takes the facet with it, so nothing
    // of the facet may be touched after the call.
    std::uint32_t Release() override { return owner_->Release(); }
    // Answering the owner is what makes SameObject treat the facet and the object as one.
    VRNBaseUnknown* GetImpl(int) override { return owner_; }
    int IsEqual(VRNBaseUnknown* other) const override { return owner_->IsEqual(other); }

   private:
    // A plain pointer on purpose of lifetime: a counted handle to the owner from inside the owner
    // would keep its count above zero forever.
    KnowledgeObject* const owner_;
    const VRNIType_var type_;
  };

  InstanceFacet instance_;
  std::map<VRNUnicodeString, VRNICkeParm_var> attributes_;
};

// The kind of value that a parameter of `type` holds.
VRNIValue::Kind KindOfType(const VRNIType_var& type) {
  // A parameter without a type can hold any object; GetListOfAttributes relies on this for names
  // it does not find.
  if (!type) return VRNIValue::Kind::kObject;
  const VRNCkeParmDictionary* parms = VRNCkeGlobalFunctions::GetParmDictionary();
  // The order of these tests does not affect the result, because the built-in types are separate
  // roots and a type has one supertype chain. A type derived from Integer stops at the second test
  // and gets an integer value.
  if (type->IsString()) return VRNIValue::Kind::kString;
  if (type->IsInteger()) return VRNIValue::Kind::kInteger;
  if (type->IsReal()) return VRNIValue::Kind::kReal;
  if (type->IsBoolean()) return VRNIValue::Kind::kBoolean;
  if (type->IsKindOfType(parms->GetTimeType())) return VRNIValue::Kind::kTime;
  if (type->IsKindOfType(parms->GetEnumerationType())) return VRNIValue::Kind::kInteger;
  if (type->IsKindOfType(parms->GetListType())) return VRNIValue::Kind::kList;
  return VRNIValue::Kind::kObject;
}

// A new unset parameter of `type`, with its value object (and list object for list values).
// Throws std::bad_alloc.
VRNICkeParm_var MakeParm(const VRNUnicodeString& name, const VRNIType_var& type,
                         KnowledgeValue** value_out = nullptr) {
  auto* value = new KnowledgeValue(KindOfType(type));
  // The handle takes the value over at once, so it is freed if one of the later allocations
  // throws.
  VRNIValue_var value_handle = VRNIValue_var::Adopt(value);
  if (value->GetKind() == VRNIValue::Kind::kList) {
    // A list value has an empty list from the start, so AsObject gives something to append to.
    // Appending does not mark the value set; only SetObject does.
    value->InitList(VRNBaseUnknown_var::Adopt(new KnowledgeList()));
  }
  VRNICkeParm_var parm = VRNICkeParm_var::Adopt(new KnowledgeParm(name, type, value_handle, value));
  // The pointer is borrowed from the parameter and is good only while the parameter holds its
  // value. It is written last, after the steps that can throw.
  if (value_out != nullptr) *value_out = value;
  return parm;
}

// The parameter dictionary's type of the values that a factory operation makes.
using DictionaryType = const VRNIType_var& (VRNCkeParmDictionary::*)() const;

// A new parameter named `name` of the dictionary's type `type`, its value given by `set`
// (a setter of KnowledgeValue) from `value`; a null handle when memory runs out.
template <typename Setter, typename Argument>
VRNICkeParm_var MakeSetParm(const VRNUnicodeString& name, DictionaryType type, Setter set,
                            const Argument& value) {
  // `type` and `set` must agree on the kind, because the setter's status is not passed on: with a
  // mismatched pair the setter would refuse and the parameter would come back not set.
  return xcad::ValueBoundary(VRNICkeParm_var(), [&] {
    KnowledgeValue* held = nullptr;
    VRNICkeParm_var parm =
        MakeParm(name, (VRNCkeGlobalFunctions::GetParmDictionary()->*type)(), &held);
    (held->*set)(value);
    return parm;
  });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Interfaces

const VRNMetaClass* VRNIValue::MetaObject() {
  static const VRNMetaClass meta(IID_VRNIValue, VRNBaseUnknown::MetaObject(), "VRNIValue",
                                 kFramework);
  return &meta;
}

bool VRNIValue::IsEqualValue(const VRNIValue* other) const {
  if (other == nullptr) return false;
  // The top-level pair is depth 0; a value inside a list held by this one is compared at depth 1.
  return ValuesEqual(this, other, 0);
}

const VRNMetaClass* VRNIList::MetaObject() {
  static const VRNMetaClass meta(IID_VRNIList, VRNBaseUnknown::MetaObject(), "VRNIList",
                                 kFramework);
  return &meta;
}

const VRNMetaClass* VRNICkeParm::MetaObject() {
  static const VRNMetaClass meta(IID_VRNICkeParm, VRNBaseUnknown::MetaObject(), "VRNICkeParm",
                                 kFramework);
  return &meta;
}

const VRNMetaClass* VRNIInstance::MetaObject() {
  static const VRNMetaClass meta(IID_VRNIInstance, VRNBaseUnknown::MetaObject(), "VRNIInstance",
                                 kFramework);
  return &meta;
}

const VRNMetaClass* VRNICkeObject::MetaObject() {
  static const VRNMetaClass meta(IID_VRNICkeObject, VRNBaseUnknown::MetaObject(), "VRNICkeObject",
                                 kFramework);
  return &meta;
}

const VRNMetaClass* VRNICkeVolatileFactory::MetaObject() {
  static const VRNMetaClass meta(IID_VRNICkeVolatileFactory, VRNBaseUnknown::MetaObject(),
                                 "VRNICkeVolatileFactory", kFramework);
  return &meta;
}

// ---------------------------------------------------------------------------------------------
// Volatile factory

VRNICkeParm_var VRNICkeVolatileFactory::CreateString(const VRNUnicodeString& name,
                                                     const VRNUnicodeString& value) {
  return MakeSetParm(name, &VRNCkeParmDictionary::GetStringType, &KnowledgeValue::SetString, value);
}

VRNICkeParm_var VRNICkeVolatileFactory::CreateInteger(const VRNUnicodeString& name, int value) {
  return MakeSetParm(name, &VRNCkeParmDictionary::GetIntegerType, &KnowledgeValue::SetInteger,
                     value);
}

VRNICkeParm_var VRNICkeVolatileFactory::CreateReal(const VRNUnicodeString& name, double value) {
  return MakeSetParm(name, &VRNCkeParmDictionary::GetRealType, &KnowledgeValue::SetReal, value);
}

VRNICkeParm_var VRNICkeVolatileFactory::CreateBoolean(const VRNUnicodeString& name, bool value) {
  return MakeSetParm(name, &VRNCkeParmDictionary::GetBooleanType, &KnowledgeValue::SetBoolean,
                     value);
}

VRNICkeParm_var VRNICkeVolatileFactory::CreateTime(const VRNUnicodeString& name,
                                                   const VRNTime& value) {
  return MakeSetParm(name, &VRNCkeParmDictionary::GetTimeType, &KnowledgeValue::SetTime, value);
}

// The code is stored as given, with no check against a set of allowed codes.
VRNICkeParm_var VRNICkeVolatileFactory::CreateEnumeration(const VRNUnicodeString& name, int code) {
  // Enumeration values are held as their integer code.
  return MakeSetParm(name, &VRNCkeParmDictionary::GetEnumerationType, &KnowledgeValue::SetInteger,
                     code);
}

VRNICkeParm_var VRNICkeVolatileFactory::CreateList(const VRNUnicodeString& name,
                                                   const VRNListValVRNICkeParm_var& items) {
  // MakeSetParm has its own boundary, but building the list allocates before that call, so it
  // needs this outer one.
  return xcad::ValueBoundary(VRNICkeParm_var(), [&] {
    auto list = VRNIList_var::Adopt(new KnowledgeList());
    // The list takes references on the parameters and does not copy them. It is independent of the
    // `items` collection, so adding to that collection afterwards does not lengthen the list.
    for (const VRNICkeParm_var& item : items) list->Append(item);
    // SetObject replaces the empty list that MakeParm put in and marks the value set, so even an
    // empty `items` gives a value that is set and holds a list of size 0.
    return MakeSetParm(name, &VRNCkeParmDictionary::GetListType, &KnowledgeValue::SetObject,
                       VRNBaseUnknown_var(list));
  });
}

VRNICkeParm_var VRNICkeVolatileFactory::CreateParm(const VRNUnicodeString& name,
                                                   const VRNIType_var& type) {
  // The parameter comes back not set, with a value kind worked out from `type`; a null `type` is
  // accepted and gives an object value.
  return xcad::ValueBoundary(VRNICkeParm_var(), [&] { return MakeParm(name, type); });
}

VRNBaseUnknown_var VRNICkeVolatileFactory::CreateObject(const VRNIType_var& type) {
  return xcad::ValueBoundary(VRNBaseUnknown_var(),
                             [&] { return VRNBaseUnknown_var::Adopt(new KnowledgeObject(type)); });
}

VRNICkeVolatileFactory_var VRNCkeGlobalFunctions::GetVolatileFactory() {
  // One factory for the process; it holds no state, so sharing it is safe. Never destroyed, so
  // that handles taken during static destruction stay valid.
  static VRNICkeVolatileFactory* const factory = new VRNICkeVolatileFactory();
  // The handle is made without Adopt, so the reference from `new` stays with the static pointer
  // and the count does not reach zero as handles come and go.
  return VRNICkeVolatileFactory_var(factory);
}

// ---------------------------------------------------------------------------------------------
// Borrowed reads

bool xcad::knowledge::BorrowParm(const VRNICkeParm& parameter, BorrowedParm& out) noexcept {
  // The class is final, so comparing the dynamic type is enough (and cheaper than a cast).
  if (typeid(parameter) != typeid(KnowledgeParm)) return false;
  // Reached only for an exact KnowledgeParm, which is what makes the static_cast valid. For
  // another implementation of VRNICkeParm `out` stays untouched, and the caller has to read
  // through the interface.
  static_cast<const KnowledgeParm&>(parameter).Borrow(out);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Attribute reading

HRESULT VRNCkeObjectAttrReadServices::GetListOfAttributes(
    const VRNICkeObject_var& object, const VRNListValVRNUnicodeString& names,
    VRNListValVRNUnicodeString& out_names, VRNListValVRNICkeParm_var& out_parameters) {
  // Both outputs are emptied before anything can fail, so a null object also leaves them empty.
  // `names` must be a different list from `out_names`, or it would be emptied here before being
  // read.
  out_names.RemoveAll();
  out_parameters.RemoveAll();
  if (!object) return E_POINTER;
  return xcad::UndoingBoundary(
      [&] {
        out_names.Reserve(names.Size());
        out_parameters.Reserve(names.Size());
        for (const VRNUnicodeString& name : names) {
          // A found attribute is the object's own parameter, so changing its value changes the
          // object. A placeholder made below for an unknown name is not added to the object.
          VRNICkeParm_var parameter = object->GetAttribute(name);
          // An unknown attribute reads as an unset parameter of no type, keeping the pairing.
          if (!parameter) parameter = MakeParm(name, VRNIType_var());
          out_names.Append(name);
          // Each pass adds one entry to both lists, so equal positions belong together: asking for
          // two names of which one is unknown still gives two names and two parameters.
          out_parameters.Append(std::move(parameter));
        }
      },
      [&] {
        // A failure can come between the two appends and leave one list longer. Clearing both
        // means the caller gets either all pairs or none.
        out_names.RemoveAll();
        out_parameters.RemoveAll();
      });
}
