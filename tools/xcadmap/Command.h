// The table of xcadmap's commands: each command is one class in its own file that adds its
// options to the parser, checks what was given before any input is read, and runs. main.cpp
// only wires them; the help, the completion scripts and the man page are made from the same
// table, so they cannot disagree.
#pragma once

#include <CLI/CLI.hpp>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

namespace xcadmap {

struct Context;
struct Program;

class Command {
 public:
  virtual ~Command() = default;

  /// Adds the command with its options and arguments to `parent`; answers the command's app.
  virtual CLI::App* Define(CLI::App& parent) = 0;

  /// After a successful parse, before anything is read: a sentence saying what is wrong with
  /// the command line, or empty when it may run.
  virtual std::string Validate() { return std::string(); }

  /// Runs the command; answers the exit status.
  virtual int Run(Context& context) = 0;

  /// The forms of the command for the usage line and the synopsis, each without the program
  /// and command names ("[OPTIONS] OLD NEW"); empty: made from its options.
  virtual std::vector<std::string> Forms() const { return {}; }

  /// The words that complete its arguments; empty: file names.
  virtual std::vector<std::string> ArgumentWords(const Program& /*program*/) const { return {}; }

  /// The command's app once defined.
  CLI::App* app = nullptr;
};

/// The program: its parser with the global options, and the commands in the order of --help.
struct Program {
  Program();
  std::unique_ptr<CLI::App> app;
  std::vector<std::unique_ptr<Command>> commands;
  /// Words that complete the value of an option, by its long name ("--color").
  std::map<std::string, std::vector<std::string>> option_words;
  /// Options whose value is a file name, by long name ("--output").
  std::set<std::string> file_options;
  /// Global options.
  bool log = false;
  std::string max_input;
  std::string color = "auto";

  /// The visible commands (the man page's generator is hidden).
  std::vector<const Command*> Visible() const;
  /// The command named `name`, or null.
  const Command* Find(const std::string& name) const;
};

/// The commands, in the order of --help. Each lives in its own file.
std::unique_ptr<Command> MakeShowCommand();
std::unique_ptr<Command> MakeCheckCommand();
std::unique_ptr<Command> MakeFindCommand();
std::unique_ptr<Command> MakePackCommand();
std::unique_ptr<Command> MakeUnpackCommand();
std::unique_ptr<Command> MakeDiffCommand();
std::unique_ptr<Command> MakeReportCommand();
std::unique_ptr<Command> MakeStampCommand();
std::unique_ptr<Command> MakeSchemaCommand();
std::unique_ptr<Command> MakeHelpCommand();
std::unique_ptr<Command> MakeCompletionCommand();
std::unique_ptr<Command> MakeManPageCommand();

}  // namespace xcadmap
