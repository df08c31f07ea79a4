// The speed and memory aims of the reader, the writer and the stamps, each measured beside its
// floor built in this same program, in one run on this machine:
//   DONOTUSE_ENABLEXSSGEN=1 build/release/bench/aims
// Prints every figure and aim and exits with 1 when an aim is missed (0 when all are met);
// `aims --stamps` measures the stamp aim alone.
//
// Floors: a read is Base64 decoding, ISA-L inflating into one buffer of the announced size,
// RapidJSON parsing in place and building plain objects of every field; a write is one-pass JSON
// into one pre-sized buffer, ISA-L level 1 and Base64 encoding; a stamp is the canonical text of
// the same twenty values hashed and encoded by a plain OpenSSL loop. Python's figures come from
// /usr/bin/python3 running bench/python_reference.py (base64, zlib and json of its standard
// library) on the very envelope the library wrote.
#include <isa-l/igzip_lib.h>
#include <openssl/evp.h>
#include <rapidjson/reader.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "BenchFixtures.h"
#include "CodecsInternal.h"
#include "InterchangeFixtures.h"
#include "XCADLogger.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"
#include "XCADSynchroStampServices.h"
#include "ZEBSysConverter.h"

namespace {

using namespace xcad::bench;

// ---- The read floor: plain objects of every field.

struct PlainEntry {
  std::string xcad_id, tesmo_id, ref_id, stamp, custom_data;
  bool is_local = false;
};
struct PlainReference {
  PlainEntry entry;
  std::vector<PlainEntry> instances;
};

class FloorHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, FloorHandler> {
 public:
  explicit FloorHandler(std::vector<PlainReference>& out) : out_(out) {}

  bool Default() { return true; }
  bool Bool(bool flag) {
    if (flag_ != nullptr) *flag_ = flag;
    flag_ = nullptr;
    text_ = nullptr;
    return true;
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (text_ != nullptr) text_->assign(text, length);
    text_ = nullptr;
    flag_ = nullptr;
    return true;
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    text_ = nullptr;
    flag_ = nullptr;
    PlainEntry* entry = depth_ == 3   ? &out_.back().entry
                        : depth_ == 5 ? &out_.back().instances.back()
                                      : nullptr;
    if (entry == nullptr) return true;
    const std::string_view key(text, length);
    if (key == "xCADId") text_ = &entry->xcad_id;
    if (key == "TesmoId") text_ = &entry->tesmo_id;
    if (key == "RefId") text_ = &entry->ref_id;
    if (key == "XCADSynchroStamp") text_ = &entry->stamp;
    if (key == "CustomData") text_ = &entry->custom_data;
    if (key == "IsLocal") flag_ = &entry->is_local;
    return true;
  }
  bool StartObject() {
    ++depth_;
    if (depth_ == 3) out_.emplace_back();
    if (depth_ == 5) out_.back().instances.emplace_back();
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return --depth_, true; }
  bool StartArray() { return ++depth_, true; }
  bool EndArray(rapidjson::SizeType) { return --depth_, true; }

 private:
  std::vector<PlainReference>& out_;
  int depth_ = 0;
  std::string* text_ = nullptr;
  bool* flag_ = nullptr;
};

bool FloorRead(const std::string& envelope, std::vector<PlainReference>& out) {
  const std::size_t first = envelope.find(':');
  const std::size_t second = envelope.find(':', first + 1);
  const std::size_t size = std::strtoull(envelope.c_str() + first + 1, nullptr, 10);
  unsigned char* bytes = nullptr;
  std::size_t count = 0;
  if (FAILED(ZEBSysConverter::ConvertFromBase64(envelope.c_str() + second + 1, bytes, count))) {
    return false;
  }
  std::unique_ptr<char[]> json(new char[size + 1]);
  inflate_state state;
  isal_inflate_init(&state);
  state.crc_flag = ISAL_ZLIB;
  state.next_in = bytes;
  state.avail_in = static_cast<std::uint32_t>(count);
  state.next_out = reinterpret_cast<std::uint8_t*>(json.get());
  state.avail_out = static_cast<std::uint32_t>(size);
  const bool inflated = isal_inflate_stateless(&state) == ISAL_DECOMP_OK;
  std::free(bytes);
  if (!inflated) return false;
  json[size] = '\0';
  FloorHandler handler(out);
  rapidjson::InsituStringStream stream(json.get());
  rapidjson::Reader reader;
  return !reader
              .Parse<rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag>(stream, handler)
              .IsError();
}

// ---- The write floor: one pass into one buffer.

class FloorWriter {
 public:
  explicit FloorWriter(std::size_t capacity) : buffer_(new char[capacity]), at_(buffer_.get()) {}

