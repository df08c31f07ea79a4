// xcadmap: makes stored mapping texts readable, checkable and comparable, on the library's
// public operations only.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "Commands.h"
#include "Host.h"
#include "Text.h"
#include "Usage.h"
#include "XCADProcessSwitches.h"
#include "XCADSessionVersion.h"

namespace {

constexpr const char* kLoggerSwitch = "ActivateXCADLogger";

constexpr const char* kDescription =
    "Makes stored XCAD mapping texts readable, checkable and comparable.\n"
    "FILE is a mapping text, plain JSON of version 6 to 12 or a compressed envelope;\n"
    "'-' reads standard input, and a named pipe (FIFO) is read like it: the command\n"
    "waits for its writer, as cat does. A text larger than the input limit (1 GiB\n"
    "unless --max-input says otherwise) is refused unread. Results go to standard\n"
    "output, errors to standard error; on a terminal, work that takes more than a\n"
    "second shows its progress on standard error.\n"
    "Exit status: 0 success, 1 a negative answer (check, diff, find), 2 a usage or\n"
    "input error. 'xcadmap help COMMAND' describes one command.";

int Run(int argc, char** argv) {
  CLI::App app{kDescription, "xcadmap"};
  // Paths may begin with a slash on every host: never read them as "/option" switches.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  app.fallthrough();
  // The version of the library the tool runs with: the tool is released with it.
  app.set_version_flag("--version", std::string("xcadmap ") + XCADSessionVersion());
  app.footer(xcadmap::SwitchesFooter());
  app.set_help_all_flag("--help-all", "Print this help with that of every command, and exit");
  bool log = false;
  app.add_flag("--log", log,
               "Show the library's own diagnostic lines (\"[PrdXCADLog]...\") on standard error");
  std::string max_input_text;
  app.add_option("--max-input", max_input_text,
                 "Largest text read, in bytes or with a suffix K, M, G, T (powers of 1024); "
                 "default 1G")
      ->type_name("SIZE");

  std::string show_file;
  bool show_summary = false;
  bool show_json = false;
  CLI::App* show = app.add_subcommand(
      "show",
      "Print a summary of the table (format version, references, instances, root "
      "reference) followed by its dump");
  show->add_option("FILE", show_file, "Mapping text")->required();
  CLI::Option* summary_option =
      show->add_flag("--summary", show_summary, "Print the summary lines only, without the dump");
  show->add_flag("--json", show_json,
                 "Print the table as one JSON object: file, version, envelope, counts, root and "
                 "the references with their instances and every field")
      ->excludes(summary_option);

  std::vector<std::string> check_files;
  bool check_json = false;
  int check_jobs = 1;
  CLI::App* check = app.add_subcommand(
      "check",
      "Read each text and print 'FILE: OK', or 'FILE:LINE:COLUMN: FAILED STATUS: REASON "
      "(element ID)' with where the reader stopped, the library's status, why, and the "
      "element at fault. Exit 0 when every text is OK, 1 when some failed, 2 when some "
      "file could not be read");
  check->add_option("FILE", check_files, "Mapping texts")->required();
  check->add_flag("--json", check_json,
                  "Print a JSON list of {\"file\", \"ok\", \"status\", \"statusName\", "
                  "\"reason\", \"xcadId\", \"line\", \"column\"}, one per file");
  check
      ->add_option("-j,--jobs", check_jobs,
                   "Check N files at a time; the results keep the order given and are the same "
                   "as those of one at a time")
      ->type_name("N")
      ->check(CLI::Range(1, 1024));

  std::string find_file;
  std::vector<std::string> find_ids;
  CLI::App* find = app.add_subcommand(
      "find",
      "Print the references and instances whose XCAD or PLM (Tesmo) identifier is one of "
      "the IDs given. Exit 0 when some matched, 1 when none did");
  find->add_option("FILE", find_file, "Mapping text")->required();
  find->add_option("ID", find_ids, "XCAD or PLM identifiers")->required();

  std::string pack_file;
  CLI::App* pack = app.add_subcommand(
      "pack",
      "Write the table as the library writes it: current version, in the compressed "
      "envelope, exactly as stored (no line break after it)");
  pack->add_option("FILE", pack_file, "Mapping text")->required();

  std::string unpack_file;
  CLI::App* unpack = app.add_subcommand(
      "unpack",
      "Write the table as plain, indented JSON of the current version (legacy texts "
      "are thereby upgraded)");
  unpack->add_option("FILE", unpack_file, "Mapping text")->required();

  std::string diff_old;
  std::string diff_new;
  std::vector<std::string> diff_git;
  bool diff_json = false;
  bool diff_stat = false;
  bool diff_quiet = false;
  CLI::App* diff = app.add_subcommand(
      "diff",
      "Compare two texts as tables: references and instances added, removed, changed, "
      "renamed (same PLM identifier, new XCAD identifier) and moved (an instance under "
      "another reference); an entry is the same entry when its XCAD or its PLM identifier "
      "is, and a pairing that this leaves ambiguous is reported as such. Exit 0 when the "
      "tables are equal, 1 when they differ. Given the 7 (or 9) arguments with which git "
      "runs an external diff driver, it compares the two files git names and exits 0");
  diff->add_option("OLD", diff_old, "Mapping text of the old state")->required();
  diff->add_option("NEW", diff_new, "Mapping text of the new state")->required();
  diff->add_option("GIT-ARGS", diff_git,
                   "The rest of git's external diff arguments (PATH OLD-FILE OLD-HEX "
                   "OLD-MODE NEW-FILE NEW-HEX NEW-MODE [NEW-PATH INFO])");
  CLI::Option* json_option =
      diff->add_flag("--json", diff_json, "Write the differences as one JSON object, for scripts");
  CLI::Option* stat_option = diff->add_flag(
      "--stat", diff_stat, "Print only the counts: by object and kind, and by changed field");
  CLI::Option* quiet_option = diff->add_flag(
      "-q,--quiet", diff_quiet, "Print nothing: the exit status alone tells equal or not");
  json_option->excludes(stat_option)->excludes(quiet_option);
  stat_option->excludes(quiet_option);

  std::vector<std::string> report_files;
  std::string report_output = "-";
  CLI::App* report = app.add_subcommand(
      "report",
      "Write one self-contained HTML page for a browser: the table of FILE as a tree with "
      "a search box, or, for OLD NEW, the differences marked with a summary and a "
      "'changes only' view");
  report->add_option("FILE", report_files, "FILE, or OLD NEW")->required()->expected(1, 2);
  report
      ->add_option("-o,--output", report_output,
                   "Where to write the page ('-': standard "
                   "output, the default)")
      ->type_name("OUT.html");

  std::string ce_stamp;
  std::vector<std::string> stamp_arguments;
  CLI::App* stamp = app.add_subcommand(
      "stamp",
      "Compute a synchronization stamp: from a CE stamp (--ce TEXT, the V0XSS: form), "
      "or from string parameters NAME=VALUE (a bare NAME is an unset parameter)");
  CLI::Option* ce_option =
      stamp->add_option("--ce", ce_stamp, "CE stamp from which the stamp is derived");
  CLI::Option* parameter_option =
      stamp->add_option("PARAMETER", stamp_arguments, "NAME=VALUE, or NAME for an unset one");
  ce_option->excludes(parameter_option);
  stamp->callback([&] {
    if (ce_option->count() == 0 && parameter_option->count() == 0) {
      throw CLI::ValidationError("stamp", "give --ce TEXT or at least one parameter");
    }
  });

  std::string schema_name;
  CLI::App* schema = app.add_subcommand(
      "schema",
      "Print the JSON Schema NAME: of the mapping text of a format version (mapping-v6 to "
      "mapping-v12, or mapping for any version) or of a command's --json output; without "
      "NAME, list the names");
  CLI::Option* schema_option = schema->add_option("NAME", schema_name, "The schema to print");

  std::string help_command;
  CLI::App* help = app.add_subcommand("help", "Describe xcadmap, or one of its commands");
  help->add_option("COMMAND", help_command, "The command to describe");

  std::string completion_shell;
  CLI::App* completion =
      app.add_subcommand("completion",
                         "Print a completion script for SHELL (bash): source it, or install it as "
                         "bash-completion/completions/xcadmap");
  completion->add_option("SHELL", completion_shell, "The shell: bash")
      ->required()
      ->check(CLI::IsMember({"bash"}));

  // The arguments without the program name, in their given order.
  std::vector<std::string> arguments = xcadmap::host::ArgumentsAsUtf8(argc, argv);
  if (!arguments.empty()) arguments.erase(arguments.begin());
  try {
    // CLI11 parses the arguments in reverse order.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return app.exit(error);
    }
    const std::string suggestion = xcadmap::Suggestion(app, arguments);
    std::fprintf(stderr, "xcadmap: %s\nRun 'xcadmap --help' for the usage.\n",
                 suggestion.empty() ? error.what() : suggestion.c_str());
    return xcadmap::kExitError;
  }

