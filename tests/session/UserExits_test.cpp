// The session helpers' user-exit services: the exit managers reached by late type, and the
// help parameters read from and stored into the preference repository, per environment.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <memory>

#include "PLMIPSIUEHelpParamValues.h"
#include "PLMIPSIUserExitManager.h"
#include "PLMPSIAdditionalSessionHelpers.h"
#include "PLMPSIHelpParamValuation.h"
#include "PLMPSISessionHelpers.h"
#include "TestChildProcess.h"
#include "TestImplementation.h"
#include "TestSupport.h"
#include "VRNAdpSessionRegistry.h"
#include "VRNCkeGlobalFunctions.h"
#include "VRNIAdpEnvironment.h"
#include "VRNIValue.h"
#include "VRNListValPLMPSIHelpParamInfos.h"
#include "VRNListValPLMPSIHelpParamValuation.h"
#include "VRNObject.h"
#include "VRNSysPreferenceRepository.h"
#include "VRNSysRepositoryInternal.h"

namespace {

using Type = PLMPSIHelpParamInfos::VRNPLMParamType;
using UEType = PLMPSISessionHelpers::VRNPLMUEType;

constexpr Type kString = PLMPSIHelpParamInfos::PLMPSIParamString;
constexpr Type kReal = PLMPSIHelpParamInfos::PLMPSIParamReal;
constexpr Type kInteger = PLMPSIHelpParamInfos::PLMPSIParamInteger;
constexpr Type kLongString = PLMPSIHelpParamInfos::PLMPSIParamLongString;
constexpr Type kBoolean = PLMPSIHelpParamInfos::PLMPSIParamBoolean;
constexpr UEType kReference = PLMPSISessionHelpers::VRNPLMUEReference;
constexpr UEType kRepresentation = PLMPSISessionHelpers::VRNPLMUERepresentation;

// ---------------------------------------------------------------------------------------------
// Customer code: the two exit managers and their help-parameter user exit, driven by the script
// of the running test.

struct ExitScript {
  std::vector<PLMPSIHelpParamInfos> declarations[2];
  HRESULT exit_answer = S_OK;             // what GetUserExit answers
  bool give_exit = true;                  // whether it gives an exit on success
  HRESULT infos_answer = S_OK;            // what the exit's declaration listing answers
  std::vector<std::string> environments;  // environments the managers were asked about
  int live = 0;                           // customer objects not yet deleted
};

// A customer object of interface I, counted in its script while it lives.
template <typename I>
class Customer : public xcad::test::Implementing<I> {
 public:
  explicit Customer(ExitScript& script) : script_(script) { ++script_.live; }
  ~Customer() override { --script_.live; }

 protected:
  ExitScript& script_;
};

class HelpParamValues final : public Customer<PLMIPSIUEHelpParamValues> {
 public:
  HelpParamValues(ExitScript& script, int kind) : Customer(script), kind_(kind) {}
  HRESULT GetListOfHelpParamInfos(VRNListValPLMPSIHelpParamInfos& infos) override {
    for (const PLMPSIHelpParamInfos& declaration : script_.declarations[kind_]) {
      infos.Append(declaration);
    }
    return script_.infos_answer;
  }

