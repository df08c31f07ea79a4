#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VRNPLMID_Simple.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingReference.h"
#include "XCADPrivateAccess.h"

namespace {

XCADMappingInstance Inst(const char* xcad_id, const char* tesmo_id) {
  return XCADMappingInstance(xcad_id, tesmo_id, "", "", "", false);
}

std::vector<std::string> Ids(const XCADMappingInstanceList& list) {
  std::vector<std::string> ids;
  for (const XCADMappingInstance& instance : list) ids.push_back(instance.GetXCADID().Utf8());
  return ids;
}

TEST(MappingInstanceTest, ValueConstructorsAndRefID) {
  const XCADMappingInstance instance("X", "T", "V0:S", "R", "data", true);
  const auto data = XCADPrivateAccess::GetPrivate(instance);
  EXPECT_EQ(data->GetXCADID(), "X");
  EXPECT_EQ(data->GetTesmoID(), "T");
  EXPECT_EQ(data->GetXSStamp(), "S");
  EXPECT_EQ(data->GetXSSVersion(), 0);
  EXPECT_EQ(data->GetRefID(), "R");
  EXPECT_EQ(data->GetCustomData(), "data");
  EXPECT_TRUE(data->GetIsLocal());

  const XCADMappingInstance empty;
  EXPECT_EQ(empty.GetRefID(), "");
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(empty)->GetXSSVersion(), 3);

  // RefID takes no part in equality.
  EXPECT_FALSE(XCADMappingInstance("A", "1", "", "R", "", false) ==
               XCADMappingInstance("B", "2", "", "R", "", false));
}

TEST(MappingInstanceTest, HandlesShareOnCopyAndAssignment) {
  XCADMappingInstance a("A", "1", "", "R", "", false);
  const XCADMappingInstance copy(a);
  XCADMappingInstance assigned;
  assigned = a;
  a.SetRefID("R2").SetXCADID("A2");
  EXPECT_EQ(copy.GetRefID(), "R2");
  EXPECT_EQ(assigned.GetRefID(), "R2");
  EXPECT_EQ(assigned.GetXCADID(), "A2");
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(assigned), XCADPrivateAccess::GetPrivate(a));

  // Contrast: XCADMappingObject's own assignment copies.
  XCADMappingObject object;
  object = a;
  a.SetXCADID("A3");
  EXPECT_EQ(object.GetXCADID(), "A2");

  assigned = assigned;  // self-assignment keeps sharing
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(assigned), XCADPrivateAccess::GetPrivate(a));
}

TEST(MappingReferenceTest, AddInstanceRefusesDuplicates) {
  XCADMappingReference reference("R", "TR", "", "", false);
  ASSERT_EQ(reference.AddInstance(Inst("A", "1")), S_OK);
  ASSERT_EQ(reference.AddInstance(Inst("B", "")), S_OK);

  const struct {
    const char *xcad_id, *tesmo_id;
  } duplicates[] = {
      {"A", "other"},  // same XCADID
      {"C", "1"},      // same TesmoID
      {"D", ""},       // both TesmoID empty
  };
  for (const auto& d : duplicates) {
    EXPECT_EQ(reference.AddInstance(Inst(d.xcad_id, d.tesmo_id)), E_FAIL) << d.xcad_id;
  }
  EXPECT_EQ(Ids(reference.GetInstances()), (std::vector<std::string>{"A", "B"}));
}

TEST(MappingReferenceTest, ListHoldsTheCallersHandle) {
  XCADMappingReference reference;
  XCADMappingInstance instance = Inst("A", "1");
  ASSERT_EQ(reference.AddInstance(instance), S_OK);
  instance.SetRefID("changed");
  EXPECT_EQ(reference.GetInstances().front().GetRefID(), "changed");

  // The same instance may be held by several references.
  XCADMappingReference other("R2", "T2", "", "", true);
  EXPECT_EQ(other.AddInstance(instance), S_OK);
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(other.GetInstances()[0]),
            XCADPrivateAccess::GetPrivate(reference.GetInstances()[0]));
}

