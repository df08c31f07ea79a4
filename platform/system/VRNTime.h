// VRNTime: a point in time, in whole seconds since the epoch.
#pragma once

#include <cstdint>

#include "XCADExport.h"

/// A time value, counted in seconds since 1970-01-01 00:00:00 UTC (negative before it).
class XCAD_EXPORT VRNTime {
 public:
  /// The epoch.
  VRNTime() = default;
  /// The time `seconds` after the epoch.
  explicit VRNTime(std::int64_t seconds) : seconds_(seconds) {}
  /// Seconds since the epoch, as a signed 64-bit count.
  std::int64_t Gettime_t() const { return seconds_; }
  bool operator==(const VRNTime& other) const { return seconds_ == other.seconds_; }

 private:
  std::int64_t seconds_ = 0;
};
