// Helpers of the stamp tests: the expected stamp of a stamp text, knowledge fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "VRNCkeGlobalFunctions.h"
#include "VRNCkeParmDictionary.h"
#include "VRNGlobalFunctions.h"
#include "VRNICkeObject.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNITypeDictionary.h"
#include "VRNUnicodeString.h"
#include "ZEBSysConverter.h"
#include "ZEBSysHash_Digest.h"

namespace xcad::test {

// The Base64 text of the digest of the bytes `text`: the bare stamp of that stamp text.
inline VRNUnicodeString DigestBase64(const std::string& text) {
  unsigned char* digest = nullptr;
  std::uint32_t length = 0;
  EXPECT_GE(ZEBSysHash_Digest(ZEBSysHash_SHA256, text.data(),
                              static_cast<std::uint32_t>(text.size()), &digest, &length),
            0);
  char* base64 = nullptr;
  EXPECT_GE(ZEBSysConverter::ConvertToBase64(digest, length, base64), 0);
  VRNUnicodeString result(base64);
  std::free(digest);
  std::free(base64);
  return result;
}

// Defines (or finds again) the type `name` deriving from `supertype`.
inline VRNIType_var DefineType(const char* name, const VRNIType_var& supertype) {
  VRNIType_var type;
  EXPECT_GE(VRNGlobalFunctions::GetTypeDictionary()->DefineType(name, supertype, type), 0) << name;
  return type;
}

// A knowledge object of `type` exposing `attributes`.
inline VRNBaseUnknown_var MakeObject(const VRNIType_var& type,
                                     std::initializer_list<VRNICkeParm_var> attributes) {
  VRNBaseUnknown_var object = VRNCkeGlobalFunctions::GetVolatileFactory()->CreateObject(type);
  VRNICkeObject_var knowledge(object);
  for (const VRNICkeParm_var& attribute : attributes) {
    EXPECT_EQ(knowledge->SetAttribute(attribute), S_OK);
  }
  return object;
}

}  // namespace xcad::test
