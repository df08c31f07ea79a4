// XCADMappingReadReport: what a read of a mapping text found, as data.
#pragma once

#include "VRNStatus.h"
#include "VRNUnicodeString.h"

/// Filled by XCADMappingParser::TranslateToMappingTable (the overload that takes a report).
/// A plain value: copy it, keep it, compare its members.
struct XCADMappingReadReport {
  /// The status the read returned.
  HRESULT status = S_OK;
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
