/*
 * Exercises the JSON object and array handles, from loading through typed reads and puts to
 * several handles sharing one tree. Many tests compare ToString with an exact text, which checks
 * member order and number form along with the values. Load copies the caller's text, while
 * LoadInPlace passes its own string along by move, and a text given to both must get the same
 * answer. GetJsonObject and GetJsonArray fill in views on part of a tree; the sharing tests show
 * how long those last and which changes reach them. The last two tests call the parser and the
 * text scan directly.
 */
#include "VRNOmxJsonObject.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "VRNOmxJsonArray.h"
#include "VRNOmxJsonInternal.h"

namespace {

// Takes a std::string so that a text with a NUL inside reaches the loader at its full length.
HRESULT Load(VRNOmxJsonObject& object, const std::string& text) {
  return object.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(text)));
}

HRESULT LoadInPlace(VRNOmxJsonObject& object, std::string text) {
  return object.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(std::move(text))));
}

// All openers come before all closers, so Nested(2, "[", "]") is [[]]. With an object opener the
// innermost level has no value, as in {"a":{"a":}}, which is not valid JSON.
std::string Nested(int levels, const char* open, const char* close) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += open;
  for (int i = 0; i < levels; ++i) text += close;
  return text;
}

// --- Loading --------------------------------------------------------------------------------

TEST(VRNOmxJsonLoadTest, RefusesTextThatIsNotExactlyOneValueAndKeepsTheObject) {
  // The two texts with a NUL need their explicit length. Without it the first would end at the NUL
  // and become {}, which loads.
  const std::string refused[] = {
      "",
      "   ",
      "{} {}",
      "{}x",
      "{\"a\":1}]",
      std::string("{}\0{}", 5),             // NUL after the value
      std::string("{\"a\":\"x\0y\"}", 11),  // raw NUL inside a string
      "{\"a\":1,}",                         // trailing comma
      "{'a':1}",                            // single quotes
      "{\"a\":NaN}",
      "// comment\n{}",
      "{\"a\":1e400}",  // number out of range
  };
  for (const auto& text : refused) {
    VRNOmxJsonObject object;
    // The member put here must survive both refused loads, so a loader that cleared the object
    // before parsing would fail the last check.
    object.PutString("kept", "yes");
    EXPECT_LT(Load(object, text), 0) << text;
    EXPECT_LT(LoadInPlace(object, text), 0) << text;
    EXPECT_EQ(object.ToString(), "{\"kept\":\"yes\"}") << text;
  }
}

TEST(VRNOmxJsonLoadTest, RefusesInvalidUtf8) {
  const char* refused[] = {
      "{\"a\":\"\xC3\"}",              // truncated sequence
      "{\"a\":\"\xC0\xAF\"}",          // overlong '/'
      "{\"a\":\"\xE0\x80\xAF\"}",      // overlong, three bytes
      "{\"a\":\"\xED\xA0\x80\"}",      // encoded high surrogate
      "{\"a\":\"\xF4\x90\x80\x80\"}",  // beyond U+10FFFF
      "{\"a\":\"\xFF\"}",
      "{\"\x80\":1}",         // in a name
      "{\"a\":\"\\uDC00\"}",  // escaped lone low surrogate
      "{\"a\":\"\\uD800\"}",  // escaped lone high surrogate
      "{\"a\":\"\\uD800x\"}",
      "{\"a\":\"\xF0",  // sequence cut short by the end of the text
      "\"\xE2\x82",
  };
  for (const char* text : refused) {
    VRNOmxJsonObject object;
    EXPECT_LT(Load(object, text), 0) << text;
    // A refused load leaves the fresh object as it was: without members, yet still an object.
    EXPECT_TRUE(object.IsEmpty());
    EXPECT_TRUE(object.IsValidJsonObject());
  }
  VRNOmxJsonObject pair;
  ASSERT_EQ(Load(pair, "{\"a\":\"\\uD83D\\uDE00\"}"), S_OK);  // a surrogate pair is fine
  // The pair combines to 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, which takes four bytes in
  // UTF-8.
  EXPECT_EQ(pair.OptString("a", ""), "\xF0\x9F\x98\x80");
}