 private:
  const int kind_;
};

class ExitManager final : public Customer<PLMIPSIUserExitManager> {
 public:
  ExitManager(ExitScript& script, int kind) : Customer(script), kind(kind) {}
  HRESULT HasUserExit(const IID& iid, const VRNString&) override {
    return iid == IID_PLMIPSIUEHelpParamValues ? S_OK : S_FALSE;
  }
  HRESULT GetUserExit(const IID& iid, void** out, const VRNString& environment) override {
    *out = nullptr;
    script_.environments.push_back(environment.Str());
    if (iid != IID_PLMIPSIUEHelpParamValues) return E_NOINTERFACE;
    if (FAILED(script_.exit_answer)) return script_.exit_answer;
    if (!script_.give_exit) return S_FALSE;
    *out = static_cast<PLMIPSIUEHelpParamValues*>(new HelpParamValues(script_, kind));
    return S_OK;
  }
  const int kind;
};

// An object that offers no exit-manager interface.
class NotAManager final : public Customer<VRNBaseUnknown> {
 public:
  using Customer::Customer;
};

// The platform makes the customer's objects through plain factory functions, which carry no
// context: they find the running test's script through this binding, which the fixture sets
// for the duration of one test only.
ExitScript* running_script = nullptr;

template <typename T, int... kind>
VRNBaseUnknown* Make(const char*) {
  if (running_script == nullptr) {
    ADD_FAILURE() << "customer object made outside a test";
    return nullptr;
  }
  return new T(*running_script, kind...);
}

// ---------------------------------------------------------------------------------------------
// Fixture: a fresh settings folder, a provider "PLM1" with environments KDR and ENV2, and the
// customer's managers registered under their late types.

class UserExitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.Path().empty());
    // The folder for this process's switch, and for child processes through the environment.
    xcad::test::SetEnv("XCAD_SETTINGS_DIR", folder_.Path().c_str());
    switches_.reset(
        new xcad::test::ScopedSwitches({{"XCAD_SETTINGS_DIR", folder_.Path().c_str()}}));
    SetUpSession();
  }

  // The provider, its environments and the customer's managers, over the settings folder that
  // XCAD_SETTINGS_DIR names.
  void SetUpSession() {
    running_script = &script_;
    xcad::platform::ResetRepositoriesForTesting();
    VRNAdpSessionRegistry::Clear();
    ASSERT_EQ(VRNAdpSessionRegistry::ConnectProvider("PLM1"), S_OK);
    ASSERT_EQ(VRNAdpSessionRegistry::AddEnvironment("PLM1", "KDR", "Kernel"), S_OK);
    ASSERT_EQ(VRNAdpSessionRegistry::AddEnvironment("PLM1", "ENV2", "Second"), S_OK);
    ASSERT_EQ(VRNObject::RegisterLateType("Reference_ExitManager", &Make<ExitManager, 0>), S_OK);
    ASSERT_EQ(VRNObject::RegisterLateType("Representation_ExitManager", &Make<ExitManager, 1>),
              S_OK);
    ASSERT_EQ(PLMPSISessionHelpers::GetSessionHelpers(helpers_), S_OK);
  }

  void TearDown() override {
    VRNObject::UnregisterLateType("Reference_ExitManager");
    VRNObject::UnregisterLateType("Representation_ExitManager");
    VRNAdpSessionRegistry::Clear();
    xcad::platform::ResetRepositoriesForTesting();
    running_script = nullptr;
    switches_.reset();
    EXPECT_EQ(script_.live, 0) << "customer objects leaked";
  }

  static VRNSysPreferenceRepository* Prefs() {
    return VRNSysPreferenceRepository::GetPreferenceRepository("PLMSessionHelpers");
  }
  // Forgets the repository objects: the next lookup reads the file, as a new process would.
  static void NewProcess() { xcad::platform::ResetRepositoriesForTesting(); }

  std::string PrefsFile() const {
    return folder_.File(xcad::platform::RepositoryFileName(
        xcad::platform::RepositoryKind::kPreferences, "PLMSessionHelpers"));
  }

  // Writes, commits and saves stored values.
  static void StoreInt(const char* key, int value) {
    ASSERT_EQ(Prefs()->WritePreference(key, &value, 1), 1);
    Commit();
  }
  static void StoreReal(const char* key, double value) {
    ASSERT_EQ(Prefs()->WritePreference(key, &value, 1), 1);
    Commit();
  }
  static void StoreText(const char* key, const char* value) {
    const VRNUnicodeString text(value);
    ASSERT_EQ(Prefs()->WritePreference(key, &text), 1);
    Commit();
  }
  static void Commit() {
    ASSERT_GE(Prefs()->Commit(), 0);
    ASSERT_EQ(Prefs()->SaveRepository(nullptr), S_OK);
  }
  static bool HasInt(const char* key, int expected) {
    int value = -12345;
    return Prefs()->ReadPreference(key, &value, 1) == 1 && value == expected;
  }
  static bool HasKey(const char* key) {
    int integer;
    double real;
    VRNUnicodeString text;
    return Prefs()->ReadPreference(key, &integer, 1) == 1 ||
           Prefs()->ReadPreference(key, &real, 1) == 1 || Prefs()->ReadPreference(key, &text) == 1;
  }

  // A platform value made by the volatile factory, through a parameter of the kind.
  static VRNIValue_var MakeValue(const VRNICkeParm_var& parameter, bool set = true) {
    if (!parameter) return VRNIValue_var();
    if (!set) parameter->SetUnset();
    void* out = nullptr;
    if (FAILED(parameter->QueryInterface(IID_VRNIValue, &out))) return VRNIValue_var();
    return VRNIValue_var::Adopt(static_cast<VRNIValue*>(out));
  }
  static VRNIValue_var Integer(int value, bool set = true) {
    return MakeValue(VRNCkeGlobalFunctions::GetVolatileFactory()->CreateInteger("p", value), set);
  }
  static VRNIValue_var Real(double value) {
    return MakeValue(VRNCkeGlobalFunctions::GetVolatileFactory()->CreateReal("p", value));
  }
  static VRNIValue_var Text(const char* value) {
    return MakeValue(VRNCkeGlobalFunctions::GetVolatileFactory()->CreateString("p", value));
  }
  static VRNIValue_var Boolean(bool value) {
    return MakeValue(VRNCkeGlobalFunctions::GetVolatileFactory()->CreateBoolean("p", value));
  }
  static PLMPSIHelpParamValuation Valuation(const PLMPSIHelpParamInfos& infos,
                                            const VRNIValue_var& value) {
    VRNIValue* raw = value.get();
    return PLMPSIHelpParamValuation(infos, raw);
  }
  static PLMPSIHelpParamInfos Declare(Type type, const char* name) {
    return PLMPSIHelpParamInfos(type, name, (std::string("Alias of ") + name).c_str(), 0);
  }

  // Names of the valuations of `list`, in order.
  static std::vector<std::string> Names(const VRNListValPLMPSIHelpParamValuation& list) {
    std::vector<std::string> names;
    for (int p = 1; p <= list.Size(); ++p) names.push_back(list[p].GetName().ConvertToChar());
    return names;
  }
  static VRNIValue_var ValueOf(const VRNListValPLMPSIHelpParamValuation& list, int position) {
    return VRNIValue_var::Adopt(list[position].GetParamValue());
  }

  xcad::test::TempFolder folder_{"xcad-userexits-"};
  std::unique_ptr<xcad::test::ScopedSwitches> switches_;
  ExitScript script_;
  PLMPSISessionHelpers* helpers_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Exit managers.

