// Reads fuzzed texts into a mapping table: plain, wrapped in an honest envelope, or behind an
// envelope prefix announcing a fuzzed size. The first byte chooses; the rest is the text.
// Reading while the text is parsed and reading through the text's document must agree on
// every text, and so must the read with a report, whose texts must be valid UTF-8 (checked
// here, not by the library's own check) and whose place and kind must fit its status; whatever
// is read, written back and read again gives the same table, but for a bare stamp that still
// begins with a prefix, which the next read takes off.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "MappingEnvelopeInternal.h"
#include "MappingReaderInternal.h"
#include "XCADMappingInstance.h"
#include "XCADMappingReference.h"
#include "XCADPrivateAccess.h"
#include "VRNBaseUnknown.h"
#include "XCADMappingParser.h"
#include "XCADMappingReadReport.h"
#include "XCADMappingTable.h"
#include "XCADXSSVersioningInternal.h"

namespace {

// Every field of every reference and instance; with `written`, the stamps as a read of the
// written table gives them back (a prefix still at the front of a bare stamp taken off).
std::string Content(XCADMappingTable& table, bool written = false) {
  std::string out;
  auto add = [&out, written](const std::shared_ptr<XCADMappingPrivateObject>& object) {
    const std::string stamp = object->GetXSStamp().Utf8();
    out += '|' + object->GetXCADID().Utf8() + '|' + object->GetTesmoID().Utf8() + '|' +
           std::string(written ? xcad::stamps::WithoutStampPrefix(stamp) : stamp) + '|' +
           object->GetCustomData().Utf8() + '|' + std::to_string(object->GetIsLocal()) +
           std::to_string(object->GetXSSVersion());
  };
  for (XCADMappingReference& reference : table.GetReferences()) {
    add(XCADPrivateAccess::GetPrivate(reference));
    for (XCADMappingInstance& instance : reference.GetInstances()) {
      add(XCADPrivateAccess::GetPrivate(instance));
      out += '|' + XCADPrivateAccess::GetPrivate(instance)->GetRefID().Utf8();
    }
    out += '\n';
  }
  return out;
}

int Version(XCADMappingTable& table) { return XCADPrivateAccess::GetPrivate(table)->GetVersion(); }

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// Whether `text` is valid UTF-8 (RFC 3629), by the table of its well-formed byte sequences.
bool IsUtf8(const std::string& text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = at + text.size();
  while (at < end) {
    const unsigned char c = *at;
    std::size_t length = 1;
    unsigned char low = 0x80, high = 0xBF;
    if (c < 0x80) {
      ++at;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (static_cast<std::size_t>(end - at) < length || at[1] < low || at[1] > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (at[i] < 0x80 || at[i] > 0xBF) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0] % 3;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (mode == 1) {
    std::string envelope;
    if (xcad::interchange::CompressToEnvelope(text, 12, envelope) < 0) return 0;
    text = envelope;
  } else if (mode == 2) {
    // A size from the first bytes, then the rest as the payload.
    std::uint64_t announced = 0;
    std::size_t used = 0;
    while (used < 5 && used < text.size()) announced = announced * 256 + std::uint8_t(text[used++]);
    text = "V12:" + std::to_string(announced) + ":" + text.substr(used);
  }
  XCADMappingTable table;
  const HRESULT status =
      xcad::interchange::ReadText(VRNUnicodeString(text), VRNBaseUnknown(), table, true);
  XCADMappingTable through_document;
  Check(xcad::interchange::ReadText(VRNUnicodeString(text), VRNBaseUnknown(), through_document,
                                    false) == status,
        "the two ways of reading give different statuses");
  Check(Content(through_document) == Content(table) && Version(through_document) == Version(table),
        "the two ways of reading give different tables");
  // The read with a report: the same read, and a report that fits it. The text goes in as a
  // buffer of its own length, so that a read past its end leaves the allocation.
  XCADMappingTable reported;
  XCADMappingReadReport report;
  {
    std::unique_ptr<char[]> exact(new char[text.size()]);
    std::memcpy(exact.get(), text.data(), text.size());
    Check(XCADMappingParser::TranslateToMappingTable(
              VRNUnicodeString(std::string_view(exact.get(), text.size())), VRNBaseUnknown(),
              reported, report) == status,
          "the read with a report gives another status");
  }
  Check(Content(reported) == Content(table), "the read with a report gives another table");
  Check(report.status == status, "the report's status is not the read's");
  Check(IsUtf8(report.reason.Utf8()) && IsUtf8(report.xcadId.Utf8()),
        "the report's texts are not valid UTF-8");
  Check((report.cause == XCADMappingReadCause::kNone) == (status == S_OK) &&
            report.reason.IsEmpty() == (status == S_OK),
        "the report's kind or reason does not fit its status");
  Check(XCADMappingReadCauseName(report.cause) != nullptr, "a kind without a name");
  Check(report.offset >= -1 && (report.offset < 0) == (report.line == 0) &&
            (report.line == 0) == (report.column == 0),
        "the report's place is not a place");
  if (status != S_OK) return 0;
  const VRNUnicodeString written = XCADMappingParser::TranslateToString(table);
  XCADMappingTable again;
  Check(XCADMappingParser::TranslateToMappingTable(written, VRNBaseUnknown(), again) == S_OK,
        "a written table does not read back");
  Check(Content(again) == Content(table, true), "a written table reads back different");
  return 0;
}
