// VRNOmxOSet: an ordered set of texts, as the JSON model lists member names.
#pragma once

#include <set>

#include "VRNUnicodeString.h"
#include "XCADExport.h"

/// An ordered set of VRNUnicodeString, ascending by VRNUnicodeString's less-than.
class XCAD_EXPORT VRNOmxOSet {
 public:
  using const_iterator = std::set<VRNUnicodeString>::const_iterator;

  /// Number of texts.
  int Size() const { return static_cast<int>(items_.size()); }
  /// Adds a text (no effect when it is there already).
  void Insert(const VRNUnicodeString& text) { items_.insert(text); }
  /// Removes every text.
  void RemoveAll() { items_.clear(); }
  /// True when the text is in the set.
  bool Contains(const VRNUnicodeString& text) const { return items_.count(text) != 0; }

  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

 private:
  std::set<VRNUnicodeString> items_;
};
