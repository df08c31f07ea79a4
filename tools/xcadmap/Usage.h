// What xcadmap derives from its own command-line definition: suggestions for mistyped commands
// and options, and the bash completion script. Both read the definition, so they stay in step
// with --help.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace xcadmap {

/// The commands of `app`, in the order of --help.
std::vector<const CLI::App*> Commands(const CLI::App& app);

/// After a parse error: "'shwo' is not an xcadmap command; did you mean 'show'?" or
/// "unknown option '--jsno' for 'diff'; did you mean '--json'?" when the arguments (without the
/// program name, in their given order) hold a likely typo; empty otherwise.
std::string Suggestion(const CLI::App& app, const std::vector<std::string>& arguments);

/// The help's closing section: the library's process switches, from the library's own table,
/// each with when it is read, what it takes, its default and what it does.
std::string SwitchesFooter();

/// A bash script that completes the commands, their options and file names for `program`.
std::string BashCompletion(const CLI::App& app, const std::string& program);

}  // namespace xcadmap