TEST_F(UserExitsTest, ManagersByLateType) {
  PLMIPSIUserExitManager* manager = nullptr;
  {
    // The out pointer is cleared even when it held a manager.
    ExitManager earlier(script_, 0);
    manager = &earlier;
    EXPECT_EQ(PLMPSISessionHelpers::GetPLMUEManager(static_cast<UEType>(2), manager), E_FAIL);
    EXPECT_EQ(manager, nullptr);
  }

  ASSERT_EQ(PLMPSISessionHelpers::GetPLMUEManager(kReference, manager), S_OK);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(static_cast<ExitManager*>(manager)->kind, 0);
  EXPECT_EQ(manager->RefCount(), 1u);  // the caller's only
  manager->Release();

  ASSERT_EQ(PLMPSISessionHelpers::GetPLMUEManager(kRepresentation, manager), S_OK);
  EXPECT_EQ(static_cast<ExitManager*>(manager)->kind, 1);
  manager->Release();
  EXPECT_EQ(script_.live, 0);
}

TEST_F(UserExitsTest, ManagerThatCannotBeHad) {
  PLMIPSIUserExitManager* manager = nullptr;
  VRNObject::UnregisterLateType("Reference_ExitManager");
  EXPECT_EQ(PLMPSISessionHelpers::GetPLMUEManager(kReference, manager), E_FAIL);
  EXPECT_EQ(manager, nullptr);

  ASSERT_EQ(VRNObject::RegisterLateType("Reference_ExitManager", &Make<NotAManager>), S_OK);
  EXPECT_EQ(PLMPSISessionHelpers::GetPLMUEManager(kReference, manager), E_FAIL);
  EXPECT_EQ(manager, nullptr);
  EXPECT_EQ(script_.live, 0);  // the object made for nothing is gone

  VRNListValPLMPSIHelpParamValuation list;
  EXPECT_EQ(helpers_->GetListParamValue(kReference, list, "KDR"), E_FAIL);
  EXPECT_EQ(helpers_->SetParamValue(kReference, list, "KDR"), E_FAIL);
  EXPECT_EQ(helpers_->GetListParamValue(static_cast<UEType>(5), list, "KDR"), E_FAIL);
}

// ---------------------------------------------------------------------------------------------
// Round trip of every kind, read back from the saved file.

