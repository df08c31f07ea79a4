// The one code that turns the JSON events of a mapping text of versions 6 to 12 into references
// and instances (TableHandler, in MappingTableHandler.cpp), fed either by the parser while a
// whole text is parsed once (in place, or as an envelope's text is inflated), or by the values
// of a document given to the private entry points.
#pragma once

#include <cstddef>

#include "MappingJsonInternal.h"
#include "MappingNodeInternal.h"
#include "MappingReadDetailInternal.h"
#include "VRNStatus.h"

class VRNBaseUnknown;
class XCADMappingReference;
class XCADMappingTable;

namespace xcad::interchange {
class EnvelopePayload;
}

namespace xcad::interchange::reader {

/// Reads a whole JSON text into `table` as it is parsed, once, without building its document:
/// the result of TranslateToMappingTable, with its log lines. `data` holds `size` bytes
/// followed by a NUL byte; the parse writes into them. `detail`, when given, receives the
/// version, and the reason and place of a refusal.
HRESULT ReadWhileParsing(char* data, std::size_t size, const VRNBaseUnknown& owner,
                         XCADMappingTable& table, ReadDetail* detail);

/// Reads the JSON text of an envelope's decoded `payload` into `table` as it is inflated and
/// parsed, once, never holding the whole text: what ReadWhileParsing does with that text.
/// `opened` receives the status of the inflate, which is checked to the end of the text before
/// anything is judged: when it fails, the read has changed nothing, noted nothing in `detail`
/// and returns it.
HRESULT ReadWhileInflating(const EnvelopePayload& payload, const VRNBaseUnknown& owner,
                           XCADMappingTable& table, ReadDetail* detail, HRESULT& opened);

/// "References" of a document of versions 7 to 12, read into `table` under `rules`.
HRESULT ReadReferenceArray(const JsonValue& document, XCADMappingTable& table, const Rules& rules);

/// The "Instances" `array` of a reference node of versions 7 to 12 (null when the node has
/// none), read into `reference`: the instances added before a refused one stay.
HRESULT ReadInstanceArray(const JsonValue* array, XCADMappingReference& reference,
                          const Rules& rules);

/// The "References" of a version-6 `document` (and its "RefInstances"), read into `table`.
HRESULT ReadReferencesV6(const JsonValue& document, XCADMappingTable& table);

/// The "RefInstances" of a version-6 `document`, read into `reference`: every member is an
/// instance of it.
HRESULT ReadInstancesV6(const JsonValue& document, XCADMappingReference& reference);

}  // namespace xcad::interchange::reader
