// XCADMappingDiff: what changed from one mapping table to another, as a list of changes.
#pragma once

#include <vector>

#include "VRNStatus.h"
#include "VRNUnicodeString.h"
#include "XCADExport.h"

class XCADMappingTable;

/// The comparison of two mapping tables: the references and instances added, removed, changed,
/// renamed, moved, and those whose pairing is ambiguous.
///
/// Entries are paired as the table itself tells entries apart: two references (or two
/// instances) stand for the same entry when their XCAD identifiers or their PLM (Tesmo)
/// identifiers are equal. A pair with the same XCAD identifier is the same entry, changed when a
/// field differs; a pair with the same PLM identifier and another XCAD identifier is renamed.
/// Instances are paired within paired references first; an instance that is no longer under
/// the reference paired with its old one, and that pairs with exactly one instance elsewhere,
/// has moved (here an empty identifier pairs nothing: the table compares the instances of one
/// reference only, and admits one empty identifier in each). When the equality links more than one
/// old entry with one new one (or the reverse), the pairing is ambiguous and is reported as such,
/// with every entry involved: the comparison never picks one. The format versions of the two tables
/// are kept but are no difference of the tables.
///
/// A plain value: copy it, keep it, walk its changes. Compare never throws; a table is only
/// read.
class XCAD_EXPORT XCADMappingDiff {
 public:
  /// The kind of a change. The numbers are stable: new kinds are added at the end.
  enum class Kind : int {
    /// In the new table only.
    kAdded = 0,
    /// In the old table only.
    kRemoved = 1,
    /// Same XCAD identifier, some field differs.
    kChanged = 2,
    /// Same PLM identifier, new XCAD identifier (the old one in `from`); fields may differ too.
    kRenamed = 3,
    /// An instance now under another reference (the old one in `fromReference`); its XCAD
    /// identifier (the old one in `from` when it differs) and fields may have changed too.
    kMoved = 4,
    /// Entries that the equality links in a way that pairs no one with one: listed in
    /// `oldEntries` and `newEntries`.
    kAmbiguous = 5,
  };

  /// What a change is about.
  enum class Object : int { kReference = 0, kInstance = 1 };

  /// The compared fields, in the order in which changes list them.
  enum class Field : int {
    kTesmoId = 0,
    /// Instances only.
    kRefId = 1,
    kIsLocal = 2,
    /// The bare stamp.
    kStamp = 3,
    kStampVersion = 4,
    kCustomData = 5,
  };
  static constexpr int kFieldCount = 6;

  /// One changed field. Texts as they are; IsLocal as "true" or "false"; the stamp version in
  /// decimal.
  struct FieldChange {
    Field field = Field::kTesmoId;
    VRNUnicodeString oldValue;
    VRNUnicodeString newValue;
  };

  /// One entry of an ambiguous pairing: its XCAD identifier and, for an instance, the XCAD
  /// identifier of the reference that holds it.
  struct Entry {
    VRNUnicodeString xcadId;
    VRNUnicodeString reference;
  };

  /// One change.
  struct Change {
    Kind kind = Kind::kAdded;
    Object object = Object::kReference;
    /// The entry's XCAD identifier: the new one, or the old one for a removed entry (for an
    /// ambiguous pairing, that of its first new entry).
    VRNUnicodeString xcadId;
    /// Renamed (and moved with a new identifier): the old XCAD identifier; else empty.
    VRNUnicodeString from;
    /// Instances: the XCAD identifier of the reference that holds the instance (in the new
    /// table; in the old one for a removed instance); empty for references.
    VRNUnicodeString reference;
    /// Moved: the XCAD identifier of the reference that held the instance; else empty.
    VRNUnicodeString fromReference;
    /// Changed, renamed and moved: the fields that differ, in Field order.
    std::vector<FieldChange> fields;
    /// Ambiguous: the old and the new entries involved, in table order; else empty.
    std::vector<Entry> oldEntries;
    std::vector<Entry> newEntries;
  };

  /// How many changes of each kind concern one object.
  struct Counts {
    int added = 0;
    int removed = 0;
    int changed = 0;
    int renamed = 0;
    int moved = 0;
    int ambiguous = 0;
    int Total() const { return added + removed + changed + renamed + moved + ambiguous; }
  };

  /// An empty comparison: equal tables of version 0.
  XCADMappingDiff() = default;

  /// Compares `before` with `after` into `diff`, replacing what it held. S_OK, or
  /// E_OUTOFMEMORY (then `diff` is left empty). The order of the changes: the references of
  /// the new table in their order, each followed by the changes of its instances (those it
  /// holds now in their order, then those it lost), then the removed references of the old
  /// table with their instances.
  static HRESULT Compare(XCADMappingTable& before, XCADMappingTable& after, XCADMappingDiff& diff);

  /// The changes, in the order described at Compare.
  const std::vector<Change>& GetChanges() const { return changes_; }
  /// True when there is no change (the format versions may differ).
  bool IsEqual() const { return changes_.empty(); }
  /// The format versions of the old and the new table.
  int GetOldVersion() const { return oldVersion_; }
  int GetNewVersion() const { return newVersion_; }
  /// The counts of the changes of references or of instances, by kind.
  Counts GetCounts(Object object) const;
  /// How many changes (changed, renamed, moved) list `field`.
  int GetFieldCount(Field field) const;

  /// The comparison as one JSON object (UTF-8, valid JSON whatever the tables hold; invalid
  /// UTF-8 in a value is written as U+FFFD), a difference per line:
  /// {"old": oldName, "new": newName, "versions": {"old", "new"}, "differences": [{"change":
  /// KindName, "object": ObjectName, "reference" (instances), "xCADId", "from" (when set),
  /// "fromReference" (moved), "fields": {FieldName: {"old", "new"}} (when some), "old"/"new":
  /// [{"xCADId", "reference" (instances)}] (ambiguous)}], "summary": {"references": COUNTS,
  /// "instances": COUNTS, "fields": {FieldName: count, ...every field}}, "equal": bool}, where
  /// COUNTS is {"added", "removed", "changed", "renamed", "moved", "ambiguous"}. IsLocal values
  /// are JSON booleans and stamp versions numbers. S_OK, or E_OUTOFMEMORY (`json` unchanged).
  HRESULT ToJson(const VRNUnicodeString& oldName, const VRNUnicodeString& newName,
                 VRNUnicodeString& json) const;

  /// "added", "removed", "changed", "renamed", "moved", "ambiguous"; never null ("" for a
  /// value outside the enumeration).
  static const char* KindName(Kind kind);
  /// "reference", "instance"; never null.
  static const char* ObjectName(Object object);
  /// The field's key in mapping texts: "TesmoId", "RefId", "IsLocal", "XCADSynchroStamp",
  /// "XSSVersion", "CustomData"; never null.
  static const char* FieldName(Field field);

 private:
  std::vector<Change> changes_;
  int oldVersion_ = 0;
  int newVersion_ = 0;
};