  if (help->parsed()) {
    if (help_command.empty()) {
      // app.help() would describe the command given, "help" itself.
      std::fputs(
          app.get_formatter()->make_help(&app, "xcadmap", CLI::AppFormatMode::Normal).c_str(),
          stdout);
      return xcadmap::kExitOk;
    }
    for (const CLI::App* command : xcadmap::Commands(app)) {
      if (command->get_name() == help_command) {
        std::fputs(command->help("xcadmap").c_str(), stdout);
        return xcadmap::kExitOk;
      }
    }
    std::string suggestion = xcadmap::Suggestion(app, {help_command});
    if (suggestion.empty()) {
      suggestion = "'" + xcadmap::QuoteName(help_command) + "' is not an xcadmap command";
    }
    std::fprintf(stderr, "xcadmap: help: %s\n", suggestion.c_str());
    return xcadmap::kExitError;
  }
  if (completion->parsed()) {
    std::fputs(xcadmap::BashCompletion(app, "xcadmap").c_str(), stdout);
    return std::fflush(stdout) == 0 ? xcadmap::kExitOk : xcadmap::kExitError;
  }

  xcadmap::Context context;
  if (!max_input_text.empty() &&
      !XCADProcessSwitches::ParseSize(max_input_text.c_str(), context.max_input)) {
    std::fprintf(stderr, "xcadmap: --max-input: not a size: '%s' (examples: 1048576, 512M, 4G)\n",
                 xcadmap::QuoteName(max_input_text).c_str());
    return xcadmap::kExitError;
  }