  void Raw(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void String(const std::string& text) {
    *at_++ = '"';
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == '"' || byte == '\\') {
        *at_++ = '\\';
        *at_++ = c;
      } else if (byte < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        const char escape[6] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 15]};
        Raw(std::string_view(escape, 6));
      } else {
        *at_++ = c;
      }
    }
    *at_++ = '"';
  }
  void Member(std::string_view key, const std::string& value) {
    Raw(key);
    String(value);
  }
  std::size_t Size() const { return static_cast<std::size_t>(at_ - buffer_.get()); }
  const char* Data() const { return buffer_.get(); }

 private:
  std::unique_ptr<char[]> buffer_;
  char* at_;
};

std::size_t PlainBytes(const std::vector<PlainReference>& table) {
  std::size_t bytes = 64;
  auto entry = [](const PlainEntry& e) {
    return 200 + 6 * (e.xcad_id.size() + e.tesmo_id.size() + e.ref_id.size() + e.stamp.size() +
                      e.custom_data.size());
  };
  for (const PlainReference& reference : table) {
    bytes += entry(reference.entry) + 32;
    for (const PlainEntry& instance : reference.instances) bytes += entry(instance);
  }
  return bytes;
}

void WriteEntry(const PlainEntry& e, bool instance, FloorWriter& out) {
  out.Member("{\"xCADId\":", e.xcad_id);
  out.Member(",\"TesmoId\":", e.tesmo_id);
  if (instance) out.Member(",\"RefId\":", e.ref_id);
  out.Raw(e.is_local ? ",\"IsLocal\":true" : ",\"IsLocal\":false");
  out.Member(",\"XCADSynchroStamp\":", e.stamp);
  if (e.custom_data != "null") out.Member(",\"CustomData\":", e.custom_data);
}

std::string FloorWrite(const std::vector<PlainReference>& table) {
  FloorWriter json(PlainBytes(table));
  json.Raw("{\"version\":12,\"References\":[");
  for (std::size_t r = 0; r < table.size(); ++r) {
    if (r != 0) json.Raw(",");
    WriteEntry(table[r].entry, false, json);
    if (!table[r].instances.empty()) {
      json.Raw(",\"Instances\":[");
      for (std::size_t i = 0; i < table[r].instances.size(); ++i) {
        if (i != 0) json.Raw(",");
        WriteEntry(table[r].instances[i], true, json);
        json.Raw("}");
      }
      json.Raw("]");
    }
    json.Raw("}");
  }
  json.Raw("]}");
  thread_local std::unique_ptr<std::uint8_t[]> level(new std::uint8_t[ISAL_DEF_LVL1_DEFAULT]);
  std::unique_ptr<std::uint8_t[]> deflated(new std::uint8_t[json.Size() + json.Size() / 8 + 1024]);
  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  stream.level = 1;
  stream.level_buf = level.get();
  stream.level_buf_size = ISAL_DEF_LVL1_DEFAULT;
  stream.gzip_flag = IGZIP_ZLIB;
  stream.end_of_stream = 1;
  stream.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(json.Data()));
  stream.avail_in = static_cast<std::uint32_t>(json.Size());
  stream.next_out = deflated.get();
  stream.avail_out = static_cast<std::uint32_t>(json.Size() + json.Size() / 8 + 1024);
  if (isal_deflate_stateless(&stream) != COMP_OK) return std::string();
  const std::string prefix = "V12:" + std::to_string(json.Size()) + ":";
  std::string envelope(prefix.size() + xcad::codecs::Base64Length(stream.total_out), '\0');
  std::memcpy(envelope.data(), prefix.data(), prefix.size());
  xcad::codecs::EncodeBase64(deflated.get(), stream.total_out, envelope.data() + prefix.size());
  return envelope;
}

