// The session kit's interfaces: names, identifiers, meta classes, registration with the object
// modeler, own operations, typed handles and exported constants.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "PLMIPSIUEAttrPrevaluation.h"
#include "PLMIPSIUEHelpParamValues.h"
#include "PLMIPSIUEIdentificationSet.h"
#include "PLMIPSIUserExitManager.h"
#include "SessKitInternalMarker.h"
#include "TestImplementation.h"
#include "VRNFillDictionary.h"
#include "VRNIPsiModelAttributes.h"
#include "VRNIPsiModelAttributes_var.h"
#include "VRNIPsiPLMProperties.h"
#include "VRNIPsiPLMPropertiesForApplication.h"
#include "VRNIPsiPLMPropertiesForApplication_var.h"
#include "VRNIPsiPLMProperties_var.h"
#include "VRNMetaClass.h"
#include "VRNOMModule.h"
#include "VRNPsiProviderNames.h"

namespace {

// Text form of an identifier, upper case, as the identifiers are published.
std::string GuidText(const GUID& id) {
  // The text takes 32 hexadecimal digits and 4 hyphens, 36 characters, plus the terminating NUL,
  // so 40 is enough.
  char text[40];
  // The widths pad with zeros, so a small field keeps its place: a Data2 of 0x5 prints as 0005.
  // Data1 is cast because %X expects an unsigned int and the field's type can differ between
  // platforms.
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1],
                id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

// One row of the interface table. The static members of an interface are held as plain function
// pointers, so that one loop can check unrelated types.
struct InterfaceCase {
  const char* name;
  const char* id;
  // The address of the exported constant, not a copy of it, so that the tests can also check which
  // object ClassId() refers to.
  const IID* exported;
  const char* (*class_name)();
  const IID& (*class_id)();
  VRNMetaClass* (*meta_object)();
  std::size_t size;
};

// Fills a row from the interface type I. The address of `exported` is kept after the call, so the
// argument must be an object that lives as long as the table, never a temporary.
template <typename I>
InterfaceCase Case(const char* name, const char* id, const IID& exported) {
  return {name, id, &exported, &I::ClassName, &I::ClassId, &I::MetaObject, sizeof(I)};
}

// The expected names and identifiers are spelled out by hand, so a changed identifier in a header
// shows up as a difference. Building the table takes addresses and does not read the identifiers,
// so it does not depend on the order in which globals of other source files are initialized. A new
// interface needs a row here and a new count in ModuleDeclaresEveryInterface.
const InterfaceCase kInterfaces[] = {
    Case<VRNIPsiModelAttributes>("VRNIPsiModelAttributes", "95869612-CB49-4E9D-884A-10A5BB0B3B2A",
                                 IID_VRNIPsiModelAttributes),
    Case<VRNIPsiPLMProperties>("VRNIPsiPLMProperties", "1E611516-7E6F-4196-9856-428692E8FFA9",
                               IID_VRNIPsiPLMProperties),
    Case<VRNIPsiPLMPropertiesForApplication>("VRNIPsiPLMPropertiesForApplication",
                                             "CA78DA4B-890E-4BA8-B5AE-F319E22FD4B1",
                                             IID_VRNIPsiPLMPropertiesForApplication),
    Case<PLMIPSIUEAttrPrevaluation>("PLMIPSIUEAttrPrevaluation",
                                    "BA294632-5031-46AB-A454-FB402431436A",
                                    IID_PLMIPSIUEAttrPrevaluation),
    Case<PLMIPSIUEHelpParamValues>("PLMIPSIUEHelpParamValues",
                                   "E99DBE04-BFDF-44BB-8DAE-3F223D823658",
                                   IID_PLMIPSIUEHelpParamValues),
    Case<PLMIPSIUEIdentificationSet>("PLMIPSIUEIdentificationSet",
                                     "CCFD1574-FF75-4A28-8941-657937C517E5",
                                     IID_PLMIPSIUEIdentificationSet),
    Case<PLMIPSIUserExitManager>("PLMIPSIUserExitManager", "B22CED78-4397-4B54-B89F-FD251D501163",
                                 IID_PLMIPSIUserExitManager),
};

TEST(SessKitInterfaces, NamesIdentifiersAndMetaClasses) {
  for (const InterfaceCase& c : kInterfaces) {
    // Adds the interface name to a failure message; without it, a failure in the loop would not
    // tell which row it came from.
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.class_name(), c.name);
    EXPECT_EQ(GuidText(*c.exported), c.id);
    // Compares addresses: ClassId() must return a reference to the exported constant itself, and
    // an equal copy would fail.
    EXPECT_EQ(&c.class_id(), c.exported);
    // An interface adds operations only, no data.
    EXPECT_EQ(c.size, sizeof(VRNBaseUnknown));

    VRNMetaClass* meta = c.meta_object();
    // Stops the test on null, because the checks below dereference the pointer.
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(c.meta_object(), meta);
    EXPECT_STREQ(meta->GetName(), c.name);
    EXPECT_STREQ(meta->GetFrameworkName(), "SessKit");
    EXPECT_EQ(meta->GetClassId(), *c.exported);
    EXPECT_EQ(meta->GetBase(), VRNBaseUnknown::MetaObject());
    EXPECT_TRUE(meta->IsCompleted());
    EXPECT_EQ(meta->IsAKindOf("VRNBaseUnknown"), 1);
    // The dictionary must lead from the identifier to the very object that MetaObject() returns,
    // not to a second description of the same class.
    EXPECT_EQ(VRNFillDictionary::Find(*c.exported), meta);
  }
}

