// The one code that turns the JSON events of a mapping text of versions 7 to 12 into references
// and instances (TableHandler, in MappingTableHandler.cpp), fed either by the parser while a
// whole text is parsed or by a document that is walked.
#pragma once

#include <cstddef>

#include "MappingJsonInternal.h"
#include "MappingNodeInternal.h"
#include "MappingReadDetailInternal.h"
#include "VRNStatus.h"

class VRNBaseUnknown;
class XCADMappingReference;
class XCADMappingTable;

namespace xcad::interchange::reader {

/// Reads a whole text of versions 7 to 12 into `table` as it is parsed, without building its
/// document. True when the text was read, with the result in `status`; false to hand it back,
/// the table and the text untouched, to be read through its document. `data` holds `size`
/// bytes followed by a NUL byte; the parse may write into them. `detail`, when given, receives
/// the version, and the reason and place of a refusal.
bool ReadWhileParsing(char* data, std::size_t size, const VRNBaseUnknown& owner,
                      XCADMappingTable& table, HRESULT& status, ReadDetail* detail);

/// "References" of a document of versions 7 to 12, read into `table` under `rules`.
HRESULT ReadReferenceArray(const JsonValue& document, XCADMappingTable& table, const Rules& rules,
                           ReadDetail* detail = nullptr);

/// The "Instances" `array` of a reference node of versions 7 to 12 (null when the node has
/// none), read into `reference`: the instances added before a refused one stay.
HRESULT ReadInstanceArray(const JsonValue* array, XCADMappingReference& reference,
                          const Rules& rules);

}  // namespace xcad::interchange::reader
