// VRNCollec: options shared by the platform's collections.
#pragma once

/// Options of the platform's collections.
namespace VRNCollec {

/// What emptying a collection does with its memory.
enum MemoryHandling {
  /// Keep the memory for later growth.
  KeepAllocation = 0,
  /// Give the memory back.
  ReleaseAllocation = 1,
};

}  // namespace VRNCollec