TEST(MappingReferenceTest, RemoveInstance) {
  XCADMappingReference reference;
  EXPECT_EQ(reference.RemoveInstance(Inst("A", "1")), E_FAIL);  // empty list

  for (const char* id : {"A", "B", "C"}) {
    ASSERT_EQ(reference.AddInstance(Inst(id, (std::string("T") + id).c_str())), S_OK);
  }
  EXPECT_EQ(reference.RemoveInstance(Inst("Z", "TZ")), E_FAIL);
  // An equal instance, not the same private object: matched here by TesmoID only.
  EXPECT_EQ(reference.RemoveInstance(Inst("other", "TB")), S_OK);
  EXPECT_EQ(Ids(reference.GetInstances()), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(reference.RemoveInstance(Inst("C", "x")), S_OK);
  EXPECT_EQ(Ids(reference.GetInstances()), (std::vector<std::string>{"A"}));
}

TEST(MappingReferenceTest, AssignmentSharesTheInstanceList) {
  XCADMappingReference first("R1", "T1", "", "", false);
  XCADMappingReference second;
  second = first;
  ASSERT_EQ(first.AddInstance(Inst("A", "1")), S_OK);
  EXPECT_EQ(Ids(second.GetInstances()), (std::vector<std::string>{"A"}));
  EXPECT_EQ(&first.GetInstances(), &second.GetInstances());

  // Direct changes to the live list are seen through every handle.
  second.GetInstances().push_back(Inst("B", "2"));
  EXPECT_EQ(Ids(first.GetInstances()), (std::vector<std::string>{"A", "B"}));
}

TEST(MappingReferenceTest, PrivateReferenceCopyHasItsOwnListOfSharedInstances) {
  XCADMappingPrivateReference source("R", "T", "", "", false);
  XCADMappingInstance shared = Inst("A", "1");
  ASSERT_EQ(source.AddInstance(shared), S_OK);

  XCADMappingPrivateReference copy(source);
  EXPECT_EQ(Ids(copy.GetInstances()), (std::vector<std::string>{"A"}));
  ASSERT_EQ(copy.AddInstance(Inst("B", "2")), S_OK);
  EXPECT_EQ(Ids(source.GetInstances()), (std::vector<std::string>{"A"}));
  ASSERT_EQ(source.AddInstance(Inst("C", "3")), S_OK);
  EXPECT_EQ(Ids(copy.GetInstances()), (std::vector<std::string>{"A", "B"}));

  shared.SetRefID("seen by both");
  EXPECT_EQ(copy.GetInstances()[0].GetRefID(), "seen by both");

  // GetPublic copies the same way; its rvalue form takes the data over.
  XCADMappingReference handle = XCADPrivateAccess::GetPublic(source);
  ASSERT_EQ(handle.AddInstance(Inst("D", "4")), S_OK);
  EXPECT_EQ(source.GetInstances().size(), 2u);
  EXPECT_EQ(handle.GetXCADID(), "R");

  XCADMappingReference moved = XCADPrivateAccess::GetPublic(std::move(copy));
  EXPECT_EQ(Ids(moved.GetInstances()), (std::vector<std::string>{"A", "B"}));
}

TEST(MappingInstanceTest, GetPublicCopiesThePrivateInstance) {
  XCADMappingPrivateInstance data("X", "T", "V2:S", "R", "d", true);
  XCADMappingInstance handle = XCADPrivateAccess::GetPublic(data);
  data.SetRefID("later");
  EXPECT_EQ(handle.GetRefID(), "R");
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(handle)->GetXSSVersion(), 2);

  XCADMappingInstance moved = XCADPrivateAccess::GetPublic(XCADMappingPrivateInstance(data));
  EXPECT_EQ(moved.GetRefID(), "later");
}

