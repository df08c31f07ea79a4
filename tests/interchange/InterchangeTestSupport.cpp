/*
 * Builds JSON texts for the parser and turns what it returns and logs into plain strings and lists
 * that tests compare with ==. Texts are assembled from fragments in single quotes, and Json turns
 * them into real JSON at the end, through Doc or directly. Read then runs the parser with stdout
 * captured and passes the output to LogLines, while Describe flattens the filled table. Nothing
 * here judges a result: ReaderTexts gives no expected status, so its callers compare two ways of
 * reading the same text.
 */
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
namespace {

// A member without surrounding commas, still in single quotes. It is built during dynamic
// initialisation, so the helpers that use it must not run from another source file's static
// initialisers.
const std::string kStamp = "'XCADSynchroStamp':'V3:QUJD'";

// The identifiers go in unescaped, so a caller writes JSON escapes itself. `extra` lands straight
// after the stamp and must start with its own comma, as in ",'Instances':[]"; an empty one leaves
// the object well formed.
std::string Ref(const std::string& id, const std::string& tesmo, bool local,
                const std::string& extra = "") {
  return "{'xCADId':'" + id + "','TesmoId':'" + tesmo +
         "','IsLocal':" + (local ? "true" : "false") + "," + kStamp + extra + "}";
}

// RefId is fixed to R, even where the enclosing reference is named A, so the tests that use these
// texts do not depend on the two names matching.
std::string Inst(const std::string& id, const std::string& tesmo, const std::string& extra = "") {
  return "{'xCADId':'" + id + "','TesmoId':'" + tesmo + "','RefId':'R','IsLocal':true," + kStamp +
         extra + "}";
}

// Puts the version before the references, the order the stream reader can follow; texts with
// another order are spelled out with Json instead. Doc("", 5) gives {"version":5,"References":[]}.
std::string Doc(const std::string& references, int version = 12) {
  return Json("{'version':" + std::to_string(version) + ",'References':[" + references + "]}");
}

// A text with a NUL byte after the document.
constexpr char kWithNul[] = "{\"version\":12,\"References\":[]}\0";

}  // namespace

std::vector<std::string> ReaderTexts() {
  // Most entries differ from a plain accepted text in one respect, so a disagreement between
  // readers points at its cause. Lengths matter in some: the cut at 40 characters falls after 28
  // characters of opening and 12 of the reference, inside the unclosed string "A. The entry with a
  // NUL passes its size explicitly, since building from the pointer alone would stop at that byte;
  // subtracting 1 drops only the terminator the compiler adds.
  std::vector<std::string> texts = {
      Doc(""),
      Doc(Ref("A", "TA", false) + "," + Ref("B", "TB", true)),
      Doc(Ref("A", "TA", false) + "," + Ref("A", "TB", true)),
      Doc(Ref("A", "TA", true) + "," + Ref("B", "TA", true)),
      Doc(Ref("A", "TA", false) + "," + Ref("B", "TB", false)),
      Doc(Ref("A", "", true) + "," + Ref("B", "", true)),
      Doc(Ref("A", "TA", true) + ",3," + Ref("B", "TB", true)),
      Doc(Ref("A", "TA", true) + ",[]"),
      Doc("{'TesmoId':'T','IsLocal':true}"),
      Doc("{'xCADId':1,'TesmoId':null,'IsLocal':'true','XCADSynchroStamp':[]}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'','CEStamp':''}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'','CEStamp':'c'}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'QUJD','IsSetXSS':true}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'V12:QUJD'}"),
      Doc("{'xCADId':'A','TesmoId':'T','IsLocal':true,'XCADSynchroStamp':'V0XSS:QUJD'}"),
      // Duplicate members: the first one counts.
      Doc("{'xCADId':'A','xCADId':'B','TesmoId':'T','TesmoId':5,'IsLocal':true,'IsLocal':false," +
          kStamp + ",'CustomData':'x','CustomData':'y'}"),
      // Instances before the reference's own members, nested unknown members everywhere.
      Doc("{'Instances':[" + Inst("I1", "T1", ",'u':{'a':[1,{'b':null}]}") + "," +
          Inst("I2", "T2") + "],'x':[[]],'xCADId':'A','TesmoId':'TA','IsLocal':true," + kStamp +
          "}"),
      Doc(Ref("A", "TA", true, ",'Instances':[" + Inst("I1", "T1") + "," + Inst("I2", "T1") + "]")),
      Doc(Ref("A", "TA", true, ",'Instances':[" + Inst("I1", "T1") + ",7]")),
      // Bad instances of a refused or accepted reference, before or after its own keys.
      Doc("{'xCADId':'A','IsLocal':true," + kStamp + ",'Instances':[{'xCADId':'I'}]}"),
      Doc("{'Instances':[" + Inst("I1", "T1") + ",{'TesmoId':'T'}],'xCADId':'A','TesmoId':'TA'," +
          "'IsLocal':true," + kStamp + "}"),
      Doc("{'Instances':[{'RefId':'R'}],'xCADId':'A','TesmoId':'TA','IsLocal':true,'CEStamp':'c'}",
          7),
      Doc("{'Instances':[{'RefId':'R'}],'TesmoId':'TA','IsLocal':true,'CEStamp':'c'}", 7),
      Doc(Ref("A", "TA", true, ",'Instances':{}")),
      Doc(Ref("A", "TA", true, ",'Instances':'x'")),
      Doc(Ref("A", "TA", true, ",'Instances':[],'Instances':[" + Inst("I", "T") + "]")),
      Doc(Ref("A", "TA", true, ",'Instances':[" + Inst("I", "T") + "],'Instances':7")),
      Doc(Ref("A", "TA", true,
              ",'Instances':[{'xCADId':'I','TesmoId':'T','IsLocal':true,'RefId':'R'}]")),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'Instances':[" + Inst("I", "T") + "]}"),
      Doc(Ref("A", "TA", true) + "," + Ref("B", "TB", true), 11),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'CEStamp':'c'}", 8),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'CEStamp':'c'}", 7),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'CEStamp':'c','Instances':9}", 7),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'XCADSynchroStamp':'Q'}", 9),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'XCADSynchroStamp':'Q','IsSetXSS':false,"
          "'Instances':[" +
              Inst("I", "T") + "]}",
          10),
      Doc("{'xCADId':'A','TesmoId':'TA','IsLocal':true,'XCADSynchroStamp':'Q','IsSetXSS':false,"
          "'Instances':[" +
              Inst("I", "T", ",'IsSetXSS':true") + "]}",
          10),
      Doc("", 5),
      Doc("", 13),
      Doc(Ref("A", "TA", true), 6),
      // Layouts the stream reader leaves to the document reader.
      Json("{'References':[" + Ref("A", "TA", true) + "],'version':12}"),
      Json("{'version':12,'version':11,'References':[" + Ref("A", "TA", true) + "]}"),
      Json("{'version':'12','References':[]}"),
      Json("{'version':12.0,'References':[]}"),
      Json("{'version':12}"),
      Json("{'version':12,'References':{}}"),
      Json("{'version':12,'References':[],'References':[" + Ref("A", "TA", true) + "]}"),
      Json("{'version':12,'x':1e999,'References':[]}"),
      // Handed back once strings were read in place: the document reader gets the text intact.
      Json("{'version':12,'References':[" + Ref("A", "TA", false) + "," + Ref("B", "TB", true) +
           "],'n':1.5}"),
      Json("{'version':12,'References':[" + Ref("A", "TA", false) + "],'n':[0.5,{'m':1e5}]}"),
      Json("{'version':12,'x':12345678901234567890123,'References':[]}"),
      Json("{'version':12,'x':'\\ud800','References':[]}"),
      Json("{'version':12,'x':'\\u00e9\\ud83d\\udd29','References':[" + Ref("\\u00e9", "T", true) +
           "]}"),
      Json("{'version':12,'References':[" + Ref("A\\\"\\\\\\n", "T\\u0000x", true) + "]}"),
      "{}",
      "[]",
      "\"text\"",
      "",
      "not json",
      Doc(Ref("A", "TA", true)).substr(0, 40),
      Doc(Ref("A", "TA", true)) + " x",
      std::string(2000, '[') + std::string(2000, ']'),
      Json("{'version':12,'References':[],'deep':") + std::string(1200, '[') +
          std::string(1200, ']') + "}",
      "{\"version\":12,\"References\":[],\"x\":\"\xC3\x28\"}",
      std::string(kWithNul, sizeof kWithNul - 1),
  };
  // Bundled files join the hand-written texts, one for each version from 6 to 12; a new version
  // needs this bound raised as well as its file.
  for (int version = 6; version <= 12; ++version) {
    texts.push_back(Example("v" + std::to_string(version) + "_assembly.json"));
  }
  texts.push_back(Example("v12_assembly.envelope.txt"));
  return texts;
}

