// XCADMappingReadReport: what a read of a mapping text found, as data.
#pragma once

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// The kind of problem that made a read refuse its text, for callers that sort refusals (a
/// script, a report, another language). The numbers are stable: new kinds are added at the end.
enum class XCADMappingReadCause : int {
  /// The read succeeded.
  kNone = 0,
  /// The text (after an envelope is opened) is not JSON.
  kNotJson = 1,
  /// The text has an envelope prefix, but its payload is not Base64 of compressed data or
  /// does not inflate to the size it announces.
  kDamagedEnvelope = 2,
  /// The text, or the size an envelope announces, is over the read limit.
  kOverLimit = 3,
  /// The JSON document has no usable "version", or one outside 6 to 12.
  kUnsupportedVersion = 4,
  /// A mandatory key (or the stamp) of the document or of an element is missing.
  kMissingKey = 5,
  /// A key or an element has the wrong JSON type (the document is not an object, say).
  kWrongType = 6,
  /// An element repeats the XCAD or PLM identifier of one already in the table.
  kDuplicateId = 7,
  /// A second reference claims to be the root.
  kSecondRoot = 8,
  /// An instance names a reference other than the one that holds it.
  kForeignInstance = 9,
  /// Anything else (a bad argument, memory).
  kOther = 10,
};

/// The stable lowercase name of a cause: "none", "not-json", "damaged-envelope",
/// "over-limit", "unsupported-version", "missing-key", "wrong-type", "duplicate-id",
/// "second-root", "foreign-instance", "other". Never null; an unknown value gives "other".
XCAD_EXPORT const char* XCADMappingReadCauseName(XCADMappingReadCause cause);

/// Filled by XCADMappingParser::TranslateToMappingTable (the overload that takes a report).
/// A plain value: copy it, keep it, compare its members.
struct XCADMappingReadReport {
  /// The status the read returned.
  HRESULT status = S_OK;
  /// What kind of problem the refusal is; kNone on success.
  XCADMappingReadCause cause = XCADMappingReadCause::kNone;
  /// Empty on success; otherwise one English sentence naming what is at fault, with the
  /// identifiers involved.
  VRNUnicodeString reason;
  /// The XCAD identifier of the element at fault, when the element has one; empty otherwise.
  VRNUnicodeString xcadId;
  /// Where in the JSON text (after an envelope is opened) reading stopped: a byte offset, and
  /// the 1-based line and column (in characters). -1 / 0 / 0 when unknown.
  long long offset = -1;
  int line = 0;
  int column = 0;
  /// The format version read; -1 when none was read.
  int version = -1;
  /// True when the text had an envelope prefix.
  bool enveloped = false;
  /// How many references and instances the read added to the table.
  int references = 0;
  int instances = 0;
};
