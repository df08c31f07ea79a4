// schema: prints one of the JSON Schemas that the tool carries (the files of schema/, compiled
// in at build time, so that an editor or a CI job can take them from the installed tool), or,
// without a name, the names of all of them.
#include <cstdio>
#include <string>
#include <vector>

#include "Command.h"
#include "Commands.h"
#include "SchemaTexts.h"
#include "Text.h"

namespace xcadmap {

std::vector<std::string> SchemaNames() {
  std::vector<std::string> names;
  for (const schemas::Embedded& schema : schemas::kAll) names.emplace_back(schema.name);
  return names;
}

namespace {

// A schema's name from what was given: the file's name is accepted as well as the schema's.
std::string SchemaName(const std::string& given) {
  const std::string suffix = ".schema.json";
  std::string name = given;
  if (name.size() > suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    name.erase(name.size() - suffix.size());
  }
  return name;
}

}  // namespace

int RunSchema(Context& context, const std::string* name) {
  if (name == nullptr) {
    for (const schemas::Embedded& schema : schemas::kAll) {
      std::fprintf(context.out, "%s\n", schema.name);
    }
    return kExitOk;
  }
  const std::string wanted = SchemaName(*name);
  for (const schemas::Embedded& schema : schemas::kAll) {
    if (wanted == schema.name) {
      std::fwrite(schema.text, 1, schema.size, context.out);
      return kExitOk;
    }
  }
  return kExitError;  // SchemaCommand::Validate refuses an unknown name before this
}

namespace {

class SchemaCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "schema",
        "Print the JSON Schema NAME: of the mapping text of a format version (mapping-v6 to "
        "mapping-v12, or mapping for any version) or of a command's --json output; without "
        "NAME, list the names.");
    name_option_ = app->add_option("NAME", name_, "The schema to print")->type_name("NAME");
    return app;
  }
  std::string Validate() override {
    if (name_option_->count() == 0) return std::string();
    const std::vector<std::string> names = SchemaNames();
    const std::string wanted = SchemaName(name_);
    for (const std::string& name : names) {
      if (name == wanted) return std::string();
    }
    const std::string nearest = Nearest(wanted, names);
    return "'" + QuoteName(name_) + "' is not the name of a schema" +
           (nearest.empty() ? " ('xcadmap schema' lists them)"
                            : "; did you mean '" + nearest + "'?");
  }
  std::vector<std::string> ArgumentWords(const Program&) const override { return SchemaNames(); }
  int Run(Context& context) override {
    return RunSchema(context, name_option_->count() > 0 ? &name_ : nullptr);
  }

 private:
  std::string name_;
  CLI::Option* name_option_ = nullptr;
};

}  // namespace

std::unique_ptr<Command> MakeSchemaCommand() { return std::make_unique<SchemaCommand>(); }

}  // namespace xcadmap
