/*
 * Turns the raw bytes of a log capture into short diagnostic lines. Feed cuts chunks into lines,
 * EndLine joins lines into records, and EndRecord decides whether a record is dropped, kept line
 * by line, or cut to one shortened line. Beside each capped text a full size is counted, so length
 * decisions stay right when the text held is only a beginning. A record ends only when the next
 * one starts or the input ends, so Finish must come before Lines is read.
 */
#include "DiagnosticFilter.h"

#include <algorithm>
#include <array>

namespace xcadmap {
namespace {

constexpr std::string_view kTag = "[PrdXCADLog]";

// Labels of the records that carry whole documents rather than diagnostics.
constexpr std::array<std::string_view, 3> kBulkyLabels = {"Input Mapping Table JSON String",
                                                          "MappingTable at the end of parsing",
                                                          "JSON generated from MappingTable"};

// Messages after which the logger writes a whole text as the next record.
constexpr std::array<std::string_view, 2> kTextHeaders = {"DECOMPRESSED STRING:",
                                                          "COMPRESSED STRING:"};

// Splits the first line of a record into its label (empty when none) and its message.
void SplitRecord(std::string_view first_line, std::string_view& label, std::string_view& message) {
  // The caller must have checked that the line begins with kTag. "[PrdXCADLog][DECODE]done" gives
  // label "DECODE" and message "done"; a '[' that is never closed stays in the message.
  std::string_view rest = first_line.substr(kTag.size());
  label = {};
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close != std::string_view::npos) {
      label = rest.substr(1, close - 1);
      rest = rest.substr(close + 1);
    }
  }
  message = rest;
}

}  // namespace

void DiagnosticFilter::Feed(std::string_view chunk) {
  while (!chunk.empty()) {
    const std::size_t newline = chunk.find('\n');
    const std::string_view piece = chunk.substr(0, newline);
    if (line_.size() < kMaxKept) {
      line_.append(piece.substr(0, kMaxKept - line_.size()));
    }
    line_size_ += piece.size();
    line_started_ = true;
    if (newline == std::string_view::npos) return;
    EndLine();
    chunk.remove_prefix(newline + 1);
  }
}

void DiagnosticFilter::Finish() {
  if (line_started_) EndLine();
  EndRecord();
}

// Also clears a pending skip_next_record_, which would otherwise swallow the first record of the
// next capture.
void DiagnosticFilter::Reset() { *this = DiagnosticFilter(); }

void DiagnosticFilter::EndLine() {
  std::string_view line = line_;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const bool starts_record = line.substr(0, kTag.size()) == kTag;
  if (starts_record || !in_record_) {
    EndRecord();
    in_record_ = true;
    record_.assign(line);
    record_size_ = line_size_;
    record_lines_ = 1;
  } else {
    if (record_.size() < kMaxKept) {
      record_ += '\n';
      record_.append(line.substr(0, kMaxKept - std::min(record_.size(), kMaxKept)));
    }
    record_size_ += 1 + line_size_;
    ++record_lines_;
  }
  line_.clear();
  line_size_ = 0;
  line_started_ = false;
}

void DiagnosticFilter::EndRecord() {
  if (!in_record_) return;
  in_record_ = false;
  const std::string_view record = record_;
  const std::string_view first_line = record.substr(0, record.find('\n'));
  if (skip_next_record_) {
    skip_next_record_ = false;
    return;
  }
  if (first_line.substr(0, kTag.size()) == kTag) {
    std::string_view label;
    std::string_view message;
    SplitRecord(first_line, label, message);
    if (std::find(kBulkyLabels.begin(), kBulkyLabels.end(), label) != kBulkyLabels.end()) return;
    if (std::find(kTextHeaders.begin(), kTextHeaders.end(), message) != kTextHeaders.end()) {
      // The text comes either on the header's own further lines or as the next record.
      skip_next_record_ = record_lines_ == 1;
      return;
    }
  } else if (record_size_ == 0) {
    return;  // a stray empty line
  }
  // A size within kMaxShort is below kMaxKept, so record_ holds every line and can be split
  // without loss.
  if (record_size_ <= kMaxShort) {
    std::size_t start = 0;
    while (start <= record.size()) {
      const std::size_t end = record.find('\n', start);
      lines_.emplace_back(record.substr(start, end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
    return;
  }
  // A 5000-byte record whose first line is 40 bytes long shows those 40 and reports 4960 more.
  const std::string_view shown = first_line.substr(0, kShownOfLong);
  lines_.push_back(std::string(shown) + " [... " + std::to_string(record_size_ - shown.size()) +
                   " more bytes left out]");
}

}  // namespace xcadmap
