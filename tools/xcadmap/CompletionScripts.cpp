/*
 * Builds a shell completion script as one text from the CLI11 definitions of the program and its
 * commands. CompletionScript first copies these into plain OptionInfo and CommandInfo records,
 * then hands them with the program's name to the generator for the shell asked for. The four
 * generators express the same logic in different syntaxes: find the command among the words
 * already typed, stepping over the values of global options, then offer option values, options,
 * command names, fixed words or file names. Descriptions are cut to a short summary and quoted by
 * the target shell's rules before they enter a script.
 */
#include "CompletionScripts.h"

#include <CLI/CLI.hpp>

#include "Command.h"

namespace xcadmap {
namespace {

// One option, detached from CLI11. `names` holds every spelling with its dashes, for matching
// typed words; short_name and long_name hold the first of each kind without dashes, the form that
// fish's -s and -l take.
struct OptionInfo {
  std::vector<std::string> names;  // "--json", "-j"
  std::string short_name;          // "j", or empty
  std::string long_name;           // "jobs", or empty
  bool takes_value = false;
  bool file_value = false;
  std::vector<std::string> words;  // the values it takes, when a few words
  std::string description;
};

struct CommandInfo {
  std::string name;
  std::string summary;
  std::vector<OptionInfo> options;
  std::vector<std::string> argument_words;  // empty: file names
};

// Shortens a description to its first sentence: the first paragraph, cut at the first ". ",
// without its final period. "Print the script (bash or zsh). bash: source it." gives "Print the
// script (bash or zsh)". Line breaks turn into spaces only after the cut, so a period at the end
// of a line does not end the summary, and the result fits on one line of a script.
std::string Summary(const std::string& description) {
  std::string summary = description.substr(0, description.find("\n\n"));
  const std::size_t stop = summary.find(". ");
  if (stop != std::string::npos) summary = summary.substr(0, stop);
  if (!summary.empty() && summary.back() == '.') summary.pop_back();
  for (char& c : summary) {
    if (c == '\n') c = ' ';
  }
  return summary;
}

std::vector<OptionInfo> Options(const Program& program, const CLI::App& app) {
  std::vector<OptionInfo> options;
  for (const CLI::Option* option : app.get_options()) {
    // Positional arguments have no name to complete, and CLI11 hides an option whose group is
    // empty from the help, so completion leaves both out.
    if (option->get_positional() || option->get_group().empty()) continue;
    OptionInfo info;
    for (const std::string& name : option->get_lnames()) {
      info.names.push_back("--" + name);
      if (info.long_name.empty()) info.long_name = name;
    }
    for (const std::string& name : option->get_snames()) {
      info.names.push_back("-" + name);
      if (info.short_name.empty()) info.short_name = name;
    }
    // A flag expects no items, so its maximum is 0; anything above that means the next word
    // belongs to the option.
    info.takes_value = option->get_items_expected_max() > 0;
    // The program's tables are keyed by the first long name with its dashes. An option that has
    // only short names is looked up as "--", and its other spellings are not tried.
    const auto words = program.option_words.find("--" + info.long_name);
    if (words != program.option_words.end()) info.words = words->second;
    info.file_value = program.file_options.count("--" + info.long_name) != 0;
    info.description = Summary(option->get_description());
    options.push_back(std::move(info));
  }
  return options;
}

// Collects the visible commands in the program's order, which the scripts keep. Each command's
// `app` is dereferenced, so the commands must have been defined on the parser before this runs.
std::vector<CommandInfo> CommandInfos(const Program& program) {
  std::vector<CommandInfo> commands;
  for (const Command* command : program.Visible()) {
    CommandInfo info;
    info.name = command->app->get_name();
    info.summary = Summary(command->app->get_description());
    info.options = Options(program, *command->app);
    info.argument_words = command->ArgumentWords(program);
    commands.push_back(std::move(info));
  }
  return commands;
}

std::string Join(const std::vector<std::string>& words, const std::string& separator = " ") {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += separator;
    text += word;
  }
  return text;
}

std::vector<std::string> Names(const std::vector<OptionInfo>& options) {
  std::vector<std::string> names;
  for (const OptionInfo& option : options) {
    names.insert(names.end(), option.names.begin(), option.names.end());
  }
  return names;
}

// Every option of the program and its commands that takes a value, by `pick`.
template <typename Pick>
std::vector<std::string> ValueNames(const std::vector<OptionInfo>& global,
                                    const std::vector<CommandInfo>& commands, Pick pick) {
  // The names keep the order in which they are first met, global options before those of the
  // commands. A name shared by several commands is listed once, so that it appears once in a
  // shell's case pattern.
  std::vector<std::string> names;
  const auto add = [&](const std::vector<OptionInfo>& options) {
    for (const OptionInfo& option : options) {
      if (!option.takes_value || !pick(option)) continue;
      for (const std::string& name : option.names) {
        bool known = false;
        for (const std::string& seen : names) known = known || seen == name;
        if (!known) names.push_back(name);
      }
    }
  };
  add(global);
  for (const CommandInfo& command : commands) add(command.options);
  return names;
}

// A text in single quotes for the POSIX shells: ' becomes '\''.
std::string ShellQuote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    // Nothing can be escaped inside POSIX single quotes, so the text is closed, an escaped quote
    // added and the text reopened: it's becomes 'it'\''s'.
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// A text in single quotes for fish and PowerShell.
std::string FishQuote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    // Within fish's single quotes a backslash escapes a quote or another backslash, so both need
    // one in front: it's becomes 'it\'s'.
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// PowerShell writes a quote inside single quotes by doubling it, and a backslash stands for itself
// there: it's becomes 'it''s'.
std::string PowerShellQuote(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// Writes one function that bash calls at each completion, and its registration. The function finds
// the command, then lets the previous word decide whether an option value is due, and only then
// picks a word list by command. Words are joined with spaces for compgen -W, which splits them
// again, so no name or value may contain white space.
std::string Bash(const std::string& program, const std::vector<OptionInfo>& global,
                 const std::vector<CommandInfo>& commands) {
  std::vector<std::string> command_names;
  for (const CommandInfo& command : commands) command_names.push_back(command.name);
  const std::string function = "_" + program + "_complete";
  std::string s;
  s += "# bash completion for " + program + " (made by '" + program +
       " completion bash'): source it, or install it as\n"
       "# bash-completion/completions/" +
       program + ".\n";
  s += function + "() {\n";
  s += "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"\" command=\"\" i\n";
  // The guard keeps the index from going below zero when the cursor is on the first word.
  s += "  (( COMP_CWORD > 0 )) && prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  s += "  for (( i = 1; i < COMP_CWORD; i++ )); do\n";
  s += "    case \"${COMP_WORDS[i]}\" in\n";
  // Only global options can stand before the command, so only their values need stepping over. In
  // "prog --opt val cmd", i is 1 at --opt; this arm and the loop each add one, and the next word
  // looked at is cmd at 3. Without it, val would be taken for the command.
  const std::vector<std::string> global_values =
      ValueNames(global, {}, [](const OptionInfo&) { return true; });
  if (!global_values.empty()) s += "      " + Join(global_values, "|") + ") (( i++ )) ;;\n";
  s += "      -*) ;;\n";
  s += "      *) command=\"${COMP_WORDS[i]}\"; break ;;\n";
  s += "    esac\n";
  s += "  done\n";
  s += "  case \"$prev\" in\n";
  // The arms for the previous word are tried in order and each returns, so the completion by
  // command further down is reached only when no option value is due.
  for (const OptionInfo& option : global) {
    if (option.takes_value && !option.words.empty()) {
      s += "    " + Join(option.names, "|") + ") COMPREPLY=( $(compgen -W \"" + Join(option.words) +
           "\" -- \"$cur\") ); return 0 ;;\n";
    }
  }
  const std::vector<std::string> file_values =
      ValueNames(global, commands, [](const OptionInfo& o) { return o.file_value; });
  // The -o filenames option makes bash treat the candidates as paths, for example by adding a
  // slash to a folder. The error output is discarded so that a bash without compopt still
  // completes.
  if (!file_values.empty()) {
    s += "    " + Join(file_values, "|") +
         ") compopt -o filenames 2>/dev/null; COMPREPLY=( $(compgen -f -- \"$cur\") ); return 0 "
         ";;\n";
  }
  // An option whose value is free text gets an empty answer; otherwise commands or file names
  // would be suggested where its value belongs.
  const std::vector<std::string> other_values = ValueNames(
      global, commands, [](const OptionInfo& o) { return !o.file_value && o.words.empty(); });
  if (!other_values.empty()) {
    s += "    " + Join(other_values, "|") + ") COMPREPLY=(); return 0 ;;\n";
  }
  s += "  esac\n";
  s += "  local words=\"\"\n";
  s += "  case \"$command\" in\n";
  s += "    \"\")\n";
  s += "      if [[ \"$cur\" == -* ]]; then words=\"" + Join(Names(global)) + "\"; else words=\"" +
       Join(command_names) + "\"; fi ;;\n";
  for (const CommandInfo& command : commands) {
    s += "    " + command.name + ")\n";
    std::vector<std::string> options = Names(command.options);
    // Global options are offered after a command too, behind the command's own.
    const std::vector<std::string> globals = Names(global);
    options.insert(options.end(), globals.begin(), globals.end());
    // File names are answered with an immediate return, because the last line of the function sets
    // COMPREPLY from $words and would overwrite them.
    if (command.argument_words.empty()) {
      s += "      if [[ \"$cur\" == -* ]]; then words=\"" + Join(options) +
           "\"; else compopt -o filenames 2>/dev/null; COMPREPLY=( $(compgen -f -- \"$cur\") "
           "); return 0; fi ;;\n";
    } else {
      s += "      if [[ \"$cur\" == -* ]]; then words=\"" + Join(options) + "\"; else words=\"" +
           Join(command.argument_words) + "\"; fi ;;\n";
    }
  }
  s += "  esac\n";
  // For a command the case does not know, $words is still empty and nothing is offered.
  s += "  COMPREPLY=( $(compgen -W \"$words\" -- \"$cur\") )\n";
  s += "}\n";
  s += "complete -F " + function + " " + program + "\n";
  return s;
}

// Follows the same steps as the bash script, but shows a description beside each option and
// command. The array `descriptions` runs parallel to `names`, one entry for each, and compadd -d
// pairs them by position.
std::string Zsh(const std::string& program, const std::vector<OptionInfo>& global,
                const std::vector<CommandInfo>& commands) {
  const std::string function = "_" + program;
  std::string s;
  s += "#compdef " + program + "\n";
  s += "# zsh completion for " + program + " (made by '" + program +
       " completion zsh'): install it as " + function +
       " in a folder of $fpath, or source it after compinit.\n";
  s += function + "() {\n";
  s += "  local command=\"\" prev=\"${words[CURRENT-1]}\" cur=\"${words[CURRENT]}\" i\n";
  // zsh arrays start at 1 and the program itself is words[1], so the search for the command starts
  // at 2.
  s += "  for (( i = 2; i < CURRENT; i++ )); do\n";
  s += "    case \"${words[i]}\" in\n";
  const std::vector<std::string> global_values =
      ValueNames(global, {}, [](const OptionInfo&) { return true; });
  if (!global_values.empty()) s += "      " + Join(global_values, "|") + ") (( i++ )) ;;\n";
  s += "      -*) ;;\n";
  s += "      *) command=\"${words[i]}\"; break ;;\n";
  s += "    esac\n";
  s += "  done\n";
  s += "  case \"$prev\" in\n";
  for (const OptionInfo& option : global) {
    if (option.takes_value && !option.words.empty()) {
      s +=
          "    " + Join(option.names, "|") + ") compadd -- " + Join(option.words) + "; return ;;\n";
    }
  }
  const std::vector<std::string> file_values =
      ValueNames(global, commands, [](const OptionInfo& o) { return o.file_value; });
  if (!file_values.empty()) s += "    " + Join(file_values, "|") + ") _files; return ;;\n";
  const std::vector<std::string> other_values = ValueNames(
      global, commands, [](const OptionInfo& o) { return !o.file_value && o.words.empty(); });
  // A nonzero return tells zsh's completion system that no match was added.
  if (!other_values.empty()) s += "    " + Join(other_values, "|") + ") return 1 ;;\n";
  s += "  esac\n";
  s += "  local -a names descriptions\n";
  // Makes the two array assignments for a list of options, with one entry for each spelling, so an
  // option with a short and a long name appears twice with the same description. Each item is
  // written with a space in front; the first space is cut off unless the list is empty, where
  // substr(1) would throw.
  const auto option_lists = [&](const std::vector<OptionInfo>& options) {
    std::string names, descriptions;
    for (const OptionInfo& option : options) {
      for (const std::string& name : option.names) {
        names += " " + ShellQuote(name);
        descriptions += " " + ShellQuote(name + "  " + option.description);
      }
    }
    return "names=(" + names.substr(names.empty() ? 0 : 1) + "); descriptions=(" +
           descriptions.substr(descriptions.empty() ? 0 : 1) + ")";
  };
  s += "  case \"$command\" in\n";
  s += "    \"\")\n";
  s += "      if [[ \"$cur\" == -* ]]; then\n";
  s += "        " + option_lists(global) + "\n";
  s += "        compadd -d descriptions -- \"${names[@]}\"\n";
  s += "      else\n";
  std::string names, descriptions;
  for (const CommandInfo& command : commands) {
    names += " " + command.name;
    descriptions += " " + ShellQuote(command.name + "  " + command.summary);
  }
  // Here the leading space is cut without a test, so at least one visible command is required.
  s += "        names=(" + names.substr(1) + "); descriptions=(" + descriptions.substr(1) + ")\n";
  s += "        compadd -d descriptions -- \"${names[@]}\"\n";
  s += "      fi ;;\n";
  for (const CommandInfo& command : commands) {
    s += "    " + command.name + ")\n";
    std::vector<OptionInfo> options = command.options;
    options.insert(options.end(), global.begin(), global.end());
    s += "      if [[ \"$cur\" == -* ]]; then\n";
    s += "        " + option_lists(options) + "\n";
    s += "        compadd -d descriptions -- \"${names[@]}\"\n";
    if (command.argument_words.empty()) {
      s += "      else\n        _files\n      fi ;;\n";
    } else {
      s += "      else\n        compadd -- " + Join(command.argument_words) + "\n      fi ;;\n";
    }
  }
  s += "  esac\n";
  s += "}\n";
  // The script can be used in two ways. Autoloaded from $fpath, the file's text runs as the body
  // of the function being completed, so funcstack[1] is that name and the function just defined
  // must be called at once for the first completion to answer. When sourced, it only registers the
  // function, and only if compinit has already provided compdef.
  s += "if [[ \"${funcstack[1]}\" == " + function + " ]]; then\n";
  s += "  " + function + " \"$@\"\n";
  s += "elif (( $+functions[compdef] )); then\n";
  s += "  compdef " + function + " " + program + "\n";
  s += "fi\n";
  return s;
}

// The condition under which fish offers what follows: no command yet, or command `name`.
std::string FishCondition(const std::string& program, const std::string& name) {
  // The empty name is written as '' so that the helper receives an empty argument, which equals
  // its own starting value when no command has been typed.
  return "__" + program + "_using " + (name.empty() ? "''" : name);
}

// Writes one "complete" line for an option. An empty condition offers it everywhere. For a value,
// -r -F demands one and allows file names, while -x demands one and rules file names out, leaving
// the listed words if there are any.
std::string FishOption(const std::string& program, const std::string& condition,
                       const OptionInfo& option) {
  std::string line = "complete -c " + program;
  if (!condition.empty()) line += " -n " + FishQuote(condition);
  if (!option.short_name.empty()) line += " -s " + option.short_name;
  if (!option.long_name.empty()) line += " -l " + option.long_name;
  if (option.takes_value) {
    if (option.file_value) {
      line += " -r -F";
    } else {
      line += " -x";
      if (!option.words.empty()) line += " -a " + FishQuote(Join(option.words));
    }
  }
  line += " -d " + FishQuote(option.description) + "\n";
  return line;
}

// Unlike the other scripts, this one is mostly a list of declarations: each line states a
// candidate and the condition for it, and fish does the filtering. The one function it defines
// tells whether its argument is the command typed so far.
std::string Fish(const std::string& program, const std::vector<OptionInfo>& global,
                 const std::vector<CommandInfo>& commands) {
  std::string s;
  s += "# fish completion for " + program + " (made by '" + program +
       " completion fish'): install it as ~/.config/fish/completions/" + program +
       ".fish, or source it.\n";
  // The command given so far: the first word that is neither an option nor the value of a
  // global option.
  std::string skip;
  for (const std::string& name : ValueNames(global, {}, [](const OptionInfo&) { return true; })) {
    skip += " " + name;
  }
  s += "function __" + program + "_using\n";
  // These flags give the words of the current command line before the cursor, without the one
  // being typed; the program's name is then removed.
  s += "    set -l words (commandline -opc)\n";
  s += "    set -e words[1]\n";
  s += "    set -l command ''\n";
  s += "    set -l skip 0\n";
  s += "    for word in $words\n";
  s += "        if test $skip = 1\n";
  s += "            set skip 0\n";
  s += "            continue\n";
  s += "        end\n";
  s += "        switch $word\n";
  // A global option that takes a value sets `skip`, so the next word is passed over. The arm must
  // come before '-*', which would otherwise match the option first and let its value be taken for
  // the command.
  if (!skip.empty()) {
    s += "            case" + skip + "\n";
    s += "                set skip 1\n";
  }
  s += "            case '-*'\n";
  s += "            case '*'\n";
  s += "                set command $word\n";
  s += "                break\n";
  s += "        end\n";
  s += "    end\n";
  s += "    test \"$command\" = \"$argv[1]\"\n";
  s += "end\n";
  // Earlier definitions for the program are erased first, so sourcing the script again does not
  // leave stale entries. File names are then switched off in general, and the lines with -F below
  // allow them again where they belong.
  s += "complete -c " + program + " -e\n";
  s += "complete -c " + program + " -f\n";
  for (const CommandInfo& command : commands) {
    s += "complete -c " + program + " -n " + FishQuote(FishCondition(program, "")) + " -a " +
         command.name + " -d " + FishQuote(command.summary) + "\n";
  }
  // No condition is given, so global options are offered both before and after a command.
  for (const OptionInfo& option : global) s += FishOption(program, "", option);
  for (const CommandInfo& command : commands) {
    const std::string condition = FishCondition(program, command.name);
    for (const OptionInfo& option : command.options) s += FishOption(program, condition, option);
    if (command.argument_words.empty()) {
      s += "complete -c " + program + " -n " + FishQuote(condition) + " -F\n";
    } else {
      s += "complete -c " + program + " -n " + FishQuote(condition) + " -a " +
           FishQuote(Join(command.argument_words)) + "\n";
    }
  }
  return s;
}

// Writes a script block that carries its data in tables and fills $candidates from them. The
// tables are $commands, $options by command, $arguments for commands with fixed words and $values
// for options with fixed words. PowerShell passes in the word being typed and the parsed command
// line.
std::string PowerShell(const std::string& program, const std::vector<OptionInfo>& global,
                       const std::vector<CommandInfo>& commands) {
  std::string s;
  s += "# PowerShell completion for " + program + " (made by '" + program +
       " completion powershell'): dot-source it from $PROFILE.\n";
  s += "Register-ArgumentCompleter -Native -CommandName '" + program + "', '" + program +
       ".exe' -ScriptBlock {\n";
  s += "  param($wordToComplete, $commandAst, $cursorPosition)\n";
  s += "  $commands = [ordered]@{\n";
  for (const CommandInfo& command : commands) {
    s += "    " + PowerShellQuote(command.name) + " = " + PowerShellQuote(command.summary) + "\n";
  }
  s += "  }\n";
  // Makes an ordered table of option names and descriptions, such as [ordered]@{ '--json' =
  // 'text'; '-j' = 'text' }. Ordered tables keep the sequence of the definitions, which a plain
  // hash table would lose.
  const auto option_table = [](const std::vector<OptionInfo>& options) {
    std::string t = "[ordered]@{";
    bool first = true;
    for (const OptionInfo& option : options) {
      for (const std::string& name : option.names) {
        t += (first ? " " : "; ") + PowerShellQuote(name) + " = " +
             PowerShellQuote(option.description);
        first = false;
      }
    }
    return t + " }";
  };
  s += "  $options = @{\n";
  // Global options are stored under the empty key, which is also the value of $command before a
  // command is found.
  s += "    '' = " + option_table(global) + "\n";
  for (const CommandInfo& command : commands) {
    s += "    " + PowerShellQuote(command.name) + " = " + option_table(command.options) + "\n";
  }
  s += "  }\n";
  s += "  $arguments = @{\n";
  for (const CommandInfo& command : commands) {
    // A command that takes file names gets no entry; its absence is what sends the script to the
    // final branch below.
    if (command.argument_words.empty()) continue;
    s += "    " + PowerShellQuote(command.name) + " = @(";
    bool first = true;
    for (const std::string& word : command.argument_words) {
      s += (first ? "" : ", ") + PowerShellQuote(word);
      first = false;
    }
    s += ")\n";
  }
  s += "  }\n";
  s += "  $values = @{\n";
  const auto add_values = [&s](const std::vector<OptionInfo>& options) {
    for (const OptionInfo& option : options) {
      if (!option.takes_value || option.words.empty()) continue;
      for (const std::string& name : option.names) {
        s += "    " + PowerShellQuote(name) + " = @(";
        bool first = true;
        for (const std::string& word : option.words) {
          s += (first ? "" : ", ") + PowerShellQuote(word);
          first = false;
        }
        s += ")\n";
      }
    }
  };
  add_values(global);
  s += "  }\n";
  std::string skip;
  for (const std::string& name : ValueNames(global, {}, [](const OptionInfo&) { return true; })) {
    skip += (skip.empty() ? "" : ", ") + PowerShellQuote(name);
  }
  s += "  $globalValueOptions = @(" + skip + ")\n";
  s += "  $elements = @($commandAst.CommandElements | Select-Object -Skip 1 | "
       "ForEach-Object { $_.ToString() })\n";
  // The word being typed is among the elements unless it is empty, so it is dropped. For "prog sh"
  // the list becomes empty, "sh" is not mistaken for a finished command, and command names are
  // offered.
  s += "  if ($wordToComplete -ne '' -and $elements.Count -gt 0) {\n";
  s += "    $elements = @($elements | Select-Object -First ($elements.Count - 1))\n";
  s += "  }\n";
  s += "  $command = ''\n";
  s += "  $previous = ''\n";
  // Finds the command and the word before the cursor in one pass. Once the command is known, only
  // $previous still moves. A global option followed by its value is passed in one step, with
  // $previous left on the value; when the option is the last element, $previous stays on the
  // option, so its values are offered next.
  s += "  for ($i = 0; $i -lt $elements.Count; $i++) {\n";
  s += "    $previous = $elements[$i]\n";
  s += "    if ($command -ne '') { continue }\n";
  s += "    if ($globalValueOptions -contains $elements[$i] -and $i + 1 -lt $elements.Count) {\n";
  s += "      $i++; $previous = $elements[$i]; continue\n";
  s += "    }\n";
  s += "    if (-not $elements[$i].StartsWith('-')) { $command = $elements[$i] }\n";
  s += "  }\n";
  s += "  $candidates = [ordered]@{}\n";
  s += "  if ($values.ContainsKey($previous)) {\n";
  s += "    foreach ($value in $values[$previous]) { $candidates[$value] = $value }\n";
  s += "  } elseif ($wordToComplete.StartsWith('-')) {\n";
  // Global options go in first and the command's after them. A name found in both keeps a single
  // entry, with the command's description. With no command yet, the second step only stores the
  // same global entries again.
  s += "    foreach ($entry in $options[''].GetEnumerator()) { $candidates[$entry.Key] = "
       "$entry.Value }\n";
  s += "    if ($options.ContainsKey($command)) {\n";
  s += "      foreach ($entry in $options[$command].GetEnumerator()) { $candidates[$entry.Key] = "
       "$entry.Value }\n";
  s += "    }\n";
  s += "  } elseif ($command -eq '') {\n";
  s += "    foreach ($entry in $commands.GetEnumerator()) { $candidates[$entry.Key] = "
       "$entry.Value }\n";
  s += "  } elseif ($arguments.ContainsKey($command)) {\n";
  s += "    foreach ($value in $arguments[$command]) { $candidates[$value] = $value }\n";
  s += "  } else {\n";
  // With no result from the script block, PowerShell falls back to completing file names, which is
  // what a command without fixed words needs.
  s += "    return $null\n";
  s += "  }\n";
  s += "  foreach ($entry in $candidates.GetEnumerator()) {\n";
  // Filtering happens here for all kinds of candidates; -like compares without regard to case, so
  // "SH" also finds "show".
  s += "    if ($entry.Key -like \"$wordToComplete*\") {\n";
  s += "      [System.Management.Automation.CompletionResult]::new($entry.Key, $entry.Key, "
       "'ParameterValue', $entry.Value)\n";
  s += "    }\n";
  s += "  }\n";
  s += "}\n";
  return s;
}

}  // namespace

// Each name here needs its branch in CompletionScript: the completion command accepts whatever
// this list holds, and a name without a branch would yield an empty script.
std::vector<std::string> CompletionShells() { return {"bash", "zsh", "fish", "powershell"}; }

std::string CompletionScript(const Program& program, const std::string& shell) {
  // The name becomes part of function names, such as _xcadmap_complete in bash, so it has to be
  // valid there.
  const std::string name = program.app->get_name();
  const std::vector<OptionInfo> global = Options(program, *program.app);
  const std::vector<CommandInfo> commands = CommandInfos(program);
  if (shell == "bash") return Bash(name, global, commands);
  if (shell == "zsh") return Zsh(name, global, commands);
  if (shell == "fish") return Fish(name, global, commands);
  if (shell == "powershell") return PowerShell(name, global, commands);
  return std::string();
}

}  // namespace xcadmap
