// The mapping JSON writer: a table as compact JSON text of the current version, written
// straight from the mapping objects (the same text as the JSON model's ToString of a document
// built member by member in this order), then wrapped in the envelope.
//
// The text goes into one buffer sized up front from the lengths of the fields, through a raw
// pointer; only escapes and repaired texts can need more room than that, and they ask for it
// where they are written. The objects of a large table lie all over the heap: the memory of the
// entries a few places ahead of the one being written is asked for in advance, so that the
// writer does not wait for each entry's fields in turn.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "JsonTextInternal.h"
#include "MappingEnvelopeInternal.h"
#include "MappingWriterInternal.h"
#include "PlatformBackendInternal.h"
#include "StatusBoundaryInternal.h"
#include "VRNOmxJsonInternal.h"
#include "VRNOmxJsonObject.h"
#include "XCADLogger.h"
#include "XCADLoggerInternal.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingTable.h"
#include "XCADPrefetchConfig.h"

namespace xcad::interchange {
namespace {

using xcad::mapping::FieldAccess;

// The fields as the writer reads them: one reader per kind of field.
std::string_view XcadIdOf(const XCADMappingPrivateObject& o) { return FieldAccess::XCADID(o); }
std::string_view TesmoIdOf(const XCADMappingPrivateObject& o) { return FieldAccess::TesmoID(o); }
std::string_view StampOf(const XCADMappingPrivateObject& o) { return FieldAccess::XSStamp(o); }
std::string_view CustomDataOf(const XCADMappingPrivateObject& o) {
  return FieldAccess::CustomData(o);
}
std::string_view RefIdOf(const XCADMappingPrivateInstance& o) { return FieldAccess::RefID(o); }

// Custom data of this text is not written.
bool IsNullText(std::string_view text) { return text == "null"; }

// ---- Where the text is written.

// The bytes the writer writes into: a block it may resize, keeping the bytes in use.
class TextStorage {
 public:
  virtual ~TextStorage() = default;
  virtual char* Data() = 0;
  virtual std::size_t Capacity() const = 0;
  // Makes the block `capacity` bytes long (at least as long as it was), keeping its bytes;
  // throws std::bad_alloc when it cannot.
  virtual void Resize(std::size_t capacity) = 0;
};

// A block of the C heap: never cleared, since every byte read back has been written, and on
// large pages where the host has them.
class RawStorage final : public TextStorage {
 public:
  RawStorage() = default;
  ~RawStorage() override { std::free(data_); }
  RawStorage(const RawStorage&) = delete;
  RawStorage& operator=(const RawStorage&) = delete;

  char* Data() override { return data_; }
  std::size_t Capacity() const override { return capacity_; }
  void Resize(std::size_t capacity) override {
    void* moved = std::realloc(data_, std::max<std::size_t>(capacity, 1));
    if (moved == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(moved);
    capacity_ = capacity;
    xcad::backend::AdviseLargeBuffer(data_, capacity_);
  }

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

// A string, for the callers that keep the text as one.
class StringStorage final : public TextStorage {
 public:
  explicit StringStorage(std::size_t capacity) { text_.resize(capacity); }
  char* Data() override { return text_.data(); }
  std::size_t Capacity() const override { return text_.size(); }
  void Resize(std::size_t capacity) override { text_.resize(capacity); }
  std::string Take(std::size_t used) {
    text_.resize(used);
    return std::move(text_);
  }

 private:
  std::string text_;
};

// Room every text write asks for past the bytes of its text: its quotation marks, the word
// stores of the escaper, the stamp's version and the constant keys and punctuation written up to
// the next text (each entry also asks for it before its first key).
constexpr std::size_t kRoom = 96;

// Compact JSON written front to back through a raw pointer. Constant pieces are written without
// a check: the room for them is asked for by the text written before them.
class TextWriter {
 public:
  // Where the text goes piece by piece, when it is not held whole: each piece in turn (false
  // when the pieces can go nowhere more; the writer then only goes on to the end).
  using Drain = std::function<bool(std::string_view)>;

  // With `drain`, the text written is handed to it between entries, about kDrainBytes at a
  // time, and the storage is written again from its start.
  explicit TextWriter(TextStorage& storage, const Drain* drain = nullptr)
      : storage_(storage),
        drain_(drain),
        begin_(storage.Data()),
        at_(begin_),
        end_(begin_ + storage.Capacity()) {}

  // Bytes written into the storage at a time before they are drained.
  static constexpr std::size_t kDrainBytes = 256 * 1024;

  // A place between two entries: the text so far may be drained there.
  void EntryBoundary() {
    if (drain_ != nullptr && Size() >= kDrainBytes) DrainNow();
  }
  // The end of the text: what is left is drained.
  void Finish() {
    if (drain_ != nullptr) DrainNow();
  }
  // Bytes of the whole text written so far, drained ones included.
  std::uint64_t Total() const { return drained_ + Size(); }
  // Whether the drain has refused a piece (what follows is written for nothing).
  bool Stopped() const { return !draining_; }

  // Makes room for `bytes` more bytes.
  void Ensure(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - at_) < bytes) Grow(bytes);
  }