TEST(VRNOmxJsonLoadTest, DepthLimitIsOneThousandLevels) {
  // kMaxDepth levels load (and write out again); one more level is refused.
  const int limit = VRNOmxJsonObject::kMaxDepth;
  EXPECT_EQ(limit, 1000);
  // The enclosing object is a level itself, so 999 arrays inside it reach the limit of 1000
  // exactly.
  const std::string arrays_ok = "{\"a\":" + Nested(limit - 1, "[", "]") + "}";
  const std::string arrays_deep = "{\"a\":" + Nested(limit, "[", "]") + "}";
  std::string objects_ok = "1";
  // The number at the core adds no level, so 1000 wrappers make 1000 levels. The text is built by
  // wrapping because Nested would leave the innermost member without a value.
  for (int i = 0; i < limit; ++i) objects_ok = "{\"a\":" + objects_ok + "}";
  const std::string objects_deep = "{\"a\":" + objects_ok + "}";

  VRNOmxJsonObject object;
  ASSERT_EQ(Load(object, arrays_ok), S_OK);
  EXPECT_EQ(object.ToString().Utf8(), arrays_ok);
  EXPECT_FALSE(object.PrettyPrint().IsEmpty());
  EXPECT_LT(Load(object, arrays_deep), 0);
  ASSERT_EQ(LoadInPlace(object, objects_ok), S_OK);
  EXPECT_EQ(object.ToString().Utf8(), objects_ok);
  EXPECT_LT(LoadInPlace(object, objects_deep), 0);
  EXPECT_EQ(object.ToString().Utf8(), objects_ok);  // unchanged by the refusal
  // Without an object around them, all 1000 levels can be arrays. The load succeeds and replaces
  // the object, so the handle no longer stands on a JSON object.
  EXPECT_EQ(Load(object, Nested(limit, "[", "]")), S_OK);
  EXPECT_FALSE(object.IsValidJsonObject());
  EXPECT_LT(Load(object, Nested(limit + 1, "[", "]")), 0);
}

TEST(VRNOmxJsonLoadTest, RefusesAMillionOpenBracketsWithoutCrashing) {
  VRNOmxJsonObject object;
  // A parser that recursed once per bracket would run out of stack here, so the depth limit has to
  // stop it long before the end of the text.
  EXPECT_LT(Load(object, std::string(1000000, '[')), 0);
  EXPECT_LT(LoadInPlace(object, std::string(1000000, '[')), 0);
  EXPECT_LT(LoadInPlace(object, Nested(1000000, "{\"a\":", "}")), 0);
  EXPECT_TRUE(object.IsValidJsonObject());
}

TEST(VRNOmxJsonLoadTest, TopLevelValueNeedNotBeAnObject) {
  const char* texts[] = {"[1,2]", "3", "\"text\"", "null", " true "};
  for (const char* text : texts) {
    VRNOmxJsonObject object;
    ASSERT_EQ(Load(object, text), S_OK) << text;
    // Success of the load does not mean that there is an object. IsEmpty cannot tell the cases
    // apart, since it is true for [1,2] as well as for {}; IsValidJsonObject can.
    EXPECT_FALSE(object.IsValidJsonObject()) << text;
    EXPECT_TRUE(object.IsEmpty()) << text;
    EXPECT_FALSE(object.Has("a"));
    object.PutInteger("a", 1);  // not an object: nothing to put into, nothing lost
    EXPECT_FALSE(object.Has("a"));
  }
  VRNOmxJsonObject empty;
  ASSERT_EQ(Load(empty, " {} "), S_OK);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(empty.IsValidJsonObject());
}

TEST(VRNOmxJsonLoadTest, InPlaceLoadOutlivesItsText) {
  VRNOmxJsonObject root;
  {
    VRNOmxUTF8String text(VRNUnicodeString(std::string(
        "{\"References\":[{\"xCADId\":\"A\\u00e9\",\"IsLocal\":true}],\"version\":12}")));
    // The text is given up here and destroyed at the closing brace, so the reads below work only
    // if the tree keeps alive whatever its strings need.
    ASSERT_EQ(root.LoadFromString(std::move(text)), S_OK);
  }
  VRNOmxJsonArray references;
  ASSERT_EQ(root.GetJsonArray("References", references), S_OK);
  VRNOmxJsonObject first;
  ASSERT_EQ(references.GetJsonObject(1, first), S_OK);
  EXPECT_EQ(first.OptString("xCADId", ""), "A\xC3\xA9");
  EXPECT_EQ(root.ToString(),
            "{\"References\":[{\"xCADId\":\"A\xC3\xA9\",\"IsLocal\":true}],\"version\":12}");
}

