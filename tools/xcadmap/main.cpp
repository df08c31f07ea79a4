// xcadmap: makes stored mapping texts readable, checkable and comparable, on the library's
// public operations only. main wires the table of commands: it defines the global options and
// every command, parses, lets the command check what it was given before anything is read, and
// runs it.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "Command.h"
#include "Commands.h"
#include "Diagnostic.h"
#include "HelpText.h"
#include "Host.h"
#include "Text.h"
#include "Usage.h"
#include "XCADProcessSwitches.h"
#include "XCADSessionVersion.h"

namespace {

constexpr const char* kLoggerSwitch = "ActivateXCADLogger";

constexpr const char* kDescription =
    "Makes stored XCAD mapping texts readable, checkable and comparable.\n\n"
    "FILE is a mapping text, plain JSON of version 6 to 12 or a compressed envelope; '-' reads "
    "standard input, and a named pipe (FIFO) is read like it: the command waits for its "
    "writer, as cat does. A text larger than the input limit (1 GiB unless --max-input says "
    "otherwise) is refused unread. Results go to standard output, diagnostics to standard "
    "error; on a terminal, work that takes more than a second shows its progress on standard "
    "error.\n\n"
    "Every diagnostic is one line: 'FILE:LINE:COLUMN: error: REASON [KIND, STATUS]', where the "
    "place is there when the reader knows it and the brackets hold the kind of refusal and "
    "the library's status when they are known.\n\n"
    "Exit status: 0 success; 1 a negative answer (a text refused for what it holds, whatever "
    "the cause; tables that differ; nothing found); 2 a usage or system error (a command line "
    "the tool does not take, a file that cannot be read, a write that fails).";

// Prints the one line of a usage error and answers its exit status.
int UsageError(const std::string& reason, const std::string& command) {
  xcadmap::Diagnostic diagnostic;
  diagnostic.reason =
      reason + " (see 'xcadmap " + (command.empty() ? "" : command + " ") + "--help')";
  std::fprintf(
      stderr, "%s\n",
      xcadmap::FormatDiagnostic(diagnostic, xcadmap::UseColor(xcadmap::ColorMode::kAuto, 2))
          .c_str());
  return xcadmap::kExitError;
}

// CLI11's message with a capital removed and its trailing period dropped, to read as the
// phrases of the other usage errors.
std::string ParseMessage(const CLI::ParseError& error) {
  std::string text = error.what();
  // The parser's word for a command.
  for (std::size_t at = text.find("subcommand"); at != std::string::npos;
       at = text.find("subcommand", at)) {
    text.erase(at, 3);
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' &&
      ((text[1] >= 'a' && text[1] <= 'z') || text[1] == ' ')) {
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  }
  return text;
}

// The command named among the arguments, for the usage line's hint.
std::string CommandNamed(const xcadmap::Program& program,
                         const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (program.Find(argument) != nullptr) return argument;
  }
  return std::string();
}