  template <std::size_t N>
  void Raw(const char (&text)[N]) {
    std::memcpy(at_, text, N - 1);
    at_ += N - 1;
  }
  void Raw(char c) { *at_++ = c; }
  void Int(int value) { at_ = std::to_chars(at_, at_ + 16, value).ptr; }
  void Bool(bool value) {
    if (value) {
      Raw("true");
    } else {
      Raw("false");
    }
  }

  // The string literal of `text`, repaired to valid UTF-8 as the JSON model stores texts.
  void String(std::string_view text) {
    Ensure(text.size() + kRoom);
    const std::size_t start = Size();
    Raw('"');
    if (Escaped(text)) Repair(text, start, nullptr);
    Raw('"');
  }

  // The versioned stamp "V<version>:<bare stamp>", escaped and repaired as one string.
  void Stamp(int version, std::string_view stamp) {
    Ensure(stamp.size() + kRoom);
    const std::size_t start = Size();
    StampHead(version);
    if (Escaped(stamp)) Repair(stamp, start, &version);
    Raw('"');
  }

  std::size_t Size() const { return static_cast<std::size_t>(at_ - begin_); }

 private:
  void StampHead(int version) {
    Raw("\"V");
    Int(version);
    Raw(':');
  }

  // Writes the escaped bytes of `text`; true when it holds a byte above 0x7F.
  bool Escaped(std::string_view text) {
    const auto room = [this](char* at, std::size_t bytes) {
      at_ = at;
      Ensure(bytes + kRoom);
      return at_;
    };
    bool non_ascii = false;
    at_ = xcad::json::WriteEscaped(text, at_, room, non_ascii);
    return non_ascii;
  }

  // Writes `text` again from `start` on, repaired, unless it is valid UTF-8 (with the stamp's
  // head first when `version` is given).
  void Repair(std::string_view text, std::size_t start, const int* version) {
    if (xcad::json::IsValidUtf8(text.data(), text.size())) return;
    const std::string repaired = xcad::json::ValidUtf8(text);
    at_ = begin_ + start;
    Ensure(repaired.size() + kRoom);
    if (version != nullptr) {
      StampHead(*version);
    } else {
      Raw('"');
    }
    Escaped(repaired);
  }

  [[gnu::noinline]] void DrainNow() {
    if (draining_) draining_ = (*drain_)(std::string_view(begin_, Size()));
    drained_ += Size();
    at_ = begin_;
  }

  [[gnu::noinline]] void Grow(std::size_t bytes) {
    const std::size_t used = Size();
    const std::size_t capacity = storage_.Capacity();
    storage_.Resize(std::max(used + bytes, capacity + capacity / 2));
    begin_ = storage_.Data();
    at_ = begin_ + used;
    end_ = begin_ + storage_.Capacity();
  }