TEST_F(UserExitsTest, EveryKindReadsBackAfterSave) {
  const PLMPSIHelpParamInfos label = Declare(kString, "Label");
  const PLMPSIHelpParamInfos depth = Declare(kReal, "Depth");
  const PLMPSIHelpParamInfos count = Declare(kInteger, "Count");
  const PLMPSIHelpParamInfos path = Declare(kLongString, "Path");
  const PLMPSIHelpParamInfos enabled = Declare(kBoolean, "Enabled");
  const PLMPSIHelpParamInfos limit = Declare(kInteger, "Limit");
  script_.declarations[0] = {label, depth, count, path, enabled, limit};

  {
    VRNListValPLMPSIHelpParamValuation values;
    values.Append(Valuation(label, Text("Pièce \xE2\x82\xAC")));
    values.Append(Valuation(depth, Real(2.5)));
    values.Append(Valuation(count, Integer(42)));
    values.Append(Valuation(path, Text("/a/b c")));
    values.Append(Valuation(enabled, Boolean(true)));
    values.Append(Valuation(limit, Integer(7, false)));
    ASSERT_EQ(helpers_->SetParamValue(kReference, values, "KDR"), S_OK);
  }
  EXPECT_EQ(script_.environments, std::vector<std::string>{"KDR"});

  NewProcess();
  EXPECT_TRUE(HasInt("KDR.Count", 42));
  EXPECT_TRUE(HasInt("KDR.Count.IsSet", 1));
  EXPECT_TRUE(HasInt("KDR.Enabled", 1));
  EXPECT_TRUE(HasInt("KDR.Limit.IsSet", 0));
  EXPECT_FALSE(HasKey("KDR.Limit"));

  NewProcess();
  VRNListValPLMPSIHelpParamValuation read;
  ASSERT_EQ(helpers_->GetListParamValue(kReference, read, "KDR"), S_OK);
  ASSERT_EQ(Names(read), (std::vector<std::string>{"Label", "Depth", "Count", "Path", "Enabled"}));
  EXPECT_EQ(ValueOf(read, 1)->AsString(), "Pièce \xE2\x82\xAC");
  EXPECT_EQ(ValueOf(read, 2)->AsReal(), 2.5);
  EXPECT_EQ(ValueOf(read, 3)->AsInteger(), 42);
  EXPECT_EQ(ValueOf(read, 4)->AsString(), "/a/b c");
  EXPECT_NE(ValueOf(read, 5)->AsBoolean(), 0);
  for (int p = 1; p <= read.Size(); ++p) {
    EXPECT_NE(ValueOf(read, p)->IsSet(), 0);
    EXPECT_EQ(read[p].GetParamInfos() == script_.declarations[0][p - 1], 1);
  }
  // "Limit" was stored as not set, without a value: it is left out.
}

// ---------------------------------------------------------------------------------------------
// Round trip of every kind, set and unset, stored by one process and read by the next.

// One help parameter of the round trip: its kind, the value stored first (null: none) and the
// value stored last (null: stored as not set). Values are written as texts and converted to
// the parameter's kind; booleans are "0" or "1".
struct RoundTrip {
  const char* name;
  Type type;
  const char* first;
  const char* last;
};
const RoundTrip kRoundTrips[] = {
    {"Label", kString, nullptr,
     "Pi\xC3\xA8"
     "ce \xE2\x82\xAC = \"a;b\""},
    {"Depth", kReal, nullptr, "-2.5e-3"},
    {"Count", kInteger, nullptr, "-42"},
    {"Path", kLongString, nullptr, "C:\\Parts\\a b\\c.model"},
    {"Enabled", kBoolean, nullptr, "0"},
    // Unset after a value: the value stays stored and comes back, marked not set.
    {"OldLabel", kString, "kept", nullptr},
    {"OldDepth", kReal, "1.25", nullptr},
    {"OldCount", kInteger, "7", nullptr},
    {"OldPath", kLongString, "/kept/path", nullptr},
    {"OldEnabled", kBoolean, "1", nullptr},
    // Never given a value: stored as not set only, and left out of the read.
    {"NoLabel", kString, nullptr, nullptr},
    {"NoDepth", kReal, nullptr, nullptr},
    {"NoCount", kInteger, nullptr, nullptr},
    {"NoPath", kLongString, nullptr, nullptr},
    {"NoEnabled", kBoolean, nullptr, nullptr},
};

