/*
 * Builds the help texts from the option and command descriptions registered with the parser, so
 * they follow the definitions. HelpText joins usage lines, description and option sections, and
 * for the program also the command list; HelpAllText strings these together, and HelpFormatter
 * hands them to the parser. All running text goes through Wrap, which takes a width and the column
 * where the text already stands. Names and descriptions are laid out in two columns by NameColumn
 * and Entry, which must agree on the indent and the gap of two spaces.
 */
#include "HelpText.h"

#include <algorithm>

#include "Command.h"
#include "Host.h"
#include "Usage.h"

namespace xcadmap {
namespace {

constexpr std::size_t kNameIndent = 2;
// Limits the description column: a longer name does not push all descriptions to the right but
// gets a line to itself.
constexpr std::size_t kWidestNameColumn = 28;

// A blank line separates paragraphs, and single line breaks inside one become spaces: "a\nb\n\nc"
// gives "a b" and "c". Empty paragraphs are dropped, so extra blank lines do not widen the gap.
std::vector<std::string> Paragraphs(const std::string& text) {
  std::vector<std::string> paragraphs;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    std::replace(paragraph.begin(), paragraph.end(), '\n', ' ');
    if (!paragraph.empty()) paragraphs.push_back(paragraph);
    start = end + 2;
  }
  return paragraphs;
}

// `used` is the column at which the first line already stands and `indent` the one where later
// lines begin. Runs of spaces shrink to one.
std::string WrapParagraph(const std::string& text, std::size_t width, std::size_t indent,
                          std::size_t used) {
  std::string out;
  std::size_t column = used;
  std::size_t at = 0;
  bool first_word = true;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    at = end;
    // The 1 is the space before the word. At width 10 from column 0, "aaaa bbbb cccc" keeps the
    // first two words (4 + 1 + 4 = 9) and breaks before the third (9 + 1 + 4 = 14). A word longer
    // than the width is not split and runs over.
    if (!first_word && column + 1 + word.size() > width) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
    } else if (!first_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first_word = false;
  }
  return out;
}

// "  NAME  description", the description wrapped in its column.
std::string Entry(const std::string& name, const std::string& description, std::size_t column,
                  std::size_t width) {
  std::string out(kNameIndent, ' ');
  out += name;
  // At least two spaces must separate name and description. For column 20 a name of 16 characters
  // still fits (2 + 16 + 2); with 17 the description starts on the next line, in the same column.
  if (kNameIndent + name.size() + 2 > column) {
    out += '\n';
    out.append(column, ' ');
  } else {
    out.append(column - kNameIndent - name.size(), ' ');
  }
  out += Wrap(description, width, column);
  out += '\n';
  return out;
}

std::size_t NameColumn(const std::vector<std::string>& names) {
  std::size_t widest = 0;
  for (const std::string& name : names) {
    // Names of up to 24 characters count (2 + 24 + 2 = 28); longer ones are ignored here and
    // handled by the line break in Entry. A widest name of 10 gives column 14.
    if (kNameIndent + name.size() + 2 <= kWidestNameColumn) widest = std::max(widest, name.size());
  }
  return kNameIndent + widest + 2;
}

bool IsHelpOption(const CLI::Option& option) {
  return option.check_lname("help") || option.check_lname("help-all");
}

std::string UsageLines(const Program& program, const Command* command, std::size_t width) {
  const std::string name = program.app->get_name();
  if (command == nullptr) return "Usage: " + name + " [OPTIONS] COMMAND [ARGUMENTS]\n";
  std::string out;
  bool first = true;
  for (const std::string& form : CommandForms(*command)) {
    // The seven spaces are as wide as "Usage: ", so the second and later forms line up under the
    // first.
    const std::string lead =
        std::string(first ? "Usage: " : "       ") + name + " " + command->app->get_name() + " ";
    // A long form goes on under its first argument.
    out += lead + Wrap(form, width, lead.size()) + "\n";
    first = false;
  }
  return out;
}

// The arguments and the options of `app`, grouped.
std::string OptionSections(const CLI::App& app, std::size_t width, bool with_help) {
  std::vector<const CLI::Option*> positionals;
  std::vector<std::string> groups;
  std::vector<const CLI::Option*> options;
  for (const CLI::Option* option : app.get_options()) {
    // An empty group is the parser library's way of hiding an option from help.
    if (option->get_group().empty()) continue;
    if (!with_help && IsHelpOption(*option)) continue;
    if (option->get_positional()) {
      positionals.push_back(option);
      continue;
    }
    options.push_back(option);
    // Groups are listed in the order in which their first option was defined.
    if (std::find(groups.begin(), groups.end(), option->get_group()) == groups.end()) {
      groups.push_back(option->get_group());
    }
  }
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) names.push_back(OptionSpelling(*option));
  // One column for arguments and all groups, so that their descriptions line up across the
  // sections.
  const std::size_t column = NameColumn(names);
  std::string out;
  if (!positionals.empty()) {
    out += "\nArguments:\n";
    for (const CLI::Option* option : positionals) {
      out += Entry(OptionSpelling(*option), option->get_description(), column, width);
    }
  }
  for (const std::string& group : groups) {
    out += "\n" + group + ":\n";
    for (const CLI::Option* option : options) {
      if (option->get_group() != group) continue;
      out += Entry(OptionSpelling(*option), option->get_description(), column, width);
    }
  }
  return out;
}

}  // namespace