int Run(int argc, char** argv) {
  xcadmap::Program program;
  CLI::App& app = *program.app;
  app.name("xcadmap");
  app.description(kDescription);
  // Paths may begin with a slash on every host: never read them as "/option" switches.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  app.fallthrough();
  app.formatter(std::make_shared<xcadmap::HelpFormatter>(program));
  // The version of the library the tool runs with: the tool is released with it.
  app.set_version_flag("-V,--version", std::string("xcadmap ") + XCADSessionVersion(),
                       "Print the version, and exit");
  app.set_help_flag("-h,--help", "Print this help, and exit");
  app.add_flag("--log", program.log,
               "Show the library's own diagnostic lines (\"[PrdXCADLog]...\") on standard error");
  app.add_option("--max-input", program.max_input,
                 "Largest text read, in bytes or with a suffix K, M, G, T (powers of 1024); "
                 "default 1G")
      ->type_name("SIZE");
  app.add_option("--color", program.color,
                 "Colour the output: auto (on a terminal, unless NO_COLOR is set), always or "
                 "never; default auto")
      ->type_name("WHEN");
  program.option_words["--color"] = {"auto", "always", "never"};
  program.file_options = {"--output", "--files-from"};

  program.commands.push_back(xcadmap::MakeShowCommand());
  program.commands.push_back(xcadmap::MakeCheckCommand());
  program.commands.push_back(xcadmap::MakeFindCommand());
  program.commands.push_back(xcadmap::MakePackCommand());
  program.commands.push_back(xcadmap::MakeUnpackCommand());
  program.commands.push_back(xcadmap::MakeDiffCommand());
  program.commands.push_back(xcadmap::MakeReportCommand());
  program.commands.push_back(xcadmap::MakeStampCommand());
  program.commands.push_back(xcadmap::MakeSchemaCommand());
  program.commands.push_back(xcadmap::MakeHelpCommand());
  program.commands.push_back(xcadmap::MakeCompletionCommand());
  program.commands.push_back(xcadmap::MakeManPageCommand());
  for (const auto& command : program.commands) command->Define(app);
  // Once, on the program only: the commands are defined before it and do not inherit it.
  app.set_help_all_flag("--help-all", "Print this help with that of every command, and exit");

  // The arguments without the program name, in their given order.
  std::vector<std::string> arguments = xcadmap::host::ArgumentsAsUtf8(argc, argv);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  const std::string flag_value = xcadmap::FlagGivenAValue(app, arguments);
  if (!flag_value.empty()) return UsageError(flag_value, CommandNamed(program, arguments));
  try {
    // CLI11 parses the arguments in reverse order.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      // --help, --help-all, --version.
      app.exit(error);
      return std::fflush(stdout) == 0 ? xcadmap::kExitOk : xcadmap::kExitError;
    }
    const std::string suggestion = xcadmap::Suggestion(app, arguments);
    return UsageError(suggestion.empty() ? ParseMessage(error) : suggestion,
                      CommandNamed(program, arguments));
  }

  xcadmap::Command* command = nullptr;
  for (const auto& each : program.commands) {
    if (each->app->parsed()) command = each.get();
  }
  if (command == nullptr) return UsageError("a command is required", "");
  const std::string name = command->app->get_name();

  xcadmap::Context context;
  context.program = &program;
  xcadmap::ColorMode color = xcadmap::ColorMode::kAuto;
  if (!xcadmap::ParseColorMode(program.color, color)) {
    return UsageError(
        "--color takes auto, always or never, not '" + xcadmap::QuoteName(program.color) + "'", "");
  }
  if (!program.max_input.empty() &&
      !XCADProcessSwitches::ParseSize(program.max_input.c_str(), context.max_input)) {
    return UsageError("--max-input takes a size such as 1048576, 512M or 4G, not '" +
                          xcadmap::QuoteName(program.max_input) + "'",
                      "");
  }
  const std::string fault = command->Validate();
  if (!fault.empty()) return UsageError(fault, name);

  // The logger reads its switch on its first use, which comes after this point. Without --log
  // it stays off, so that reads take the library's fast path and nothing reaches standard
  // output but results; --log sends its lines to standard error through a sink.
  xcadmap::host::UnsetEnv(kLoggerSwitch);
  if (program.log) xcadmap::InstallLogSink();

  context.log = program.log;
  context.progress = xcadmap::host::IsTerminal(2);
  context.color_out = xcadmap::UseColor(color, 1);
  context.color_err = xcadmap::UseColor(color, 2);
  context.out = xcadmap::host::ResultStream();

  int status = command->Run(context);
  if (std::fflush(context.out) != 0 || std::ferror(context.out)) {
    xcadmap::Diagnostic diagnostic;
    diagnostic.reason = std::string("The results cannot be written: ") + std::strerror(errno) + ".";
    std::fprintf(stderr, "%s\n", xcadmap::FormatDiagnostic(diagnostic, context.color_err).c_str());
    status = xcadmap::kExitError;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "xcadmap: error: There is not enough memory.\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "xcadmap: error: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "xcadmap: error: An unexpected failure stopped the command.\n");
  }
  return xcadmap::kExitError;
}
