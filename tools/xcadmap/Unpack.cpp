// unpack: the table written as plain, indented JSON of the current version.
#include "Command.h"
#include "Commands.h"
#include "Diagnostic.h"
#include "VRNOmxJsonObject.h"
#include "VRNOmxUTF8String.h"
#include "VRNUnicodeString.h"
#include "XCADMappingParser.h"
#include "XCADMappingTable.h"

namespace xcadmap {
// Loads the table, has the library write it again, opens the envelope if there is one, and
// reparses the JSON only to indent it. The result is written after every step has succeeded, so a
// failure here leaves no partial document.
int RunUnpack(Context& context, const std::string& path) {
  VRNUnicodeString written;
  {
    // The inner block destroys the table before the text is opened and parsed, so they do not
    // occupy memory together.
    XCADMappingTable table;
    const int loaded = LoadTable(context, path, table, nullptr);
    if (loaded != kExitOk) return loaded;
    written = XCADMappingParser::TranslateToString(table);
  }
  // The writer gives the envelope, or plain JSON when the envelope could not be made; a plain
  // text is left as it is.
  if (XCADMappingParser::IsEnvelope(written.Utf8())) {
    // Works in place: afterwards written holds the JSON that the next step loads.
    const HRESULT status = XCADMappingParser::TryDecompressMT(written);
    if (FAILED(status)) {
      ReportError(
          context, path,
          "The envelope written by the library does not open [" + StatusLabel(status) + "].");
      return kExitError;
    }
  }
  VRNUnicodeString pretty;
  {
    VRNOmxJsonObject document;
    // The text is moved out, so written must not be read after this.
    const HRESULT status = document.LoadFromString(VRNOmxUTF8String(std::move(written)));
    if (FAILED(status)) {
      ReportError(context, path,
                  "The JSON written by the library does not load [" + StatusLabel(status) + "].");
      return kExitError;
    }
    pretty = document.PrettyPrint();
  }
  WriteText(context.out, pretty);
  // The emptiness test must come first, since back() on an empty string is undefined.
  if (pretty.Utf8().empty() || pretty.Utf8().back() != '\n') Write(context.out, "\n");
  return kExitOk;
}

namespace {

class UnpackCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "unpack",
        "Write the table as plain, indented JSON of the current version (legacy texts are "
        "thereby upgraded).");
    // CLI11 keeps a reference to file_ and fills it during the parse, so this object must outlive
    // the parse.
    app->add_option("FILE", file_, "Mapping text ('-': standard input)")
        ->required()
        ->type_name("FILE");
    return app;
  }
  int Run(Context& context) override { return RunUnpack(context, file_); }

 private:
  std::string file_;
};

}  // namespace

std::unique_ptr<Command> MakeUnpackCommand() { return std::make_unique<UnpackCommand>(); }

}  // namespace xcadmap
