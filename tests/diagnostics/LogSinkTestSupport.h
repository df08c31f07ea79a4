// A log sink that keeps the lines it receives, for the logger tests.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "XCADLogger.h"

namespace xcad::test {

/// Collects "label|message" per line while installed; removes itself when destroyed.
class CollectingSink {
 public:
  CollectingSink() { XCADLogger::SetSink(&Receive, this); }
  ~CollectingSink() { XCADLogger::SetSink(nullptr, nullptr); }
  CollectingSink(const CollectingSink&) = delete;
  CollectingSink& operator=(const CollectingSink&) = delete;

  std::vector<std::string> Lines() {
    std::lock_guard guard(lock_);
    return lines_;
  }

 private:
  static void Receive(void* context, const VRNUnicodeString& label,
                      const VRNUnicodeString& message) {
    auto* self = static_cast<CollectingSink*>(context);
    std::lock_guard guard(self->lock_);
    self->lines_.push_back(label.Utf8() + "|" + message.Utf8());
  }

  std::mutex lock_;
  std::vector<std::string> lines_;
};

}  // namespace xcad::test
