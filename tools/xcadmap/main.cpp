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

namespace {

constexpr const char* kLoggerSwitch = "ActivateXCADLogger";
constexpr const char* kStampSwitch = "DONOTUSE_ENABLEXSSGEN";
// Set in the environment of the restarted program, so that it never restarts again.
constexpr const char* kRestartMarker = "XCADMAP_RESTARTED_FOR_STAMPS";

int Run(int argc, char** argv) {
  CLI::App app{
      "Makes stored XCAD mapping texts readable, checkable and comparable.\n"
      "FILE is a mapping text, plain JSON of version 6 to 12 or a compressed envelope;\n"
      "'-' reads standard input. Results go to standard output, errors to standard error.\n"
      "Exit status: 0 success, 1 a negative answer (check, diff), 2 a usage or input error.",
      "xcadmap"};
  // Paths may begin with a slash on every host: never read them as "/option" switches.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  app.fallthrough();
  app.set_version_flag("--version", "xcadmap 1.0.0");
  bool log = false;
  app.add_flag("--log", log,
               "Show the library's own diagnostic lines (\"[PrdXCADLog]...\") on standard error");

  std::string show_file;
  CLI::App* show = app.add_subcommand(
      "show",
      "Print a summary of the table (format version, references, instances, root "
      "reference) followed by its dump");
  show->add_option("FILE", show_file, "Mapping text")->required();

  std::vector<std::string> check_files;
  CLI::App* check = app.add_subcommand(
      "check",
      "Read each text and print 'FILE: OK' or its failure: the library's status and "
      "the diagnostic lines it logged while reading. Exit 0 when every text is OK, 1 "
      "when some failed, 2 when some file could not be read");
  check->add_option("FILE", check_files, "Mapping texts")->required();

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
  bool diff_json = false;
  CLI::App* diff = app.add_subcommand(
      "diff",
      "Compare two texts as tables: references and instances added, removed and "
      "changed, matched by XCAD identifier (instances within their reference). Exit 0 "
      "when the tables are equal, 1 when they differ");
  diff->add_option("OLD", diff_old, "Mapping text of the old state")->required();
  diff->add_option("NEW", diff_new, "Mapping text of the new state")->required();
  diff->add_flag("--json", diff_json, "Write the differences as one JSON object, for scripts");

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

  try {
    // CLI11 parses the arguments in reverse order, without the program name.
    std::vector<std::string> arguments = xcadmap::host::ArgumentsAsUtf8(argc, argv);
    if (!arguments.empty()) arguments.erase(arguments.begin());
    std::reverse(arguments.begin(), arguments.end());
    app.parse(arguments);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
      return app.exit(error);
    }
    std::fprintf(stderr, "xcadmap: %s\nRun 'xcadmap --help' for the usage.\n", error.what());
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
    // The library reads the generation switch when it is loaded: a process that started
    // without it starts again with it.
    if (!xcadmap::host::HasEnv(kStampSwitch)) {
      if (xcadmap::host::HasEnv(kRestartMarker)) {
        std::fprintf(stderr, "xcadmap: stamp: stamp computation stays disabled after a restart\n");
        return xcadmap::kExitError;
      }
      xcadmap::host::SetEnv(kStampSwitch, "1");
      xcadmap::host::SetEnv(kRestartMarker, "1");
      const std::string reason = xcadmap::host::RestartSelf(argc, argv);
      std::fprintf(stderr, "xcadmap: stamp: cannot restart to enable stamp computation: %s\n",
                   reason.c_str());
      return xcadmap::kExitError;
    }
  }
  xcadmap::host::UnsetEnv(kRestartMarker);

  // The logger reads its switch on its first use, which comes after this point. check always
  // needs it: it captures the lines that the reader logs.
  if (log || check->parsed()) {
    xcadmap::host::SetEnv(kLoggerSwitch, "1");
  } else {
    xcadmap::host::UnsetEnv(kLoggerSwitch);
  }

  xcadmap::Context context;
  context.log = log;
  context.out = xcadmap::host::DetachResultStream();
  if (context.out == nullptr) {
    std::fprintf(stderr, "xcadmap: cannot set up the standard streams\n");
    return xcadmap::kExitError;
  }

  int status = xcadmap::kExitError;
  if (show->parsed()) {
    status = xcadmap::RunShow(context, show_file);
  } else if (check->parsed()) {
    status = xcadmap::RunCheck(context, check_files);
  } else if (pack->parsed()) {
    status = xcadmap::RunPack(context, pack_file);
  } else if (unpack->parsed()) {
    status = xcadmap::RunUnpack(context, unpack_file);
  } else if (diff->parsed()) {
    status = xcadmap::RunDiff(context, diff_old, diff_new, diff_json);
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
