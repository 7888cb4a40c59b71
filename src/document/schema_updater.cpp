/*
 * Renames old-style boxes ("box" plus digits) to per-page "box<page>_<n>" names and carries the
 * renames into the stored scripts. RenameOldStyleBoxes gives the old-to-new map that
 * RenameInScripts applies through RenameScriptIdentifiers. UpdateSchema runs open, rename, save
 * and close on a file without prompting. UpdateFormSchema wraps it for the open form, saving it
 * first, reopening it afterwards and writing the rename list.
 */
#include "document/schema_updater.h"

#include "base/trace.h"
#include "base/work_files.h"
#include "document/form_file.h"
#include "document/test_data_files.h"
#include "model/prompter.h"

namespace quadrata {
namespace {

bool IsOldStyleName(const std::string& name) {
  // Example: "box12" is old style; "box", "box1_2" and "boxA" are not.
  if (name.size() < 4 || name.compare(0, 3, "box") != 0) return false;
  return name.find_first_not_of("0123456789", 3) == std::string::npos;
}

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Keeps the updater's own opening and saving quiet: it reports by its result code only.
class QuietPrompter : public Prompter {
 public:
  PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons) override {
    Trace("schema update: " + caption + ": " + text + "\n");
    // Yes/no questions get No and everything else gets Ok, so no question waits for an answer.
    return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::No
                                                                                    : PromptAnswer::Ok;
  }
};

}  // namespace

std::map<std::string, std::string> RenameOldStyleBoxes(FormDocument& doc) {
  std::map<std::string, std::string> renamed;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    int number = 0;
    for (const auto& box : *doc.GetPageList(p)) {
      if (box->kind == kKindCid || box->ref == kAnchorBoxName || !IsOldStyleName(box->ref)) continue;
      std::string name;
      // The counter runs on across the page and skips names already taken: page 2's first renamed
      // box gets "box2_1" unless some box already has that name.
      do {
        name = "box" + std::to_string(p + 1) + "_" + std::to_string(++number);
      } while (doc.FindBox(name));
      const std::string old = box->ref;
      // Only renames RenameBox accepted enter the map, so scripts are not rewritten for a box that
      // kept its name.
      if (doc.RenameBox(box.get(), name, true)) renamed[old] = name;
    }
  }
  return renamed;
}

void RenameInScripts(FormDocument& doc, const std::map<std::string, std::string>& names) {
  if (names.empty()) return;
  doc.SetRubyScript(RenameScriptIdentifiers(doc.RubyScript(), names));
  doc.SetJsScript(RenameScriptIdentifiers(doc.JsScript(), names));
  doc.scripts.calculations = RenameScriptIdentifiers(doc.scripts.calculations, names);
}

std::string RenameScriptIdentifiers(const std::string& script,
                                    const std::map<std::string, std::string>& names) {
  if (names.empty()) return script;
  constexpr std::string_view kOverride = "_override_";
  std::string out;
  out.reserve(script.size() + script.size() / 8);
  size_t i = 0;
  while (i < script.size()) {
    if (!IsIdentifierChar(script[i])) {
      out += script[i++];
      continue;
    }
    size_t end = i;
    while (end < script.size() && IsIdentifierChar(script[end])) ++end;
    std::string word = script.substr(i, end - i);
    std::string prefix;
    // Example: "_override_box12" keeps its prefix and becomes "_override_box1_5" when box12 maps
    // to box1_5; a bare "_override_" leaves an empty word that is not looked up.
    if (word.compare(0, kOverride.size(), kOverride) == 0) {
      prefix = kOverride;
      word.erase(0, kOverride.size());
    }
    // Runs starting with a digit, such as "12box3", are kept as they are. The scan works on raw
    // text, so names inside strings and comments are rewritten too.
    auto hit = word.empty() || (script[i] >= '0' && script[i] <= '9') ? names.end() : names.find(word);
    out += prefix;
    out += hit == names.end() ? word : hit->second;
    i = end;
  }
  return out;
}

int UpdateSchema(const std::string& path, PdfEngine& pdf, Status* saved) {
  QuietPrompter quiet;
  // quiet is declared first so it outlives scope.
  ScopedPrompter scope(&quiet);
  FormDocument doc;
  if (OpenFormFile(doc, path, pdf) != OpenResult::Ok) return kSchemaOpenFailed;
  std::map<std::string, std::string> renamed = RenameOldStyleBoxes(doc);
  // A form with no old-style names counts as updated without being saved.
  int result = kSchemaUpdated;
  if (!renamed.empty()) {
    RenameInScripts(doc, renamed);
    doc.MarkDirty();
    Status status = SaveFormFile(doc);
    if (!status) result = kSchemaSaveFailed;
    if (saved) *saved = std::move(status);
  }
  CloseFormFile(doc);
  return result;
}

bool UpdateFormSchema(FormDocument& doc, PdfEngine& pdf, const std::string& path, std::string* writtenList,
                      Status* saved) {
  const bool ownForm = path.empty();
  const std::string target = ownForm ? doc.path : path;
  if (ownForm && target.empty()) return false;
  if (ownForm) {
    // The open form is saved first so the converted file holds its latest edits; when that save
    // fails nothing is converted.
    Status own = SaveFormFile(doc);
    if (!own) {
      if (saved) *saved = std::move(own);
      return false;
    }
  }
  int result = UpdateSchema(target, pdf, saved);
  if (result != kSchemaUpdated)
    CurrentPrompter().Show("An error occurred during the schema conversion.", "ERROR");
  if (ownForm) {
    // The form is reopened from the file even when conversion failed, so it shows what is on disk.
    bool reopened = OpenFormFile(doc, target, pdf) == OpenResult::Ok;
    if (result == kSchemaUpdated && reopened && !IsPlainFileName(doc.formRef + "_map.csv")) {
      Trace("schema update: no rename list for the form reference " + doc.formRef + "\n");
    } else if (result == kSchemaUpdated && reopened) {
      const std::string list = doc.folder + doc.formRef + "_map.csv";
      bool any = false;
      // WriteRenameList succeeds without writing when no box has a previous name, so any decides
      // whether writtenList is set.
      for (int32_t p = 0; p < doc.PageCount() && !any; ++p)
        for (const auto& box : *doc.GetPageList(p))
          if (!box->origRef.empty() && box->kind != kKindCid && box->ref != kAnchorBoxName) any = true;
      if (!WriteRenameList(doc, list))
        Trace("schema update: the rename list " + list + " could not be written\n");
      else if (any && writtenList)
        *writtenList = list;
    }
  }
  return result == kSchemaUpdated;
}

}  // namespace quadrata