TEST(VRNOmxJsonLoadTest, NumbersWriteOutAndReadBackUnchanged) {
  // A null in written means that the exact digits are left open and only the round trip is
  // checked. Elsewhere the form is fixed: -0 becomes the integer 0, 1E2 stays a real number as
  // 100.0, and -1e-400 underflows to -0.0 with its sign kept.
  const struct {
    const char* text;
    const char* written;
  } cases[] = {
      {"[0,-0,2147483647,-2147483648]", "[0,0,2147483647,-2147483648]"},
      {"[9223372036854775807,-9223372036854775808,18446744073709551615]",
       "[9223372036854775807,-9223372036854775808,18446744073709551615]"},
      {"[0.1,1.5,-2.0,1E2,1e-2]", "[0.1,1.5,-2.0,100.0,0.01]"},
      {"[1.7976931348623157e308,5e-324,1e-400,-1e-400]",
       "[1.7976931348623157e308,5e-324,0.0,-0.0]"},
      {"[-237462374673276894279832749832423479823246327846]", nullptr},
      {"[18446744073709551616,123456789.123456789e-3]", nullptr},
  };
  for (const auto& c : cases) {
    VRNOmxJsonObject object;
    ASSERT_EQ(Load(object, c.text), S_OK) << c.text;
    const VRNUnicodeString written = object.ToString();
    if (c.written != nullptr) {
      EXPECT_EQ(written, c.written) << c.text;
    }
    VRNOmxJsonObject again;
    ASSERT_EQ(again.LoadFromString(VRNOmxUTF8String(written)), S_OK) << c.text;
    // A value may be rounded when it is first read, but what was written must then read back to
    // the same text.
    EXPECT_EQ(again.ToString(), written) << c.text;
  }
  VRNOmxJsonObject object;
  EXPECT_LT(Load(object, "[1e400]"), 0);
  // This is about -1.23e309, beyond the largest double of about 1.8e308. Values that are too large
  // are refused, while ones too small become zero.
  EXPECT_LT(Load(object, "[-1234567890e300]"), 0);
}

// --- Typed reads ----------------------------------------------------------------------------

constexpr const char* kTyped =
    "{\"int\":42,\"neg\":-2147483648,\"max\":2147483647,\"big\":2147483648,\"real\":1.0,"
    "\"exp\":1e2,\"numtext\":\"12\",\"text\":\"hello\",\"empty\":\"\",\"yes\":true,"
    "\"no\":false,\"nil\":null,\"arr\":[1],\"obj\":{\"k\":1}}";

TEST(VRNOmxJsonReadTest, GetIntegerOnlyReadsIntegersOf32Bits) {
  VRNOmxJsonObject object;
  ASSERT_EQ(Load(object, kTyped), S_OK);
  // The limits of int are read and 2147483648, one above, is refused. 1.0 and 1e2 are refused
  // although their values are whole, because they are written as real numbers, and the text "12"
  // is not converted.
  const struct {
    const char* key;
    bool ok;
    int value;
  } cases[] = {
      {"int", true, 42},         {"neg", true, -2147483647 - 1},
      {"max", true, 2147483647}, {"big", false, 0},
      {"real", false, 0},        {"exp", false, 0},
      {"numtext", false, 0},     {"text", false, 0},
      {"yes", false, 0},         {"nil", false, 0},
      {"arr", false, 0},         {"obj", false, 0},
      {"missing", false, 0},
  };
  for (const auto& c : cases) {
    // No member holds -7, so finding it afterwards proves that the failed read wrote nothing.
    int value = -7;
    const HRESULT status = object.GetInteger(c.key, value);
    EXPECT_EQ(SUCCEEDED(status), c.ok) << c.key;
    EXPECT_EQ(value, c.ok ? c.value : -7) << c.key;  // out value untouched on failure
    if (!c.ok) {
      EXPECT_LT(status, 0) << c.key;
    }
  }
}

TEST(VRNOmxJsonReadTest, GetStringAndGetBooleanOnlyReadTheirType) {
  VRNOmxJsonObject object;
  ASSERT_EQ(Load(object, kTyped), S_OK);
  const struct {
    const char* key;
    bool is_string;
    bool is_bool;
  } cases[] = {
      {"int", false, false}, {"real", false, false},    {"numtext", true, false},
      {"text", true, false}, {"empty", true, false},    {"yes", false, true},
      {"no", false, true},   {"nil", false, false},     {"arr", false, false},
      {"obj", false, false}, {"missing", false, false},
  };
  for (const auto& c : cases) {
    VRNUnicodeString text("unchanged");
    EXPECT_EQ(SUCCEEDED(object.GetString(c.key, text)), c.is_string) << c.key;
    if (!c.is_string) {
      EXPECT_EQ(text, "unchanged") << c.key;
    }
    // OptString falls back in exactly the cases where GetString fails, so a number or a null gives
    // the fallback and an empty string does not.
    EXPECT_EQ(object.OptString(c.key, "fallback") == "fallback", !c.is_string) << c.key;
    bool flag = true;
    EXPECT_EQ(SUCCEEDED(object.GetBoolean(c.key, flag)), c.is_bool) << c.key;
    if (!c.is_bool) {
      EXPECT_TRUE(flag) << c.key;
    }
    // Has looks at the name alone: nil is present although its value is null.
    EXPECT_EQ(object.Has(c.key), std::string(c.key) != "missing") << c.key;
  }
  VRNUnicodeString text("x");
  ASSERT_EQ(object.GetString("empty", text), S_OK);
  EXPECT_TRUE(text.IsEmpty());
  // The loop checks only the status of a successful read. Starting from true shows that the value
  // false is really stored.
  bool flag = true;
  ASSERT_EQ(object.GetBoolean("no", flag), S_OK);
  EXPECT_FALSE(flag);
}

