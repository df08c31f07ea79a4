// stamp: the map form of the stamp computation, on string parameters of the knowledge layer.
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Command.h"
#include "Commands.h"
#include "Diagnostic.h"
#include "MappingInput.h"
#include "StringStamp.h"
#include "Text.h"
#include "VRNUnicodeString.h"
#include "XCADSynchroStampServices.h"

namespace xcadmap {

// Each parameter is handed on in command-line order, and the stamp goes to standard output only
// once the computation has succeeded; a failure leaves that stream empty and puts one diagnostic
// line on standard error.
int RunStampFromParameters(Context& context, const std::vector<StampParameter>& parameters) {
  std::vector<xcadtools::StringParameter> values;
  values.reserve(parameters.size());
  for (const StampParameter& parameter : parameters) {
    // An unset parameter stays distinct from an empty one: "A" is passed as nullopt, "A=" as an
    // empty string.
    values.emplace_back(parameter.name,
                        parameter.set ? std::optional<std::string>(parameter.value) : std::nullopt);
  }
  std::string stamp;
  std::string error;
  const HRESULT status = xcadtools::ComputeStringStamp(values, stamp, error);
  if (FAILED(status)) {
    Diagnostic diagnostic;
    diagnostic.reason = error;
    // The empty check must come first, since back() on an empty string is undefined.
    if (!diagnostic.reason.empty() && diagnostic.reason.back() != '.') diagnostic.reason += '.';
    diagnostic.has_status = true;
    diagnostic.status = status;
    const std::string line = FormatDiagnostic(diagnostic, context.color_err) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return kExitNegative;
  }
  std::fwrite(stamp.data(), 1, stamp.size(), context.out);
  std::fputc('\n', context.out);
  return kExitOk;
}

// Same contract as RunStampFromParameters, but the library gives only a status here, so the reason
// is a fixed sentence.
int RunStampFromCe(Context& context, const std::string& ce_stamp) {
  VRNUnicodeString stamp;
  const HRESULT status = XCADSynchroStampServices::GetXSSFromCES(VRNUnicodeString(ce_stamp), stamp);
  if (FAILED(status)) {
    Diagnostic diagnostic;
    diagnostic.reason = "The library refused the CE stamp.";
    diagnostic.has_status = true;
    diagnostic.status = status;
    const std::string line = FormatDiagnostic(diagnostic, context.color_err) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return kExitNegative;
  }
  WriteText(context.out, stamp);
  Write(context.out, "\n");
  return kExitOk;
}

// Appends to `parameters` without clearing it, and stops at the first bad argument; entries parsed
// before that one stay in the list. `error` is written only when false is returned.
bool ParseStampParameters(const std::vector<std::string>& arguments,
                          std::vector<StampParameter>& parameters, std::string& error) {
  std::set<std::string> names;
  for (const std::string& argument : arguments) {
    StampParameter parameter;
    const std::size_t equals = argument.find('=');
    // Only the first '=' splits: "A=b=c" gives name "A" and value "b=c". Without one, `equals` is
    // npos and substr takes the whole argument as the name.
    parameter.name = argument.substr(0, equals);
    if (equals != std::string::npos) {
      parameter.value = argument.substr(equals + 1);
      parameter.set = true;
    }
    // Catches "=x" as well as an empty argument.
    if (parameter.name.empty()) {
      error = "the parameter '" + QuoteName(argument) + "' has no name";
      return false;
    }
    // Names alone are compared, so "A" followed by "A=1" counts as given twice.
    if (!names.insert(parameter.name).second) {
      error = "the parameter '" + QuoteName(parameter.name) + "' is given twice";
      return false;
    }
    parameters.push_back(std::move(parameter));
  }
  return true;
}

namespace {

class StampCommand : public Command {
 public:
  CLI::App* Define(CLI::App& parent) override {
    app = parent.add_subcommand(
        "stamp",
        "Compute a synchronization stamp: from a CE stamp (--ce TEXT, the V0XSS: form), or "
        "from string parameters NAME=VALUE (a bare NAME is an unset parameter).");
    ce_option_ =
        app->add_option("--ce", ce_, "CE stamp from which the stamp is derived")->type_name("TEXT");
    parameter_option_ =
        app->add_option("PARAMETER", arguments_, "NAME=VALUE, or NAME for an unset one")
            ->type_name("PARAMETER");
    // The parser refuses both forms together, which lets Validate and Run choose between them by
    // the count of --ce alone.
    ce_option_->excludes(parameter_option_);
    return app;
  }
  std::vector<std::string> Forms() const override {
    return {"[OPTIONS] --ce TEXT", "[OPTIONS] PARAMETER..."};
  }
  // Does more than check: it fills parameters_, which Run reads, so it has to be called before
  // Run, and once only because the parsing appends.
  std::string Validate() override {
    // Counts tell whether an option was given, whatever its text: an empty --ce value still
    // selects the CE form.
    if (ce_option_->count() == 0 && parameter_option_->count() == 0) {
      return "stamp needs --ce TEXT or at least one PARAMETER";
    }
    std::string error;
    if (ce_option_->count() == 0 && !ParseStampParameters(arguments_, parameters_, error)) {
      return error;
    }
    return std::string();
  }
  int Run(Context& context) override {
    return ce_option_->count() == 0 ? RunStampFromParameters(context, parameters_)
                                    : RunStampFromCe(context, ce_);
  }

 private:
  std::string ce_;
  std::vector<std::string> arguments_;
  std::vector<StampParameter> parameters_;
  CLI::Option* ce_option_ = nullptr;
  CLI::Option* parameter_option_ = nullptr;
};

}  // namespace

std::unique_ptr<Command> MakeStampCommand() { return std::make_unique<StampCommand>(); }

}  // namespace xcadmap
