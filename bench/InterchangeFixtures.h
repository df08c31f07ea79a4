// Tables, texts and measures shared by the interchange benchmarks and the aims program.
#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "MappingWriterInternal.h"
#include "VRNBaseUnknown.h"
#include "VRNUnicodeString.h"
#include "XCADMappingParser.h"
#include "XCADMappingPrivateTable.h"
#include "XCADMappingReference.h"
#include "XCADMappingTable.h"

namespace xcad::bench {

// kOneReference: one reference holding every instance; kSmallReferences: references of four
// instances; kPairs: references of one instance each; kMixed: references of eight instances,
// each entry with 400 characters of custom data that need escapes.
enum Shape { kOneReference = 0, kSmallReferences = 1, kPairs = 2, kMixed = 3 };

// 400 characters of custom data with quotes, backslashes and line ends, varied by `seed`.
inline std::string MixedCustomData(int seed) {
  // The quotes, backslashes and newlines are real characters in the text, so a JSON writer has to
  // escape them.
  std::string text = "{\"part\":\"" + std::to_string(seed) + "\",\"path\":\"C:\\work\\p" +
                     std::to_string(seed % 97) + "\",\"note\":\"line one\nline two\"}";
  while (text.size() < 400) text += " padding-" + std::to_string(text.size());
  // The loop adds whole padding words and may overshoot 400, so the tail is cut to the exact
  // length.
  text.resize(400);
  return text;
}

// A stamp-like text: 44 Base64 characters that do not repeat (as digests do not).
inline std::string Stamp(std::uint64_t seed) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string stamp = "V3:";
  // Multiplying by an odd constant modulo 2^64 keeps different seeds apart. The same seed gives
  // the same stamp, so tables are repeatable between runs.
  std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E5ull;
  for (int i = 0; i < 43; ++i) {
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    // The low six bits pick one of the 64 letters. With the final '=' this makes 44 characters,
    // the length of a 32-byte digest in Base64.
    stamp += kAlphabet[x & 63];
  }
  stamp += '=';
  return stamp;
}

inline VRNUnicodeString U(std::string text) { return VRNUnicodeString(std::move(text)); }

// A table of `entries` references and instances together.
inline std::unique_ptr<XCADMappingTable> MakeTable(Shape shape, int entries) {
  auto table = std::make_unique<XCADMappingTable>();
  const int per_reference = shape == kOneReference ? entries
                            : shape == kPairs      ? 1
                            : shape == kMixed      ? 8
                                                   : 4;
  // Each reference counts as an entry beside its instances. For 100000 entries, kPairs gives 50000
  // references and exactly 100000 entries; kMixed gives 100000 / 9 = 11111 references and 99999
  // entries, as the remainder is dropped. kOneReference ends up with one entry more than asked.
  const int references = shape == kOneReference ? 1 : entries / (per_reference + 1);
  // One counter runs through references and instances, so no two entries share a stamp seed. With
  // kPairs the first reference takes 1 and its instance 2, named part-2.prt:1.
  int serial = 0;
  for (int r = 0; r < references; ++r) {
    const std::string id = "assembly-" + std::to_string(r) + ".asm";
    const int reference_serial = ++serial;
    XCADMappingReference reference(U(id), U("PLM:prd:" + std::to_string(1000000 + r) + "-A.1"),
                                   U(Stamp(reference_serial)),
                                   U(shape == kMixed ? MixedCustomData(reference_serial)
                                     : r % 3 == 0    ? "rev=B"
                                                     : "null"),
                                   r != 0);
    auto& instances = reference.GetInstances();
    instances.reserve(per_reference);
    for (int i = 0; i < per_reference; ++i) {
      const int n = ++serial;
      instances.emplace_back(U("part-" + std::to_string(n) + ".prt:1"),
                             U("PLM:ins:" + std::to_string(5000000 + n) + "-B.1"), U(Stamp(n)),
                             U(id), U(shape == kMixed ? MixedCustomData(n) : "null"), true);
    }
    table->GetReferences().push_back(reference);
  }
  return table;
}

// The texts of one table, made once per size and shape.
struct Texts {
  std::string json;
  std::string envelope;
};

// The returned reference stays valid while other shapes are added, because std::map does not move
// its nodes. Callers may therefore hold several at once.
inline const Texts& TextsFor(Shape shape, int entries) {
  static std::map<std::pair<int, int>, Texts> cache;
  auto [it, added] = cache.try_emplace({shape, entries});
  // The table lives only inside this block; just its two texts stay in memory for the
  // measurements.
  if (added) {
    auto table = MakeTable(shape, entries);
    it->second.json =
        xcad::interchange::WriteTableJson(*table, XCADMappingPrivateTable::GetCurrentVersion());
    it->second.envelope = XCADMappingParser::TranslateToString(*table).Utf8();
  }
  return it->second;
}

// Include the colon in `field`, since the number is parsed right after it. atol skips the blanks
// and stops before the unit. Unitless lines such as "Threads:" work too, and -1 means that no line
// matched.
inline long StatusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return -1;
}

// Peak resident memory that reading `envelope` adds, and what the table read keeps once the
// read is over, in MB; measured in a child process, so that the benchmark's own heap does not
// hide them.
struct ReadMemory {
  double peak_mb = -1;
  double table_mb = -1;
};

