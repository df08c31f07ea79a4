// XCADMappingParser: the JSON text form of a mapping table (format versions 6 to 12), its
// reader and writer, and the compressed Base64 envelope in which the text is stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"
#include "XCADMappingReadReport.h"

class VRNBaseUnknown;
class VRNOmxJsonObject;
class XCADMappingReference;
class XCADMappingTable;

/// Static services that turn a mapping table into text and back. The class holds no data.
///
/// Text form: one JSON object with "version" and "References" (see the readers below). Stored
/// form: the compressed envelope "V<version>:<utf8 size>:<base64 of the compressed UTF-8>".
/// Reading accepts both; writing produces the envelope, or the plain JSON text when the
/// envelope cannot be made.
///
/// Statuses: S_OK on success, E_FAIL for a refusal, a negative platform status passed on where
/// the operation says so. Diagnostic lines go through XCADLogger::log.
class XCAD_EXPORT XCADMappingParser {
 public:
  /// The mandatory-key record of one JSON node: key name -> status of its typed read.
  using MandatoryRecord = std::map<VRNUnicodeString, HRESULT>;

  XCADMappingParser() = default;
  ~XCADMappingParser() = default;
  XCADMappingParser(const XCADMappingParser&) = default;
  XCADMappingParser& operator=(const XCADMappingParser&) = default;

  /// Reads `text` (plain JSON or an envelope) into `table`, which gets `owner` as its owner.
  /// References are added after those the table already holds, under AddReference's rules;
  /// after a failure the references added before the failing one stay. Returns the load status
  /// (text not JSON), E_FAIL for an empty or non-object document, an unsupported version, a
  /// missing mandatory key or stamp, or a duplicate; S_OK otherwise.
  static HRESULT TranslateToMappingTable(VRNUnicodeString text, const VRNBaseUnknown& owner,
                                         XCADMappingTable& table);

  /// Reads exactly as the overload above does (same status, same table afterwards, same log
  /// lines) and also fills `report` with what the read found: the status, the reason of a
  /// refusal, the element at fault and where reading stopped, the version and form read, and
  /// how many references and instances were added. With the logger off and no sink installed,
  /// the report builds no log text.
  static HRESULT TranslateToMappingTable(VRNUnicodeString text, const VRNBaseUnknown& owner,
                                         XCADMappingTable& table, XCADMappingReadReport& report);

  /// The table as text of the current version wrapped in the envelope, or the plain JSON text
  /// when the envelope cannot be made.
  static VRNUnicodeString TranslateToString(XCADMappingTable& table);

  /// Wraps an existing JSON mapping text (version 7 or more) in the envelope.
  static HRESULT FormatMappingTable(const VRNUnicodeString& json, VRNUnicodeString& output);

  /// What the envelope prefix "V<version>:<size>:" at the start of a stored text announces.
  struct EnvelopeAnnouncement {
    /// The format version written in the prefix; -1 when its digits exceed 2147483647.
    int version = -1;
    /// The UTF-8 size in bytes of the JSON text that the envelope says it holds; 2^64 - 1 when
    /// the digits exceed it. The reader refuses sizes of 0 and above 2147483647 (or its limit).
    std::uint64_t size = 0;
    /// Bytes of the prefix, both colons included: where the Base64 payload begins.
    std::size_t length = 0;
  };

  /// True when `text` begins with an envelope prefix: "V", one or more digits, ":", one or more
  /// digits, ":", exactly the texts that TranslateToMappingTable opens as envelopes (a NUL byte
  /// ends the text, as it does for the reader). Fills `announced` when it answers true, leaves
  /// it unchanged otherwise. Looks at the prefix only: an envelope whose payload is damaged, or
  /// whose announced size the reader refuses, is still an envelope. Never fails, never logs.
  static bool IsEnvelope(std::string_view text, EnvelopeAnnouncement& announced);
  /// True when `text` begins with an envelope prefix, as above.
  static bool IsEnvelope(std::string_view text);