// ---- Timings.

// Milliseconds of `body` run once in a child process, on memory the process has not used
// before; -1 when the child fails.
double FreshMilliseconds(const std::function<void()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const auto start = Clock::now();
    body();
    const double elapsed = Milliseconds(Clock::now() - start);
    _exit(write(fds[1], &elapsed, sizeof elapsed) == sizeof elapsed ? 0 : 1);
  }
  close(fds[1]);
  double elapsed = -1;
  if (read(fds[0], &elapsed, sizeof elapsed) != sizeof elapsed) elapsed = -1;
  close(fds[0]);
  waitpid(child, nullptr, 0);
  return elapsed;
}

// One measured step: `body` is timed, `prepare` and `finish` run around it untimed.
struct Step {
  std::function<void()> prepare, body, finish;
  double best = -1;
};

void Keep(double elapsed, double& best) {
  if (elapsed >= 0 && (best < 0 || elapsed < best)) best = elapsed;
}

// Best timing of each step over `runs` rounds, the steps taking turns within each round. This
// machine's speed changes by up to half over seconds (other tenants of the host), so a figure
// is only compared with one measured in the same rounds.
void Interleaved(int runs, std::vector<Step*> steps) {
  for (int round = 0; round < runs; ++round) {
    for (Step* step : steps) {
      if (step->prepare) step->prepare();
      const auto start = Clock::now();
      step->body();
      Keep(Milliseconds(Clock::now() - start), step->best);
      if (step->finish) step->finish();
    }
  }
}

struct ReadTimes {
  double fresh = -1;
  double warm = -1;
};

struct RowTimes {
  ReadTimes library, floor;
  double sink = -1, write = -1, floor_write = -1;
};

void DropLine(void*, const VRNUnicodeString&, const VRNUnicodeString&) {}

RowTimes MeasureRow(const std::string& envelope, int runs) {
  RowTimes times;
  // Fresh reads: each in a new process, the library's and the floor's in turn.
  for (int round = 0; round < 3; ++round) {
    Keep(FreshMilliseconds([&] {
           VRNUnicodeString text(envelope);
           XCADMappingTable table;
           XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(), table);
         }),
         times.library.fresh);
    Keep(FreshMilliseconds([&] {
           std::vector<PlainReference> table;
           FloorRead(envelope, table);
         }),
         times.floor.fresh);
  }

  // Warm reads, with and without a sink of refusals, and the floor's.
  std::unique_ptr<XCADMappingTable> table;
  VRNUnicodeString text;
  auto prepare = [&] {
    text = VRNUnicodeString(envelope);
    table = std::make_unique<XCADMappingTable>();
  };
  auto read = [&] {
    XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(), *table);
  };
  Step library{prepare, read, [&] { table.reset(); }};
  Step sink{[&] {
              prepare();
              XCADLogger::SetSink(&DropLine, nullptr, XCADLogLines::kRefusals);
            },
            read,
            [&] {
              XCADLogger::SetSink(nullptr, nullptr);
              table.reset();
            }};
  std::vector<PlainReference> plain;
  Step floor{nullptr, [&] { FloorRead(envelope, plain); }, [&] { plain = {}; }};
  Interleaved(runs, {&library, &floor, &sink});
  times.library.warm = library.best;
  times.floor.warm = floor.best;
  times.sink = sink.best;

  // Writes of the same table, the library's and the floor's in turn.
  XCADMappingTable read_table;
  XCADMappingParser::TranslateToMappingTable(VRNUnicodeString(envelope), VRNBaseUnknown(),
                                             read_table);
  FloorRead(envelope, plain);
  VRNUnicodeString written;
  std::string floor_written;
  Step write{nullptr, [&] { written = XCADMappingParser::TranslateToString(read_table); },
             [&] { written = VRNUnicodeString(); }};
  Step floor_write{nullptr, [&] { floor_written = FloorWrite(plain); },
                   [&] { floor_written = std::string(); }};
  Interleaved(runs, {&write, &floor_write});
  times.write = write.best;
  times.floor_write = floor_write.best;
  return times;
}

