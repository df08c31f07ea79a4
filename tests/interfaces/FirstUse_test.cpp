// What happens at the first use of the factory and of the meta classes in a process: back
// support on from the start creates no factory object, and concurrent first calls create each
// object once.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PLMIPSIUEIdentificationSet.h"
#include "VRNPsiPLMFactory.h"
#include "VRNPsiPLMFactoryInternal.h"
#include "VRNPsiVRNBackSupport.h"

namespace {

constexpr int kThreads = 8;

TEST(FirstUse, BackSupportCreatesNoFactoryThenConcurrentCallsShareOne) {
  ASSERT_EQ(VRNPsiVRNBackSupport::EnableVRNBackSupport(1), S_OK);
  void* out = nullptr;
  EXPECT_EQ(VRNPsiPLMFactory::CreateFactoryObject(IID_VRNBaseUnknown, &out), E_FAIL);
  EXPECT_EQ(out, nullptr);
  EXPECT_FALSE(sesskit::HasFactoryObject());

  VRNPsiVRNBackSupport::EnableVRNBackSupport(0);
  std::vector<void*> objects(kThreads, nullptr);
  std::vector<const VRNMetaClass*> metas(kThreads, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([i, &objects, &metas] {
      VRNPsiPLMFactory::CreateFactoryObject(IID_VRNBaseUnknown, &objects[i]);
      metas[i] = PLMIPSIUEIdentificationSet::MetaObject();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_NE(objects[i], nullptr);
    EXPECT_EQ(objects[i], objects[0]);
    EXPECT_EQ(metas[i], metas[0]);
  }
  EXPECT_STREQ(metas[0]->GetName(), "PLMIPSIUEIdentificationSet");
  for (void* object : objects) static_cast<VRNBaseUnknown*>(object)->Release();
}

}  // namespace
