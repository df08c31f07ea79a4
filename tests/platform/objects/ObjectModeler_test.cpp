// The object modeler's services used by the session kit: class meta classes, the interface
// dictionary and late-typed objects.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "VRNFillDictionary.h"
#include "VRNObject.h"
#include "VRNObjectModeler.h"

namespace {

// The name alone identifies a class meta object: the first call fills in its details, and later
// calls find it again.
TEST(ObjectModeler, ClassMetaObjectIsMadeOncePerName) {
  const VRNMetaClass* meta =
      zeb::internal::fct_RetrieveMetaObject("TestClassA", TypeOfClass_Implementation,
                                            VRNBaseUnknown::MetaObject(), "VRNNull", "Tests", 24);
  ASSERT_NE(meta, nullptr);
  EXPECT_STREQ(meta->GetName(), "TestClassA");
  EXPECT_STREQ(meta->GetLateType(), "VRNNull");
  EXPECT_STREQ(meta->GetFrameworkName(), "Tests");
  EXPECT_EQ(meta->GetTypeOfClass(), TypeOfClass_Implementation);
  EXPECT_EQ(meta->GetObjectSize(), 24u);
  EXPECT_EQ(meta->IsAKindOf("VRNBaseUnknown"), 1);
  // Passes nothing but the name and the class type, and must still get the first object back, so
  // missing details are no reason to make a second one.
  EXPECT_EQ(zeb::internal::fct_RetrieveMetaObject("TestClassA", TypeOfClass_Implementation, nullptr,
                                                  nullptr, nullptr, 0),
            meta);

  const VRNMetaClass* other = zeb::internal::fct_RetrieveMetaObject(
      "TestClassB", TypeOfClass_Implementation, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(other, nullptr);
  // Class identifiers have to differ between names, since they stand for the class in comparisons.
  EXPECT_NE(other->GetClassId(), meta->GetClassId());
  EXPECT_EQ(zeb::internal::fct_RetrieveMetaObject(nullptr, TypeOfClass_Implementation, nullptr,
                                                  nullptr, nullptr, 0),
            nullptr);
}

TEST(ObjectModeler, DictionaryKeepsTheFirstRegistration) {
  // Two meta objects are made for this one id below, so the dictionary has to decide which of them
  // it keeps.
  const IID id = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
  VRNMetaClass* first;
  VRNMetaClass* second;
  {
    // Held while both interface meta objects are made and released at the end of the block, before
    // the epilog calls.
    zeb::internal::om_guard guard;
    zeb::internal::om_guard nested;  // the guard is recursive
    first =
        zeb::internal::fct_InitMetaObjectItf(id, VRNBaseUnknown::MetaObject(), "ITestOne", "Tests");
    second = zeb::internal::fct_InitMetaObjectItf(id, nullptr, "ITestTwo", "Tests");
  }
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(first->IsCompleted());
  // The framework name must match the one given at creation, "Tests". A mismatch returns false and
  // leaves the object open to the correct call that follows.
  EXPECT_FALSE(zeb::internal::fct_InitMetaObjectItfEpilog(first, "Other", id));
  EXPECT_TRUE(zeb::internal::fct_InitMetaObjectItfEpilog(first, "Tests", id));
  EXPECT_TRUE(first->IsCompleted());
  // No direct Register call has been made yet, so the entry comes from the creation and epilog
  // steps above.
  EXPECT_EQ(VRNFillDictionary::Find(id), first);

  // Registering the same pair again is harmless and gives S_FALSE, while another meta object for a
  // taken id is refused with E_FAIL.
  EXPECT_EQ(VRNFillDictionary::Register(id, first), S_FALSE);
  EXPECT_EQ(VRNFillDictionary::Register(id, second), E_FAIL);
  EXPECT_EQ(VRNFillDictionary::Register(id, nullptr), E_INVALIDARG);
  EXPECT_EQ(VRNFillDictionary::Register(IID_VRNBaseUnknown, first), E_INVALIDARG);
  // None of the refused calls above may have replaced the entry.
  EXPECT_EQ(VRNFillDictionary::Find(id), first);

  const IID unknown = {0x0BADF00D, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(VRNFillDictionary::Find(unknown), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Late-typed objects.

const IID kTestInterface = {0xA1B2C3D4, 0x0001, 0x0002, {9, 9, 9, 9, 9, 9, 9, 9}};

// Counts the TestImplementation objects alive. The tests below share it and expect it to be back
// at 0 when they end, so an object leaked by one would upset the next.
int live_objects = 0;

class TestImplementation : public VRNBaseUnknown {
 public:
  TestImplementation() { ++live_objects; }
  ~TestImplementation() override { --live_objects; }
  // Answers kTestInterface itself and leaves every other id to the base class. The reference is
  // added before the pointer is handed out, so the caller owns it and must release it.
  HRESULT QueryInterface(const IID& iid, void** out) override {
    if (iid == kTestInterface) {
      AddRef();
      *out = this;
      return S_OK;
    }
    return VRNBaseUnknown::QueryInterface(iid, out);
  }
  using VRNBaseUnknown::QueryInterface;
};

// The makers ignore the name they receive. This one passes the new object's first reference on to
// its caller.
VRNBaseUnknown* MakeTest(const char*) { return new TestImplementation; }
VRNBaseUnknown* MakeNothing(const char*) { return nullptr; }
// Throws an int, so a handler that catches only std::exception would miss it.
VRNBaseUnknown* MakeThrowing(const char*) { throw 42; }

TEST(LateTypedObject, CreatesTheRegisteredImplementation) {
  ASSERT_EQ(VRNObject::RegisterLateType("Test_LateType", &MakeTest), S_OK);
  // Made with new because it is given up through Release below, not by leaving a scope.
  auto* object = new VRNObject("Test_LateType");
  EXPECT_EQ(object->IsNull(), 0);
  EXPECT_EQ(live_objects, 1);

  void* out = nullptr;
  ASSERT_EQ(object->QueryInterface(kTestInterface, &out), S_OK);
  auto* impl = static_cast<VRNBaseUnknown*>(out);
  EXPECT_EQ(object->GetImpl(), impl);
  // The implementation had two holders, the late-typed object and `out`. Releasing the first must
  // leave a count of 1 and not destroy it.
  object->Release();  // the interface pointer keeps the implementation alive
  EXPECT_EQ(live_objects, 1);
  EXPECT_EQ(impl->RefCount(), 1u);
  impl->Release();
  EXPECT_EQ(live_objects, 0);

  // Removes the entry so that the name is free again; a second removal finds nothing and says
  // S_FALSE.
  EXPECT_EQ(VRNObject::UnregisterLateType("Test_LateType"), S_OK);
  EXPECT_EQ(VRNObject::UnregisterLateType("Test_LateType"), S_FALSE);
}

TEST(LateTypedObject, IsNullWhenNothingCanBeMade) {
  ASSERT_EQ(VRNObject::RegisterLateType("Test_Nothing", &MakeNothing), S_OK);
  ASSERT_EQ(VRNObject::RegisterLateType("Test_Throwing", &MakeThrowing), S_OK);
  // Registered under the extra name "Second". Asking for "Test_Named" alone must therefore find
  // nothing, while the block further down gives both names and succeeds.
  ASSERT_EQ(VRNObject::RegisterLateType("Test_Named", &MakeTest, "Second"), S_OK);
  for (const char* late_type :
       {"Test_Unknown", "Test_Nothing", "Test_Throwing", "", "Test_Named"}) {
    SCOPED_TRACE(late_type);
    // Construction must not let an exception out: the throwing maker ends in the same null state
    // as an unknown name.
    VRNObject object(late_type);
    EXPECT_EQ(object.IsNull(), 1);
    // Starts as a non-null pointer so that the check below proves the failed query cleared it.
    void* out = &object;
    EXPECT_EQ(object.QueryInterface(kTestInterface, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(object.QueryInterface("VRNBaseUnknown", &out), E_NOINTERFACE);
  }
  VRNObject null_type(nullptr);
  EXPECT_EQ(null_type.IsNull(), 1);
  {
    VRNObject named("Test_Named", "Second");
    EXPECT_EQ(named.IsNull(), 0);
  }
  // The named object has left its block by now and must have taken its implementation with it.
  EXPECT_EQ(live_objects, 0);
  EXPECT_EQ(VRNObject::RegisterLateType(nullptr, &MakeTest), E_INVALIDARG);
  EXPECT_EQ(VRNObject::RegisterLateType("Test_X", nullptr), E_INVALIDARG);
}

}  // namespace
