// The table of process switches, the snapshot of their values, and the readers of their texts.
// This is the one place of the library that asks the environment for a switch.
#include "XCADProcessSwitches.h"

#include <atomic>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string_view>

#include "VRNGetEnv.h"
#include "XCADProcessSwitchesInternal.h"

namespace xcad::system {
namespace {

// 2147483647, the largest signed 32-bit value. The table's texts for XCAD_MAX_TEXT_BYTES spell the
// number out and must change with it.
constexpr std::int64_t kLargestTextBytes = std::numeric_limits<std::int32_t>::max();

struct Definition {
  SwitchId id;
  SwitchKind kind;
  SwitchMoment moment;
  // False for a second read of a variable that an earlier entry documents.
  bool documented;
  // Numeric kinds: the value when unset or ignored, and the bounds of a value read.
  std::int64_t default_number;
  // Checked for the kNumber and kSize kinds only; the zeros in entries of other kinds are not
  // bounds. Neither bound may be negative, since ReadValue compares them as unsigned.
  std::int64_t lowest;
  std::int64_t highest;
  // What a text must be, for the line that reports an ignored one.
  const char* expected;
  // Its default_value is text for people, kept separately from default_number. IgnoredSwitchLine
  // prints it as the value in effect, so the two must agree.
  XCADProcessSwitch doc;
};

// One entry per read, in the order of SwitchId.
constexpr Definition kTable[] = {
    {SwitchId::kActivateXCADLogger,
     SwitchKind::kFlag,
     SwitchMoment::kFirstUse,
     true,
     0,
     0,
     0,
     "",
     {"ActivateXCADLogger", "first use", "defined or not", "off",
      "\"[PrdXCADLog]\" lines of the mapping logger on standard output"}},
    {SwitchId::kXCADIDLimit,
     SwitchKind::kLength,
     SwitchMoment::kFirstUse,
     true,
     0,
     0,
     0,
     "a number of characters",
     {"XCADID_LIMIT", "first use of SetXCADID", "number of characters", "no limit",
      "longest XCAD identifier that SetXCADID stores; 0 or a negative number sets no limit"}},
    {SwitchId::kCustomDataLimit,
     SwitchKind::kLength,
     SwitchMoment::kFirstUse,
     true,
     0,
     0,
     0,
     "a number of characters",
     {"CUSTOM_DATA_LIMIT", "first use of SetCustomData", "number of characters", "256",
      "longest custom data that SetCustomData stores; it only lowers the fixed 256"}},
    {SwitchId::kRollBackMappingVersion,
     SwitchKind::kFlag,
     SwitchMoment::kLoad,
     true,
     0,
     0,
     0,
     "",
     {"RollBackMappingVersion", "library load", "defined or not", "version 12",
      "current mapping version 11 instead of 12"}},
    {SwitchId::kEnableXSSGen,
     SwitchKind::kFlag,
     SwitchMoment::kLoad,
     true,
     0,
     0,
     0,
     "",
     {"DONOTUSE_ENABLEXSSGEN", "library load", "defined or not", "off",
      "allows stamp computation (as XCADSynchroStampServices::SetStampComputationEnabled does)"}},
    {SwitchId::kTestHarness,
     SwitchKind::kFlag,
     SwitchMoment::kLoad,
     true,
     0,
     0,
     0,
     "",
     {"QTEST_IN", "library load", "defined or not", "off",
      "environment resolution under the platform's test harness"}},
    {SwitchId::kDefaultEnv,
     SwitchKind::kText,
     SwitchMoment::kFirstUse,
     true,
     0,
     0,
     0,
     "",
     {"PLM_DefaultEnv", "first use", "environment identifier", "KDR",
      "environment preferred by the fallback once the identifier form of GetCurrentEnvironment "
      "ran"}},
    {SwitchId::kPrivateCustoEnvObjectForm,
     SwitchKind::kText,
     SwitchMoment::kFirstUse,
     true,
     0,
     0,
     0,
     "",
     {"PLM_privateCustoEnv", "first use of each form of GetCurrentEnvironment",
      "environment identifier", "none",
      "environment made current under the test harness when none is stored"}},
    {SwitchId::kPrivateCustoEnvIdentifierForm,
     SwitchKind::kText,
     SwitchMoment::kFirstUse,
     false,
     0,
     0,
     0,
     "",
     {"PLM_privateCustoEnv", "first use of each form of GetCurrentEnvironment",
      "environment identifier", "none",
      "environment made current under the test harness when none is stored"}},
    {SwitchId::kKeepEnvBeforeImposedEnv,
     SwitchKind::kFlag,
     SwitchMoment::kFirstUse,
     true,
     0,
     0,
     0,
     "",
     {"DoNotReleaseEnvBeforeGettingImposedEnv", "first use", "defined or not", "off",
      "the resolved environment is not released before the imposed one is asked for"}},
    {SwitchId::kSettingsDir,
     SwitchKind::kText,
     SwitchMoment::kFirstUse,
     true,
     0,
     0,
     0,
     "",
     {"XCAD_SETTINGS_DIR", "first use", "folder", "the user's configuration folder",
      "folder of the setting and preference repositories (empty: the default)"}},
    {SwitchId::kCompressionLevel,
     SwitchKind::kNumber,
     SwitchMoment::kFirstUse,
     true,
     1,
     1,
     12,
     "a level from 1 to 12",
     {"XCAD_COMPRESSION_LEVEL", "first compression", "level 1 to 12", "1",
      "deflate level of the envelopes written: 1 (fastest) to 12 (smallest)"}},
    {SwitchId::kMaxTextBytes,
     SwitchKind::kSize,
     SwitchMoment::kFirstUse,
     true,
     kLargestTextBytes,
     1,
     kLargestTextBytes,
     "a size from 1 to 2147483647 bytes (digits, then K, M or G)",
     {"XCAD_MAX_TEXT_BYTES", "first read of a mapping text", "size in bytes (K, M, G)",
      "2147483647", "largest mapping text, in UTF-8 bytes, that a read inflates or loads"}},
};
static_assert(std::size(kTable) == kSwitchCount);

// Of and the snapshot's slots are indexed by the id's number, so an entry out of place would give
// one switch the name and rules of another. Evaluated while compiling.
constexpr bool TableFollowsIds() {
  for (std::size_t i = 0; i < kSwitchCount; ++i) {
    if (static_cast<std::size_t>(kTable[i].id) != i) return false;
  }
  return true;
}
static_assert(TableFollowsIds(), "kTable lists the switches in the order of SwitchId");

const Definition& Of(SwitchId id) { return kTable[static_cast<std::size_t>(id)]; }

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads digits, then optionally K, M, G or T in either case, itself optionally followed by "B" or
// "iB". The units are powers of 1024: "4K", "4KB" and "4KiB" all give 4096. A bare "10B", a sign
// or a space is refused. `bytes` is written only on success.
bool ParseSizeView(std::string_view text, std::uint64_t& bytes) {
  std::size_t at = 0;
  std::uint64_t number = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    // Tests for overflow before multiplying. For 18446744073709551615 the last step compares
    // 1844674407370955161 with an equal limit and passes; with a final 6 the limit drops to
    // 1844674407370955160 and the text is refused.
    if (number > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return false;
    number = number * 10 + digit;
    ++at;
  }
  if (at == 0) return false;
  std::string_view unit = text.substr(at);
  int shift = 0;
  if (!unit.empty()) {
    switch (unit[0]) {
      case 'k':
      case 'K':
        shift = 10;
        break;
      case 'm':
      case 'M':
        shift = 20;
        break;
      case 'g':
      case 'G':
        shift = 30;
        break;
      case 't':
      case 'T':
        shift = 40;
        break;
      default:
        return false;
    }
    unit.remove_prefix(1);
    if (!unit.empty() && unit != "B" && unit != "iB") return false;
  }
  // The shift would silently drop high bits. For T the limit is 16777215, so "16777216T", which is
  // 2 to the power 64, is refused.
  if (shift > 0 && number > (std::numeric_limits<std::uint64_t>::max() >> shift)) return false;
  bytes = number << shift;
  return true;
}

// Decimal digits only, nothing else.
bool ParseDecimal(std::string_view text, std::uint64_t& value) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // With the digits already checked no unit can follow, so this can fail only on overflow.
  return ParseSizeView(text, value);
}

// True when a length text holds digits after its white space and sign.
bool HasLengthDigits(const char* text) {
  while (IsSpace(*text)) ++text;
  // Skips the same white space and sign as ParseLengthLimit, so that both agree on where the
  // digits start.
  if (*text == '+' || *text == '-') ++text;
  return *text >= '0' && *text <= '9';
}

// Turns the text of a variable into a value and never fails: a numeric text that cannot be used
// sets `ignored`. For kNumber and kSize the default number then stays, while `text` keeps what was
// given for the report.
SwitchValue ReadValue(const Definition& definition, const char* text) {
  SwitchValue value;
  value.number = definition.default_number;
  if (text == nullptr) return value;
  value.defined = true;
  value.text = text;
  // Set but empty counts as defined, yet gives the default number and is not reported as ignored.
  if (value.text.empty()) return value;
  std::uint64_t number = 0;
  switch (definition.kind) {
    case SwitchKind::kFlag:
    case SwitchKind::kText:
      return value;
    case SwitchKind::kLength:
      value.number = ParseLengthLimit(text);
      // ParseLengthLimit gives 0 both for "-5" and for "abc". Only the second lacks digits, so
      // only it is marked as ignored; "-5" is a valid way to ask for no limit.
      value.ignored = !HasLengthDigits(text);
      return value;
    case SwitchKind::kNumber:
      value.ignored = !ParseDecimal(value.text, number);
      break;
    case SwitchKind::kSize:
      value.ignored = !ParseSizeView(value.text, number);
      break;
  }
  // A level of 13 exceeds the highest of 12 and leaves 1 in effect. "2G" is 2147483648, one more
  // than the largest text size, and is ignored too.
  if (!value.ignored && (number < static_cast<std::uint64_t>(definition.lowest) ||
                         number > static_cast<std::uint64_t>(definition.highest))) {
    value.ignored = true;
  }
  if (!value.ignored) value.number = static_cast<std::int64_t>(number);
  return value;
}

// One switch of the snapshot. `read` is set, with release order, once `value` holds what the
// environment (or a test) gave; `defined` mirrors value.defined for readers that need only it.
struct Slot {
  std::atomic<bool> read{false};
  std::atomic<bool> defined{false};
  // Set once the ignored text of this switch has been claimed for reporting, so that it is
  // reported once.
  std::atomic<bool> reported{false};
  SwitchValue value;
};

struct Snapshot {
  std::mutex lock;
  Slot slots[kSwitchCount];
};

// Made on first use, which may come from another file's static initializer.
Snapshot& Process() {
  static Snapshot snapshot;
  return snapshot;
}

// Fills the slot from the environment on its first use and gives the same slot from then on. Once
// `read` is seen as true, no lock is taken. The first read takes the snapshot's lock, so a caller
// must not already hold it.
Slot& ReadSlot(SwitchId id) {
  Snapshot& snapshot = Process();
  Slot& slot = snapshot.slots[static_cast<std::size_t>(id)];
  if (!slot.read.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> guard(snapshot.lock);
    // Another thread may have filled the slot while this one waited for the lock; filling it again
    // would change a value that readers already use.
    if (!slot.read.load(std::memory_order_relaxed)) {
      const Definition& definition = Of(id);
      slot.value = ReadValue(definition, VRNGetEnv(definition.doc.name));
      slot.defined.store(slot.value.defined, std::memory_order_relaxed);
      // Must come last: the release store pairs with the acquire load above, so a thread that sees
      // `read` set also sees the value and `defined`.
      slot.read.store(true, std::memory_order_release);
    }
  }
  return slot;
}

// The switches read at load are taken while the library's static data is initialized.
[[maybe_unused]] const bool g_load_switches_read = [] {
  // Uses the table and Process() only: the table is a compile-time constant and the snapshot is
  // made on demand, so neither depends on the order of static initialization.
  for (const Definition& definition : kTable) {
    if (definition.moment == SwitchMoment::kLoad) ReadSlot(definition.id);
  }
  return true;
}();

void AppendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    // Unsigned, so that bytes of 0x80 and above are copied as they are instead of passing for
    // control characters. A tab becomes \x09.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '\\') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      out += escape;
    } else {
      out += c;
    }
  }
}

}  // namespace