TEST(VRNOmxJsonReadTest, ContainerReadsCheckTheType) {
  VRNOmxJsonObject object;
  ASSERT_EQ(Load(object, kTyped), S_OK);
  VRNOmxJsonArray array;
  // One element goes in first, so that a refused read which emptied the array would show in its
  // length.
  array.PutJsonObject(VRNOmxJsonObject());
  VRNOmxJsonObject inner;
  inner.PutInteger("marker", 1);
  for (const char* key : {"int", "text", "obj", "nil", "missing"}) {
    EXPECT_LT(object.GetJsonArray(key, array), 0) << key;
  }
  EXPECT_EQ(array.Length(), 1);  // untouched
  for (const char* key : {"int", "text", "arr", "nil", "missing"}) {
    EXPECT_LT(object.GetJsonObject(key, inner), 0) << key;
  }
  EXPECT_TRUE(inner.Has("marker"));
  ASSERT_EQ(object.GetJsonArray("arr", array), S_OK);
  EXPECT_EQ(array.Length(), 1);
  ASSERT_EQ(object.GetJsonObject("obj", inner), S_OK);
  int k = 0;
  EXPECT_EQ(inner.GetInteger("k", k), S_OK);
  EXPECT_EQ(k, 1);
}

TEST(VRNOmxJsonReadTest, StringsKeepEmbeddedNulAndNonAscii) {
  VRNOmxJsonObject object;
  // An escaped NUL is accepted inside a string, whereas the raw byte is refused when loading.
  ASSERT_EQ(Load(object, "{\"a\":\"x\\u0000y\",\"b\":\"\xE2\x82\xAC\\u00e9\"}"), S_OK);
  VRNUnicodeString text;
  ASSERT_EQ(object.GetString("a", text), S_OK);
  EXPECT_EQ(text.Utf8(), std::string("x\0y", 3));
  // Non-ASCII is written as UTF-8, the NUL as an escape.
  EXPECT_EQ(object.ToString(), "{\"a\":\"x\\u0000y\",\"b\":\"\xE2\x82\xAC\xC3\xA9\"}");
}

TEST(VRNOmxJsonReadTest, FirstOfDuplicateNamesWins) {
  VRNOmxJsonObject object;
  ASSERT_EQ(Load(object, "{\"a\":1,\"b\":{\"k\":1},\"a\":\"two\",\"b\":{\"k\":2},\"a\":3}"), S_OK);
  int value = 0;
  EXPECT_EQ(object.GetInteger("a", value), S_OK);
  EXPECT_EQ(value, 1);
  VRNUnicodeString text;
  // The second "a" is a string, but later duplicates are not searched for a fitting type, so the
  // read fails on the first one, a number.
  EXPECT_LT(object.GetString("a", text), 0);
  EXPECT_EQ(object.OptString("a", "none"), "none");
  VRNOmxJsonObject b;
  ASSERT_EQ(object.GetJsonObject("b", b), S_OK);
  EXPECT_EQ(b.GetInteger("k", value), S_OK);
  EXPECT_EQ(value, 1);
  VRNOmxOSet keys;
  ASSERT_EQ(object.GetKeys(keys), S_OK);
  // The text has five members under two names, and each name is listed once.
  EXPECT_EQ(keys.Size(), 2);
}

TEST(VRNOmxJsonReadTest, GetKeysListsTheNamesInOrder) {
  VRNOmxJsonObject object;
  ASSERT_EQ(Load(object, "{\"zeta\":1,\"Alpha\":2,\"mid\":[],\"\":null}"), S_OK);
  VRNOmxOSet keys;
  // The name put in beforehand must be gone afterwards, since GetKeys replaces the contents of the
  // set.
  keys.Insert("stale");
  ASSERT_EQ(object.GetKeys(keys), S_OK);
  std::string listed;
  for (const auto& key : keys) listed += "<" + key.Utf8() + ">";
  // The order is that of the set, not of the text: the empty name first, then upper case before
  // lower case.
  EXPECT_EQ(listed, "<><Alpha><mid><zeta>");
}

// --- Puts and text --------------------------------------------------------------------------

