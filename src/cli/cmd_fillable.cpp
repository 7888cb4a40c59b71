// fillable FORM OUT.pdf [--tags FILE]: writes the form's PDF with a form field over every text box, so
// that any PDF reader fills it in. Field names are the box names, or their names in the tag map.
#include <cstdio>
#include <optional>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "exchange/pdf_form_fields.h"
#include "formats/tag_map.h"
#include "model/prompter.h"

namespace quadrata::cli {
namespace {

int RunFillable(const std::vector<std::string>& args) {
  std::string form, out, tagsPath;
  bool haveTags = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--tags") {
      if (haveTags || i + 1 == args.size()) return UsageError("fillable");
      haveTags = true;
      tagsPath = args[++i];
    } else if (!a.empty() && a[0] != '-' && (form.empty() || out.empty())) {
      (form.empty() ? form : out) = a;
    } else {
      return UsageError("fillable");
    }
  }
  if (form.empty() || out.empty()) return UsageError("fillable");

  CliForm opened;
  if (int code = opened.Open(form)) return code;
  std::optional<TagMap> tags;
  if (Status loaded = LoadTagMap(tagsPath, tags); !loaded) {
    CurrentPrompter().Show(loaded.Reason(), "Error");
    return kExitRefused;
  }
  std::string error;
  if (!WriteFillablePdf(opened.doc, tags ? &*tags : nullptr, out, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return kExitRefused;
  }
  return kExitOk;
}

const Registrar kRegister(
    {"fillable",
     "FORM OUT.pdf [--tags FILE]  (the form's PDF with a form field over every text box; --tags maps box "
     "names to field names)",
     &RunFillable});

}  // namespace
}  // namespace quadrata::cli
