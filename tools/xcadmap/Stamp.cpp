// stamp: the map form of the stamp computation, on string parameters of the knowledge layer.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Command.h"
#include "Commands.h"
#include "Diagnostic.h"
#include "MappingInput.h"
#include "StringStamp.h"

namespace xcadmap {

int RunStampFromParameters(Context& context, const std::vector<StampParameter>& parameters) {
  std::vector<xcadtools::StringParameter> values;
  values.reserve(parameters.size());
  for (const StampParameter& parameter : parameters) {
    values.emplace_back(parameter.name,
                        parameter.set ? std::optional<std::string>(parameter.value) : std::nullopt);
  }
  std::string stamp;
  std::string error;
  const HRESULT status = xcadtools::ComputeStringStamp(values, stamp, error);
  if (FAILED(status)) {
    Diagnostic diagnostic;
    diagnostic.reason = error;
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
    ce_option_->excludes(parameter_option_);
    return app;
  }
  std::vector<std::string> Forms() const override {
    return {"[OPTIONS] --ce TEXT", "[OPTIONS] PARAMETER..."};
  }
  std::string Validate() override {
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