TEST(SessKitInterfaces, ModuleDeclaresEveryInterface) {
  VRNOMModule* module = VRNOMModule::Find("XCADSession");
  ASSERT_NE(module, nullptr);
  // Must match the number of rows in kInterfaces; the loop below finds a missing registration, and
  // this count finds one too many.
  EXPECT_EQ(module->GetRegistrationCount(), 7);
  EXPECT_EQ(module->RegisterInterfaces(), 7);  // every function answered with the module
  EXPECT_EQ(module->RegisterInterfaces(), 7);  // and a second call registers nothing new
  for (const InterfaceCase& c : kInterfaces) {
    SCOPED_TRACE(c.name);
    const VRNMetaClass* meta = VRNFillDictionary::Find(*c.exported);
    ASSERT_NE(meta, nullptr);
    EXPECT_STREQ(meta->GetName(), c.name);
    // Registering the same pair again is harmless.
    EXPECT_EQ(VRNFillDictionary::Register(*c.exported, meta), S_FALSE);
  }
}

TEST(SessKitInterfaces, ExportedConstantsAndMarker) {
  EXPECT_STREQ(VRNPrdModelProviders, "VRNPrdModelProviders");
  EXPECT_STREQ(VRNPrdVisuProviders, "VRNPrdVisuProviders");
  EXPECT_STREQ(VRNRepModelProviders, "VRNRepModelProviders");
  EXPECT_STREQ(VRNRepVisuProviders, "VRNRepVisuProviders");
  EXPECT_EQ(SessKitInternalMarker(), 1);
}

// ---------------------------------------------------------------------------------------------
// Own operations. Each test class below overrides every own operation of its interface, marked
// `override`, and is instantiated: the test builds only when the interface declares exactly
// these operations, with these forms, and no other pure one.

// A test object offering one interface I, which counts the calls of its own operations.
template <typename I>
class Offering : public xcad::test::Implementing<I> {
 public:
  // Number of the own operation called last, 0 before the first call. A later call overwrites it,
  // so a test must check it after each call.
  int calls = 0;

 protected:
  // Records the number and reports success. Output arguments are left as the caller set them, so a
  // test can rely on the number and the status but not on a result.
  HRESULT Called(int which) {
    calls = which;
    return S_OK;
  }
};

// Defines one operation that reports the number n. The commas inside the parameter list are
// protected by its parentheses, so the whole signature arrives as one macro argument. With
// `override`, a signature the interface does not declare fails to compile; an operation left out
// keeps the class abstract, so the `new` in the test below fails to compile.
#define OWN(n, signature) \
  HRESULT signature override { return Called(n); }