  /// Replaces an envelope by the JSON text it holds. A text without an envelope prefix is left
  /// unchanged (E_FAIL); a damaged envelope is left as its bare payload (failure status).
  static HRESULT TryDecompressMT(VRNUnicodeString& text);

 private:
  friend class XCADMappingParserTestPeer;

  // Envelope.

  /// Compresses `json` and wraps it with the "V<version>:<size>:" prefix into `output`.
  static HRESULT CompressMTWithPrefix(const VRNUnicodeString& json, VRNUnicodeString& output);
  /// Compresses the UTF-8 form of `json` into Base64 text in `output`; `size` gets the UTF-8
  /// byte count.
  static HRESULT CompressMT(const VRNUnicodeString& json, VRNUnicodeString& output,
                            std::uint64_t& size);
  /// Decodes and inflates a Base64 payload of `size` announced bytes into `output`.
  static HRESULT DecompressMT(const VRNUnicodeString& payload, VRNUnicodeString& output,
                              std::uint64_t size);
  /// The size of an envelope prefix at the start of `text`, which loses the prefix; 0 (text
  /// unchanged) when there is no prefix, 0 (prefix removed) when the size is 0 or does not fit
  /// a signed 32-bit integer.
  static std::uint64_t GetSizeRemovePrefix(VRNUnicodeString& text);

  // Reader: dispatch and the current format (versions 11 and 12).

  /// Reads "version", stores it in the table and runs the reader of that version.
  static HRESULT ParseMappingTable(const VRNOmxJsonObject& document, XCADMappingTable& table);
  /// "References" of versions 11 and 12.
  static HRESULT ParseRefV11(const VRNOmxJsonObject& document, XCADMappingTable& table);
  /// "Instances" of a reference object of versions 11 and 12.
  static HRESULT ParseInstV11(const VRNOmxJsonObject& reference_node,
                              XCADMappingReference& reference);
  /// False when a key of the record has a negative status; logs each such key, in key order,
  /// with the label "UNVALUATED MANDATORY FIELD".
  static bool GotAllMandatoryAttrs(const MandatoryRecord& record);
  /// The stamp and stamp version of a node (XCADXSSVersioning::GetStampParser).
  static int GetStamp(const VRNOmxJsonObject& node, VRNUnicodeString& stamp);

  // Reader: legacy versions 6 to 10.

  /// Version 6: "References" is an object with at most one member named after the reference.
  static HRESULT ParseRefV6(const VRNOmxJsonObject& document, XCADMappingTable& table);
  /// Version 6: the document's "RefInstances" object, every member an instance of `reference`.
  static HRESULT ParseRefInstV6(const VRNOmxJsonObject& document, XCADMappingReference& reference);
  /// "References" of version 7 (logs "PROBLEM PARSING INSTANCES" when instances fail).
  static HRESULT ParseRefV7(const VRNOmxJsonObject& document, XCADMappingTable& table);
  /// "References" of version 8.
  static HRESULT ParseRefV8(const VRNOmxJsonObject& document, XCADMappingTable& table);
  /// "References" of version 9 ("IsSetXSS" mandatory on references).
  static HRESULT ParseRefV9(const VRNOmxJsonObject& document, XCADMappingTable& table);
  /// "References" of version 10 ("IsSetXSS" mandatory on references and instances).
  static HRESULT ParseRefV10(const VRNOmxJsonObject& document, XCADMappingTable& table);
  /// "Instances" of version 7.
  static HRESULT ParseInstV7(const VRNOmxJsonObject& reference_node,
                             XCADMappingReference& reference);
  /// "Instances" of versions 8 and 9.
  static HRESULT ParseInstV8(const VRNOmxJsonObject& reference_node,
                             XCADMappingReference& reference);
  /// "Instances" of version 10.
  static HRESULT ParseInstV10(const VRNOmxJsonObject& reference_node,
                              XCADMappingReference& reference);
};
