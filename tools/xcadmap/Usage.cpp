/*
 * Explains command-line mistakes by comparing the raw arguments with the definition held in a
 * CLI::App, and builds the environment part of the help. FlagGivenAValue runs before the parse and
 * Suggestion after a failed one; each walks the arguments itself, remembers the command met so far
 * and stops at "--". Names come from the app, so commands and options must be defined before
 * either is called. SwitchesSection is separate and draws on the library's switch table.
 */
#include "Usage.h"

#include "HelpText.h"
#include "Text.h"
#include "XCADProcessSwitches.h"

namespace xcadmap {
namespace {

// The spellings of an app's options: "--json", "-j", ...
std::vector<std::string> OptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

// Options of `app` that take a value, as spelled on the command line.
std::vector<std::string> ValueOptions(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    // A maximum of zero items marks a flag. Positionals take a value but have no dashed spelling
    // to match.
    if (option->get_items_expected_max() == 0 || option->get_positional()) continue;
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    for (const std::string& name : option->get_snames()) names.push_back("-" + name);
  }
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& candidate : names) {
    if (candidate == name) return true;
  }
  return false;
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty()) text += ' ';
    text += word;
  }
  return text;
}

}  // namespace

std::vector<const CLI::App*> Commands(const CLI::App& app) {
  // The filter accepts everything on purpose: without one, CLI11 returns only the subcommands that
  // were parsed.
  return app.get_subcommands([](const CLI::App*) { return true; });
}

std::string Suggestion(const CLI::App& app, const std::vector<std::string>& arguments) {
  std::vector<std::string> command_names;
  for (const CLI::App* command : Commands(app)) command_names.push_back(command->get_name());
  const std::vector<std::string> global_options = OptionNames(app);
  const std::vector<std::string> global_values = ValueOptions(app);
  const CLI::App* command = nullptr;
  // An index rather than a range loop, because the body skips an option's value by advancing i.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    // "--json=yes" is looked up as "--json"; without '=', find gives npos and substr keeps the
    // whole argument.
    const std::string name = argument.substr(0, argument.find('='));
    // A lone "-" is the name for standard input, so it is handled as a word and not as an option.
    if (argument.size() > 1 && argument[0] == '-') {
      const CLI::App& scope = command != nullptr ? *command : app;
      std::vector<std::string> known = OptionNames(scope);
      // Global options may also follow a command, so they count as known there and can be
      // suggested.
      if (command != nullptr)
        known.insert(known.end(), global_options.begin(), global_options.end());
      if (Contains(known, name)) {
        const std::vector<std::string> values =
            command != nullptr ? ValueOptions(*command) : global_values;
        // In "--color always" the next argument is the value; left in place, it would be taken for
        // a mistyped command. "--color=always" carries its value already, so nothing is skipped.
        if (argument.find('=') == std::string::npos &&
            (Contains(values, name) || Contains(global_values, name))) {
          ++i;  // its value
        }
        continue;
      }
      // One-letter options are all a single edit apart, so a guess for "-x" would mean nothing;
      // the search moves on.
      if (name.rfind("--", 0) != 0) continue;
      const std::string nearest = Nearest(name, known);
      // The first unknown long option settles the outcome; on an empty result main shows the
      // parser's own message.
      if (nearest.empty()) return std::string();
      return "unknown option '" + name + "'" +
             (command != nullptr ? " for '" + command->get_name() + "'" : std::string()) +
             "; did you mean '" + nearest + "'?";
    }
    if (command != nullptr) continue;  // an argument of the command
    if (Contains(command_names, argument)) {
      command = app.get_subcommand(argument);
      continue;
    }
    // Only the first word outside a command reaches this point. Unlike an option, it gets a
    // message even when nothing is close: the full list of commands.
    const std::string nearest = Nearest(argument, command_names);
    if (nearest.empty()) {
      return "'" + QuoteName(argument) +
             "' is not an xcadmap command (commands: " + Join(command_names) + ")";
    }
    return "'" + QuoteName(argument) + "' is not an xcadmap command; did you mean '" + nearest +
           "'?";
  }
  return std::string();
}

// Needed ahead of the parse because CLI11 by itself lets a flag be written with a value such as
// "=true". Only long options are examined.
std::string FlagGivenAValue(const CLI::App& app, const std::vector<std::string>& arguments) {
  const CLI::App* command = nullptr;
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument.rfind("--", 0) != 0) {
      // The first word naming a command fixes the scope; later words are left alone.
      if (command == nullptr && !argument.empty() && argument[0] != '-') {
        for (const CLI::App* each : Commands(app)) {
          if (each->get_name() == argument) command = each;
        }
      }
      continue;
    }
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) continue;
    // For "--json=yes" equals is 6, so the 4 characters from position 2 give "json", the undashed
    // form check_lname expects.
    const std::string name = argument.substr(2, equals - 2);
    // The command's own options are tried before the global ones; command is null until one has
    // been named.
    for (const CLI::App* scope : {command, &app}) {
      if (scope == nullptr) continue;
      for (const CLI::Option* option : scope->get_options()) {
        if (!option->get_positional() && option->get_items_expected_max() == 0 &&
            option->check_lname(name)) {
          return "--" + name + " takes no value";
        }
      }
    }
  }
  return std::string();
}

std::string SwitchesSection(std::size_t width) {
  std::string text = "Environment:\n";
  text +=
      "  NO_COLOR\n      " +
      Wrap("When set and not empty, output is not coloured unless --color=always asks.", width, 6) +
      "\n";
  text += "  " +
          Wrap(
              "The library's switches follow, each read once per process. xcadmap leaves "
              "ActivateXCADLogger aside (--log shows the lines); DONOTUSE_ENABLEXSSGEN is "
              "not needed.",
              width, 2) +
          "\n";
  for (std::size_t i = 0; i < XCADProcessSwitches::Count(); ++i) {
    const XCADProcessSwitch* entry = XCADProcessSwitches::Get(i);
    text += "  " + std::string(entry->name) + "\n      ";
    // The 6 matches the six spaces written just before, so continuation lines can align with the
    // first.
    text += Wrap(std::string(entry->effect) + " (" + entry->values + "; read at " + entry->read +
                     "; unset: " + entry->default_value + ")",
                 width, 6);
    text += "\n";
  }
  // Each part above ends in a newline, so the text is never empty here and only the last line
  // break is dropped.
  text.pop_back();
  return text;
}

}  // namespace xcadmap