std::size_t HelpWidth() {
  // Zero or less means the width is not known, and 80 is used. Known widths are held between 40
  // and 120: 30 becomes 40 and 200 becomes 120.
  const int columns = host::TerminalColumns(1);
  if (columns <= 0) return 80;
  return static_cast<std::size_t>(std::clamp(columns, 40, 120));
}

// The caller has already brought the output to column `indent`, so the first line is not indented
// here; later lines and paragraphs are.
std::string Wrap(const std::string& text, std::size_t width, std::size_t indent) {
  std::string out;
  bool first = true;
  for (const std::string& paragraph : Paragraphs(text)) {
    if (!first) {
      out += "\n\n";
      out.append(indent, ' ');
    }
    out += WrapParagraph(paragraph, width, indent, indent);
    first = false;
  }
  return out;
}

// A command's own forms take precedence. Otherwise one is built from the positionals, with
// optional ones in brackets: a single optional COMMAND gives "[OPTIONS] [COMMAND]".
std::vector<std::string> CommandForms(const Command& command) {
  std::vector<std::string> forms = command.Forms();
  if (!forms.empty()) return forms;
  std::string form = "[OPTIONS]";
  for (const CLI::Option* option : command.app->get_options()) {
    if (!option->get_positional()) continue;
    std::string name = OptionSpelling(*option);
    form += " " + (option->get_required() ? name : "[" + name + "]");
  }
  return {form};
}

// Gives "ID..." for a positional that takes several values, "-q, --quiet" for a flag, and
// "--files-from LIST" for an option with a value. A flag expects no items, so no type name follows
// it.
std::string OptionSpelling(const CLI::Option& option) {
  if (option.get_positional()) {
    const std::string name = option.get_name(true, false);
    return option.get_items_expected_max() > 1 ? name + "..." : name;
  }
  std::string spelling;
  for (const std::string& name : option.get_snames()) {
    spelling += (spelling.empty() ? "-" : ", -") + name;
  }
  for (const std::string& name : option.get_lnames()) {
    spelling += (spelling.empty() ? "--" : ", --") + name;
  }
  if (option.get_items_expected_max() > 0) spelling += " " + option.get_type_name();
  return spelling;
}

std::string HelpText(const Program& program, const Command* command, std::size_t width) {
  const CLI::App& app = command != nullptr ? *command->app : *program.app;
  std::string out = UsageLines(program, command, width);
  out += "\n" + Wrap(app.get_description(), width, 0) + "\n";
  out += OptionSections(app, width, /*with_help=*/true);
  if (command == nullptr) {
    out += "\nCommands:\n";
    std::vector<std::string> names;
    for (const Command* each : program.Visible()) names.push_back(each->app->get_name());
    const std::size_t column = NameColumn(names);
    for (const Command* each : program.Visible()) {
      // The first sentence of the description.
      std::string summary = each->app->get_description();
      const std::size_t stop = summary.find(". ");
      // The + 1 keeps the full stop.
      if (stop != std::string::npos) summary = summary.substr(0, stop + 1);
      // Needed when the first paragraph ends without a space after its full stop: "Do X.\n\nMore.
      // Again" is first cut to "Do X.\n\nMore." and here to "Do X.".
      summary = summary.substr(0, summary.find("\n\n"));
      out += Entry(each->app->get_name(), summary, column, width);
    }
    out += "\n" + SwitchesSection(width) + "\n";
    out +=
        "\n" +
        Wrap("'xcadmap help COMMAND' or 'xcadmap COMMAND --help' describes a command.", width, 0) +
        "\n";
  } else {
    out += "\n" +
           Wrap(
               "The global options (--log, --max-input, --color) stand before or after "
               "the command; 'xcadmap --help' describes them.",
               width, 0) +
           "\n";
  }
  return out;
}

std::string HelpAllText(const Program& program, std::size_t width) {
  std::string out = HelpText(program, nullptr, width);
  for (const Command* command : program.Visible()) {
    out += "\n\n";
    out += HelpText(program, command, width);
  }
  return out;
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string /*name*/,
                                     CLI::AppFormatMode mode) const {
  const std::size_t width = HelpWidth();
  if (mode == CLI::AppFormatMode::All) return HelpAllText(program_, width);
  // The parser passes only its app object, so the command is found by comparing pointers. An app
  // that belongs to no visible command, the main one included, gets the program's help.
  for (const Command* command : program_.Visible()) {
    if (command->app == app) return HelpText(program_, command, width);
  }
  return HelpText(program_, nullptr, width);
}

}  // namespace xcadmap
