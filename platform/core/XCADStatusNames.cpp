#include "XCADStatusNames.h"

namespace {

struct StatusEntry {
  HRESULT status;
  const char* name;
  const char* sentence;
};

// Every status the library and its platform layer answer by name.
const StatusEntry kStatuses[] = {
    {S_OK, "S_OK", "the operation succeeded"},
    {S_FALSE, "S_FALSE", "the operation succeeded with a negative answer"},
    {E_FAIL, "E_FAIL", "the operation failed"},
    {E_INVALIDARG, "E_INVALIDARG", "an argument is not valid"},
    {E_OUTOFMEMORY, "E_OUTOFMEMORY", "not enough memory for the operation"},
    {E_NOINTERFACE, "E_NOINTERFACE", "the object does not offer the interface asked for"},
    {E_POINTER, "E_POINTER", "a pointer that must not be null is null"},
    {E_NOTIMPL, "E_NOTIMPL", "the operation is not implemented"},
    {VRNZ_E_OUTOFMEMORY, "VRNZ_E_OUTOFMEMORY", "the byte compressor could not allocate memory"},
    {VRNZ_E_INSUFFICIENTBUFFER, "VRNZ_E_INSUFFICIENTBUFFER",
     "the byte compressor's destination buffer is too small"},
    {VRNZ_E_BADDATA, "VRNZ_E_BADDATA", "the compressed data is damaged"},
    // Answered by the C interface only (its buffer-filling calls and its log sink), with the
    // codes and names the Windows SDK gives them.
    {VRNMakeStatus(0x8007007Au), "E_NOT_SUFFICIENT_BUFFER",
     "the buffer is too small for the result"},
    {VRNMakeStatus(0x8000FFFFu), "E_UNEXPECTED", "the call is not allowed at this point"},
};

const StatusEntry* Find(HRESULT status) {
  for (const StatusEntry& entry : kStatuses) {
    if (entry.status == status) return &entry;
  }
  return nullptr;
}

}  // namespace

const char* XCADStatusName(HRESULT status) {
  const StatusEntry* entry = Find(status);
  return entry != nullptr ? entry->name : "";
}

const char* XCADStatusSentence(HRESULT status) {
  const StatusEntry* entry = Find(status);
  return entry != nullptr ? entry->sentence : "";
}