TEST(VRNOmxJsonPutTest, MembersKeepTheOrderInWhichTheyWerePut) {
  VRNOmxJsonObject instance;
  // Each put answers the object itself, which is what allows the calls to be chained.
  instance.PutString("xCADId", "I1").PutString("TesmoId", "T1").PutBoolean("IsLocal", true);
  VRNOmxJsonArray instances;
  instances.PutJsonObject(instance).PutJsonObject(VRNOmxJsonObject());
  VRNOmxJsonObject reference;
  reference.PutString("zz", "last?").PutBoolean("IsLocal", false).PutInteger("aa", -5);
  reference.PutJsonArray("Instances", instances);
  VRNOmxJsonArray references;
  references.PutJsonObject(reference);
  VRNOmxJsonObject root;
  root.PutInteger("version", 12).PutJsonArray("References", references);

  const std::string expected =
      "{\"version\":12,\"References\":[{\"zz\":\"last?\",\"IsLocal\":false,\"aa\":-5,"
      "\"Instances\":[{\"xCADId\":\"I1\",\"TesmoId\":\"T1\",\"IsLocal\":true},{}]}]}";
  EXPECT_EQ(root.ToString().Utf8(), expected);

  // Round trip: the text loads back to the same tree, both ways of loading.
  VRNOmxJsonObject copy;
  ASSERT_EQ(Load(copy, expected), S_OK);
  EXPECT_EQ(copy.ToString().Utf8(), expected);
  VRNOmxJsonObject in_place;
  // The indented form goes through the other way of loading, so its added white space must not
  // change the tree.
  ASSERT_EQ(LoadInPlace(in_place, root.PrettyPrint().Utf8()), S_OK);
  EXPECT_EQ(in_place.ToString().Utf8(), expected);
  EXPECT_NE(root.PrettyPrint().Utf8().find("\n  \"version\": 12"), std::string::npos);
}

TEST(VRNOmxJsonPutTest, PutsCopyTheirValue) {
  VRNOmxJsonObject inner;
  inner.PutInteger("n", 1);
  VRNOmxJsonObject outer;
  outer.PutJsonObject("inner", inner);
  inner.PutInteger("later", 2);  // not seen through outer
  EXPECT_EQ(outer.ToString(), "{\"inner\":{\"n\":1}}");
  // An object put into itself holds a copy of what it was.
  outer.PutJsonObject("self", outer);
  // The member self holds only inner, because the copy was taken before self was added. The tree
  // therefore does not contain itself and can be written out.
  EXPECT_EQ(outer.ToString(), "{\"inner\":{\"n\":1},\"self\":{\"inner\":{\"n\":1}}}");
}

TEST(VRNOmxJsonPutTest, PutOnAnExistingNameReplacesItsValue) {
  VRNOmxJsonObject object;
  object.PutInteger("a", 1).PutString("b", "x").PutInteger("a", 2);
  // The replaced member keeps its first place, so the second put of "a" does not move it behind
  // "b".
  EXPECT_EQ(object.ToString(), "{\"a\":2,\"b\":\"x\"}");
  VRNOmxJsonObject view;
  object.PutJsonObject("c", VRNOmxJsonObject().PutInteger("n", 1));
  ASSERT_EQ(object.GetJsonObject("c", view), S_OK);
  object.PutString("c", "no longer an object");
  // The view does not read what replaced its member, and stays usable.
  EXPECT_TRUE(view.IsValidJsonObject());
  EXPECT_FALSE(view.Has("n"));
  view.PutInteger("m", 1);
  // The put through the view succeeded in not touching the tree: the string that took the member's
  // place is still there.
  EXPECT_EQ(object.ToString(), "{\"a\":2,\"b\":\"x\",\"c\":\"no longer an object\"}");
}

TEST(VRNOmxJsonPutTest, InvalidUtf8IsWrittenAsReplacementCharacters) {
  VRNOmxJsonObject object;
  // The length 5 keeps the NUL and the z. The byte 0xC3 announces a second byte, but a bracket
  // follows, so 0xC3 alone is replaced and the bracket stays.
  object.PutString("bad\xFF", VRNUnicodeString(std::string("a\xC3(\0z", 5)));
  const VRNUnicodeString text = object.ToString();
  EXPECT_EQ(text, "{\"bad\xEF\xBF\xBD\":\"a\xEF\xBF\xBD(\\u0000z\"}");
  VRNOmxJsonObject again;
  // The loader refuses invalid UTF-8, so this passes only if the repair happened before writing.
  EXPECT_EQ(again.LoadFromString(VRNOmxUTF8String(text)), S_OK);
  object.PutInteger("bad\xFF", 2);  // the same repaired name: replaced, not repeated
  EXPECT_EQ(object.ToString(), "{\"bad\xEF\xBF\xBD\":2}");
}

