#include "InterchangeTestSupport.h"

#include <algorithm>
#include <sstream>

#include "TestSupport.h"
#include "XCADMappingInstance.h"
#include "XCADMappingPrivateInstance.h"
#include "XCADMappingPrivateReference.h"
#include "XCADMappingReference.h"
#include "XCADPrivateAccess.h"

namespace xcad::test {

std::vector<std::string> LogLines(const std::string& output) {
  static const char* const kBlockLabels[] = {"[Input Mapping Table JSON String]",
                                             "[MappingTable at the end of parsing]",
                                             "[JSON generated from MappingTable]"};
  std::vector<std::string> lines;
  const std::string tag = "[PrdXCADLog]";
  for (const std::string& line : SplitLines(output)) {
    if (line.rfind(tag, 0) != 0) continue;
    std::string rest = line.substr(tag.size());
    for (const char* label : kBlockLabels) {
      if (rest.rfind(label, 0) == 0) rest = label;
    }
    lines.push_back(rest);
  }
  return lines;
}

HRESULT Read(const std::string& text, XCADMappingTable& table, std::vector<std::string>* lines) {
  HRESULT status = S_OK;
  const std::string output = CaptureStdout([&] {
    status =
        XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(text), VRNBaseUnknown(), table);
  });
  if (lines != nullptr) *lines = LogLines(output);
  return status;
}

std::string Unwrap(const std::string& text) {
  VRNUnicodeString unwrapped(text);
  CaptureStdout([&] { XCADMappingParser::TryDecompressMT(unwrapped); });
  return unwrapped.Utf8();
}

std::string Json(std::string text) {
  std::replace(text.begin(), text.end(), '\'', '"');
  return text;
}

std::string Describe(XCADMappingTable& table) {
  std::ostringstream out;
  for (XCADMappingReference& reference : table.GetReferences()) {
    auto object = XCADPrivateAccess::GetPrivate(reference);
    out << "R " << object->GetXCADID().Utf8() << " | " << object->GetTesmoID().Utf8() << " | "
        << object->GetIsLocal() << " | " << object->GetCustomData().Utf8() << " | "
        << object->GetXSStamp().Utf8() << " | " << object->GetXSSVersion() << "\n";
    for (XCADMappingInstance& instance : reference.GetInstances()) {
      auto item = XCADPrivateAccess::GetPrivate(instance);
      out << "  I " << item->GetXCADID().Utf8() << " | " << item->GetTesmoID().Utf8() << " | "
          << item->GetRefID().Utf8() << " | " << item->GetIsLocal() << " | "
          << item->GetCustomData().Utf8() << " | " << item->GetXSStamp().Utf8() << " | "
          << item->GetXSSVersion() << "\n";
    }
  }
  return out.str();
}

std::string Example(const std::string& name) { return ReadFile(ExamplesDir() + "/" + name); }

}  // namespace xcad::test
