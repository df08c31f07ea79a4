#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "XCADMappingEntryBlocksInternal.h"
#include "XCADMappingFieldsInternal.h"
#include "XCADXSSVersioning.h"

namespace xcad::mapping {

namespace {

// The bytes the next allocation on this thread adds for an entry's texts; the allocation that
// took them and where they went in it.
thread_local std::size_t t_pending_bytes = 0;
thread_local char* t_allocation = nullptr;
thread_local char* t_block = nullptr;

// Allocates what std::allocate_shared asks for (the control block that holds the entry) with
// the pending text bytes after it, so that an entry and its texts take one allocation. It holds
// no state: a stateless allocator adds nothing to the control block.
template <typename T>
struct EntryAllocator {
  using value_type = T;

  EntryAllocator() = default;
  template <typename U>
  EntryAllocator(const EntryAllocator<U>& /*other*/) noexcept {}  // NOLINT: rebinding

  T* allocate(std::size_t n) {
    const std::size_t head = n * sizeof(T);
    const std::size_t extra = std::exchange(t_pending_bytes, 0);
    auto* bytes = static_cast<char*>(::operator new(head + extra));
    t_allocation = bytes;
    t_block = extra == 0 ? nullptr : bytes + head;
    return reinterpret_cast<T*>(bytes);
  }
  void deallocate(T* pointer, std::size_t /*n*/) noexcept { ::operator delete(pointer); }

  template <typename U>
  bool operator==(const EntryAllocator<U>& /*other*/) const noexcept {
    return true;
  }
};

std::uint64_t TotalBytes(const std::string_view (&texts)[kEntryTextCount]) {
  std::uint64_t total = 0;
  for (const std::string_view text : texts) total += text.size();
  return total;
}

template <typename T>
std::shared_ptr<T> MakeEntry(EntryKey key, const EntryTexts& texts) {
  const std::string_view slots[kEntryTextCount] = {texts.xcad_id, texts.tesmo_id, texts.bare_stamp,
                                                   texts.custom_data, texts.ref_id};
  const std::uint64_t total = TotalBytes(slots);
  if (total > UINT32_MAX) throw std::length_error("mapping entry texts over 4 GiB");
  t_pending_bytes = static_cast<std::size_t>(total);
  try {
    return std::allocate_shared<T>(EntryAllocator<T>(), key, texts);
  } catch (...) {
    t_pending_bytes = 0;
    t_allocation = t_block = nullptr;
    throw;
  }
}

// The texts of an entry made by a value constructor; `bare` holds the stamp without its prefix.
EntryTexts ValueTexts(const VRNUnicodeString& xcad_id, const VRNUnicodeString& tesmo_id,
                      const VRNUnicodeString& stamp, const VRNUnicodeString& ref_id,
                      const VRNUnicodeString& custom_data, bool is_local, VRNUnicodeString& bare) {
  EntryTexts texts{
      xcad_id.Utf8(), tesmo_id.Utf8(), stamp.Utf8(), custom_data.Utf8(), ref_id.Utf8(), 3,
      is_local};
  const int version = XCADXSSVersioning::GetXSSVersion(stamp);
  if (version >= 0) {
    bare = XCADXSSVersioning::GetXSSFromXSSWithVersion(stamp);
    texts.bare_stamp = bare.Utf8();
    texts.version = version;
  }
  return texts;
}

}  // namespace

void StoreTexts(const std::string_view (&texts)[kEntryTextCount], char* block, char*& text,
                std::uint32_t (&ends)[kEntryTextCount], bool& owns) {
  const std::uint64_t total = TotalBytes(texts);
  if (total > UINT32_MAX) throw std::length_error("mapping entry texts over 4 GiB");
  owns = false;
  if (block == nullptr && total > 0) {
    block = static_cast<char*>(::operator new(static_cast<std::size_t>(total)));
    owns = true;
  }
  text = total > 0 ? block : nullptr;
  std::uint32_t end = 0;
  for (int slot = 0; slot < kEntryTextCount; ++slot) {
    if (!texts[slot].empty()) std::memcpy(block + end, texts[slot].data(), texts[slot].size());
    end += static_cast<std::uint32_t>(texts[slot].size());
    ends[slot] = end;
  }
}

void FreeTextBlock(char* text) noexcept { ::operator delete(text); }

char* TakeEntryBlock(const void* object) noexcept {
  char* const block = std::exchange(t_block, nullptr);
  // Only for an object that lies in the allocation that holds the block, before it.
  const auto* at = static_cast<const char*>(object);
  const std::less<const char*> before;
  if (block == nullptr || before(at, t_allocation) || !before(at, block)) return nullptr;
  return block;
}

std::shared_ptr<XCADMappingPrivateInstance> FieldAccess::NewPrivateInstance(
    const EntryTexts& texts) {
  return MakeEntry<XCADMappingPrivateInstance>(EntryKey(), texts);
}

std::shared_ptr<XCADMappingPrivateReference> FieldAccess::NewPrivateReference(
    const EntryTexts& texts) {
  EntryTexts without_ref_id = texts;
  without_ref_id.ref_id = {};
  return MakeEntry<XCADMappingPrivateReference>(EntryKey(), without_ref_id);
}

std::shared_ptr<XCADMappingPrivateInstance> FieldAccess::NewValueInstance(
    const VRNUnicodeString& xcad_id, const VRNUnicodeString& tesmo_id,
    const VRNUnicodeString& stamp, const VRNUnicodeString& ref_id,
    const VRNUnicodeString& custom_data, bool is_local) {
  VRNUnicodeString bare;
  return NewPrivateInstance(
      ValueTexts(xcad_id, tesmo_id, stamp, ref_id, custom_data, is_local, bare));
}

std::shared_ptr<XCADMappingPrivateReference> FieldAccess::NewValueReference(
    const VRNUnicodeString& xcad_id, const VRNUnicodeString& tesmo_id,
    const VRNUnicodeString& stamp, const VRNUnicodeString& custom_data, bool is_local) {
  VRNUnicodeString bare;
  return NewPrivateReference(
      ValueTexts(xcad_id, tesmo_id, stamp, VRNUnicodeString(), custom_data, is_local, bare));
}

}  // namespace xcad::mapping