// Null members and string elements, as the tool's JSON outputs use them.
TEST(VRNOmxJsonPutTest, NullMembersAndStringElements) {
  VRNOmxJsonArray ids;
  // The second element is four bytes long: q, a quote, a line feed and 0xFF, which covers both
  // kinds of escape and the repair in one string.
  ids.PutString("a").PutString(VRNUnicodeString(std::string("q\"\n\xFF", 4))).PutString("");
  VRNOmxJsonObject object;
  object.PutNull("status").PutJsonArray("ids", ids).PutString("s", "x").PutNull("s");
  const VRNUnicodeString text = object.ToString();
  EXPECT_EQ(text, "{\"status\":null,\"ids\":[\"a\",\"q\\\"\\n\xEF\xBF\xBD\",\"\"],\"s\":null}");
  EXPECT_EQ(ids.Length(), 3);
  VRNOmxJsonObject again;
  ASSERT_EQ(again.LoadFromString(VRNOmxUTF8String(text)), S_OK);
  // A null member counts as present, yet reading it as a string fails.
  EXPECT_TRUE(again.Has("status"));
  VRNUnicodeString value;
  EXPECT_LT(again.GetString("status", value), 0);  // null is no string
}

TEST(VRNOmxJsonPutTest, PutsCannotNestDeeperThanTheLimit) {
  // Chain of objects built by puts: each level wraps the previous one.
  VRNOmxJsonObject chain;
  // This object is level 1, and each pass below adds one around it, so the loop ends with 1000
  // levels.
  chain.PutInteger("leaf", 1);
  for (int level = 2; level <= VRNOmxJsonObject::kMaxDepth; ++level) {
    VRNOmxJsonObject wrapper;
    wrapper.PutJsonObject("a", chain);
    ASSERT_TRUE(wrapper.Has("a")) << level;
    chain = std::move(wrapper);
  }
  VRNOmxJsonObject too_deep;
  // The put does not report a refusal; the missing member is the only sign of it.
  too_deep.PutJsonObject("a", chain);
  EXPECT_FALSE(too_deep.Has("a"));
  VRNOmxJsonArray array;
  // An array is a level too, so the element would reach 1001 and is left out.
  array.PutJsonObject(chain);
  EXPECT_EQ(array.Length(), 0);
  VRNOmxJsonObject holder;
  holder.PutJsonArray("arr", array);
  // Through a view: the view's own depth counts.
  VRNOmxJsonObject loaded;
  ASSERT_EQ(Load(loaded, "{\"x\":{}}"), S_OK);
  VRNOmxJsonObject x;
  ASSERT_EQ(loaded.GetJsonObject("x", x), S_OK);
  VRNOmxJsonObject shallower;
  ASSERT_EQ(chain.GetJsonObject("a", shallower), S_OK);  // 999 levels
  // The root of loaded is level 1 and x is level 2, so 999 more would end at level 1001.
  x.PutJsonObject("deep", shallower);                    // would be 1001
  EXPECT_FALSE(x.Has("deep"));
  // Whatever was built writes out and loads again.
  EXPECT_EQ(Load(loaded, chain.ToString().Utf8()), S_OK);

  // A shallow part of a deep tree can be put where the whole tree could not.
  VRNOmxJsonObject mixed;
  // The root adds one level to the 999 of shallower, which is exactly the limit, so this text
  // still loads.
  ASSERT_EQ(Load(mixed, "{\"flat\":{\"n\":1},\"deep\":" + shallower.ToString().Utf8() + "}"), S_OK);
  VRNOmxJsonObject flat;
  ASSERT_EQ(mixed.GetJsonObject("flat", flat), S_OK);
  // Only the depth of the part being put counts, not that of the tree it comes from. x also still
  // works on its earlier tree, although loaded has since been given another text.
  x.PutJsonObject("flat", flat);
  EXPECT_EQ(x.ToString(), "{\"flat\":{\"n\":1}}");
}

// --- Sharing and views ----------------------------------------------------------------------

TEST(VRNOmxJsonShareTest, CopiesAreHandlesOnTheSameData) {
  VRNOmxJsonObject first;
  VRNOmxJsonObject second = first;
  second.PutInteger("a", 1);
  EXPECT_TRUE(first.Has("a"));
  // Loading through one of two handles on the same root changes what both see. Loading into a view
  // behaves differently and detaches it, as ViewsFollowTheTreeAsItGrows checks.
  ASSERT_EQ(Load(second, "{\"b\":2}"), S_OK);
  EXPECT_TRUE(first.Has("b"));
  EXPECT_FALSE(first.Has("a"));

  VRNOmxJsonArray array;
  VRNOmxJsonArray alias = array;
  alias.PutJsonObject(first);
  EXPECT_EQ(array.Length(), 1);
}

