// schema: prints one of the JSON Schemas that the tool carries (the files of schema/, compiled
// in at build time, so that an editor or a CI job can take them from the installed tool), or,
// without a name, the names of all of them.
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "SchemaTexts.h"
#include "Text.h"

namespace xcadmap {

std::vector<std::string> SchemaNames() {
  std::vector<std::string> names;
  for (const schemas::Embedded& schema : schemas::kAll) names.emplace_back(schema.name);
  return names;
}

int RunSchema(Context& context, const std::string* name) {
  if (name == nullptr) {
    for (const schemas::Embedded& schema : schemas::kAll)
      std::fprintf(context.out, "%s\n", schema.name);
    return kExitOk;
  }
  // The file's name is accepted as well as the schema's.
  const std::string suffix = ".schema.json";
  std::string wanted = *name;
  if (wanted.size() > suffix.size() &&
      wanted.compare(wanted.size() - suffix.size(), suffix.size(), suffix) == 0) {
    wanted.erase(wanted.size() - suffix.size());
  }
  for (const schemas::Embedded& schema : schemas::kAll) {
    if (wanted == schema.name) {
      std::fwrite(schema.text, 1, schema.size, context.out);
      return kExitOk;
    }
  }
  std::string message = "'" + QuoteName(*name) + "' is not the name of a schema";
  const std::string nearest = Nearest(wanted, SchemaNames());
  message +=
      nearest.empty() ? " ('xcadmap schema' lists them)" : "; did you mean '" + nearest + "'?";
  std::fprintf(stderr, "xcadmap: schema: %s\n", message.c_str());
  return kExitError;
}

}  // namespace xcadmap