// Leading white space and one sign are skipped, and reading stops at the first character that is
// not a digit: " 12abc" gives 12. A result of 0 means no limit and covers null, no digits, zero
// and negative numbers.
int ParseLengthLimit(const char* text) {
  if (text == nullptr) return 0;
  const char* p = text;
  while (IsSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  bool any_digit = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    any_digit = true;
    // Saturate: past the 32-bit range only the sign matters.
    if (value <= kMax) value = value * 10 + (*p - '0');
  }
  if (!any_digit || negative || value == 0) return 0;
  // "2147483648" ends just above the range and gives 2147483647. Longer numbers stop growing
  // there, so the 64-bit value cannot overflow.
  return value > kMax ? static_cast<int>(kMax) : static_cast<int>(value);
}

// Starts with each switch as if its variable were unset; the real environment is not read.
SwitchValues::SwitchValues() {
  for (const Definition& definition : kTable) {
    values_[static_cast<std::size_t>(definition.id)] = ReadValue(definition, nullptr);
  }
}

SwitchValues& SwitchValues::Set(SwitchId id, const char* text) {
  values_[static_cast<std::size_t>(id)] = ReadValue(Of(id), text);
  return *this;
}

SwitchValues& SwitchValues::Set(const char* name, const char* text) {
  for (const Definition& definition : kTable) {
    // Goes on after a match because one variable can have two entries: PLM_privateCustoEnv sets
    // both of its switches. An unknown name changes nothing.
    if (std::string_view(definition.doc.name) == name) Set(definition.id, text);
  }
  return *this;
}

