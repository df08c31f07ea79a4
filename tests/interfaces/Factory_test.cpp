// The session kit's factory: its class information, the factory object it hands out, and its
// refusal under back support.
#include <gtest/gtest.h>

#include "VRNPsiPLMFactory.h"
#include "VRNPsiPLMFactoryInternal.h"
#include "VRNPsiVRNBackSupport.h"

namespace {

TEST(PsiPLMFactory, ClassInformation) {
  const VRNMetaClass* meta = VRNPsiPLMFactory::MetaObject();
  ASSERT_NE(meta, nullptr);
  // Compares the pointers, not the contents: repeated calls must give one and the same meta
  // object, since meta classes are compared by address elsewhere too.
  EXPECT_EQ(VRNPsiPLMFactory::MetaObject(), meta);
  EXPECT_STREQ(meta->GetName(), "VRNPsiPLMFactory");
  EXPECT_STREQ(meta->GetFrameworkName(), "SessKit");
  EXPECT_STREQ(meta->GetLateType(), "VRNNull");
  EXPECT_EQ(meta->GetTypeOfClass(), 1);
  EXPECT_EQ(meta->GetObjectSize(), sizeof(VRNPsiPLMFactory));
  EXPECT_EQ(meta->GetBase(), VRNBaseUnknown::MetaObject());
  EXPECT_EQ(VRNPsiPLMFactory::ClassId(), meta->GetClassId());
  EXPECT_EQ(VRNPsiPLMFactory::CreateItself(), nullptr);
}

TEST(PsiPLMFactory, HandsOutItsOneObject) {
  // Creation is refused while back support is on, so the test stops here if the switch was left
  // set.
  ASSERT_EQ(VRNPsiVRNBackSupport::IsVRNBackSupportEnabled(), 0);
  void* first = nullptr;
  ASSERT_EQ(VRNPsiPLMFactory::CreateFactoryObject(IID_VRNBaseUnknown, &first), S_OK);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(sesskit::HasFactoryObject());
  auto* factory = static_cast<VRNBaseUnknown*>(first);
  EXPECT_STREQ(factory->IsA(), "VRNPsiPLMFactory");
  EXPECT_EQ(factory->IsAKindOf("VRNPsiPLMFactory"), 1);
  EXPECT_EQ(factory->IsAKindOf("VRNBaseUnknown"), 1);
  EXPECT_EQ(factory->IsAKindOf("PLMIPSIUserExitManager"), 0);
  EXPECT_EQ(factory->GetMetaObject(), VRNPsiPLMFactory::MetaObject());

  void* second = nullptr;
  ASSERT_EQ(VRNPsiPLMFactory::CreateFactoryObject(VRNPsiPLMFactory::ClassId(), &second), S_OK);
  EXPECT_EQ(second, first);

  const IID unknown = {0x01020304, 5, 6, {7, 8, 9, 10, 11, 12, 13, 14}};
  // Starts out non-null so that the null check below proves that an unknown identifier clears the
  // caller's pointer.
  void* none = &second;
  EXPECT_EQ(VRNPsiPLMFactory::CreateFactoryObject(unknown, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(VRNPsiPLMFactory::CreateFactoryObject(IID_VRNBaseUnknown, nullptr), E_POINTER);

  // The process keeps its own reference; ours are given back.
  EXPECT_EQ(factory->RefCount(), 3u);
  // Two calls succeeded, so two references are ours; the E_NOINTERFACE and E_POINTER calls added
  // none, hence 1 + 2 = 3 above.
  factory->Release();
  factory->Release();
}

TEST(PsiPLMFactory, RefusesUnderBackSupport) {
  ASSERT_EQ(VRNPsiVRNBackSupport::EnableVRNBackSupport(1), S_OK);
  const IID ids[] = {IID_VRNBaseUnknown,
                     VRNPsiPLMFactory::ClassId(),
                     {0x01020304, 5, 6, {7, 8, 9, 10, 11, 12, 13, 14}}};
  for (const IID& id : ids) {
    // The variable's own address serves as a recognizable non-null value. The unknown identifier
    // gives E_FAIL here too, not E_NOINTERFACE, so back support decides before the identifier
    // does.
    void* out = &out;
    EXPECT_EQ(VRNPsiPLMFactory::CreateFactoryObject(id, &out), E_FAIL);
    EXPECT_EQ(out, &out);  // untouched
  }
  // The switch outlives this test, so it is cleared for tests that run later; the creation below
  // shows that a refusal has no lasting effect.
  VRNPsiVRNBackSupport::EnableVRNBackSupport(0);
  void* out = nullptr;
  EXPECT_EQ(VRNPsiPLMFactory::CreateFactoryObject(IID_VRNBaseUnknown, &out), S_OK);
  static_cast<VRNBaseUnknown*>(out)->Release();
}

}  // namespace
