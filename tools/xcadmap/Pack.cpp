// pack: the table written as the library stores it.
#include "Command.h"
#include "Commands.h"
#include "VRNUnicodeString.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"

namespace xcadmap {
int RunPack(Context& context, const std::string& path) {
  VRNUnicodeString written;
  {
    XCADMappingTable table;
    const int loaded = LoadTable(context, path, table, nullptr);
    if (loaded != kExitOk) return loaded;
    written = XCADMappingParser::TranslateToString(table);
  }
  // The text exactly as the library stores it: nothing follows the payload, not even a line
  // break, so that the output can be handed to any reader of envelopes as it is.
  WriteText(context.out, written);
  return kExitOk;
}

namespace {

class PackCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "pack",
        "Write the table as the library writes it: current version, in the compressed "
        "envelope, exactly as stored (no line break after it).");
    app->add_option("FILE", file_, "Mapping text ('-': standard input)")
        ->required()
        ->type_name("FILE");
    return app;
  }
  int Run(Context& context) override { return RunPack(context, file_); }

 private:
  std::string file_;
};

}  // namespace

std::unique_ptr<Command> MakePackCommand() { return std::make_unique<PackCommand>(); }

}  // namespace xcadmap
