// The process switches: the environment variables that the library reads, each once per process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "XCADExport.h"

/// One process switch as documented for users: its variable, when it is read, what it takes,
/// what holds when it is unset, and what it does. Every text is static and never null.
struct XCADProcessSwitch {
  /// The environment variable, as "XCAD_MAX_TEXT_BYTES".
  const char* name;
  /// When the library reads it: "library load", "first use" or a more precise first use.
  const char* read;
  /// What it takes: "defined or not", "text", "number of characters", "level 1 to 12",
  /// "size in bytes (K, M, G)".
  const char* values;
  /// What holds when it is unset.
  const char* default_value;
  /// What it does.
  const char* effect;
};

/// The table of the library's process switches, for tools that document them, and the one rule
/// by which a switch (or a tool's option) reads a size.
///
/// Each switch is read once per process: those read at "library load" while the library's
/// static data is initialized, the others at their first use; later changes of the environment
/// are not seen. A defined variable whose text its switch cannot read is ignored (its default
/// holds) and one line naming the variable and the text is written: on the mapping logger
/// (`XCADLogger`) for the switches of the mapping code, on the error trace (`VRNOmx`) for those
/// of the platform services.
class XCAD_EXPORT XCADProcessSwitches {
 public:
  /// The number of switches in the table.
  static std::size_t Count();

  /// The switch at `index` (0 to Count() - 1) in the table's order, or null past the end.
  static const XCADProcessSwitch* Get(std::size_t index);

  /// Reads `text` as a size in bytes: decimal digits, then optionally one unit letter K, M, G or
  /// T (any case, powers of 1024) followed by nothing, "B" or "iB" ("512", "100M", "4GiB",
  /// "8kB"). Nothing else is accepted: no sign, white space, fraction or exponent. Returns true
  /// and sets `bytes` when the text is such a size that fits in 64 bits; otherwise returns
  /// false and leaves `bytes` unchanged. A null text is not a size.
  static bool ParseSize(const char* text, std::uint64_t& bytes);
};
