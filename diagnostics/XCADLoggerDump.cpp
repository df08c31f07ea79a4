// Text dumps of mapping instances, references and tables.
#include <string>

#include "XCADLogger.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace {

using xcad::mapping::FieldAccess;

void AppendInt(std::string& out, int value) { out += std::to_string(value); }

// "{ xCADId: <id> TesmoId: <id> IsLocal: <flag>", shared by instances and references.
void AppendHead(std::string& out, const XCADMappingPrivateObject& object) {
  // Leaves the brace open: the caller may add its own fields, as AppendInstance does with RefId,
  // and AppendTail must then close the line.
  out += "{ xCADId: ";
  out += FieldAccess::XCADID(object);
  out += " TesmoId: ";
  out += FieldAccess::TesmoID(object);
  out += " IsLocal: ";
  out += object.GetIsLocal() ? "true" : "false";
}

// " XCADSynchroStamp: V<version>:<stamp> }\n", the versioned stamp and the end of the line.
void AppendTail(std::string& out, const XCADMappingPrivateObject& object) {
  // Version 3 with stamp "abc" gives "V3:abc"; the version is written even when the stamp is
  // empty.
  out += " XCADSynchroStamp: V";
  AppendInt(out, object.GetXSSVersion());
  out += ':';
  out += FieldAccess::XSStamp(object);
  out += " }\n";
}

void AppendInstance(std::string& out, const XCADMappingPrivateInstance& instance) {
  AppendHead(out, instance);
  out += " RefId: ";
  out += FieldAccess::RefID(instance);
  AppendTail(out, instance);
}

// Appends one line for the reference, then a block with one line per instance, in list order. A
// reference without instances gets its line alone, with no empty block.
void AppendReference(std::string& out, const XCADMappingPrivateReference& reference) {
  AppendHead(out, reference);
  AppendTail(out, reference);
  const XCADMappingInstanceList& instances = reference.GetInstances();
  if (instances.empty()) return;
  out += "\t\tInstances:[\n";
  for (const XCADMappingInstance& instance : instances) {
    // Only the indent is added here, since AppendTail already ends each instance line with a
    // newline.
    out += "\t\t";
    AppendInstance(out, FieldAccess::Instance(instance));
  }
  out += "\t\t]\n";
}

}  // namespace

VRNUnicodeString XCADLogger::ToString(XCADMappingInstance& instance) {
  std::string out;
  AppendInstance(out, FieldAccess::Instance(instance));
  return VRNUnicodeString(std::move(out));
}

VRNUnicodeString XCADLogger::ToString(XCADMappingReference& reference) {
  std::string out;
  AppendReference(out, FieldAccess::Reference(reference));
  return VRNUnicodeString(std::move(out));
}

VRNUnicodeString XCADLogger::ToString(XCADMappingTable& table) {
  std::string out;
  // The private content can be null; the dump then shows the current format version and an empty
  // references block, so its outer shape stays the same.
  const XCADMappingPrivateTable* content = XCADPrivateAccess::GetPrivate(table);
  const int version =
      content != nullptr ? content->GetVersion() : XCADMappingPrivateTable::GetCurrentVersion();
  out += "{ version:";
  AppendInt(out, version);
  out += "\n\tReferences:[\n";
  if (content != nullptr) {
    for (const XCADMappingReference& reference : content->GetReferences()) {
      // This tab indents the reference's own line only; the instance block that may follow writes
      // its own two tabs per line.
      out += '\t';
      AppendReference(out, FieldAccess::Reference(reference));
    }
  }
  out += "\t]\n}\n";
  return VRNUnicodeString(std::move(out));
}
