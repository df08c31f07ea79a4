/*
 * Scans a text backwards past trailing blanks and cuts it there; a text of nothing but blanks
 * becomes empty.
 */
#include "StoredText.h"

namespace xcadtools {

std::size_t StoredTextLength(std::string_view file) {
  std::size_t end = file.size();
  while (end > 0) {
    const char c = file[end - 1];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    --end;
  }
  return end;
}

void TrimToStoredText(std::string& file) { file.resize(StoredTextLength(file)); }

}  // namespace xcadtools