// ---- Stamps.

// The twenty values of BenchFixtures.h as a plain program holds them: names in order, each with
// its value written as the stamp's text writes it.
std::vector<std::pair<std::string, std::string>> PlainValues() {
  std::map<std::string, std::string> entries;
  for (int i = 0; i < 20; ++i) {
    std::string value;
    switch (i % 4) {
      case 0:
        value = "Value of attribute " + std::to_string(i);
        break;
      case 1:
        value = std::to_string(i * 1000 - 7);
        break;
      case 2: {
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.1f", i * 3.14159);
        value = digits;
        break;
      }
      default:
        value = i % 8 == 3 ? "TRUE" : "FALSE";
        break;
    }
    entries["Attribute" + std::to_string(i)] = value;
  }
  return {entries.begin(), entries.end()};
}

// The best rates of `first` and `second` (calls per second) over rounds of `count` calls each,
// taken in turns (Interleaved) like the reads.
template <typename First, typename Second>
std::pair<double, double> BestRatesInTurns(int count, First first, Second second) {
  Step a{nullptr,
         [&] {
           for (int i = 0; i < count; ++i) first(i);
         },
         nullptr};
  Step b{nullptr,
         [&] {
           for (int i = 0; i < count; ++i) second(i);
         },
         nullptr};
  Interleaved(9, {&a, &b});
  const auto rate = [count](const Step& step) {
    return step.best > 0 ? count * 1000.0 / step.best : 0.0;
  };
  return {rate(a), rate(b)};
}

struct StampRates {
  double library = -1;
  double floor = -1;
  bool same = false;
};

StampRates MeasureStamps() {
  StampRates rates;
  if (!XCADSynchroStampServices::IsStampComputationEnabled()) return rates;
  const auto parameters = TwentyParameters();
  VRNUnicodeString stamp;
  auto library_stamp = [&](int) {
    XCADSynchroStampServices::ComputeXCADSynchroStamp(parameters, stamp);
  };
  library_stamp(0);
  // The floor builds the same canonical text from the plain values each time (names in order,
  // each with ":SET:" and its value) into one reused buffer, as the library builds its own.
  const auto values = PlainValues();
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned char encoded[64];
  std::string text;
  auto floor_stamp = [&](int) {
    text.clear();
    for (const auto& [name, value] : values) {
      text += name;
      text += ":SET:";
      text += value;
    }
    unsigned int size = 0;
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    EVP_DigestUpdate(context, text.data(), text.size());
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_EncodeBlock(encoded, digest, static_cast<int>(size));
  };
  floor_stamp(0);
  rates.same = stamp.Utf8() == reinterpret_cast<const char*>(encoded);
  std::tie(rates.library, rates.floor) = BestRatesInTurns(50000, library_stamp, floor_stamp);
  EVP_MD_CTX_free(context);
  return rates;
}

