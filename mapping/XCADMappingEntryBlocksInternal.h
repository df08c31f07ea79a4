// The blocks that hold the texts of mapping entries: one after the other, either in the
// allocation that holds the entry itself (entries built by FieldAccess) or in a block of the
// entry's own (entries copied or changed since).
#pragma once

#include <cstdint>
#include <string_view>

namespace xcad::mapping {

/// The number of texts an entry holds (identifiers, stamp, custom data, reference identifier).
inline constexpr int kEntryTextCount = 5;

/// Stores `texts` one after the other and their end offsets in `ends`: into `block` when given
/// (bytes reserved for them, exactly their total size), else into a new block that `owns`
/// then says the caller must free with FreeTextBlock (no block at all while every text is
/// empty). Throws std::length_error past 4 GiB together, std::bad_alloc when out of memory.
void StoreTexts(const std::string_view (&texts)[kEntryTextCount], char* block, char*& text,
                std::uint32_t (&ends)[kEntryTextCount], bool& owns);

/// Frees a block that StoreTexts allocated.
void FreeTextBlock(char* text) noexcept;

/// The bytes that FieldAccess reserved for the texts of the entry being built on this thread,
/// in the allocation that holds it; null when none was, or when `object` (the entry being built)
/// does not lie in that allocation (the entry then allocates its own).
char* TakeEntryBlock(const void* object) noexcept;

}  // namespace xcad::mapping