class UserExitsNewProcessTest : public UserExitsTest {
 protected:
  // Declares every parameter of the round trip on the reference manager's exit.
  void DeclareRoundTrip() {
    script_.declarations[0].clear();
    for (const RoundTrip& row : kRoundTrips) {
      script_.declarations[0].push_back(Declare(row.type, row.name));
    }
  }
  // A value of `type` made from `text`; not set when `text` is null.
  static VRNIValue_var ValueFrom(Type type, const char* text) {
    const VRNICkeVolatileFactory_var factory = VRNCkeGlobalFunctions::GetVolatileFactory();
    const bool set = text != nullptr;
    if (text == nullptr) text = type == kString || type == kLongString ? "" : "0";
    if (type == kReal) return MakeValue(factory->CreateReal("p", std::strtod(text, nullptr)), set);
    if (type == kInteger) return MakeValue(factory->CreateInteger("p", std::atoi(text)), set);
    if (type == kBoolean) return MakeValue(factory->CreateBoolean("p", text[0] == '1'), set);
    return MakeValue(factory->CreateString("p", text), set);
  }
  // Checks that `value` holds `text` converted to `type`.
  static void ExpectValue(const VRNIValue_var& value, Type type, const char* text) {
    ASSERT_FALSE(!value);
    if (type == kReal) {
      EXPECT_EQ(value->AsReal(), std::strtod(text, nullptr));
    } else if (type == kInteger) {
      EXPECT_EQ(value->AsInteger(), std::atoi(text));
    } else if (type == kBoolean) {
      EXPECT_EQ(value->AsBoolean() != 0, text[0] == '1');
    } else {
      EXPECT_EQ(value->AsString(), text);
    }
  }
};

// Runs only in the child process started by StoredByOneProcessReadByTheNext.
class UserExitsChildTest : public UserExitsNewProcessTest {
 protected:
  void SetUp() override {
    if (!xcad::test::IsChildProcess()) GTEST_SKIP() << "runs only as a child process";
    SetUpSession();
  }
};

TEST_F(UserExitsChildTest, ReadsWhatTheParentStored) {
  DeclareRoundTrip();
  VRNListValPLMPSIHelpParamValuation read;
  ASSERT_EQ(helpers_->GetListParamValue(kReference, read, "KDR"), S_OK);
  std::vector<std::string> expected_names;
  for (const RoundTrip& row : kRoundTrips) {
    if (row.first != nullptr || row.last != nullptr) expected_names.push_back(row.name);
  }
  ASSERT_EQ(Names(read), expected_names);
  int position = 0;
  for (const RoundTrip& row : kRoundTrips) {
    if (row.first == nullptr && row.last == nullptr) continue;
    SCOPED_TRACE(row.name);
    ++position;
    EXPECT_EQ(read[position].GetParamInfos() == Declare(row.type, row.name), 1);
    const VRNIValue_var value = ValueOf(read, position);
    ASSERT_FALSE(!value);
    EXPECT_EQ(value->IsSet() != 0, row.last != nullptr);
    ExpectValue(value, row.type, row.last != nullptr ? row.last : row.first);
  }
  xcad::test::ReportChildSuccess();
}

TEST_F(UserExitsNewProcessTest, StoredByOneProcessReadByTheNext) {
  DeclareRoundTrip();
  VRNListValPLMPSIHelpParamValuation earlier;
  VRNListValPLMPSIHelpParamValuation final_values;
  for (const RoundTrip& row : kRoundTrips) {
    const PLMPSIHelpParamInfos infos = Declare(row.type, row.name);
    if (row.first != nullptr) earlier.Append(Valuation(infos, ValueFrom(row.type, row.first)));
    final_values.Append(Valuation(infos, ValueFrom(row.type, row.last)));
  }
  ASSERT_EQ(helpers_->SetParamValue(kReference, earlier, "KDR"), S_OK);
  ASSERT_EQ(helpers_->SetParamValue(kReference, final_values, "KDR"), S_OK);
  EXPECT_TRUE(xcad::test::RunTestInChildProcess("UserExitsChildTest.ReadsWhatTheParentStored"));
}

// ---------------------------------------------------------------------------------------------
// Reading.