TEST(VRNOmxJsonShareTest, ViewsKeepTheDocumentAlive) {
  // These two are declared outside the block so that they outlive the root and the views between,
  // through which they were reached.
  VRNOmxJsonObject instance;
  VRNOmxJsonArray references;
  {
    VRNOmxJsonObject root;
    ASSERT_EQ(LoadInPlace(root, "{\"References\":[{\"Instances\":[{\"xCADId\":\"deep id\"}]}]}"),
              S_OK);
    ASSERT_EQ(root.GetJsonArray("References", references), S_OK);
    VRNOmxJsonObject reference;
    ASSERT_EQ(references.GetJsonObject(1, reference), S_OK);
    VRNOmxJsonArray instances;
    ASSERT_EQ(reference.GetJsonArray("Instances", instances), S_OK);
    ASSERT_EQ(instances.GetJsonObject(1, instance), S_OK);
    // The views must survive two events: the root taking on other data here and the end of its
    // lifetime at the brace.
    ASSERT_EQ(Load(root, "{}"), S_OK);  // the root handle moves on to other data
  }
  EXPECT_EQ(instance.OptString("xCADId", ""), "deep id");
  EXPECT_EQ(references.Length(), 1);
  EXPECT_EQ(instance.ToString(), "{\"xCADId\":\"deep id\"}");
}

TEST(VRNOmxJsonShareTest, ViewsFollowTheTreeAsItGrows) {
  VRNOmxJsonObject root;
  root.PutJsonObject("first", VRNOmxJsonObject());
  VRNOmxJsonObject first;
  ASSERT_EQ(root.GetJsonObject("first", first), S_OK);
  VRNOmxJsonArray list;
  root.PutJsonArray("list", VRNOmxJsonArray());
  ASSERT_EQ(root.GetJsonArray("list", list), S_OK);
  // Many members and elements: the containers are moved in memory several times.
  for (int i = 0; i < 200; ++i) {
    root.PutInteger(VRNUnicodeString().BuildFromNum(i, "k%d"), i);
    list.PutJsonObject(VRNOmxJsonObject().PutInteger("i", i));
    // Adding to the root may move the object that this view stands on, so a view that merely kept
    // an address would write to memory no longer in use.
    first.PutInteger(VRNUnicodeString().BuildFromNum(i, "f%d"), i);
  }
  EXPECT_EQ(list.Length(), 200);
  VRNOmxJsonArray list_again;
  // A second view is fetched from the root to show that the elements went into the tree itself and
  // not into a copy held by the first view.
  ASSERT_EQ(root.GetJsonArray("list", list_again), S_OK);
  EXPECT_EQ(list_again.Length(), 200);
  VRNOmxJsonObject element;
  ASSERT_EQ(list.GetJsonObject(200, element), S_OK);
  int value = 0;
  EXPECT_EQ(element.GetInteger("i", value), S_OK);
  // Positions count from 1 but i from 0, so element 200 holds 199.
  EXPECT_EQ(value, 199);
  VRNOmxJsonObject first_again;
  ASSERT_EQ(root.GetJsonObject("first", first_again), S_OK);
  EXPECT_EQ(first_again.GetInteger("f199", value), S_OK);
  EXPECT_EQ(value, 199);
  // Loading into a view detaches it; the tree it came from is unchanged.
  ASSERT_EQ(Load(first, "{\"other\":1}"), S_OK);
  // first_again still reads the old member, which shows that the load did not reach the tree.
  EXPECT_TRUE(first_again.Has("f0"));
  EXPECT_FALSE(first_again.Has("other"));
}

TEST(VRNOmxJsonShareTest, MovedFromHandlesStayUsable) {
  VRNOmxJsonObject object;
  object.PutInteger("a", 1);
  VRNOmxJsonObject taken(std::move(object));
  EXPECT_TRUE(taken.Has("a"));
  EXPECT_TRUE(object.IsEmpty());  // NOLINT(bugprone-use-after-move): defined as empty
  EXPECT_TRUE(object.IsValidJsonObject());
  EXPECT_EQ(object.ToString(), "{}");
  object.PutInteger("b", 2);
  EXPECT_EQ(object.ToString(), "{\"b\":2}");
  // The object is moved from a second time, after it was filled again, and its new contents arrive
  // whole.
  taken.PutJsonObject("moved", VRNOmxJsonObject(std::move(object)));
  EXPECT_EQ(taken.ToString(), "{\"a\":1,\"moved\":{\"b\":2}}");

  VRNOmxJsonArray array;
  VRNOmxJsonArray array_taken = std::move(array);
  EXPECT_EQ(array.Length(), 0);  // NOLINT(bugprone-use-after-move)
  VRNOmxJsonObject out;
  EXPECT_LT(array.GetJsonObject(1, out), 0);
  // A moved-from array is an empty one, so it is put as [] and not skipped.
  taken.PutJsonArray("empty", array);
  EXPECT_EQ(taken.ToString(), "{\"a\":1,\"moved\":{\"b\":2},\"empty\":[]}");
}