// The numbers run from 1 to 35 in this list's order. They are local to the class, and the dispatch
// test relies on EndModification being 35.
class ModelAttributes final : public Offering<VRNIPsiModelAttributes> {
 public:
  OWN(1, GetAttributeInfos(VRNListValPLMPSIAttrInfos&))
  OWN(2, GetAttributeInfo(const VRNUnicodeString&, VRNListValPLMPSIAttrInfos&))
  OWN(3, GetAttributeValuations(VRNListValPLMPSIAttrValuation&))
  OWN(4, GetAttributeValuation(const VRNUnicodeString&, VRNListValPLMPSIAttrValuation&))
  OWN(5, SetAttributeValuations(const VRNListValPLMPSIAttrValuation&))
  OWN(6, GetValue(const VRNUnicodeString&, VRNIValue*&))
  OWN(7, SetValue(const VRNUnicodeString&, VRNIValue*))
  OWN(8, GetStringValue(const VRNUnicodeString&, VRNUnicodeString&))
  OWN(9, SetStringValue(const VRNUnicodeString&, const VRNUnicodeString&))
  OWN(10, GetIntegerValue(const VRNUnicodeString&, int&))
  OWN(11, SetIntegerValue(const VRNUnicodeString&, int))
  OWN(12, GetRealValue(const VRNUnicodeString&, double&))
  OWN(13, SetRealValue(const VRNUnicodeString&, double))
  OWN(14, GetBooleanValue(const VRNUnicodeString&, unsigned char&))
  OWN(15, SetBooleanValue(const VRNUnicodeString&, unsigned char))
  OWN(16, GetListValue(const VRNUnicodeString&, VRNListValVRNUnicodeString&))
  OWN(17, SetListValue(const VRNUnicodeString&, const VRNListValVRNUnicodeString&))
  OWN(18, IsAttributeSet(const VRNUnicodeString&))
  OWN(19, UnsetAttribute(const VRNUnicodeString&))
  OWN(20, IsAttributeWritable(const VRNUnicodeString&))
  OWN(21, IsAttributeMandatory(const VRNUnicodeString&))
  OWN(22, IsAttributeOfIdentifier(const VRNUnicodeString&))
  OWN(23, GetAttributeTypeName(const VRNUnicodeString&, VRNUnicodeString&))
  OWN(24, GetAliasName(const VRNUnicodeString&, VRNUnicodeString&))
  OWN(25, GetAttributeNames(VRNListValVRNUnicodeString&))
  OWN(26, GetModifiedAttributes(VRNListValVRNUnicodeString&))
  OWN(27, ResetModifiedAttributes())
  OWN(28, CheckMandatoryAttributes(VRNListValVRNUnicodeString&))
  OWN(29, CheckAttributeValue(const VRNUnicodeString&, VRNIValue*))
  OWN(30, GetDefaultValue(const VRNUnicodeString&, VRNIValue*&))
  OWN(31, GetAuthorizedValues(const VRNUnicodeString&, VRNListValVRNUnicodeString&))
  OWN(32, GetModelerType(VRNUnicodeString&))
  OWN(33, GetObjectIdentifier(VRNUnicodeString&))
  OWN(34, BeginModification())
  OWN(35, EndModification(unsigned char))
};

class PLMProperties final : public Offering<VRNIPsiPLMProperties> {
 public:
  OWN(1, GetPropertyInfos(VRNListValPLMPSIAttrInfos&))
  OWN(2, GetProperties(VRNListValPLMPSIAttrValuation&))
  OWN(3, SetProperties(const VRNListValPLMPSIAttrValuation&))
  OWN(4, GetPropertyValue(const VRNUnicodeString&, VRNIValue*&))
};

// Three operations share their names with those of VRNIPsiPLMProperties but take an additional
// leading string, so they are separate signatures and need their own overrides.
class PLMPropertiesForApplication final : public Offering<VRNIPsiPLMPropertiesForApplication> {
 public:
  OWN(1, GetApplications(VRNListValVRNUnicodeString&))
  OWN(2, GetPropertyInfos(const VRNUnicodeString&, VRNListValPLMPSIAttrInfos&))
  OWN(3, GetProperties(const VRNUnicodeString&, VRNListValPLMPSIAttrValuation&))
  OWN(4, SetProperties(const VRNUnicodeString&, const VRNListValPLMPSIAttrValuation&))
};

class AttrPrevaluation final : public Offering<PLMIPSIUEAttrPrevaluation> {
 public:
  OWN(1, PrevaluateAttributes(const VRNListValPLMPSIHelpParamValuation&,
                              VRNListValVRNListValPLMPSIAttrValuation&))
};