TEST_F(UserExitsTest, ReadingStoredValues) {
  struct Case {
    const char* what;
    Type type;
    std::function<void()> store;
    HRESULT status;
    bool listed;
    bool set;
  };
  const Case cases[] = {
      {"set integer", kInteger,
       [] {
         StoreInt("KDR.P.IsSet", 1);
         StoreInt("KDR.P", 42);
       },
       S_OK, true, true},
      {"value marked not set", kInteger,
       [] {
         StoreInt("KDR.P.IsSet", 0);
         StoreInt("KDR.P", 42);
       },
       S_OK, true, false},
      {"no value", kInteger, [] { StoreInt("KDR.P.IsSet", 1); }, S_OK, false, false},
      {"value of another type", kInteger,
       [] {
         StoreInt("KDR.P.IsSet", 1);
         StoreText("KDR.P", "42");
       },
       S_OK, false, false},
      {"no IsSet entry", kInteger, [] { StoreInt("KDR.P", 42); }, E_FAIL, false, false},
      {"undeclared kind", static_cast<Type>(7),
       [] {
         StoreInt("KDR.P.IsSet", 1);
         StoreInt("KDR.P", 42);
       },
       E_FAIL, false, false},
      {"boolean from a non-zero integer", kBoolean,
       [] {
         StoreInt("KDR.P.IsSet", 1);
         StoreInt("KDR.P", 5);
       },
       S_OK, true, true},
      {"other environment's value", kInteger,
       [] {
         StoreInt("ENV2.P.IsSet", 1);
         StoreInt("ENV2.P", 42);
       },
       E_FAIL, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(PrefsFile());
    NewProcess();
    c.store();
    script_.declarations[0] = {Declare(c.type, "P")};

    VRNListValPLMPSIHelpParamValuation list;
    list.Append(Valuation(Declare(kString, "Stale"), Text("x")));
    EXPECT_EQ(helpers_->GetListParamValue(kReference, list, "KDR"), c.status);
    ASSERT_EQ(list.Size(), c.listed ? 1 : 0);
    if (!c.listed) continue;
    EXPECT_EQ(list[1].GetName(), "P");
    const VRNIValue_var value = ValueOf(list, 1);
    ASSERT_FALSE(!value);
    EXPECT_EQ(value->IsSet() != 0, c.set);
    if (c.type == kInteger) {
      EXPECT_EQ(value->AsInteger(), 42);
    }
    if (c.type == kBoolean) {
      EXPECT_NE(value->AsBoolean(), 0);
    }
  }
}

TEST_F(UserExitsTest, ReadingWithoutDeclarations) {
  VRNListValPLMPSIHelpParamValuation list;
  list.Append(Valuation(Declare(kString, "Stale"), Text("x")));
  EXPECT_EQ(helpers_->GetListParamValue(kRepresentation, list, "KDR"), S_OK);
  EXPECT_EQ(list.Size(), 0);

  // The manager's and the exit's answers come back as they came.
  const HRESULT refused = VRNMakeStatus(0x80040201u);
  script_.exit_answer = refused;
  EXPECT_EQ(helpers_->GetListParamValue(kReference, list, "KDR"), refused);
  script_.exit_answer = S_OK;
  script_.give_exit = false;
  EXPECT_EQ(helpers_->GetListParamValue(kReference, list, "KDR"), S_FALSE);
  script_.give_exit = true;
  script_.infos_answer = E_OUTOFMEMORY;
  EXPECT_EQ(helpers_->GetListParamValue(kReference, list, "KDR"), E_OUTOFMEMORY);
  EXPECT_EQ(list.Size(), 0);
}

// ---------------------------------------------------------------------------------------------
// Storing.

TEST_F(UserExitsTest, StoringBooleansAndUnsetValues) {
  const PLMPSIHelpParamInfos enabled = Declare(kBoolean, "Enabled");
  const PLMPSIHelpParamInfos depth = Declare(kReal, "Depth");
  script_.declarations[1] = {enabled, depth};
  StoreReal("ENV2.Depth", 9.5);

  VRNListValPLMPSIHelpParamValuation values;
  values.Append(Valuation(enabled, Boolean(true)));
  values.Append(Valuation(
      depth,
      MakeValue(VRNCkeGlobalFunctions::GetVolatileFactory()->CreateReal("Depth", 1.0), false)));
  ASSERT_EQ(helpers_->SetParamValue(kRepresentation, values, "ENV2"), S_OK);
  NewProcess();
  EXPECT_TRUE(HasInt("ENV2.Enabled", 1));
  EXPECT_TRUE(HasInt("ENV2.Enabled.IsSet", 1));
  EXPECT_TRUE(HasInt("ENV2.Depth.IsSet", 0));
  double depth_value = 0;
  ASSERT_EQ(Prefs()->ReadPreference("ENV2.Depth", &depth_value, 1), 1);
  EXPECT_EQ(depth_value, 9.5);  // an unset value writes nothing under the value key
  EXPECT_FALSE(HasKey("KDR.Enabled"));
}

TEST_F(UserExitsTest, StoringAnUndeclaredKindWritesOnlyItsMark) {
  const PLMPSIHelpParamInfos odd = Declare(static_cast<Type>(9), "Odd");
  script_.declarations[0] = {odd};
  VRNListValPLMPSIHelpParamValuation values;
  values.Append(Valuation(odd, Integer(3)));
  EXPECT_EQ(helpers_->SetParamValue(kReference, values, "KDR"), S_OK);
  NewProcess();
  EXPECT_TRUE(HasInt("KDR.Odd.IsSet", 1));
  EXPECT_FALSE(HasKey("KDR.Odd"));
}

TEST_F(UserExitsTest, FailedStoreLeavesTheRepositoryAsItWas) {
  const PLMPSIHelpParamInfos count = Declare(kInteger, "Count");
  script_.declarations[0] = {count};
  StoreInt("KDR.Count", 1);
  StoreInt("KDR.Count.IsSet", 1);
  const std::string before = xcad::test::ReadFile(PrefsFile());
  ASSERT_FALSE(before.empty());

  struct Case {
    const char* what;
    PLMPSIHelpParamValuation second;
  };
  const Case cases[] = {
      {"declaration differing in its alias name",
       Valuation(PLMPSIHelpParamInfos(kInteger, "Count", "Another alias", 0), Integer(5))},
      {"undeclared parameter", Valuation(Declare(kInteger, "Other"), Integer(5))},
      {"valuation without value", Valuation(count, VRNIValue_var())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VRNListValPLMPSIHelpParamValuation values;
    values.Append(Valuation(count, Integer(99)));  // valid, written first, then rolled back
    values.Append(c.second);
    EXPECT_EQ(helpers_->SetParamValue(kReference, values, "KDR"), E_FAIL);
    EXPECT_TRUE(HasInt("KDR.Count", 1));
    EXPECT_EQ(xcad::test::ReadFile(PrefsFile()), before);
    Commit();  // nothing left staged to commit
    NewProcess();
    EXPECT_TRUE(HasInt("KDR.Count", 1));
    EXPECT_FALSE(HasKey("KDR.Other"));
  }
}

TEST_F(UserExitsTest, StoringAnEmptyListCommitsAndSaves) {
  const int staged = 3;
  ASSERT_EQ(Prefs()->WritePreference("Staged", &staged, 1), 1);
  VRNListValPLMPSIHelpParamValuation empty;
  EXPECT_EQ(helpers_->SetParamValue(kReference, empty, "KDR"), S_OK);
  NewProcess();
  EXPECT_TRUE(HasInt("Staged", 3));
}

// ---------------------------------------------------------------------------------------------
// Environment.

TEST_F(UserExitsTest, EnvironmentGivenOrCurrent) {
  const PLMPSIHelpParamInfos count = Declare(kInteger, "Count");
  script_.declarations[0] = {count};
  VRNListValPLMPSIHelpParamValuation values;
  values.Append(Valuation(count, Integer(11)));

  // No environment given: the current one (KDR, the fallback among KDR and ENV2).
  ASSERT_EQ(helpers_->SetParamValue(kReference, values, ""), S_OK);
  EXPECT_TRUE(HasInt("KDR.Count", 11));
  EXPECT_EQ(script_.environments.back(), "KDR");

  // An environment the dictionary does not know: its failure, nothing written.
  VRNIAdpEnvironment* unknown = nullptr;
  const HRESULT expected = PLMPSIAdditionalSessionHelpers::GetEnvironment("NOPE", unknown);
  ASSERT_LT(expected, 0);
  EXPECT_EQ(helpers_->SetParamValue(kReference, values, "NOPE"), expected);
  VRNListValPLMPSIHelpParamValuation read;
  EXPECT_EQ(helpers_->GetListParamValue(kReference, read, "NOPE"), expected);
  EXPECT_FALSE(HasKey("NOPE.Count"));

  // No provider connected: the current environment cannot be had.
  VRNAdpSessionRegistry::Clear();
  EXPECT_LT(helpers_->GetListParamValue(kReference, read, ""), 0);
  EXPECT_EQ(read.Size(), 0);
}

}  // namespace