TEST(MappingPLMIdTest, TesmoIdFromPLMIdentifier) {
  const VRNPLMID_Simple plm_id(VRNPLMID_Any("LOGICAL-0001"));
  const XCADMappingInstance instance("X", plm_id, "S", "R", "", false);
  EXPECT_EQ(instance.GetTesmoID(), "LOGICAL-0001");
  EXPECT_EQ(instance.GetRefID(), "R");

  const unsigned char bytes[] = {0x00, 0xAB, 0x10};
  const XCADMappingReference reference("X", VRNPLMID_Simple(VRNPLMID_Any::FromBytes(bytes, 3)), "S",
                                       "d", true);
  EXPECT_EQ(reference.GetTesmoID(), "00ab10");
  EXPECT_EQ(reference.GetCustomData(), "d");
  EXPECT_TRUE(reference.GetIsLocal());

  // A null identifier has no logical identifier: the text of the empty one.
  const XCADMappingReference from_null("X", VRNPLMID_Simple(), "S", "", false);
  EXPECT_EQ(from_null.GetTesmoID(), "");
}

}  // namespace

// The mapping code's own construction path (used by the reader) stores what it is given: the
// stamp as the bare stamp it is, with the version it was classified with, and no limits.
TEST(MappingConstructionPath, StoresTheGivenFieldsWithoutDerivingTheVersion) {
  using xcad::mapping::FieldAccess;
  const std::string long_data(300, 'd');
  XCADMappingInstance instance =
      FieldAccess::NewInstance({"X", "T", "V5:ABC", long_data, "R", 1, true});
  EXPECT_EQ(instance.GetXCADID(), "X");
  EXPECT_EQ(instance.GetTesmoID(), "T");
  EXPECT_EQ(instance.GetRefID(), "R");
  EXPECT_EQ(instance.GetCustomData().Utf8(), long_data);
  EXPECT_TRUE(instance.GetIsLocal());
  EXPECT_EQ(FieldAccess::XSStamp(FieldAccess::Instance(instance)), "V5:ABC");
  EXPECT_EQ(FieldAccess::Instance(instance).GetXSSVersion(), 1);

  XCADMappingReference reference =
      FieldAccess::NewReference({"RX", "RT", "", "null", "ignored", 0, false});
  EXPECT_EQ(FieldAccess::RefID(FieldAccess::Instance(instance)), "R");
  EXPECT_EQ(reference.GetXCADID(), "RX");
  EXPECT_EQ(FieldAccess::Reference(reference).GetXSSVersion(), 0);
  EXPECT_FALSE(reference.GetIsLocal());
  EXPECT_EQ(reference.AddInstance(instance), S_OK);
  EXPECT_EQ(reference.GetInstances().size(), 1u);
}