// The reference points into the snapshot, so it stays usable without a copy. SetFlagSwitch does
// not alter this value; ask IsSwitchDefined for the current state of a flag.
const SwitchValue& Switch(SwitchId id) { return ReadSlot(id).value; }

bool IsSwitchDefined(SwitchId id) { return ReadSlot(id).defined.load(std::memory_order_relaxed); }

bool ClaimIgnoredSwitchReport(SwitchId id) {
  Slot& slot = ReadSlot(id);
  // The exchange lets exactly one of several threads see false and report. A switch that is not
  // ignored leaves the mark untouched.
  return slot.value.ignored && !slot.reported.exchange(true, std::memory_order_relaxed);
}

// For a level of 99 the line reads: XCAD_COMPRESSION_LEVEL="99" ignored: not a level from 1 to 12;
// in effect: 1.
std::string IgnoredSwitchLine(SwitchId id) {
  const Definition& definition = Of(id);
  std::string line = definition.doc.name;
  line += "=\"";
  AppendEscaped(line, Switch(id).text);
  line += "\" ignored: not ";
  line += definition.expected;
  line += "; in effect: ";
  line += definition.doc.default_value;
  return line;
}

void SetFlagSwitch(SwitchId id, bool defined) {
  Snapshot& snapshot = Process();
  // Before the lock, because ReadSlot may take the same non-recursive mutex. Reading first also
  // keeps a later first read from overwriting the flag set here.
  Slot& slot = ReadSlot(id);
  std::lock_guard<std::mutex> guard(snapshot.lock);
  slot.defined.store(defined, std::memory_order_relaxed);
}

