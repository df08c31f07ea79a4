// The process switches inside the library: one table, one snapshot of their values, one way to
// read them. XCADProcessSwitches.cpp is the only place that asks the environment for them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace xcad::system {

/// Each read of a switch that the library makes. "PLM_privateCustoEnv" is read twice, once at the
/// first use of each form of GetCurrentEnvironment, and so has two entries of one name.
enum class SwitchId : int {
  kActivateXCADLogger,
  kXCADIDLimit,
  kCustomDataLimit,
  kRollBackMappingVersion,
  kEnableXSSGen,
  kTestHarness,
  kDefaultEnv,
  kPrivateCustoEnvObjectForm,
  kPrivateCustoEnvIdentifierForm,
  kKeepEnvBeforeImposedEnv,
  kSettingsDir,
  kCompressionLevel,
  kMaxTextBytes,
};
inline constexpr std::size_t kSwitchCount = 13;

/// How a switch's text is read.
enum class SwitchKind {
  kFlag,    // only whether the variable is defined matters
  kText,    // the text itself
  kLength,  // a length limit: white space, an optional sign and digits; what follows is ignored
  kNumber,  // decimal digits only, within the bounds
  kSize,    // a size (XCADProcessSwitches::ParseSize), within the bounds
};

/// When a switch is read.
enum class SwitchMoment { kLoad, kFirstUse };

/// The value of one switch.
struct SwitchValue {
  /// The variable is defined (whatever its text).
  bool defined = false;
  /// Its text; empty when it is not defined.
  std::string text;
  /// For the numeric kinds, the number in effect: the default when the variable is unset or its
  /// text is ignored. For kLength, 0 means no limit.
  std::int64_t number = 0;
  /// A defined, non-empty text that the switch's kind cannot read: the default holds.
  bool ignored = false;
};

/// The values of every switch at once: the process's own, or a test's.
class SwitchValues {
 public:
  /// Every switch unset.
  SwitchValues();

  /// Sets every switch named `name` to `text` (null: unset), read as its kind reads it.
  /// A name that no switch has changes nothing.
  SwitchValues& Set(const char* name, const char* text);
  /// Sets the switch `id` to `text` (null: unset).
  SwitchValues& Set(SwitchId id, const char* text);

  const SwitchValue& Get(SwitchId id) const { return values_[static_cast<std::size_t>(id)]; }

 private:
  std::array<SwitchValue, kSwitchCount> values_;
};

/// The value of `id` in the process's snapshot. A switch read at load was taken while the
/// library's static data was initialized; one read at first use is taken now if it was not
/// before. Thread safe; the reference stays valid until InstallSwitchValuesForTesting.
const SwitchValue& Switch(SwitchId id);

/// Whether the variable of `id` is defined. Thread safe, and cheap once read.
bool IsSwitchDefined(SwitchId id);

/// True exactly once per snapshot for a switch whose text was ignored: the caller then writes
/// IgnoredSwitchLine(id) on its own channel.
bool ClaimIgnoredSwitchReport(SwitchId id);

/// The one line that tells a switch's text was ignored: the variable, the text (control
/// characters escaped), what the switch takes and the value kept.
std::string IgnoredSwitchLine(SwitchId id);

/// Defines (`defined` true) or removes a flag switch for the rest of the process, as if the
/// environment had said so when it was read. Thread safe with readers of IsSwitchDefined.
void SetFlagSwitch(SwitchId id, bool defined);

/// For tests: replaces the whole snapshot by `values`, every switch counting as read (and no
/// ignored text as reported). Only while no other thread reads a switch.
void InstallSwitchValuesForTesting(const SwitchValues& values);

/// For tests: the values now in effect (every switch is read, as at its first use).
SwitchValues CurrentSwitchValues();

/// Reads a length limit as the length switches do: white space (as isspace sees it in the "C"
/// locale) is skipped, an optional sign and the digits that follow are read, and whatever
/// follows is ignored. 0 (no limit) for a null text, a text without digits, a negative number
/// or 0; a number past the 32-bit signed range counts as 2,147,483,647.
int ParseLengthLimit(const char* text);

}  // namespace xcad::system
