// What xcadmap derives from its own command-line definition: suggestions for mistyped commands
// and options, the refusal of a value given to a flag, and the help's environment section.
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

/// A flag given a value ("--json=yes"): "--json takes no value" for the first such argument
/// (without the program name, in their given order); empty when there is none.
std::string FlagGivenAValue(const CLI::App& app, const std::vector<std::string>& arguments);

/// The help's environment section, wrapped to `width`: the variables the tool reads and the
/// library's process switches, from the library's own table, each with when it is read, what
/// it takes, its default and what it does.
std::string SwitchesSection(std::size_t width);

}  // namespace xcadmap
