// The man page of xcadmap in man(7) markup, made from the table of commands (the build runs
// the tool to write it), so that it says what --help says.
#pragma once

#include <string>

namespace xcadmap {

struct Program;

/// The page: NAME, SYNOPSIS, DESCRIPTION, COMMANDS, OPTIONS, EXIT STATUS, DIAGNOSTICS,
/// ENVIRONMENT, EXAMPLES and SEE ALSO.
std::string ManPage(const Program& program, const std::string& version);

}  // namespace xcadmap