  std::vector<xcadmap::StampParameter> stamp_parameters;
  const bool stamp_from_parameters = stamp->parsed() && ce_option->count() == 0;
  if (stamp_from_parameters) {
    std::string error;
    if (!xcadmap::ParseStampParameters(stamp_arguments, stamp_parameters, error)) {
      std::fprintf(stderr, "xcadmap: stamp: %s\n", error.c_str());
      return xcadmap::kExitError;
    }
  }

  // The logger reads its switch on its first use, which comes after this point. Without --log
  // it stays off, so that reads take the library's fast path and nothing reaches standard
  // output but results; --log sends its lines to standard error through a sink.
  xcadmap::host::UnsetEnv(kLoggerSwitch);
  if (log) xcadmap::InstallLogSink();

  context.log = log;
  context.progress = xcadmap::host::IsTerminal(2);
  context.out = xcadmap::host::ResultStream();

  int status = xcadmap::kExitError;
  if (show->parsed()) {
    status = xcadmap::RunShow(context, show_file,
                              show_json      ? xcadmap::ShowForm::kJson
                              : show_summary ? xcadmap::ShowForm::kSummary
                                             : xcadmap::ShowForm::kFull);
  } else if (check->parsed()) {
    status = xcadmap::RunCheck(context, check_files, check_json, check_jobs);
  } else if (find->parsed()) {
    status = xcadmap::RunFind(context, find_file, find_ids);
  } else if (report->parsed()) {
    status = xcadmap::RunReport(context, report_files, report_output);
  } else if (pack->parsed()) {
    status = xcadmap::RunPack(context, pack_file);
  } else if (unpack->parsed()) {
    status = xcadmap::RunUnpack(context, unpack_file);
  } else if (diff->parsed()) {
    std::vector<std::string> diff_arguments = {diff_old, diff_new};
    diff_arguments.insert(diff_arguments.end(), diff_git.begin(), diff_git.end());
    status = xcadmap::RunDiff(context, diff_arguments,
                              diff_json    ? xcadmap::DiffForm::kJson
                              : diff_stat  ? xcadmap::DiffForm::kStat
                              : diff_quiet ? xcadmap::DiffForm::kQuiet
                                           : xcadmap::DiffForm::kText);
  } else if (schema->parsed()) {
    status = xcadmap::RunSchema(context, schema_option->count() > 0 ? &schema_name : nullptr);
  } else if (stamp->parsed()) {
    status = stamp_from_parameters ? xcadmap::RunStampFromParameters(context, stamp_parameters)
                                   : xcadmap::RunStampFromCe(context, ce_stamp);
  }
  if (std::fflush(context.out) != 0 || std::ferror(context.out)) {
    std::fprintf(stderr, "xcadmap: cannot write the results: %s\n", std::strerror(errno));
    status = xcadmap::kExitError;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "xcadmap: not enough memory\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "xcadmap: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "xcadmap: unexpected failure\n");
  }
  return xcadmap::kExitError;
}
