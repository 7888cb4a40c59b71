// convert-script FORM: converts a Ruby form's calculations to JavaScript and saves it as a JavaScript
// form; the Ruby script is kept as it was.
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "converter/ruby_to_js.h"
#include "document/form_file.h"
#include "document/form_scripts.h"
#include "document/script_conversion.h"
#include "scripts/js/js_script.h"

namespace quadrata::cli {
namespace {

int RunConvertScript(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("convert-script");
  CliForm form;
  if (int code = form.Open(args[0])) return code;
  FormDocument& doc = form.doc;
  if (IsJavaScriptForm(doc)) {
    std::fprintf(stderr, "convert-script: %s is already a JavaScript form\n", args[0].c_str());
    return kExitRefused;
  }
  if (doc.RubyScript().empty()) {
    std::fprintf(stderr, "convert-script: %s has no Ruby calculations\n", args[0].c_str());
    return kExitRefused;
  }
  // Asked for by name, so the conversion runs whatever the designer's setting says; a conversion that
  // fails leaves the form as it was instead of saving the empty template in its place.
  ScopedConverterMode convert(ConverterMode::Convert);
  if (!ConvertRubyFormToJs(doc)) return kExitRefused;
  if (Status saved = SaveFormFile(doc); !saved) {
    ReportSaveFailure(saved, args[0]);
    return kExitRefused;
  }
  std::printf("%s\n", args[0].c_str());
  return kExitOk;
}

const Registrar kRegister({"convert-script",
                           "FORM  (converts the Ruby calculations and saves the form as a JavaScript form)",
                           &RunConvertScript});

}  // namespace
}  // namespace quadrata::cli