// Entries built by the construction path hold their texts in their own allocation: a setter
// that changes one text, to any length, leaves the other texts as they were, and every handle
// sharing the entry sees the change.
TEST(MappingConstructionPath, SettersChangeOneTextAndKeepTheOthers) {
  using xcad::mapping::FieldAccess;
  struct Case {
    const char* field;
    const char* value;
  };
  const Case cases[] = {
      {"xcad", "a much longer identifier than before"},
      {"xcad", "X"},
      {"xcad", ""},
      {"tesmo", "T2"},
      {"tesmo", "PLM:prd:1000000-A.1 longer"},
      {"stamp", "V2:NEWSTAMP"},
      {"stamp", "SAME44"},
      {"ref", ""},
      {"ref", "reference-2"},
      {"custom", "custom \"data\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + "=" + c.value);
    XCADMappingInstance instance =
        FieldAccess::NewInstance({"X1", "T1", "STAMP1", "custom", "R1", 3, true});
    const XCADMappingInstance shared(instance);
    const std::string field = c.field;
    if (field == "xcad") instance.SetXCADID(c.value);
    if (field == "tesmo") instance.SetTesmoID(c.value);
    if (field == "stamp") instance.SetXSStamp(c.value);
    if (field == "ref") instance.SetRefID(c.value);
    if (field == "custom") instance.SetCustomData(c.value);
    const std::string bare = field == "stamp" && c.value[0] == 'V' ? c.value + 3 : c.value;
    EXPECT_EQ(shared.GetXCADID(), field == "xcad" ? c.value : "X1");
    EXPECT_EQ(shared.GetTesmoID(), field == "tesmo" ? c.value : "T1");
    EXPECT_EQ(XCADPrivateAccess::GetPrivate(shared)->GetXSStamp(),
              field == "stamp" ? bare.c_str() : "STAMP1");
    EXPECT_EQ(shared.GetRefID(), field == "ref" ? c.value : "R1");
    EXPECT_EQ(shared.GetCustomData(), field == "custom" ? c.value : "custom");
    EXPECT_TRUE(shared.GetIsLocal());
    EXPECT_EQ(XCADPrivateAccess::GetPrivate(shared)->GetXSSVersion(),
              field == "stamp" && c.value[0] == 'V' ? 2 : 3);
  }
}

// Copies of an entry are deep, whichever allocation holds the source's texts; assignment
// through the object part copies the object fields and keeps the instance's RefID.
TEST(MappingConstructionPath, CopiesAreDeepAndObjectAssignmentKeepsRefId) {
  using xcad::mapping::FieldAccess;
  XCADMappingInstance read = FieldAccess::NewInstance({"X1", "T1", "S1", "C1", "R1", 2, true});
  XCADMappingPrivateInstance copy = FieldAccess::Instance(read);
  XCADMappingPrivateInstance moved(std::move(XCADMappingPrivateInstance(copy)));
  EXPECT_NE(FieldAccess::TesmoID(copy).data(),
            FieldAccess::TesmoID(FieldAccess::Instance(read)).data());
  // A text of the same length is written in place: the copies hold bytes of their own.
  read.SetTesmoID("U1");
  EXPECT_EQ(copy.GetTesmoID(), "T1");
  EXPECT_EQ(moved.GetTesmoID(), "T1");
  read.SetXCADID("changed after the copies");
  EXPECT_EQ(copy.GetXCADID(), "X1");
  EXPECT_EQ(moved.GetXCADID(), "X1");
  EXPECT_EQ(moved.GetRefID(), "R1");
  EXPECT_EQ(moved.GetXSSVersion(), 2);

  XCADMappingPrivateInstance target("X2", "T2", "V1:S2", "R2", "C2", false);
  static_cast<XCADMappingPrivateObject&>(target) = copy;
  EXPECT_EQ(target.GetXCADID(), "X1");
  EXPECT_EQ(target.GetXSStamp(), "S1");
  EXPECT_EQ(target.GetCustomData(), "C1");
  EXPECT_EQ(target.GetRefID(), "R2");
  target = copy;
  EXPECT_EQ(target.GetRefID(), "R1");
  target = target;  // NOLINT: self-assignment keeps every field
  EXPECT_EQ(target.GetTesmoID(), "T1");
  EXPECT_EQ(target.GetRefID(), "R1");
}

// An entry built by the construction path holds its texts in its own allocation, just after
// the object; a value constructor's entry too.
TEST(MappingConstructionPath, TextsLieInTheEntrysOwnAllocation) {
  using xcad::mapping::FieldAccess;
  const auto in_own_allocation = [](const XCADMappingPrivateObject& object) {
    const char* at = reinterpret_cast<const char*>(&object);
    const char* text = FieldAccess::XCADID(object).data();
    return text > at && text < at + 256;
  };
  const XCADMappingInstance read =
      FieldAccess::NewInstance({"an identifier of some length", "T", "S", "C", "R", 3, false});
  EXPECT_TRUE(in_own_allocation(FieldAccess::Instance(read)));
  const XCADMappingReference made("another identifier of some length", "T", "V2:S", "C", true);
  EXPECT_TRUE(in_own_allocation(FieldAccess::Reference(made)));
  // A copy holds a block of its own, wherever that is; its texts are equal.
  const XCADMappingPrivateInstance copy = FieldAccess::Instance(read);
  EXPECT_EQ(copy.GetXCADID(), "an identifier of some length");
}
