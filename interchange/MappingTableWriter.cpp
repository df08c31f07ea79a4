// The parts of adding references to a table that run once per read or only on a refusal.
#include <string>

#include "MappingReadDetailInternal.h"
#include "MappingTableWriterInternal.h"
#include "XCADPrivateAccess.h"

namespace xcad::interchange::reader {

TableWriter::TableWriter(XCADMappingTable& table, std::size_t extra,
                         XCADMappingReferenceList* staging)
    : list_(table.GetReferences()),
      target_(staging != nullptr ? *staging : list_),
      head_size_(staging != nullptr ? table.GetReferences().size() : 0),
      index_(Texts{&table.GetReferences(), head_size_, &target_}) {
  const XCADMappingReferenceList& list = table.GetReferences();
  index_.Reserve(list.size() + Expected(extra));
  for (std::size_t i = 0; i < list.size(); ++i) {
    index_.Insert(static_cast<std::uint32_t>(i));
    has_root_ = has_root_ || !FieldAccess::Object(list[i]).GetIsLocal();
  }
  Grow(target_, extra);
}

Predicate TableWriter::Explain(const XCADMappingPrivateReference& reference) const {
  // Only on a refusal: a handle on a copy serves to name the clash.
  return ExplainReferenceClash(XCADPrivateAccess::GetPublic(reference), list_,
                               &target_ != &list_ ? &target_ : nullptr);
}

}  // namespace xcad::interchange::reader
