// VRNPLMID_Simple: the identifier of one PLM object, as the PLM connection services hand it out.
#pragma once

#include "VRNPLMID_Any.h"
#include "VRNStatus.h"
#include "XCADExport.h"

/// The identifier of one PLM object. It carries the object's logical identifier, which
/// `GetLogicalId` gives out. A default-constructed identifier is null: it designates no object
/// and has no logical identifier.
class XCAD_EXPORT VRNPLMID_Simple {
 public:
  /// The null identifier.
  VRNPLMID_Simple() = default;
  /// The identifier of an object whose logical identifier is `logical_id`.
  explicit VRNPLMID_Simple(VRNPLMID_Any logical_id)
      : logical_id_(std::move(logical_id)), is_null_(false) {}

  /// True for the null identifier.
  bool IsNull() const { return is_null_; }

  /// Copies the logical identifier into `logical_id` and answers S_OK; the null identifier
  /// answers E_FAIL and leaves `logical_id` as it was.
  HRESULT GetLogicalId(VRNPLMID_Any& logical_id) const {
    if (is_null_) return E_FAIL;
    logical_id = logical_id_;
    return S_OK;
  }

 private:
  VRNPLMID_Any logical_id_;
  bool is_null_ = true;
};