  TextStorage& storage_;
  const Drain* drain_;
  bool draining_ = true;
  std::uint64_t drained_ = 0;
  char* begin_;
  char* at_;
  char* end_;
};

// ---- Asking for memory ahead of its use.

// Entries between asking for an object's memory and asking for its texts, and between that and
// writing the entry.
constexpr std::size_t kAhead = 8;

// Every cache line of `object`.
template <typename Object>
void PrefetchObject(const Object& object) {
  constexpr std::uintptr_t kLine = 64;
  const auto first = reinterpret_cast<std::uintptr_t>(&object) & ~(kLine - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(&object) + sizeof(Object) - 1;
  for (std::uintptr_t line = first; line <= last; line += kLine) {
    xcad::system::PrefetchForRead(reinterpret_cast<const void*>(line));
  }
}

// The cache lines of `text`, up to kPrefetchedText bytes of it (the processor's own prefetching
// follows a longer run).
constexpr std::size_t kPrefetchedText = 1024;

void PrefetchText(std::string_view text) {
  const std::size_t size = std::min(text.size(), kPrefetchedText);
  for (std::size_t at = 0; at < size; at += 64) xcad::system::PrefetchForRead(text.data() + at);
  if (size != 0) xcad::system::PrefetchForRead(text.data() + size - 1);
}

// ---- The size of the text.

// Bytes of an entry's text: its keys and punctuation, and its texts as they are (escapes add to
// that).
constexpr std::size_t kEntryFrame = 112;

std::size_t EntryBytes(const XCADMappingPrivateObject& object) {
  return kEntryFrame + XcadIdOf(object).size() + TesmoIdOf(object).size() + StampOf(object).size() +
         CustomDataOf(object).size();
}

// Every entry in the order of the text (each reference followed by its instances), and the size
// of the text when no text needs escapes: the text is written into one buffer of that size, and
// the memory of the entries is asked for ahead of their writing.
class TextPlan {
 public:
  explicit TextPlan(const XCADMappingReferenceList& references);

  std::size_t Bytes() const { return bytes_; }

  // The object of entry `at`, an instance.
  const XCADMappingPrivateInstance& Instance(std::size_t at) const {
    return *static_cast<const XCADMappingPrivateInstance*>(entries_[at].object);
  }

  // Asks for the memory of the entries after entry `next`: the objects of those farther on, the
  // texts of the nearer ones.
  void Ahead(std::size_t next) const {
    const std::size_t count = entries_.size();
    if (next + 2 * kAhead < count) {
      const Entry& later = entries_[next + 2 * kAhead];
      if (later.instance) {
        PrefetchObject(*static_cast<const XCADMappingPrivateInstance*>(later.object));
      } else {
        PrefetchObject(*static_cast<const XCADMappingPrivateReference*>(later.object));
      }
    }
    if (next + kAhead < count) {
      const Entry& sooner = entries_[next + kAhead];
      PrefetchText(XcadIdOf(*sooner.object));
      PrefetchText(TesmoIdOf(*sooner.object));
      PrefetchText(StampOf(*sooner.object));
      PrefetchText(CustomDataOf(*sooner.object));
      if (sooner.instance) {
        PrefetchText(RefIdOf(*static_cast<const XCADMappingPrivateInstance*>(sooner.object)));
      }
    }
  }

 private:
  struct Entry {
    const XCADMappingPrivateObject* object;
    bool instance;
  };
  std::vector<Entry> entries_;
  std::size_t bytes_ = 0;
};

TextPlan::TextPlan(const XCADMappingReferenceList& references) {
  // Counting the instances first would read every reference once more: the list grows with
  // them instead.
  entries_.reserve(references.size() * 2);
  std::size_t bytes = 64;
  const std::size_t size = references.size();
  for (std::size_t r = 0; r < size; ++r) {
    // The objects of the references farthest on, then their instance lists, then the objects of
    // their first instances.
    if (r + 3 * kAhead < size) PrefetchObject(FieldAccess::Reference(references[r + 3 * kAhead]));
    if (r + 2 * kAhead < size) {
      const auto& list = FieldAccess::Reference(references[r + 2 * kAhead]).GetInstances();
      if (!list.empty()) xcad::system::PrefetchForRead(list.data());
    }
    if (r + kAhead < size) {
      const auto& list = FieldAccess::Reference(references[r + kAhead]).GetInstances();
      for (std::size_t i = 0; i < list.size() && i < kAhead; ++i) {
        PrefetchObject(FieldAccess::Instance(list[i]));
      }
    }
    const XCADMappingPrivateReference& reference = FieldAccess::Reference(references[r]);
    entries_.push_back({&reference, false});
    bytes += EntryBytes(reference) + 16;
    const XCADMappingInstanceList& instances = reference.GetInstances();
    for (std::size_t i = 0; i < instances.size(); ++i) {
      if (i + kAhead < instances.size()) {
        PrefetchObject(FieldAccess::Instance(instances[i + kAhead]));
      }
      const XCADMappingPrivateInstance& instance = FieldAccess::Instance(instances[i]);
      entries_.push_back({&instance, true});
      bytes += EntryBytes(instance) + RefIdOf(instance).size();
    }
  }
  bytes_ = bytes + bytes / 64 + kRoom;
}

// ---- The text.

void WriteInstance(const XCADMappingPrivateInstance& object, TextWriter& out) {
  out.EntryBoundary();
  out.Ensure(kRoom);
  out.Raw("{\"xCADId\":");
  out.String(XcadIdOf(object));
  out.Raw(",\"TesmoId\":");
  out.String(TesmoIdOf(object));
  out.Raw(",\"IsLocal\":");
  out.Bool(object.GetIsLocal());
  out.Raw(",\"RefId\":");
  out.String(RefIdOf(object));
  const std::string_view custom_data = CustomDataOf(object);
  if (!IsNullText(custom_data)) {
    out.Raw(",\"CustomData\":");
    out.String(custom_data);
  }
  // Written also for an empty stamp ("V3:" and nothing more): the reader refuses an entry
  // without the member, and the versioned empty stamp reads back as it was.
  out.Raw(",\"XCADSynchroStamp\":");
  out.Stamp(object.GetXSSVersion(), StampOf(object));
  out.Raw('}');
}

// Writes the reference and its instances; `next` is the place in `plan` of the reference, and
// moves past its instances.
void WriteReference(const XCADMappingPrivateReference& object, const TextPlan& plan,
                    std::size_t& next, TextWriter& out) {
  plan.Ahead(next++);
  out.EntryBoundary();
  out.Ensure(kRoom);
  out.Raw('{');
  const std::string_view custom_data = CustomDataOf(object);
  if (!IsNullText(custom_data)) {
    out.Raw("\"CustomData\":");
    out.String(custom_data);
    out.Raw(',');
  }
  out.Raw("\"IsLocal\":");
  out.Bool(object.GetIsLocal());
  out.Raw(",\"TesmoId\":");
  out.String(TesmoIdOf(object));
  out.Raw(",\"xCADId\":");
  out.String(XcadIdOf(object));
  out.Raw(",\"XCADSynchroStamp\":");  // also when empty, as for instances
  out.Stamp(object.GetXSSVersion(), StampOf(object));
  // The instances' objects are read from the plan: their handles are not read again.
  const std::size_t count = object.GetInstances().size();
  if (count != 0) {
    out.Raw(",\"Instances\":[");
    for (std::size_t i = 0; i < count; ++i) {
      if (i != 0) out.Raw(',');
      plan.Ahead(next);
      WriteInstance(plan.Instance(next++), out);
    }
    out.Raw(']');
  }
  out.Raw('}');
}

// Writes the text of `references` into `storage`, or through it to `drain` when given; returns
// its size.
std::uint64_t WriteText(const XCADMappingReferenceList& references, int version,
                        const TextPlan& plan, TextStorage& storage,
                        const TextWriter::Drain* drain = nullptr) {
  TextWriter out(storage, drain);
  out.Ensure(kRoom);
  out.Raw("{\"version\":");
  out.Int(version);
  out.Raw(",\"References\":[");
  std::size_t next = 0;
  bool first = true;
  for (const XCADMappingReference& reference : references) {
    // Pieces that can go nowhere: the caller writes the text again its other way.
    if (out.Stopped()) return out.Total();
    if (!first) out.Raw(',');
    first = false;
    WriteReference(FieldAccess::Reference(reference), plan, next, out);
  }
  out.Ensure(kRoom);
  out.Raw("]}");
  out.Finish();
  return out.Total();
}

// The envelope of the text of `references`, compressed as it is written so that the text is
// never held whole; false when that cannot be done here (see EnvelopeWriter).
bool WriteEnvelope(const XCADMappingReferenceList& references, int version, const TextPlan& plan,
                   std::string& envelope) {
  EnvelopeWriter writer(plan.Bytes());
  if (!writer.Usable()) return false;
  RawStorage storage;
  storage.Resize(2 * TextWriter::kDrainBytes);
  const TextWriter::Drain drain = [&writer](std::string_view piece) { return writer.Add(piece); };
  const std::uint64_t size = WriteText(references, version, plan, storage, &drain);
  return SUCCEEDED(writer.Finish(version, size, envelope));
}

}  // namespace

std::string WriteTableJson(XCADMappingTable& table, int version) {
  const XCADMappingReferenceList& references = table.GetReferences();
  const TextPlan plan(references);
  StringStorage storage(plan.Bytes());
  const auto size = static_cast<std::size_t>(WriteText(references, version, plan, storage));
  return storage.Take(size);
}

}  // namespace xcad::interchange

using namespace xcad::interchange;

VRNUnicodeString XCADMappingParser::TranslateToString(XCADMappingTable& table) {
  // Only memory exhaustion can fail a write; the caller then gets the empty text.
  return xcad::ValueBoundary(VRNUnicodeString(), [&] {
    const int version = XCADMappingPrivateTable::GetCurrentVersion();
    const XCADMappingReferenceList& references = table.GetReferences();
    std::string_view json;
    RawStorage storage;
    {
      const TextPlan plan(references);
      // Unless the text itself is logged, it is compressed as it is written; where that cannot
      // be done, it is written whole first.
      if (!xcad::diagnostics::LogLinesWanted()) {
        std::string envelope;
        if (WriteEnvelope(references, version, plan, envelope)) {
          return VRNUnicodeString(std::move(envelope));
        }
      }
      storage.Resize(plan.Bytes());
      const auto size = static_cast<std::size_t>(WriteText(references, version, plan, storage));
      json = std::string_view(storage.Data(), size);
    }
    if (xcad::diagnostics::LogLinesWanted()) {
      VRNOmxJsonObject logged;
      logged.LoadFromString(VRNOmxUTF8String(VRNUnicodeString(json)));
      XCADLogger::log(logged.PrettyPrint(), VRNUnicodeString("JSON generated from MappingTable"));
    }
    // The version is the one just written: the text need not be read again to learn it.
    std::string envelope;
    if (SUCCEEDED(CompressToEnvelope(json, version, envelope))) {
      VRNUnicodeString result(std::move(envelope));
      if (xcad::diagnostics::LogLinesWanted()) {
        XCADLogger::log(VRNUnicodeString("COMPRESSED STRING:"), VRNUnicodeString());
        XCADLogger::log(result, VRNUnicodeString());
      }
      return result;
    }
    return VRNUnicodeString(json);
  });
}
