// DiagnosticFilter: picks the short diagnostic lines out of what the library's logger wrote.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xcadmap {

/// Fed with the raw bytes that the logger wrote to standard output, in chunks of any size, it
/// keeps the short diagnostics ("[PrdXCADLog][UNVALUATED MANDATORY FIELD]TesmoId", "DECOMPRESSION",
/// ...) and leaves out the bulky records: the input JSON, the end-of-parsing dump, the written
/// JSON and the compressed and decompressed texts.
///
/// The logger writes one record per message: "[PrdXCADLog]", an optional "[label]", then the
/// message, which may itself span several lines. A line that begins with the tag starts a record;
/// any other line continues the current one. Memory stays bounded whatever the input size: only
/// the first kMaxKept bytes of a record are held.
class DiagnosticFilter {
 public:
  /// Records longer than this (in bytes, all their lines) are shown by their first line only,
  /// cut to kShownOfLong bytes, with a note of the length left out.
  static constexpr std::size_t kMaxShort = 1024;
  static constexpr std::size_t kShownOfLong = 200;

  /// Takes the next chunk of output.
  void Feed(std::string_view chunk);
  /// Ends the input (a last line without a newline counts as a line).
  void Finish();
  /// The kept diagnostic lines, each as the logger wrote it, without the newline.
  const std::vector<std::string>& Lines() const { return lines_; }
  /// Forgets everything, for the next capture.
  void Reset();

 private:
  static constexpr std::size_t kMaxKept = kMaxShort + 1;

  void EndLine();
  void EndRecord();

  std::string line_;             // start of the current line (at most kMaxKept bytes)
  std::size_t line_size_ = 0;    // full size of the current line
  bool line_started_ = false;    // some byte of the current line was seen
  std::string record_;           // start of the current record (at most kMaxKept bytes)
  std::size_t record_size_ = 0;  // full size of the current record, newlines included
  std::size_t record_lines_ = 0;
  bool in_record_ = false;
  bool skip_next_record_ = false;  // the record after a "... STRING:" header is its text
  std::vector<std::string> lines_;
};

}  // namespace xcadmap
