// The reader of version-6 mapping texts, whose layout is their own (see MappingReaderV6.cpp).
#pragma once

#include "MappingJsonInternal.h"
#include "MappingReadDetailInternal.h"
#include "VRNStatus.h"

class XCADMappingReference;
class XCADMappingTable;

namespace xcad::interchange::reader {

/// Reads the "References" of a version-6 `document` (and, through ReadInstancesV6, its
/// "RefInstances") into `table`. `detail`, when given, receives the reason of a refusal.
HRESULT ReadReferencesV6(const JsonValue& document, XCADMappingTable& table,
                         ReadDetail* detail = nullptr);

/// Reads the "RefInstances" of a version-6 `document` into `reference`: every member is an
/// instance of it.
HRESULT ReadInstancesV6(const JsonValue& document, XCADMappingReference& reference,
                        ReadDetail* detail = nullptr);

}  // namespace xcad::interchange::reader