class HelpParamValues final : public Offering<PLMIPSIUEHelpParamValues> {
 public:
  OWN(1, GetListOfHelpParamInfos(VRNListValPLMPSIHelpParamInfos&))
};

class IdentificationSet final : public Offering<PLMIPSIUEIdentificationSet> {
 public:
  OWN(1, GetIdentificationAttributes(VRNListValPLMPSIAttrInfos&))
  OWN(2, ComputeIdentificationSet(const VRNListValPLMPSIAttrValuation&,
                                  const VRNListValPLMPSIHelpParamValuation&,
                                  VRNListValPLMPSIAttrValuation&))
};

// The string comes last in both operations, after the output pointer in GetUserExit; the dispatch
// test passes its arguments in that order.
class UserExitManager final : public Offering<PLMIPSIUserExitManager> {
 public:
  OWN(1, HasUserExit(const IID&, const VRNString&))
  OWN(2, GetUserExit(const IID&, void**, const VRNString&))
};

#undef OWN

TEST(SessKitInterfaces, OwnOperationsDispatchThroughTheInterface) {
  // Every test class is complete (instantiable); calls through the interface reach it.
  auto* manager = new UserExitManager;
  // The calls go through the interface type, so they reach the overrides by virtual dispatch; the
  // number is then read from the concrete object.
  PLMIPSIUserExitManager* as_interface = manager;
  void* exit = nullptr;
  EXPECT_EQ(as_interface->GetUserExit(IID_PLMIPSIUEHelpParamValues, &exit, "KDR"), S_OK);
  EXPECT_EQ(manager->calls, 2);
  EXPECT_EQ(as_interface->HasUserExit(IID_PLMIPSIUEHelpParamValues, "KDR"), S_OK);
  // The 2 left by GetUserExit has been replaced by 1, which shows that the two operations are not
  // mixed up.
  EXPECT_EQ(manager->calls, 1);
  // Gives back the reference that `new` created; these objects are reference counted and are not
  // deleted directly.
  manager->Release();

  auto* model = new ModelAttributes;
  static_cast<VRNIPsiModelAttributes*>(model)->EndModification(1);
  EXPECT_EQ(model->calls, 35);
  model->Release();

  (new PLMProperties)->Release();
  (new PLMPropertiesForApplication)->Release();
  (new AttrPrevaluation)->Release();
  (new HelpParamValues)->Release();
  (new IdentificationSet)->Release();
}

// Follows the reference count through construction, copying, assignment and failed requests. The
// inner block destroys the handles before the last count, so a reference that one of them failed
// to give back would show there.
TEST(SessKitInterfaces, TypedHandlesAskForTheirInterface) {
  auto* object = new PLMProperties;  // one reference, ours
  {
    // Building a handle from a raw pointer adds a reference of its own: ours and the handle's make
    // 2.
    VRNBaseUnknown_var any(object);
    EXPECT_EQ(object->RefCount(), 2u);

    // Building a typed handle from another handle asks the object for that interface; success adds
    // a third reference.
    VRNIPsiPLMProperties_var properties(any);
    ASSERT_FALSE(!properties);
    EXPECT_EQ(properties.get(), static_cast<VRNIPsiPLMProperties*>(object));
    EXPECT_EQ(object->RefCount(), 3u);

    // The object does not offer this interface, so the handle stays empty and takes no reference.
    // The count of 4 further down confirms it: ours, `any`, `properties` and `copy`.
    VRNIPsiModelAttributes_var attributes(any);
    EXPECT_TRUE(!attributes);
    VRNIPsiPLMPropertiesForApplication_var for_application(any);
    EXPECT_TRUE(!for_application);

    VRNIPsiPLMProperties_var copy = properties;
    EXPECT_EQ(object->RefCount(), 4u);
    // Assigning an empty handle must give back the reference held until then, so the count falls
    // from 4 to 3.
    copy = VRNIPsiPLMProperties_var();
    EXPECT_EQ(object->RefCount(), 3u);

    attributes = any;  // still lacks the interface
    EXPECT_TRUE(!attributes);
  }
  // Only the reference from `new` is left: the handles gave theirs back, and the failed requests
  // left none behind.
  EXPECT_EQ(object->RefCount(), 1u);
  object->Release();
}

}  // namespace