TEST(VRNOmxJsonArrayTest, ElementsAreNumberedFromOne) {
  VRNOmxJsonObject root;
  ASSERT_EQ(Load(root, "{\"a\":[{\"n\":1},2,{\"n\":3},[]]}"), S_OK);
  VRNOmxJsonArray array;
  ASSERT_EQ(root.GetJsonArray("a", array), S_OK);
  ASSERT_EQ(array.Length(), 4);
  const struct {
    int index;
    int n;  // 0: no object there
  } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 0}, {3, 3}, {4, 0}, {5, 0}};
  for (const auto& c : cases) {
    VRNOmxJsonObject element;
    // The marker -1 shows whether a failed read left the handle alone. If the handle had been
    // emptied instead, n would stay 0 and the check would fail.
    element.PutInteger("n", -1);
    const HRESULT status = array.GetJsonObject(c.index, element);
    int n = 0;
    element.GetInteger("n", n);
    if (c.n == 0) {
      EXPECT_LT(status, 0) << c.index;
      EXPECT_EQ(n, -1) << c.index;
    } else {
      EXPECT_EQ(status, S_OK) << c.index;
      EXPECT_EQ(n, c.n) << c.index;
    }
  }
}

TEST(VRNOmxJsonInternalTest, TreeParsedDirectlyCanBeWrapped) {
  std::shared_ptr<xcad::json::Storage> storage;
  ASSERT_EQ(xcad::json::Parse(std::string("{\"version\":11}"), storage), S_OK);
  // The storage is moved into the root node, which owns it from here on; the local pointer is not
  // used again.
  VRNOmxJsonObject object = xcad::json::ObjectOn(xcad::json::NewRootNode(std::move(storage)));
  int version = 0;
  EXPECT_EQ(object.GetInteger("version", version), S_OK);
  EXPECT_EQ(version, 11);
  // This reaches the parsed value beneath the handle, so its type can be checked without the typed
  // reads.
  xcad::json::Value* value = xcad::json::ValueOf(object);
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE((*value)["version"].IsInt());
}

// The check of a whole text before it is parsed passes plain bytes a block at a time: a byte it
// must stop at is found wherever it stands in or across blocks, and after other marks.
TEST(VRNOmxJsonInternalTest, TextScanFindsEachMarkWhereverItStands) {
  struct Mark {
    std::string bytes;
    bool readable;        // whether the scan goes on past it
    bool backslash;       // whether it is a backslash
    bool unicode_escape;  // whether it is a \u escape
  };
  const Mark marks[] = {{std::string(1, '\0'), false, false, false},
                        {"\xFF", false, false, false},
                        {"\xC3", false, false, false},
                        {"\xC3\xA9", true, false, false},
                        {"\\n", true, true, false},
                        {"\\u00e9", true, true, true}};
  for (const Mark& mark : marks) {
    for (const char* prefix : {"", "\\n", "\\u0041"}) {
      // The prefixes are 0, 2 and 6 bytes long, and together with up to 140 plain bytes they bring
      // each mark to many different offsets within and across blocks.
      for (std::size_t at = 0; at <= 140; ++at) {
        const std::string text = prefix + std::string(at, 'a') + mark.bytes + std::string(40, 'b');
        const std::size_t mark_at = std::string_view(prefix).size() + at;
        const xcad::json::TextScan scan = xcad::json::ScanJsonText(text.data(), text.size());
        const std::string label = std::string(prefix) + " + " + std::to_string(at) + " + mark " +
                                  std::to_string(&mark - marks);
        // unreadable is the offset of the first byte that the scan cannot pass, or the length of
        // the text when there is none.
        EXPECT_EQ(scan.unreadable, mark.readable ? text.size() : mark_at) << label;
        // A backslash in the prefix stands before the mark, so it must be reported even when the
        // scan stops at the mark.
        EXPECT_EQ(scan.backslash, *prefix != '\0' || mark.backslash) << label;
        EXPECT_EQ(scan.unicode_escape, std::string_view(prefix).size() > 2 || mark.unicode_escape)
            << label;
      }
    }
  }
}

}  // namespace
