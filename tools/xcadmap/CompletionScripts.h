// Completion scripts for bash, zsh, fish and PowerShell, made from the table of commands: each
// completes the commands, their options, the values of options that take one of a few words,
// and file names where a command takes files.
#pragma once

#include <string>
#include <vector>

namespace xcadmap {

struct Program;

/// The shells a script is made for: "bash", "zsh", "fish", "powershell".
std::vector<std::string> CompletionShells();

/// The script for `shell` (one of CompletionShells()); empty for another name.
std::string CompletionScript(const Program& program, const std::string& shell);

}  // namespace xcadmap
