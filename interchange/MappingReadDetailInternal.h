// What a read of a mapping text found, and the texts that say it: the reader notes a refusal
// while it reads; these helpers word it and find where it stands in the text. Used only when a
// report is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VRNStatus.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingReference.h"

namespace xcad::interchange {

/// What a read found beyond its status: filled only when asked for, so that a plain read builds
/// none of it.
struct ReadDetail {
  /// Empty on success; else one sentence naming what is at fault.
  std::string reason;
  /// The XCAD identifier of the element at fault, when it has one.
  std::string xcad_id;
  /// Where in the JSON text reading stopped: a byte offset (-1 when unknown), 1-based line and
  /// column in characters (0 when unknown).
  long long offset = -1;
  int line = 0;
  int column = 0;
  /// The element at fault: its 0-based place in "References" and in its "Instances" (-1 when
  /// the fault is not in one).
  int reference_element = -1;
  int instance_element = -1;
  int version = -1;
  bool enveloped = false;
  /// The kind of the first refusal noted; kOther when a read failed without naming one.
  XCADMappingReadCause cause = XCADMappingReadCause::kNone;
};

/// Notes `reason`, its kind and the element's identifier in `detail` when one is asked for (the
/// first refusal counts); returns `status`.
inline HRESULT Refuse(ReadDetail* detail, HRESULT status, XCADMappingReadCause cause,
                      const std::string& reason, std::string_view xcad_id = {}) {
  if (detail != nullptr && detail->reason.empty()) {
    detail->reason = reason;
    detail->cause = cause;
    detail->xcad_id = xcad_id;
  }
  return status;
}

/// Why an element was refused: the words that follow the element's name ("lacks ...",
/// "repeats ..."), and the kind of the refusal.
struct Predicate {
  std::string text;
  XCADMappingReadCause cause = XCADMappingReadCause::kOther;
};

/// The refusals a read notes in a detail, worded: the first refusal counts. The reader judges
/// a reference before its instances, which stand inside it, so the refusal of an instance is
/// held until its reference is accepted. Places are 0-based element numbers; offsets are byte
/// offsets into the JSON text (-1 when unknown). Does nothing without a detail.
class RefusalNotes {
 public:
  explicit RefusalNotes(ReadDetail* detail) : detail_(detail) {}

  /// Reference number `reference`, with its XCAD identifier when it has one (`id` null
  /// otherwise), starting at `offset`, is refused: `predicate` says why ("lacks ...").
  void Reference(int reference, const std::string_view* id, long long offset,
                 const Predicate& predicate);
  /// Element number `reference` of "References" is not an object.
  void NotAnObject(int reference, long long offset);

  /// Starts the instances of a new reference: a held refusal is dropped.
  void NewReference() { held_.reset(); }
  /// Instance number `instance` of the reference being read is refused (as Reference).
  void HoldInstance(int instance, const std::string_view* id, long long offset,
                    const Predicate& predicate);
  /// Element number `instance` of the "Instances" being read is not an object.
  void HoldNotAnObject(int instance, long long offset);
  /// The "Instances" of the reference being read is not an array.
  void HoldNotAnArray();
  /// The reference being read was accepted but its instances were not: notes the held refusal.
  void ReleaseHeld(int reference, std::string_view id, long long offset);

 private:
  struct Held {
    int instance;
    std::string id;
    bool has_id;
    long long offset;
    Predicate predicate;
    bool not_an_object;  // the element is not an object (and so has no identifier)
  };
  void Note(std::string reason, XCADMappingReadCause cause, std::string id, long long offset,
            int reference, int instance);

  ReadDetail* detail_;
  std::optional<Held> held_;
};

/// An identifier or key quoted for a reason.
std::string Quoted(std::string_view text);

/// "lacks the mandatory key(s) ..." for the keys `missing`, in the mandatory-key record's order.
std::string MissingKeysReason(std::vector<std::string_view> missing);

/// Why a reference refused `instance`, which clashes with one of `list`.
Predicate ExplainInstanceClash(const XCADMappingInstance& instance,
                               const XCADMappingInstanceList& list);

/// Why a table refused `reference`, which clashes with one of `held` or of `staged` (the
/// references read before it but not yet in the table; may be null).
Predicate ExplainReferenceClash(const XCADMappingReference& reference,
                                const XCADMappingReferenceList& held,
                                const XCADMappingReferenceList* staged);

/// What is wrong with an envelope of announced `size` that did not open with `status`.
std::string EnvelopeFault(HRESULT status, std::uint64_t size);

/// The 1-based line and column (in characters) of `detail.offset` in `text`.
void SetLineAndColumn(std::string_view text, ReadDetail& detail);

/// The 1-based line and column (in characters) of an offset in a text given in pieces, in
/// order: what SetLineAndColumn tells of a whole text.
class LineCounter {
 public:
  explicit LineCounter(long long offset) : offset_(offset) {}
  /// Counts the next piece; false once the offset is reached (the rest need not be given).
  bool Feed(std::string_view piece);
  /// Sets the line and column in `detail` when the offset lies within the text or at its end.
  void Apply(ReadDetail& detail) const;

 private:
  long long offset_;
  long long at_ = 0;
  int line_ = 1;
  int column_ = 1;
};

/// Completes the detail of a read that returned `status`: a success keeps only the version and
/// the form, a refusal without a reason gets one.
void Conclude(HRESULT status, ReadDetail& detail);

}  // namespace xcad::interchange
