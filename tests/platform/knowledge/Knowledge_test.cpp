// The in-process knowledge layer: types and derivation, typed parameters and their values,
// value equality, lists, knowledge objects and attribute reading, reference counts.
#include <gtest/gtest.h>

#include "VRNCkeGlobalFunctions.h"
#include "VRNCkeObjectAttrReadServices.h"
#include "VRNCkeParmDictionary.h"
#include "VRNGlobalFunctions.h"
#include "VRNICkeObject.h"
#include "VRNICkeParm.h"
#include "VRNICkeVolatileFactory.h"
#include "VRNIInstance.h"
#include "VRNIList.h"
#include "VRNITypeDictionary.h"
#include "VRNIValue.h"

namespace {

// Registers a type under `name` and returns the one the dictionary hands back. The check is only
// that the result is not negative, so S_FALSE for a name already defined with the same supertype
// also passes. EXPECT does not stop the test, so after a failure the caller goes on with whatever
// `type` then holds.
VRNIType_var Define(const char* name, const VRNIType_var& supertype) {
  VRNIType_var type;
  EXPECT_GE(VRNGlobalFunctions::GetTypeDictionary()->DefineType(name, supertype, type), 0);
  return type;
}

// GoogleTest builds a new fixture for each test, so both members are fetched again every time.
// Types defined by a test are not removed here, which is why the tests use distinct "KnTest..."
// names.
class KnowledgeTest : public ::testing::Test {
 protected:
  VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
  VRNCkeParmDictionary* parms = VRNCkeGlobalFunctions::GetParmDictionary();
};

TEST_F(KnowledgeTest, BuiltInTypesAreInTheTypeDictionary) {
  VRNITypeDictionary* types = VRNGlobalFunctions::GetTypeDictionary();
  ASSERT_NE(types, nullptr);
  const struct {
    const char* name;
    VRNIType_var expected;
  } cases[] = {
      {"String", parms->GetStringType()},
      {"Integer", parms->GetIntegerType()},
      {"Real", parms->GetRealType()},
      {"Boolean", parms->GetBooleanType()},
      {"Time", parms->GetTimeType()},
      {"List", parms->GetListType()},
      {"Enumeration", parms->GetEnumerationType()},
  };
  for (const auto& c : cases) {
    // A new handle for each row, so a result left from the previous row cannot satisfy the
    // comparison.
    VRNIType_var found;
    ASSERT_EQ(types->FindType(c.name, found), S_OK) << c.name;
    EXPECT_TRUE(found == c.expected) << c.name;
    EXPECT_EQ(found->Name(), c.name);
  }
  // Starts from a real type instead of an empty one, so that a failed lookup which cleared its
  // output would be noticed.
  VRNIType_var untouched = parms->GetRealType();
  EXPECT_EQ(types->FindType("NoSuchType", untouched), E_FAIL);
  EXPECT_TRUE(untouched == parms->GetRealType());
}

TEST_F(KnowledgeTest, DerivationAndKindTests) {
  // The chain is KnTestBase, KnTestDerived, KnTestLeaf, with KnTestOther as a separate root. An
  // empty supertype is how a root is defined.
  VRNIType_var base = Define("KnTestBase", VRNIType_var());
  VRNIType_var derived = Define("KnTestDerived", base);
  VRNIType_var leaf = Define("KnTestLeaf", derived);
  VRNIType_var other = Define("KnTestOther", VRNIType_var());
  EXPECT_TRUE(leaf->IsKindOfType(leaf));
  // Has to climb two steps, leaf to derived to base, so looking at the direct supertype alone
  // would not be enough.
  EXPECT_TRUE(leaf->IsKindOfType(base));
  EXPECT_TRUE(derived->IsKindOfType(base));
  EXPECT_FALSE(base->IsKindOfType(derived));
  EXPECT_FALSE(leaf->IsKindOfType(other));
  // An empty type is a legal argument and answers false, even for a type that has a root above it.
  EXPECT_FALSE(leaf->IsKindOfType(VRNIType_var()));
  EXPECT_TRUE(leaf->Supertype() == derived);

  // The kind tests follow derivation: a type defined under Real answers IsReal without being the
  // built-in type itself.
  VRNIType_var length = Define("KnTestLength", parms->GetRealType());
  EXPECT_TRUE(length->IsReal());
  EXPECT_FALSE(length->IsInteger());
  EXPECT_TRUE(parms->GetStringType()->IsString());
  EXPECT_TRUE(parms->GetIntegerType()->IsInteger());
  EXPECT_TRUE(parms->GetBooleanType()->IsBoolean());
  // The enumeration type renders as integers but is not of the integer kind.
  EXPECT_FALSE(parms->GetEnumerationType()->IsInteger());
}

TEST_F(KnowledgeTest, DefineTypeRedefinitionAndBadNames) {
  VRNITypeDictionary* types = VRNGlobalFunctions::GetTypeDictionary();
  VRNIType_var first = Define("KnTestTwice", parms->GetStringType());
  VRNIType_var again;
  // Repeating a definition with the same supertype is not an error: S_FALSE comes with the type
  // made the first time.
  EXPECT_EQ(types->DefineType("KnTestTwice", parms->GetStringType(), again), S_FALSE);
  EXPECT_TRUE(again == first);
  VRNIType_var untouched;
  // The same name with another supertype is a conflict. The call fails and the output stays empty
  // instead of receiving the existing type.
  EXPECT_EQ(types->DefineType("KnTestTwice", parms->GetRealType(), untouched), E_INVALIDARG);
  EXPECT_FALSE(untouched);
  EXPECT_EQ(types->DefineType("", VRNIType_var(), untouched), E_INVALIDARG);
  EXPECT_FALSE(untouched);
}

TEST_F(KnowledgeTest, FactoryMakesSetParametersOfEachKind) {
  VRNICkeParm_var text = factory->CreateString("T", "abc");
  VRNICkeParm_var integer = factory->CreateInteger("I", -7);
  VRNICkeParm_var real = factory->CreateReal("R", 2.5);
  // 65536 has all of its low 16 bits clear, so it tells a test for nonzero apart from a cast to a
  // 16-bit type.
  VRNICkeParm_var truth = factory->CreateBoolean("B", 65536);  // not narrowed to 0
  VRNICkeParm_var time = factory->CreateTime("D", VRNTime(-5));
  VRNICkeParm_var code = factory->CreateEnumeration("E", 3);
  // Walks pointers to the handles, so no handle is copied and no reference count changes. The
  // ASSERT checks come before the lines below that dereference each parameter and its value.
  for (const VRNICkeParm_var* p : {&text, &integer, &real, &truth, &time, &code}) {
    ASSERT_TRUE(*p);
    EXPECT_NE((*p)->IsSet(), 0) << (*p)->Name().ConvertToChar();
    ASSERT_TRUE((*p)->Value());
  }
  EXPECT_EQ(text->Name(), "T");
  EXPECT_TRUE(text->Type() == parms->GetStringType());
  EXPECT_EQ(text->Value()->AsString(), "abc");
  EXPECT_EQ(integer->Value()->AsInteger(), -7);
  EXPECT_DOUBLE_EQ(real->Value()->AsReal(), 2.5);
  EXPECT_EQ(truth->Value()->AsBoolean(), VRNCke::True);
  EXPECT_EQ(time->Value()->AsTime().Gettime_t(), -5);
  // Type and storage differ for an enumeration: the parameter reports the enumeration type while
  // its value is of the integer kind.
  EXPECT_TRUE(code->Type() == parms->GetEnumerationType());
  EXPECT_EQ(code->Value()->GetKind(), VRNIValue::Kind::kInteger);
  EXPECT_EQ(code->Value()->AsInteger(), 3);
  // Readers of another kind give conversions or empty answers.
  EXPECT_EQ(real->Value()->AsInteger(), 2);
  // Conversion exists between numbers, where 2.5 reads as 2, but not between numbers and text: -7
  // reads as an empty string and "abc" as 0.
  EXPECT_EQ(integer->Value()->AsString(), "");
  EXPECT_EQ(text->Value()->AsInteger(), 0);
}

TEST_F(KnowledgeTest, SettersKeepTheKindAndSetUnsetMarks) {
  VRNICkeParm_var parm = factory->CreateParm("P", parms->GetIntegerType());
  ASSERT_TRUE(parm);
  EXPECT_EQ(parm->IsSet(), 0);
  // This handle stays in use through the steps below, which change the state now through the value
  // and now through the parameter. Both must report the same mark.
  VRNIValue_var value = parm->Value();
  // A setter of the wrong kind must be refused without marking the parameter as set.
  EXPECT_EQ(value->SetString("x"), E_INVALIDARG);
  EXPECT_EQ(parm->IsSet(), 0);
  EXPECT_EQ(value->SetInteger(42), S_OK);
  EXPECT_NE(parm->IsSet(), 0);
  parm->SetUnset();
  EXPECT_EQ(value->IsSet(), 0);
  EXPECT_EQ(value->AsInteger(), 42);  // content kept, no longer counts

  VRNICkeParm_var real = factory->CreateParm("R", parms->GetRealType());
  // A real value accepts an integer and widens it, 3 to 3.0, whereas the object setter is refused.
  EXPECT_EQ(real->Value()->SetInteger(3), S_OK);
  EXPECT_DOUBLE_EQ(real->Value()->AsReal(), 3.0);
  EXPECT_EQ(real->Value()->SetObject(VRNBaseUnknown_var()), E_INVALIDARG);

  // A parameter of no type holds an object value.
  VRNICkeParm_var none = factory->CreateParm("N", VRNIType_var());
  EXPECT_FALSE(none->Type());
  EXPECT_EQ(none->Value()->GetKind(), VRNIValue::Kind::kObject);
  EXPECT_EQ(none->IsSet(), 0);
}

TEST_F(KnowledgeTest, ParameterAnswersValueInterfaceWithItsValue) {
  VRNICkeParm_var parm = factory->CreateInteger("Depth", 42);
  void* out = nullptr;
  ASSERT_EQ(parm->QueryInterface(IID_VRNIValue, &out), S_OK);
  // QueryInterface hands over a reference that the caller owns. Adopt takes it without adding
  // another; otherwise the count checked below would be 2 and the value would never be freed.
  VRNIValue_var value = VRNIValue_var::Adopt(static_cast<VRNIValue*>(out));
  EXPECT_TRUE(value == parm->Value());
  // The value outlives the parameter and keeps its content.
  parm = VRNICkeParm_var();
  // The parameter's own reference went with the parameter, so `value` holds the only one left.
  EXPECT_EQ(value->RefCount(), 1u);
  EXPECT_EQ(value->AsInteger(), 42);
  value->SetUnset();
  EXPECT_EQ(value->IsSet(), 0);
}

TEST_F(KnowledgeTest, ValueEquality) {
  // Returns a handle that lives until the end of the full expression, so the raw pointer from
  // get() stays valid during the IsEqualValue call.
  auto value = [](const VRNICkeParm_var& p) { return p->Value(); };
  VRNICkeParm_var a = factory->CreateInteger("A", 1);
  VRNICkeParm_var b = factory->CreateInteger("B", 1);
  VRNICkeParm_var c = factory->CreateInteger("C", 2);
  VRNICkeParm_var r = factory->CreateReal("R", 1.0);
  VRNICkeParm_var s1 = factory->CreateString("S", "x");
  VRNICkeParm_var s2 = factory->CreateString("S", "x");
  EXPECT_TRUE(value(a)->IsEqualValue(value(a).get()));
  EXPECT_TRUE(value(a)->IsEqualValue(value(b).get()));
  EXPECT_FALSE(value(a)->IsEqualValue(value(c).get()));
  EXPECT_FALSE(value(a)->IsEqualValue(value(r).get()));  // kinds differ
  EXPECT_TRUE(value(s1)->IsEqualValue(value(s2).get()));
  EXPECT_FALSE(value(a)->IsEqualValue(nullptr));
  // Both contents are still 1 here, so the set mark alone makes the two values differ.
  value(b)->SetUnset();
  EXPECT_FALSE(value(a)->IsEqualValue(value(b).get()));
  // The contents are 1 and 2, yet the values become equal once both are unset: content no longer
  // counts, only the kind.
  value(a)->SetUnset();
  value(c)->SetUnset();
  EXPECT_TRUE(value(a)->IsEqualValue(value(c).get()));  // both unset, same kind

  // The items have different names, "i", "j" and "k", so equality of the first two lists shows
  // that items are compared by value, 1 with 1, and not by name or identity.
  VRNListValVRNICkeParm_var items1, items2, items3;
  items1.Append(factory->CreateInteger("i", 1));
  items2.Append(factory->CreateInteger("j", 1));
  items3.Append(factory->CreateInteger("k", 9));
  VRNICkeParm_var l1 = factory->CreateList("L", items1);
  VRNICkeParm_var l2 = factory->CreateList("L", items2);
  VRNICkeParm_var l3 = factory->CreateList("L", items3);
  EXPECT_TRUE(value(l1)->IsEqualValue(value(l2).get()));
  EXPECT_FALSE(value(l1)->IsEqualValue(value(l3).get()));
}

TEST_F(KnowledgeTest, SelfContainingListDoesNotRecurseForever) {
  VRNICkeParm_var list = factory->CreateParm("L", parms->GetListType());
  VRNIList_var items(list->Value()->AsObject());
  ASSERT_TRUE(items);
  items->Append(list);  // a cycle: the list holds its own parameter
  ASSERT_EQ(list->Value()->SetObject(items), S_OK);
  // A second cycle of the same shape. Comparing the two leads from value to list to item and back
  // to the same pair of values, so the comparison needs its own way to stop; the expected answer
  // is then false.
  VRNICkeParm_var other = factory->CreateParm("M", parms->GetListType());
  VRNIList_var other_items(other->Value()->AsObject());
  other_items->Append(other);
  ASSERT_EQ(other->Value()->SetObject(other_items), S_OK);
  EXPECT_FALSE(list->Value()->IsEqualValue(other->Value().get()));
  // Break the cycles (each value gets a fresh list) so that everything is freed.
  ASSERT_EQ(
      list->Value()->SetObject(factory->CreateParm("x", parms->GetListType())->Value()->AsObject()),
      S_OK);
  // Takes the list just given to `list`, which drops this value's hold on its cyclic one.
  ASSERT_EQ(other->Value()->SetObject(list->Value()->AsObject()), S_OK);
  // Only the local handle is left on each old list, so leaving the test frees the list and, with
  // it, the parameter it holds.
  EXPECT_EQ(items->RefCount(), 1u);
  EXPECT_EQ(other_items->RefCount(), 1u);
}

TEST_F(KnowledgeTest, ListsHoldParametersFromOne) {
  VRNListValVRNICkeParm_var items;
  items.Append(factory->CreateInteger("a", 1));
  // An empty handle is kept as an item and counts in Size.
  items.Append(VRNICkeParm_var());
  VRNICkeParm_var list = factory->CreateList("L", items);
  EXPECT_EQ(list->Value()->GetKind(), VRNIValue::Kind::kList);
  VRNIList_var object(list->Value()->AsObject());
  ASSERT_TRUE(object);
  EXPECT_EQ(object->Size(), 2);
  EXPECT_TRUE(VRNICkeParm_var(object->GetItem(1)));
  // Position 2 is empty because an empty handle was stored there, while 0 and 3 are outside the
  // range 1 to 2. The answers look alike, so only Size tells them apart.
  EXPECT_FALSE(object->GetItem(2));
  EXPECT_FALSE(object->GetItem(0));
  EXPECT_FALSE(object->GetItem(3));
  // A list value only takes list objects.
  EXPECT_EQ(list->Value()->SetObject(factory->CreateInteger("x", 1)), E_INVALIDARG);
}

TEST_F(KnowledgeTest, ObjectsHaveATypeAndNamedAttributes) {
  VRNIType_var part = Define("KnTestPart", VRNIType_var());
  VRNBaseUnknown_var object = factory->CreateObject(part);
  ASSERT_TRUE(object);
  VRNIInstance_var instance(object);
  VRNICkeObject_var knowledge(object);
  ASSERT_TRUE(instance);
  ASSERT_TRUE(knowledge);
  EXPECT_TRUE(instance->GetType() == part);
  // Both interfaces are the same object.
  EXPECT_EQ(instance->IsEqual(knowledge.get()), 1);
  EXPECT_EQ(knowledge->IsEqual(instance.get()), 1);
  EXPECT_TRUE(VRNICkeObject_var(instance));
  EXPECT_TRUE(VRNIInstance_var(VRNIInstance_var(knowledge)));

  EXPECT_EQ(knowledge->SetAttribute(factory->CreateString("Name", "bolt")), S_OK);
  EXPECT_EQ(knowledge->SetAttribute(factory->CreateInteger("Count", 3)), S_OK);
  EXPECT_EQ(knowledge->SetAttribute(VRNICkeParm_var()), E_INVALIDARG);

  VRNListValVRNUnicodeString names;
  // The request has an unknown name in the middle and "Count" twice, to show that the output keeps
  // one entry per requested name, in the same order.
  names.Append("Count");
  names.Append("Missing");
  names.Append("Name");
  names.Append("Count");
  VRNListValVRNUnicodeString out_names;
  // Must be gone after the call: the size expected below is 4, not 5.
  out_names.Append("stale");
  VRNListValVRNICkeParm_var out_parms;
  ASSERT_EQ(
      VRNCkeObjectAttrReadServices::GetListOfAttributes(knowledge, names, out_names, out_parms),
      S_OK);
  ASSERT_EQ(out_names.Size(), 4);
  ASSERT_EQ(out_parms.Size(), 4);
  EXPECT_EQ(out_names[2], "Missing");
  EXPECT_EQ(out_parms[1]->Value()->AsInteger(), 3);
  // A missing attribute does not fail the call. Its place is filled by an unset parameter with the
  // requested name and no type, so positions still match the request.
  EXPECT_EQ(out_parms[2]->Name(), "Missing");
  EXPECT_EQ(out_parms[2]->IsSet(), 0);
  EXPECT_FALSE(out_parms[2]->Type());
  EXPECT_EQ(out_parms[3]->Value()->AsString(), "bolt");
  // The repeated name yields the same parameter object, not a copy.
  EXPECT_TRUE(out_parms[4] == out_parms[1]);

  // Both lists still hold four entries from the call above, so the sizes of 0 below show that they
  // are emptied on failure too.
  EXPECT_EQ(VRNCkeObjectAttrReadServices::GetListOfAttributes(VRNICkeObject_var(), names, out_names,
                                                              out_parms),
            E_POINTER);
  EXPECT_EQ(out_names.Size(), 0);
  EXPECT_EQ(out_parms.Size(), 0);
}

TEST_F(KnowledgeTest, ReferenceCountsBalance) {
  VRNIType_var part = Define("KnTestCounted", VRNIType_var());
  VRNBaseUnknown_var object = factory->CreateObject(part);
  EXPECT_EQ(object->RefCount(), 1u);
  {
    VRNIInstance_var instance(object);
    VRNICkeObject_var knowledge(instance);
    // One count serves all interfaces: `object`, `instance` and `knowledge` make 3.
    EXPECT_EQ(object->RefCount(), 3u);
  }
  EXPECT_EQ(object->RefCount(), 1u);
  VRNICkeParm_var parm = factory->CreateReal("R", 1.0);
  VRNICkeObject_var(object)->SetAttribute(parm);
  // The object holds its own reference to the attribute, next to the local handle.
  EXPECT_EQ(parm->RefCount(), 2u);
  // Drops the last reference to the object. Its destruction must release the attribute, which
  // brings the parameter back to 1.
  object = VRNBaseUnknown_var();
  EXPECT_EQ(parm->RefCount(), 1u);
}

}  // namespace