std::vector<std::string> LogLines(const std::string& output) {
  // Messages that span several lines. Their content may start on the label's own line, so that
  // line is cut back to the label; a new multi-line message needs its label here, or the tests see
  // a piece of its text.
  static const char* const kBlockLabels[] = {"[Input Mapping Table JSON String]",
                                             "[MappingTable at the end of parsing]",
                                             "[JSON generated from MappingTable]"};
  std::vector<std::string> lines;
  const std::string tag = "[PrdXCADLog]";
  for (const std::string& line : SplitLines(output)) {
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    // Continuation lines of a multi-line message carry no tag and drop out here.
    if (line.rfind(tag, 0) != 0) continue;
    std::string rest = line.substr(tag.size());
    for (const char* label : kBlockLabels) {
      // A line such as "[UNVALUATED MANDATORY FIELD]TesmoId" matches no label and keeps its whole
      // text, so tests can check which field was named.
      if (rest.rfind(label, 0) == 0) rest = label;
    }
    lines.push_back(rest);
  }
  return lines;
}

// The table is not cleared first, so what it already holds takes part in the read. `lines` is
// replaced, not appended to; when it is null the output is still captured and then dropped, which
// keeps the log out of the test's own output.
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
  // The call rewrites its argument in place, and its result is ignored: a failure shows only in
  // the text that comes back.
  CaptureStdout([&] { XCADMappingParser::TryDecompressMT(unwrapped); });
  return unwrapped.Utf8();
}

// Every apostrophe changes, including one inside a value, so a text that needs a real apostrophe
// cannot be spelled this way. Backslash escapes and double quotes already present pass through
// untouched.
std::string Json(std::string text) {
  std::replace(text.begin(), text.end(), '\'', '"');
  return text;
}

// The table's version is left out, so tables read from different versions can compare equal; tests
// that care about it check it separately. Values are written unescaped, and a line break inside an
// identifier therefore splits its line.
std::string Describe(XCADMappingTable& table) {
  std::ostringstream out;
  for (XCADMappingReference& reference : table.GetReferences()) {
    auto object = XCADPrivateAccess::GetPrivate(reference);
    out << "R " << object->GetXCADID().Utf8() << " | " << object->GetTesmoID().Utf8() << " | "
        << object->GetIsLocal() << " | " << object->GetCustomData().Utf8() << " | "
        << object->GetXSStamp().Utf8() << " | " << object->GetXSSVersion() << "\n";
    // Instances follow their own reference, indented, so an instance attached to the wrong
    // reference changes the text even when the totals agree.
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
