// Progress on standard error for work that takes more than about a second, shown only when
// standard error is a terminal: one line, rewritten in place, erased at the end.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace xcadmap {

class Progress {
 public:
  /// Shows nothing unless `enabled` (standard error is a terminal).
  explicit Progress(bool enabled);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  /// Offers the current state; it is shown once a second has passed since the start, and then
  /// at most ten times a second. Call from one thread.
  void Show(const std::string& text);
  /// Erases the line, if one was shown.
  void Done();

 private:
  using Clock = std::chrono::steady_clock;
  bool enabled_;
  bool shown_ = false;
  std::size_t width_ = 0;
  Clock::time_point start_;
  Clock::time_point last_;
};

}  // namespace xcadmap