// Replaces the values in place, while Switch hands out references that are read without the lock,
// so no other thread may be using switches meanwhile. Marking the slots as read keeps the
// environment from being asked afterwards, and clearing `reported` lets ignored texts be reported
// again.
void InstallSwitchValuesForTesting(const SwitchValues& values) {
  Snapshot& snapshot = Process();
  std::lock_guard<std::mutex> guard(snapshot.lock);
  for (const Definition& definition : kTable) {
    Slot& slot = snapshot.slots[static_cast<std::size_t>(definition.id)];
    slot.value = values.Get(definition.id);
    slot.defined.store(slot.value.defined, std::memory_order_relaxed);
    slot.reported.store(false, std::memory_order_relaxed);
    slot.read.store(true, std::memory_order_release);
  }
}

SwitchValues CurrentSwitchValues() {
  SwitchValues values;
  for (const Definition& definition : kTable) {
    const Slot& slot = ReadSlot(definition.id);
    SwitchValue value = slot.value;
    value.defined = slot.defined.load(std::memory_order_relaxed);
    // SetFlagSwitch changed the flag after the read, so the stored text no longer fits it. "1"
    // stands for any text of a flag that was turned on.
    if (value.defined != slot.value.defined) value.text = value.defined ? "1" : "";
    // Set parses the text again, which restores the number and `ignored`; null records the switch
    // as unset.
    values.Set(definition.id, value.defined ? value.text.c_str() : nullptr);
  }
  return values;
}

}  // namespace xcad::system

std::size_t XCADProcessSwitches::Count() {
  std::size_t count = 0;
  for (const auto& definition : xcad::system::kTable) count += definition.documented ? 1 : 0;
  return count;
}

// Counts documented entries only. The second PLM_privateCustoEnv entry, at table position 8, is
// skipped, so index 8 gives the entry at position 9. From Count() on the result is null. The
// pointer leads into the constant table and is not to be freed.
const XCADProcessSwitch* XCADProcessSwitches::Get(std::size_t index) {
  for (const auto& definition : xcad::system::kTable) {
    if (!definition.documented) continue;
    if (index == 0) return &definition.doc;
    --index;
  }
  return nullptr;
}

bool XCADProcessSwitches::ParseSize(const char* text, std::uint64_t& bytes) {
  return text != nullptr && xcad::system::ParseSizeView(text, bytes);
}
