/*
 * Builds one string of man(7) markup from the program's commands and options. Plain text goes
 * through two stages in a fixed order: Roff escapes it, then Lines breaks it, because a break can
 * bring to the start of a line a period that was in mid-line when it was escaped. Paragraphs
 * applies both to longer descriptions, and OptionList relies on it for the options. ManPage
 * appends the sections in reading order, mixing text taken from the CLI11 objects and the
 * library's switch table with prose written here. A hidden subcommand writes the finished page to
 * the context's output.
 */
#include "ManPage.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#include "Command.h"
#include "Commands.h"
#include "HelpText.h"
#include "XCADProcessSwitches.h"

namespace xcadmap {
namespace {

// Text for a roff line: backslashes written as \e, a leading period or apostrophe kept from
// being read as a request, and hyphens of options as \- so that they are searchable and copy
// as they are.
std::string Roff(const std::string& text) {
  std::string out;
  bool line_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // \& has no width and only moves the character off the start of the line: ".txt" becomes
    // "\&.txt". The start of the text counts as a line start too.
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    line_start = c == '\n';
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      // Every hyphen is turned, not only those of options: "--jobs" becomes "\-\-jobs".
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// Roff text broken at spaces into lines of at most 80 bytes; a line that would begin with a
// period or an apostrophe is kept from being read as a request.
std::string Lines(const std::string& roff) {
  std::string out;
  std::size_t at = 0;
  while (at < roff.size()) {
    std::size_t end = roff.size();
    // 79 bytes of text and the newline make the 80. With 100 bytes and spaces at 75 and 82, the
    // backward search from 79 finds 75: the first line is bytes 0 to 74 and the next starts at 76.
    if (end - at > 79) {
      end = roff.rfind(' ', at + 79);
      // No usable space within reach: the line runs on to the next space, so a long word stays
      // whole. Either way `end` ends up beyond `at`, which keeps the loop moving.
      if (end == std::string::npos || end <= at) end = roff.find(' ', at + 79);
      if (end == std::string::npos) end = roff.size();
    }
    std::string line = roff.substr(at, end - at);
    // Text that Roff guarded begins with a backslash by now, so it does not get a second \&.
    if (!line.empty() && (line[0] == '.' || line[0] == '\'')) line = "\\&" + line;
    out += line + "\n";
    // The space at the break is dropped, since the newline takes its place.
    at = end < roff.size() ? end + 1 : end;
  }
  return out;
}

// Paragraphs of a description, each on its own line and separated by .PP.
std::string Paragraphs(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  // Tracks whether a paragraph was written rather than the position, so that empty paragraphs at
  // the start do not cause a stray .PP.
  bool first = true;
  while (start < text.size()) {
    std::size_t end = text.find("\n\n", start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    for (char& c : paragraph) {
      if (c == '\n') c = ' ';
    }
    if (!paragraph.empty()) {
      if (!first) out += ".PP\n";
      out += Lines(Roff(paragraph));
      first = false;
    }
    // After the last paragraph this lies past the end of the text, which ends the loop.
    start = end + 2;
  }
  return out;
}

std::string OptionList(const CLI::App& app) {
  std::string out;
  for (const CLI::Option* option : app.get_options()) {
    // An empty group is how CLI11 marks an option hidden from help; the page leaves it out as
    // well.
    if (option->get_group().empty()) continue;
    // .TP takes the line after it as the tag and indents what follows, so the spelling must stay
    // on one line and does not go through Lines.
    out += ".TP\n.B " + Roff(OptionSpelling(*option)) + "\n";
    out += Paragraphs(option->get_description());
  }
  return out;
}

}  // namespace

std::string ManPage(const Program& program, const std::string& version) {
  const std::string name = program.app->get_name();
  std::string page;
  page += ".TH XCADMAP 1 2026-12-25 \"" + Roff(version) + "\" \"User Commands\"\n";
  page += ".SH NAME\n";
  // The \- is written out because this line does not pass through Roff. Tools that index man pages
  // look for it between the name and the summary.
  page += name + " \\- read, check, compare and report on stored XCAD mapping texts\n";
  page += ".SH SYNOPSIS\n";
  // Declared outside both loops so that .br separates the forms of different commands as well as
  // those of one command.
  bool first_form = true;
  for (const Command* command : program.Visible()) {
    for (const std::string& form : CommandForms(*command)) {
      if (!first_form) page += ".br\n";
      page += ".B " + name + "\n" + Lines(Roff(command->app->get_name() + " " + form));
      first_form = false;
    }
  }
  page += ".SH DESCRIPTION\n";
  page += Paragraphs(program.app->get_description());
  page += ".SH COMMANDS\n";
  for (const Command* command : program.Visible()) {
    page += ".SS " + Roff(command->app->get_name()) + "\n";
    for (const std::string& form : CommandForms(*command)) {
      page +=
          ".B " + name + " " + Roff(command->app->get_name()) + "\n" + Lines(Roff(form)) + ".br\n";
    }
    page += ".PP\n" + Paragraphs(command->app->get_description());
    // .RS and .RE must stay paired: they indent the command's options and return to the margin
    // before the next command.
    page += ".RS\n" + OptionList(*command->app) + ".RE\n";
  }
  page += ".SH OPTIONS\n";
  page += "These options of every command stand before or after the command's name.\n";
  page += OptionList(*program.app);
  // For prose of a single paragraph without line breaks; a newline inside it would upset the byte
  // counting in Lines.
  const auto text = [](const std::string& words) { return Lines(Roff(words)); };
  const auto tagged = [&text](const std::string& tag, const std::string& words) {
    return ".TP\n.B " + Roff(tag) + "\n" + text(words);
  };
  page += ".SH EXIT STATUS\n";
  page += tagged("0", "Success: every text was read, the tables are equal, something was found.");
  page += tagged("1",
                 "A negative answer: a text was refused for what it holds, whatever the cause "
                 "(a damaged envelope or one over the input limit included), the tables differ, "
                 "or nothing was found.");
  page += tagged("2",
                 "A usage or system error: a command line the tool does not take (told before "
                 "any input is read), a file that cannot be opened or read, a write that fails.");
  page += ".SH DIAGNOSTICS\n";
  page += text("Every command writes its diagnostics in one form, one line each:");
  // Escaped but not wrapped: .EX keeps line breaks as they stand, so a wrapped sample would show
  // as two lines.
  page += ".PP\n.RS\n.EX\n" + Roff("FILE:LINE:COLUMN: error: REASON [KIND, 0x80004005 E_FAIL]") +
          "\n.EE\n.RE\n.PP\n";
  page += text(
      "FILE is the name as given (\"standard input\" for -, in double quotes with C escapes "
      "when it holds control characters); :LINE:COLUMN is there when the reader knows where it "
      "stopped; REASON is a sentence; the brackets hold the kind of refusal (not-json, "
      "damaged-envelope, over-limit, unsupported-version, missing-key, wrong-type, "
      "duplicate-id, second-root, foreign-instance, other) and the library's status, and are "
      "left out when neither applies, as for a file that cannot be opened. An error of the "
      "command line names the program instead of a file: xcadmap: error: REASON.");
  page += ".SH ENVIRONMENT\n";
  page += tagged("NO_COLOR",
                 "When set and not empty, output is not coloured unless --color=always asks "
                 "for it.");
  page += tagged("TERM", "When dumb, output is not coloured unless --color=always asks for it.");
  // Read from the library's own table, so a switch added there appears on the page without a
  // change here.
  for (std::size_t i = 0; i < XCADProcessSwitches::Count(); ++i) {
    const XCADProcessSwitch* entry = XCADProcessSwitches::Get(i);
    page += tagged(entry->name, std::string(entry->effect) + " (" + entry->values + "; read at " +
                                    entry->read + "; unset: " + entry->default_value + ").");
  }
  page += ".PP\n" + text(name +
                         " reads the library's switches like any program, but for "
                         "ActivateXCADLogger, which it leaves aside: --log shows the library's "
                         "lines on standard error.");
  page += ".SH EXAMPLES\n";
  const struct {
    const char* what;
    const char* command;
  } examples[] = {
      {"Check every stored text of a vault, a hundred at a time, one JSON object per file:",
       "find vault -name '*.txt' -print0 |\n  xargs -0 -n 100 xcadmap check --json-lines"},
      {"The same with the list of names in a file, NUL-separated:",
       "xcadmap check --files-from list -0 -j 4"},
      {"Show what changed between two states of a table:", "xcadmap diff old.txt new.txt"},
      {"Find an entry by its XCAD or PLM identifier:", "xcadmap find --json table.txt Part1"},
      {"Write a page for a browser:", "xcadmap report old.txt new.txt -o changes.html"},
      {"Install the completion of bash:",
       "xcadmap completion bash >\n  ~/.local/share/bash-completion/completions/xcadmap"},
  };
  bool first = true;
  for (const auto& example : examples) {
    if (!first) page += ".PP\n";
    // The sentence is wrapped, but the command keeps its own newlines and indentation; Roff still
    // escapes it, line by line.
    page += text(example.what) + ".PP\n.RS\n.EX\n" + Roff(example.command) + "\n.EE\n.RE\n";
    first = false;
  }
  page += ".SH SEE ALSO\n";
  page += ".BR git (1),\n.BR jq (1),\n.BR xargs (1)\n";
  return page;
}

namespace {

// Writes the man page; hidden from help and completion: the build runs it.
class ManPageCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand("manpage", "Write the man page in man(7) markup.");
    // The empty group hides the subcommand from CLI11's help.
    app->group("");
    return app;
  }
  int Run(Context& context) override {
    // The page is complete in memory before the first byte is written.
    const std::string page = ManPage(*context.program, context.program->app->version());
    std::fwrite(page.data(), 1, page.size(), context.out);
    return kExitOk;
  }
};

}  // namespace

std::unique_ptr<Command> MakeManPageCommand() { return std::make_unique<ManPageCommand>(); }

}  // namespace xcadmap
