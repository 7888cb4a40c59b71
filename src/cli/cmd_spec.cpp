// spec FORM --csv OUT | --xlsx OUT [--tags FILE]: writes the form's specification sheet, with box
// numbers replaced by the names of the tag map file when one is given.
#include <cstdio>
#include <optional>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "formats/spec_export.h"
#include "formats/tag_map.h"
#include "model/prompter.h"

namespace quadrata::cli {
namespace {

int RunSpec(const std::vector<std::string>& args) {
  std::string form, csv, xlsx, tagsPath;
  bool haveCsv = false, haveXlsx = false, haveTags = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--csv" || a == "--xlsx" || a == "--tags") {
      bool& seen = a == "--csv" ? haveCsv : a == "--xlsx" ? haveXlsx : haveTags;
      if (seen || i + 1 == args.size()) return UsageError("spec");
      seen = true;
      (a == "--csv" ? csv : a == "--xlsx" ? xlsx : tagsPath) = args[++i];
    } else if (form.empty() && !a.empty() && a[0] != '-') {
      form = a;
    } else {
      return UsageError("spec");
    }
  }
  if (form.empty() || haveCsv == haveXlsx) return UsageError("spec");
  const std::string& out = haveCsv ? csv : xlsx;
  if (out.empty()) return UsageError("spec");

  CliForm opened;
  if (int code = opened.Open(form)) return code;
  // An unreadable tag map refuses the export before any file is written.
  std::optional<TagMap> tags;
  if (Status loaded = LoadTagMap(tagsPath, tags); !loaded) {
    CurrentPrompter().Show(loaded.Reason(), "Error");
    return kExitRefused;
  }
  const TagMap* map = tags ? &*tags : nullptr;
  const std::string formName = SpecFormName(opened.doc);
  const Status written =
      haveCsv ? WriteSpecCsv(out, BuildSpecCsv(opened.doc, formName, map))
              : WriteSpecXlsx(out, SpecSheetName(formName), SpecSheetTitle(opened.doc.properties.note),
                              BuildSpecXlsxRows(opened.doc, map));
  if (!written) {
    std::fprintf(stderr, "Error writing file: %s\n%s\n", out.c_str(), written.Reason().c_str());
    return kExitRefused;
  }
  return kExitOk;
}

const Registrar kRegister(
    {"spec",
     "FORM --csv OUT | --xlsx OUT [--tags FILE]  (the specification sheet of every box; "
     "--tags maps box numbers to names)",
     &RunSpec});

}  // namespace
}  // namespace quadrata::cli
