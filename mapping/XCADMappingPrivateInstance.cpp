#include "XCADMappingPrivateInstance.h"

#include <utility>

XCADMappingPrivateInstance::XCADMappingPrivateInstance() = default;

XCADMappingPrivateInstance::XCADMappingPrivateInstance(VRNUnicodeString xcad_id,
                                                       VRNUnicodeString tesmo_id,
                                                       VRNUnicodeString stamp,
                                                       VRNUnicodeString ref_id,
                                                       VRNUnicodeString custom_data, bool is_local)
    : XCADMappingPrivateObject(std::move(xcad_id), std::move(tesmo_id), std::move(stamp),
                               std::move(custom_data), is_local),
      ref_id_(std::move(ref_id)) {}

XCADMappingPrivateInstance::~XCADMappingPrivateInstance() = default;

XCADMappingPrivateInstance& XCADMappingPrivateInstance::SetRefID(const VRNUnicodeString& ref_id) {
  ref_id_ = ref_id;
  return *this;
}