// Digest and Base64 of 100-byte texts per second: the library's stamp path against a plain
// OpenSSL loop that reuses one context (EVP_DigestInit_ex, Update, Final, EVP_EncodeBlock).
double DigestPathPerOpenSsl() {
  std::vector<std::string> texts;
  for (int i = 0; i < 64; ++i) {
    std::string text = "PartNumber:SET:PRT-" + std::to_string(100000 + i) + "Revision:SET:A.";
    text.resize(100, 'x');
    texts.push_back(text);
  }
  char library_out[xcad::codecs::kDigestBase64Length];
  auto library = [&](int i) {
    const std::string& text = texts[static_cast<std::size_t>(i & 63)];
    xcad::codecs::DigestBase64(text.data(), text.size(), library_out);
  };
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned char out[64];
  auto openssl = [&](int i) {
    const std::string& text = texts[static_cast<std::size_t>(i & 63)];
    unsigned int size = 0;
    EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    EVP_DigestUpdate(context, text.data(), text.size());
    EVP_DigestFinal_ex(context, digest, &size);
    EVP_EncodeBlock(out, digest, static_cast<int>(size));
  };
  const auto [library_rate, openssl_rate] = BestRatesInTurns(200000, library, openssl);
  EVP_MD_CTX_free(context);
  return openssl_rate > 0 ? library_rate / openssl_rate : -1;
}

// ---- The report.

int g_missed = 0;

void Aim(const char* name, double value, double aim, bool at_most) {
  const bool met = value >= 0 && (at_most ? value <= aim : value >= aim);
  if (!met) ++g_missed;
  std::printf("  %-44s %10.3f   aim %s %-8.3f %s\n", name, value, at_most ? "<=" : ">=", aim,
              met ? "met" : "MISSED");
}

double Ratio(double a, double b) { return a >= 0 && b > 0 ? a / b : -1; }

}  // namespace

