// xcadmap's help, as git and ripgrep print theirs: "Usage:" first, the description wrapped to
// the terminal (80 columns when standard output is not one), the arguments and the options in
// their groups, the commands, and the environment. Made from the table of commands.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace xcadmap {

struct Program;
class Command;

/// The width help is wrapped to: the terminal's when standard output is one (at least 40 and
/// at most 120 columns), 80 otherwise.
std::size_t HelpWidth();

/// `text` wrapped at spaces to lines of at most `width` columns (a word longer than that stands
/// alone on its line), each line but the first preceded by `indent` spaces. Paragraphs are
/// separated by an empty line ("\n\n" in `text`); other line breaks count as spaces.
std::string Wrap(const std::string& text, std::size_t width, std::size_t indent);

/// The forms of `command` after "xcadmap NAME ": "[OPTIONS] OLD NEW", ...
std::vector<std::string> CommandForms(const Command& command);

/// How an option is spelled in help and in the man page: "-j, --jobs N", "--json", "FILE...".
std::string OptionSpelling(const CLI::Option& option);

/// The help of the program (null `command`) or of one command.
std::string HelpText(const Program& program, const Command* command, std::size_t width);

/// The help of the program followed by that of every command.
std::string HelpAllText(const Program& program, std::size_t width);

/// The formatter that makes CLI11's --help and --help-all print HelpText and HelpAllText.
class HelpFormatter : public CLI::Formatter {
 public:
  explicit HelpFormatter(const Program& program) : program_(program) {}
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;

 private:
  const Program& program_;
};

}  // namespace xcadmap
