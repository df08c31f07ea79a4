/*
 * Builds mapping instances, references and tables in memory and compares the text that
 * XCADLogger::ToString gives for them, tabs and line ends included. The tests go from the inside
 * out: an instance is one line, a reference adds a block for its instances, and a table wraps its
 * references between a version line and a closing brace. Nothing is logged here, so neither a
 * switch nor a sink is set up.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "XCADLogger.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace {

TEST(MappingDumpTest, Instance) {
  // The stamp argument is taken apart and written back as version and text: "V0:" leaves version 0
  // with no text. A default-built instance shows version 3, and custom data such as "not dumped"
  // appears nowhere.
  const struct {
    XCADMappingInstance instance;
    const char* dump;
  } cases[] = {
      {XCADMappingInstance("I1", "T1", "V3:QUJD", "R1", "not dumped", false),
       "{ xCADId: I1 TesmoId: T1 IsLocal: false RefId: R1 XCADSynchroStamp: V3:QUJD }\n"},
      {XCADMappingInstance("I2", "", "V0:", "", "", true),
       "{ xCADId: I2 TesmoId:  IsLocal: true RefId:  XCADSynchroStamp: V0: }\n"},
      {XCADMappingInstance(),
       "{ xCADId:  TesmoId:  IsLocal: false RefId:  XCADSynchroStamp: V3: }\n"},
  };
  for (const auto& c : cases) {
    XCADMappingInstance instance = c.instance;
    EXPECT_EQ(XCADLogger::ToString(instance).Utf8(), c.dump);
  }
  // A version set by a caller is written as it is, sign included.
  XCADMappingInstance negative;
  XCADPrivateAccess::GetPrivate(negative)->SetXSSVersion(-1);
  EXPECT_EQ(XCADLogger::ToString(negative).Utf8(),
            "{ xCADId:  TesmoId:  IsLocal: false RefId:  XCADSynchroStamp: V-1: }\n");
}

TEST(MappingDumpTest, ReferenceWithoutInstancesIsOneLine) {
  XCADMappingReference reference("R", "TR", "V1:S", "data", true);
  EXPECT_EQ(XCADLogger::ToString(reference).Utf8(),
            "{ xCADId: R TesmoId: TR IsLocal: true XCADSynchroStamp: V1:S }\n");
}

TEST(MappingDumpTest, ReferenceWithInstances) {
  XCADMappingReference reference("R", "TR", "V3:S", "", false);
  ASSERT_EQ(reference.AddInstance(XCADMappingInstance("A", "TA", "V2:X", "R", "", true)), S_OK);
  ASSERT_EQ(reference.AddInstance(XCADMappingInstance("B", "TB", "V0:Y", "R", "", false)), S_OK);
  // The block's lines carry two tabs even when the reference is dumped alone, the depth they have
  // inside a table.
  EXPECT_EQ(XCADLogger::ToString(reference).Utf8(),
            "{ xCADId: R TesmoId: TR IsLocal: false XCADSynchroStamp: V3:S }\n"
            "\t\tInstances:[\n"
            "\t\t{ xCADId: A TesmoId: TA IsLocal: true RefId: R XCADSynchroStamp: V2:X }\n"
            "\t\t{ xCADId: B TesmoId: TB IsLocal: false RefId: R XCADSynchroStamp: V0:Y }\n"
            "\t\t]\n");
}

TEST(MappingDumpTest, TableOfEightLines) {
  XCADMappingTable table;
  XCADMappingReference reference("R1", "TR1", "V3:QUJD", "", false);
  // The "V0XSS:" prefix also reads as version 0, so the dump shows V0:REVG.
  XCADMappingInstance instance("I1", "TI1", "V0XSS:REVG", "R1", "", true);
  ASSERT_EQ(table.AddReference(reference), S_OK);
  ASSERT_EQ(table.AddInstance(instance, reference), S_OK);
  const std::string dump = XCADLogger::ToString(table).Utf8();
  EXPECT_EQ(dump,
            "{ version:12\n"
            "\tReferences:[\n"
            "\t{ xCADId: R1 TesmoId: TR1 IsLocal: false XCADSynchroStamp: V3:QUJD }\n"
            "\t\tInstances:[\n"
            "\t\t{ xCADId: I1 TesmoId: TI1 IsLocal: true RefId: R1 XCADSynchroStamp: V0:REVG }\n"
            "\t\t]\n"
            "\t]\n"
            "}\n");
  EXPECT_EQ(xcad::test::SplitLines(dump).size(), 8u);
}

TEST(MappingDumpTest, EmptyTableOfFourLines) {
  XCADMappingTable table;
  // New tables dump version 12, so 7 shows that the number comes from the table.
  XCADPrivateAccess::GetPrivate(table)->SetVersion(7);
  EXPECT_EQ(XCADLogger::ToString(table).Utf8(), "{ version:7\n\tReferences:[\n\t]\n}\n");
}

TEST(MappingDumpTest, TableWithTwoReferences) {
  XCADMappingTable table;
  // Stamps without a version prefix get version 3: "S1" is dumped as V3:S1.
  XCADMappingReference r1("R1", "T1", "S1", "", false);
  XCADMappingReference r2("R2", "T2", "S2", "", true);
  ASSERT_EQ(table.AddReference(r1), S_OK);
  ASSERT_EQ(table.AddReference(r2), S_OK);
  XCADMappingInstance instance("I", "TI", "V1:Z", "R2", "", true);
  // Added when r2 is already in the table, yet the dump shows it under R2; R1, having none, gets
  // no Instances block.
  ASSERT_EQ(table.AddInstance(instance, r2), S_OK);
  EXPECT_EQ(XCADLogger::ToString(table).Utf8(),
            "{ version:12\n"
            "\tReferences:[\n"
            "\t{ xCADId: R1 TesmoId: T1 IsLocal: false XCADSynchroStamp: V3:S1 }\n"
            "\t{ xCADId: R2 TesmoId: T2 IsLocal: true XCADSynchroStamp: V3:S2 }\n"
            "\t\tInstances:[\n"
            "\t\t{ xCADId: I TesmoId: TI IsLocal: true RefId: R2 XCADSynchroStamp: V1:Z }\n"
            "\t\t]\n"
            "\t]\n"
            "}\n");
}

}  // namespace