int main(int argc, char** argv) {
  // The small-object figures first, before the large tables fill the heap.
  const StampRates stamps = MeasureStamps();
  const double digest_per_openssl = DigestPathPerOpenSsl();
  if (argc > 1 && std::strcmp(argv[1], "--stamps") == 0) {
    // Only the stamp aim (a quick check while working on it).
    std::printf("stamps of 20 parameters: library %.0f/s, OpenSSL loop %.0f/s (%s stamp)\n",
                stamps.library, stamps.floor, stamps.same ? "same" : "DIFFERENT");
    Aim("stamps / OpenSSL loop", stamps.same ? Ratio(stamps.library, stamps.floor) : -1, 0.8,
        false);
    return g_missed == 0 ? 0 : 1;
  }

  const Texts& pairs_100k = TextsFor(kPairs, 100000);
  const Texts& mixed_100k = TextsFor(kMixed, 100000);
  const Texts& pairs_1m = TextsFor(kPairs, 1000000);
  const Texts& one_100k = TextsFor(kOneReference, 100000);
  const Texts& one_1m = TextsFor(kOneReference, 1000000);

  struct Row {
    const char* name;
    const Texts* texts;
    int runs;
    RowTimes t;
  };
  Row rows[] = {{"100k", &pairs_100k, 9, {}},
                {"m100k", &mixed_100k, 9, {}},
                {"1M", &pairs_1m, 4, {}},
                {"one reference, 100k instances", &one_100k, 9, {}},
                {"one reference, 1M instances", &one_1m, 4, {}}};
  for (Row& row : rows) row.t = MeasureRow(row.texts->envelope, row.runs);
  const PythonFigures python_100k = RunPython(pairs_100k.envelope);
  const PythonFigures python_mixed = RunPython(mixed_100k.envelope);
  const PythonFigures python_one = RunPython(one_1m.envelope);
  const ReadMemory memory = MeasureReadMemory(pairs_1m.envelope);
  const double json_mb = static_cast<double>(pairs_1m.json.size()) / (1024.0 * 1024.0);

  std::printf("Figures (ms; fresh = first read in a new process, warm = best of several)\n");
  for (const Row& row : rows) {
    std::printf(
        "  %-30s JSON %6.1f MB  read %8.1f fresh %8.1f warm  floor %8.1f fresh %8.1f warm  "
        "sink %8.1f  write %8.1f floor %8.1f\n",
        row.name, static_cast<double>(row.texts->json.size()) / 1e6, row.t.library.fresh,
        row.t.library.warm, row.t.floor.fresh, row.t.floor.warm, row.t.sink, row.t.write,
        row.t.floor_write);
  }
  std::printf("  Python read: 100k %.1f, m100k %.1f, one reference of 1M %.1f; write 100k %.1f\n",
              python_100k.read_ms, python_mixed.read_ms, python_one.read_ms, python_100k.write_ms);
  std::printf("  1M read: peak %.1f MB, table %.1f MB, JSON %.1f MB\n", memory.peak_mb,
              memory.table_mb, json_mb);
  std::printf("  stamps of 20 parameters: library %.0f/s, OpenSSL loop %.0f/s (%s stamp)\n",
              stamps.library, stamps.floor, stamps.same ? "same" : "DIFFERENT");

  std::printf("\nAims\n");
  for (const Row& row : rows) {
    const std::string fresh = std::string("read ") + row.name + " / floor, fresh";
    const std::string warm = std::string("read ") + row.name + " / floor, warm";
    Aim(fresh.c_str(), Ratio(row.t.library.fresh, row.t.floor.fresh), 1.1, true);
    Aim(warm.c_str(), Ratio(row.t.library.warm, row.t.floor.warm), 1.1, true);
  }
  Aim("read 100k / Python", Ratio(rows[0].t.library.warm, python_100k.read_ms), 0.25, true);
  Aim("read one reference of 1M / Python", Ratio(rows[4].t.library.warm, python_one.read_ms), 0.25,
      true);
  Aim("read peak / JSON (1M)", Ratio(memory.peak_mb, json_mb), 1.6, true);
  Aim("table / JSON (1M)", Ratio(memory.table_mb, json_mb), 1.2, true);
  for (const Row& row : rows) {
    const std::string name = std::string("write ") + row.name + " / floor";
    Aim(name.c_str(), Ratio(row.t.write, row.t.floor_write), 1.1, true);
  }
  Aim("envelope m100k / Python zlib level 6",
      Ratio(static_cast<double>(PayloadBytes(mixed_100k.envelope)), python_mixed.zlib6_bytes), 1.1,
      true);
  Aim("read with a sink of refusals / plain read (100k)",
      Ratio(rows[0].t.sink, rows[0].t.library.warm), 1.1, true);
  Aim("stamps / OpenSSL loop", stamps.same ? Ratio(stamps.library, stamps.floor) : -1, 0.8, false);
  // Aims of earlier work, kept.
  Aim("write 100k / Python", Ratio(rows[0].t.write, python_100k.write_ms), 0.2, true);
  Aim("stamps of 20 parameters per second", stamps.library, 400000, false);
  Aim("digest and Base64 / OpenSSL loop", digest_per_openssl, 0.95, false);
  // Everything above ran on this thread: the library starts none.
  Aim("threads of the process", static_cast<double>(StatusKilobytes("Threads:")), 1, true);
  Aim("growth 100k to 1M, read", Ratio(rows[2].t.library.warm, rows[0].t.library.warm), 10.5, true);
  Aim("growth 100k to 1M, write", Ratio(rows[2].t.write, rows[0].t.write), 10.5, true);
  Aim("growth 100k to 1M, one reference, read",
      Ratio(rows[4].t.library.warm, rows[3].t.library.warm), 10.5, true);
  Aim("growth 100k to 1M, one reference, write", Ratio(rows[4].t.write, rows[3].t.write), 10.5,
      true);
  std::printf("\n%d aim(s) missed\n", g_missed);
  return g_missed == 0 ? 0 : 1;
}
