// What the tests of the xcadmap program share: running it as a user does, and its fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "ToolRunner.h"

namespace xcadmap_test {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string Tool() {
  const char* tool = xcad::test::HarnessVariable("XCADMAP");
  return tool != nullptr ? tool : "";
}

inline std::string Data(const std::string& name) {
  const char* dir = xcad::test::HarnessVariable("XCADMAP_DATA");
  return std::string(dir != nullptr ? dir : ".") + "/" + name;
}

inline std::string Example(const std::string& name) {
  return xcad::test::ExamplesDir() + "/" + name;
}

inline std::string TempPath(const std::string& name) {
  return testing::TempDir() + "xcadmap_" + name;
}

inline void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Variables that change what the library does; each run starts without them.
inline const char* const kControlledVariables[] = {"ActivateXCADLogger", "DONOTUSE_ENABLEXSSGEN",
                                                   "RollBackMappingVersion"};

// With XCADMAP_JSON_OUTPUTS naming a folder, every machine output of a run (the standard output
// of a command given --json or --json-lines) is kept there as COMMAND-N.json or COMMAND-N.jsonl,
// for the test that checks it against the command's schema.
inline void KeepJsonOutput(const std::vector<std::string>& args, const std::string& out) {
  const char* dir = std::getenv("XCADMAP_JSON_OUTPUTS");
  if (dir == nullptr || *dir == '\0' || out.empty()) return;
  static const char* const kCommands[] = {"check", "show", "diff", "find"};
  std::string command, form;
  bool several_files = false;
  for (const std::string& arg : args) {
    if (arg == "--json" || arg == "--json-lines") form = arg;
    several_files = several_files || arg == "--files-from";
    for (const char* name : kCommands) {
      if (command.empty() && arg == name) command = arg;
    }
  }
  if (form.empty() || command.empty()) return;
  static int kept = 0;
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  WriteFile(std::string(dir) + "/" + command + "-" + std::to_string(xcadmap_test::ProcessId()) +
                "-" + std::to_string(++kept) +
                // find --json gives one object a line for the files of a list: JSON Lines.
                (form == "--json" && !(command == "find" && several_files) ? ".json" : ".jsonl"),
            out);
}

// Runs the tool with `args`, `input` on standard input, and `env` added to the environment.
inline Outcome RunTool(const std::vector<std::string>& args, const std::string& input = "",
                       const std::vector<std::string>& env = {}) {
  Outcome outcome;
  static int counter = 0;
  const std::string base =
      TempPath(std::to_string(xcadmap_test::ProcessId()) + "_" + std::to_string(++counter));
  const std::string in_path = base + ".in", out_path = base + ".out", err_path = base + ".err";
  WriteFile(in_path, input);
  std::vector<std::string> unset(std::begin(kControlledVariables), std::end(kControlledVariables));
  outcome.status = xcadmap_test::RunProgram(Tool(), args, env, unset, in_path, out_path, err_path);
  if (outcome.status < 0) ADD_FAILURE() << "cannot run " << Tool();
  outcome.out = xcad::test::ReadFile(out_path);
  outcome.err = xcad::test::ReadFile(err_path);
  KeepJsonOutput(args, outcome.out);
  std::remove(in_path.c_str());
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return outcome;
}

inline std::string Describe(const std::vector<std::string>& args, const Outcome& outcome) {
  std::ostringstream text;
  text << "xcadmap";
  for (const std::string& arg : args) text << ' ' << arg;
  text << "\n--- exit " << outcome.status << "\n--- stdout\n"
       << outcome.out.substr(0, 4000) << "\n--- stderr\n"
       << outcome.err.substr(0, 4000);
  return text.str();
}

}  // namespace xcadmap_test
