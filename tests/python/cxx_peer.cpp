// The C++ side of the Python module's tests: reads a mapping text with the library and prints
// its entries, or writes a table built in C++, so that the tests can check that texts travel
// both ways between the languages.
//
//   xcad_python_peer read FILE    one line per entry (tab-separated fields), exit 1 on refusal
//   xcad_python_peer write FILE   writes the table below as the library stores it
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "VRNBaseUnknown.h"
#include "VRNUnicodeString.h"
#include "XCADMappingInstance.h"
#include "XCADMappingParser.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"
#include "XCADPrivateAccess.h"

namespace {

void PrintEntry(const char* kind, const XCADMappingObject& entry, int stamp_version,
                const VRNUnicodeString& stamp, const std::string& ref_id) {
  std::printf("%s\t%s\t%s\t%s\t%d\t%s\t%s", kind, entry.GetXCADID().Utf8().c_str(),
              entry.GetTesmoID().Utf8().c_str(), stamp.Utf8().c_str(), stamp_version,
              entry.GetCustomData().Utf8().c_str(), entry.GetIsLocal() ? "true" : "false");
  if (*kind == 'I') std::printf("\t%s", ref_id.c_str());
  std::printf("\n");
}

int Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot open %s\n", path);
    return 2;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  XCADMappingTable table;
  const HRESULT status = XCADMappingParser::TranslateToMappingTable(
      VRNUnicodeString(std::move(text)), VRNBaseUnknown(), table);
  std::printf("status\t%d\n", static_cast<int>(status));
  if (FAILED(status)) return 1;
  for (XCADMappingReference& reference : table.GetReferences()) {
    const auto content = XCADPrivateAccess::GetPrivate(reference);
    PrintEntry("R", reference, content->GetXSSVersion(), content->GetXSStamp(), "");
    for (XCADMappingInstance& instance : reference.GetInstances()) {
      const auto data = XCADPrivateAccess::GetPrivate(instance);
      PrintEntry("I", instance, data->GetXSSVersion(), data->GetXSStamp(),
                 instance.GetRefID().Utf8());
    }
  }
  return 0;
}

int Write(const char* path) {
  XCADMappingTable table;
  XCADMappingReference root("moteur.asm", "PLM:prd:µ-01", "V3:QUJDREVG", "révision=B", false);
  XCADMappingReference part("écrou.prt", "PLM:prd:螺母", "V0:R0hJSktM", "null", true);
  XCADMappingInstance first("écrou.prt:1", "PLM:ins:1", "V2:TU5PUFFS", "moteur.asm", "", true);
  XCADMappingInstance second("écrou.prt:2", "PLM:ins:2", "V3:U1RVVldY", "moteur.asm", "côté=gauche",
                             false);
  if (FAILED(root.AddInstance(first)) || FAILED(root.AddInstance(second)) ||
      FAILED(table.AddReference(root)) || FAILED(table.AddReference(part))) {
    std::fprintf(stderr, "the table refused an entry\n");
    return 2;
  }
  const std::string text = XCADMappingParser::TranslateToString(table).Utf8();
  std::ofstream out(path, std::ios::binary);
  out << text;
  return out.good() ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "read") return Read(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "write") return Write(argv[2]);
  std::fprintf(stderr, "usage: xcad_python_peer read|write FILE\n");
  return 2;
}