inline ReadMemory MeasureReadMemory(const std::string& envelope) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    // The envelope copy is made before the baseline is taken, so it is not counted as memory added
    // by the read.
    VRNUnicodeString text(envelope);
    malloc_trim(0);
    {
      // Writing 5 to clear_refs resets the peak (VmHWM) to the current resident size; otherwise a
      // peak inherited from before would show. The inner scope closes the stream, which flushes
      // the write before the baseline is read.
      std::ofstream reset("/proc/self/clear_refs");
      reset << "5";
    }
    const long before = StatusKilobytes("VmRSS:");
    XCADMappingTable table;
    XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(), table);
    const long peak = StatusKilobytes("VmHWM:");
    // Freed heap pages go back to the system first, so that VmRSS shows what the still living
    // table holds.
    malloc_trim(0);
    const long kept = StatusKilobytes("VmRSS:");
    const long deltas[2] = {peak - before, kept - before};
    if (write(pipe_fds[1], deltas, sizeof deltas) != sizeof deltas) _exit(1);
    // _exit skips the static destructors and the flushing of stdio buffers copied from the parent,
    // which could print pending output twice.
    _exit(0);
  }
  // The parent must drop its own write end, or the read below would wait forever if the child died
  // without writing. After a failed fork the read likewise meets end of file at once.
  close(pipe_fds[1]);
  long deltas[2] = {-1, -1};
  // A short read turns both figures negative, and they stay negative after the division by 1024,
  // which Ratio in bench/aims.cpp treats as not measured.
  if (read(pipe_fds[0], deltas, sizeof deltas) != sizeof deltas) deltas[0] = deltas[1] = -1;
  close(pipe_fds[0]);
  waitpid(child, nullptr, 0);
  return {static_cast<double>(deltas[0]) / 1024.0, static_cast<double>(deltas[1]) / 1024.0};
}

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// Best of `runs` timings of `body`; `prepare` runs untimed before each and `finish` after.
template <typename Prepare, typename Body, typename Finish>
inline double BestMilliseconds(int runs, Prepare prepare, Body body, Finish finish) {
  // -1 stands for no timing yet and is also the result when `runs` is 0. Timings of 5, 3 and 4 ms
  // return 3.
  double best = -1;
  for (int i = 0; i < runs; ++i) {
    prepare();
    const auto start = Clock::now();
    body();
    const double elapsed = Milliseconds(Clock::now() - start);
    finish();
    if (best < 0 || elapsed < best) best = elapsed;
  }
  return best;
}

// The timed call moves the text away, so each run needs a new copy and an empty table, both made
// untimed. Destroying the table is untimed as well.
inline double ReadMilliseconds(const std::string& envelope, int runs) {
  std::unique_ptr<XCADMappingTable> table;
  VRNUnicodeString text;
  return BestMilliseconds(
      runs,
      [&] {
        text = VRNUnicodeString(envelope);
        table = std::make_unique<XCADMappingTable>();
      },
      [&] {
        XCADMappingParser::TranslateToMappingTable(std::move(text), VRNBaseUnknown(), *table);
      },
      [&] { table.reset(); });
}

// The result is released in the untimed step, so that the next run's assignment does not pay for
// freeing it.
inline double WriteMilliseconds(XCADMappingTable& table, int runs) {
  VRNUnicodeString text;
  return BestMilliseconds(
      runs, [] {}, [&] { text = XCADMappingParser::TranslateToString(table); },
      [&] { text = VRNUnicodeString(); });
}

struct PythonFigures {
  double read_ms = -1;
  double write_ms = -1;
  double zlib6_bytes = -1;
  bool opened = false;
};

inline double NumberAfter(const std::string& json, const std::string& key) {
  const std::size_t at = json.find("\"" + key + "\":");
  if (at == std::string::npos) return -1;
  // The 3 covers the two quotes and the colon. In {"read_ms": 12.5} the key is found at 1, so
  // parsing starts at 1 + 7 + 3 = 11, and strtod skips the space.
  return std::strtod(json.c_str() + at + key.size() + 3, nullptr);
}

inline PythonFigures RunPython(const std::string& envelope) {
  PythonFigures figures;
  // mkstemp replaces the X's in place, so this must be a writable array.
  char path[] = "/tmp/xcad-bench-envelope-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return figures;
  const bool written =
      write(fd, envelope.data(), envelope.size()) == static_cast<ssize_t>(envelope.size());
  close(fd);
  if (written) {
    const std::string command =
        std::string("/usr/bin/python3 ") + XCAD_BENCH_DIR + "/python_reference.py " + path + " 3";
    if (FILE* pipe = popen(command.c_str(), "r")) {
      std::string output;
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
      // The output is read to its end before pclose waits for the script. A nonzero exit status
      // leaves the figures at -1.
      if (pclose(pipe) == 0) {
        figures.read_ms = NumberAfter(output, "read_ms");
        figures.write_ms = NumberAfter(output, "write_ms");
        figures.zlib6_bytes = NumberAfter(output, "zlib6_bytes");
        // The match is literal, including the single space after the colon.
        figures.opened = output.find("\"opened\": true") != std::string::npos;
      }
    }
  }
  // The file is removed whether or not the write or the script succeeded.
  unlink(path);
  return figures;
}

// Computes the decoded size without decoding. For "V12:1000:QUJDRA==" the payload starts at 9 and
// has 8 characters, two of them padding, giving 8 / 4 * 3 - 2 = 4 bytes. An empty payload gives 0.
inline std::size_t PayloadBytes(const std::string& envelope) {
  const std::size_t start = envelope.find(':', envelope.find(':') + 1) + 1;
  std::size_t length = envelope.size() - start;
  std::size_t padding = 0;
  while (padding < 2 && length > padding && envelope[envelope.size() - 1 - padding] == '=') {
    ++padding;
  }
  return length / 4 * 3 - padding;
}

}  // namespace xcad::bench
