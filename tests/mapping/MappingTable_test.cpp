/*
 * Checks how a mapping table stores references, reaches instances through them, and shares its
 * content between handles. A table keeps a list of references and each reference keeps its own
 * list of instances, so instance calls first find a matching reference and then act on that
 * reference's list. Table, reference and instance handles share the object behind them when
 * copied, which is why many checks change one handle and read through another. The lifetime cases
 * at the end vary who holds the content and who goes away first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VRNBaseUnknown.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace {

// Stamp and custom data stay empty, so a test controls just the two identifiers and the local
// flag. References count as equal when either identifier matches, so two that must coexist need
// different XCADIDs and different TesmoIDs; two empty TesmoIDs already collide.
XCADMappingReference Ref(const char* xcad_id, const char* tesmo_id, bool is_local) {
  return XCADMappingReference(xcad_id, tesmo_id, "", "", is_local);
}

// RefID is left empty: the table ties an instance to a reference by list membership, not by this
// field.
XCADMappingInstance Inst(const char* xcad_id, const char* tesmo_id) {
  return XCADMappingInstance(xcad_id, tesmo_id, "", "", "", true);
}

// Returns the XCADIDs in list order, so comparisons against it check order as well as content. A
// template lets it serve lists of references, instances and plain objects.
template <typename List>
std::vector<std::string> Ids(const List& list) {
  std::vector<std::string> ids;
  for (const auto& element : list) ids.push_back(element.GetXCADID().Utf8());
  return ids;
}

// R1 (root, instances I1, I2) and R2 (local, instance I3).
class FilledTableTest : public testing::Test {
 protected:
  void SetUp() override {
    // References go in before their instances, because AddInstance on a table fails for a
    // reference the table doesn't hold. The ASSERT form stops a test from running on a half-filled
    // table.
    ASSERT_EQ(table_.AddReference(r1_), S_OK);
    ASSERT_EQ(table_.AddReference(r2_), S_OK);
    ASSERT_EQ(table_.AddInstance(i1_, r1_), S_OK);
    ASSERT_EQ(table_.AddInstance(i2_, r1_), S_OK);
    ASSERT_EQ(table_.AddInstance(i3_, r2_), S_OK);
  }

  XCADMappingTable table_;
  // Not local, which makes it the table's root; AddReference would refuse a second non-local one.
  XCADMappingReference r1_ = Ref("R1", "TR1", false);
  XCADMappingReference r2_ = Ref("R2", "TR2", true);
  XCADMappingInstance i1_ = Inst("I1", "TI1");
  XCADMappingInstance i2_ = Inst("I2", "TI2");
  XCADMappingInstance i3_ = Inst("I3", "TI3");
};

TEST(MappingTableTest, NewTable) {
  XCADMappingTable table;
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(table)->GetVersion(), 12);
  EXPECT_EQ(XCADMappingPrivateTable::GetCurrentVersion(), 12);
  EXPECT_TRUE(table.GetReferences().empty());
  EXPECT_FALSE(table.HasRootReference());
  // Starts with a recognisable value so the check below can show that a failed lookup leaves the
  // output handle alone.
  XCADMappingReference out = Ref("keep", "", true);
  EXPECT_EQ(table.GetRootReference(out), E_FAIL);
  EXPECT_EQ(out.GetXCADID(), "keep");
  EXPECT_TRUE(table.GetContent().empty());
  EXPECT_TRUE(table.GetInstances().empty());
}

TEST(MappingTableTest, RootReferenceRule) {
  XCADMappingTable table;
  XCADMappingReference root = Ref("R1", "T1", false);
  XCADMappingReference second_root = Ref("R2", "T2", false);
  XCADMappingReference local = Ref("L1", "TL1", true);
  ASSERT_EQ(table.AddReference(root), S_OK);
  EXPECT_TRUE(table.HasRootReference());
  // Both identifiers differ from the first root's, so the refusal comes from the one-root rule and
  // not from the duplicate check.
  EXPECT_EQ(table.AddReference(second_root), E_FAIL);
  EXPECT_EQ(table.AddReference(local), S_OK);

  XCADMappingReference out;
  ASSERT_EQ(table.GetRootReference(out), S_OK);
  EXPECT_EQ(out.GetXCADID(), "R1");

  ASSERT_EQ(table.RemoveReference(root), S_OK);
  EXPECT_FALSE(table.HasRootReference());
  // The same handle that was refused is accepted once the root is gone: the rule looks at the
  // current list.
  EXPECT_EQ(table.AddReference(second_root), S_OK);
  // Removing R1 leaves L1 in front, and R2 is appended after it.
  EXPECT_EQ(Ids(table.GetReferences()), (std::vector<std::string>{"L1", "R2"}));

  // Through the live list, several roots can exist: the first counts.
  table.GetReferences().insert(table.GetReferences().begin(), Ref("R0", "T0", false));
  ASSERT_EQ(table.GetRootReference(out), S_OK);
  EXPECT_EQ(out.GetXCADID(), "R0");
}

TEST(MappingTableTest, DuplicateReferencesAreRefused) {
  XCADMappingTable table;
  XCADMappingReference first = Ref("A", "TA", true);
  XCADMappingReference empty_tesmo = Ref("E", "", true);
  ASSERT_EQ(table.AddReference(first), S_OK);
  ASSERT_EQ(table.AddReference(empty_tesmo), S_OK);
  // In turn these collide by XCADID with A, by TesmoID with A, and by an empty TesmoID with E. All
  // are local, so the root rule plays no part.
  const struct {
    const char *xcad_id, *tesmo_id;
  } duplicates[] = {{"A", "other"}, {"B", "TA"}, {"F", ""}};
  for (const auto& d : duplicates) {
    XCADMappingReference candidate = Ref(d.xcad_id, d.tesmo_id, true);
    EXPECT_EQ(table.AddReference(candidate), E_FAIL) << d.xcad_id;
  }
  EXPECT_EQ(Ids(table.GetReferences()), (std::vector<std::string>{"A", "E"}));

  XCADMappingReference absent = Ref("Z", "TZ", true);
  EXPECT_EQ(table.RemoveReference(absent), E_FAIL);
  XCADMappingTable empty;
  EXPECT_EQ(empty.RemoveReference(absent), E_FAIL);
}

TEST_F(FilledTableTest, InstancesThroughTheTable) {
  XCADMappingReference stranger = Ref("S", "TS", true);
  XCADMappingInstance extra = Inst("I9", "TI9");
  // The table doesn't add an unknown reference on the fly; the call fails.
  EXPECT_EQ(table_.AddInstance(extra, stranger), E_FAIL);
  EXPECT_EQ(table_.RemoveInstance(i1_, stranger), E_FAIL);

  // An equal reference (same TesmoID), not the table's own object, receives the call.
  XCADMappingReference look_alike = Ref("other", "TR2", true);
  ASSERT_EQ(table_.AddInstance(extra, look_alike), S_OK);
  EXPECT_EQ(Ids(r2_.GetInstances()), (std::vector<std::string>{"I3", "I9"}));
  EXPECT_TRUE(look_alike.GetInstances().empty());
  // The reference's own refusal comes back.
  EXPECT_EQ(table_.AddInstance(i3_, r2_), E_FAIL);
  // I1 sits in the table under R1, but removal searches just the reference that was named.
  EXPECT_EQ(table_.RemoveInstance(i1_, r2_), E_FAIL);
  EXPECT_EQ(table_.RemoveInstance(i1_, r1_), S_OK);
  EXPECT_EQ(Ids(r1_.GetInstances()), (std::vector<std::string>{"I2"}));
}

TEST_F(FilledTableTest, LookupsDoNotCrossBetweenReferencesAndInstances) {
  XCADMappingReference ref_out = Ref("keep", "", true);
  XCADMappingInstance inst_out = Inst("keep", "");

  // I1 and TI3 exist in the table, but as instance identifiers, so a reference lookup must miss
  // them.
  EXPECT_EQ(table_.GetReferenceFromXCADId("I1", ref_out), E_FAIL);
  EXPECT_EQ(table_.GetReferenceFromTesmoId("TI3", ref_out), E_FAIL);
  EXPECT_EQ(ref_out.GetXCADID(), "keep");
  EXPECT_EQ(table_.GetInstanceFromXCADId("R1", inst_out), E_FAIL);
  EXPECT_EQ(table_.GetInstanceFromTesmoId("TR2", inst_out), E_FAIL);
  EXPECT_EQ(inst_out.GetXCADID(), "keep");

  ASSERT_EQ(table_.GetReferenceFromXCADId("R2", ref_out), S_OK);
  EXPECT_EQ(ref_out.GetTesmoID(), "TR2");
  ASSERT_EQ(table_.GetReferenceFromTesmoId("TR1", ref_out), S_OK);
  EXPECT_EQ(ref_out.GetXCADID(), "R1");
  ASSERT_EQ(table_.GetInstanceFromXCADId("I3", inst_out), S_OK);
  EXPECT_EQ(inst_out.GetTesmoID(), "TI3");
  ASSERT_EQ(table_.GetInstanceFromTesmoId("TI2", inst_out), S_OK);
  EXPECT_EQ(inst_out.GetXCADID(), "I2");

  // Plain string equality on one field: no match by the other field.
  EXPECT_EQ(table_.GetReferenceFromXCADId("TR1", ref_out), E_FAIL);
}

TEST_F(FilledTableTest, LookupOutHandlesStandForTheTablesObjects) {
  XCADMappingReference ref_out;
  ASSERT_EQ(table_.GetReferenceFromXCADId("R1", ref_out), S_OK);
  // The lookup rebinds the output handle to the stored object instead of filling in a copy, so a
  // setter on it edits the table's data.
  ref_out.SetCustomData("changed");
  EXPECT_EQ(table_.GetReferences()[0].GetCustomData(), "changed");

  XCADMappingInstance inst_out;
  ASSERT_EQ(table_.GetInstanceFromXCADId("I2", inst_out), S_OK);
  inst_out.SetRefID("R1");
  EXPECT_EQ(r1_.GetInstances()[1].GetRefID(), "R1");
}

TEST_F(FilledTableTest, ContentAndInstancesOrder) {
  // Each reference is followed directly by its own instances, in insertion order.
  EXPECT_EQ(Ids(table_.GetContent()), (std::vector<std::string>{"R1", "I1", "I2", "R2", "I3"}));
  EXPECT_EQ(Ids(table_.GetInstances()), (std::vector<std::string>{"I1", "I2", "I3"}));

  // Handles share the table's objects; an instance held twice is listed twice.
  XCADMappingObjectList content = table_.GetContent();
  // Index 1 is I1, right after R1 at index 0.
  content[1].SetXCADID("I1b");
  EXPECT_EQ(i1_.GetXCADID(), "I1b");
  // Added straight to the reference, bypassing the table. The duplicate check covers one
  // reference's list, so R2 accepts I1 although R1 already holds it.
  ASSERT_EQ(r2_.AddInstance(i1_), S_OK);
  EXPECT_EQ(Ids(table_.GetInstances()), (std::vector<std::string>{"I1b", "I2", "I3", "I1b"}));
}

TEST_F(FilledTableTest, CopiesShareOneContent) {
  XCADMappingTable copy(table_);
  XCADMappingTable assigned;
  assigned = table_;
  XCADMappingReference added = Ref("R3", "TR3", true);
  ASSERT_EQ(copy.AddReference(added), S_OK);
  EXPECT_EQ(Ids(table_.GetReferences()), (std::vector<std::string>{"R1", "R2", "R3"}));
  EXPECT_EQ(Ids(assigned.GetReferences()), (std::vector<std::string>{"R1", "R2", "R3"}));
  // The version belongs to the shared content, so setting it through one handle changes it for the
  // others.
  XCADPrivateAccess::GetPrivate(assigned)->SetVersion(9);
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(table_)->GetVersion(), 9);
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(copy), XCADPrivateAccess::GetPrivate(table_));
}

TEST_F(FilledTableTest, PrivateTableCopySharesReferencesNotTheList) {
  // Copying the private table, unlike copying a handle, yields a separate list: R3 below goes into
  // the copy alone, while the elements still point to the same references.
  XCADMappingPrivateTable copy(*XCADPrivateAccess::GetPrivate(table_));
  EXPECT_EQ(Ids(copy.GetReferences()), (std::vector<std::string>{"R1", "R2"}));
  ASSERT_EQ(copy.AddReference(Ref("R3", "TR3", true)), S_OK);
  EXPECT_EQ(table_.GetReferences().size(), 2u);
  copy.GetReferences()[0].SetCustomData("both");
  EXPECT_EQ(r1_.GetCustomData(), "both");
}

TEST(MappingTableTest, OwnerIsHeldByValue) {
  XCADMappingTable table;
  VRNBaseUnknown owner;
  table.SetOwner(owner);
  EXPECT_EQ(owner.RefCount(), 1u);  // stored by value, not referenced
  const XCADMappingTable copy(table);
  // The owner travels with the content that both tables share, so the copy reports it too.
  EXPECT_EQ(copy.GetOwner().IsNull(), 0);
}

// Content lifetime; meaningful under the address sanitizer, which reports a use after free or
// a leak or a double release.
TEST(MappingTableLifetimeTest, ContentOutlivesTheTableItCameFrom) {
  XCADMappingInstance kept_instance = Inst("I", "TI");
  auto original = std::make_unique<XCADMappingTable>();
  XCADMappingReference root = Ref("R", "TR", false);
  ASSERT_EQ(original->AddReference(root), S_OK);
  ASSERT_EQ(original->AddInstance(kept_instance, root), S_OK);

  XCADMappingPrivateTable* content = XCADPrivateAccess::GetPrivate(*original);
  // This content is already held by a table, so the new handle joins in sharing it and must keep
  // it alive after the others are gone.
  XCADMappingTable from_private = XCADPrivateAccess::GetPublic(*content);
  EXPECT_EQ(XCADPrivateAccess::GetPrivate(from_private), content);
  {
    XCADMappingTable copy(*original);
    // Drops the first holder while copy and from_private remain; adding through copy then shows
    // that the content is still usable.
    original.reset();
    XCADMappingReference local = Ref("L", "TL", true);
    ASSERT_EQ(copy.AddReference(local), S_OK);
  }
  // The table made from the content is now the only one left, and still reaches it.
  EXPECT_EQ(Ids(from_private.GetReferences()), (std::vector<std::string>{"R", "L"}));
  XCADMappingInstance out;
  EXPECT_EQ(from_private.GetInstanceFromXCADId("I", out), S_OK);
}

TEST(MappingTableLifetimeTest, TableOnCallerHeldContentDoesNotReleaseIt) {
  auto content = std::make_unique<XCADMappingPrivateTable>();
  content->SetVersion(10);
  {
    // Here the content is held by the caller's unique_ptr and not by a table, so the handles
    // merely refer to it. The caller has to keep it alive longer than they are used, which the
    // inner scope ensures.
    XCADMappingTable table = XCADPrivateAccess::GetPublic(*content);
    XCADMappingTable copy;
    copy = table;
    XCADMappingReference reference = Ref("R", "TR", false);
    ASSERT_EQ(copy.AddReference(reference), S_OK);
    EXPECT_EQ(XCADPrivateAccess::GetPrivate(table)->GetVersion(), 10);
  }
  // The tables are gone; the content is still the caller's, with what they added.
  ASSERT_EQ(content->GetReferences().size(), 1u);
  EXPECT_EQ(content->GetReferences()[0].GetXCADID(), "R");
  content.reset();  // released once, by its holder
}

TEST(MappingTableLifetimeTest, ReferencesOutliveTheirTable) {
  XCADMappingReference survivor;
  {
    XCADMappingTable table;
    XCADMappingReference reference = Ref("R", "TR", false);
    ASSERT_EQ(table.AddReference(reference), S_OK);
    XCADMappingInstance instance = Inst("I", "TI");
    ASSERT_EQ(table.AddInstance(instance, reference), S_OK);
    // Makes survivor share the stored reference before the table and the local handles are
    // destroyed.
    ASSERT_EQ(table.GetReferenceFromXCADId("R", survivor), S_OK);
  }
  // The reference holds its instance list itself, so the instance stays reachable through survivor
  // without the table.
  ASSERT_EQ(survivor.GetInstances().size(), 1u);
  EXPECT_EQ(survivor.GetInstances()[0].GetXCADID(), "I");
}

}  // namespace
