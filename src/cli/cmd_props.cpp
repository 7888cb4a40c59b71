// props FORM: the document properties read from doc.props, one "key: value" line each.
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_form.h"

namespace quadrata::cli {
namespace {

int RunProps(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("props");
  CliForm form;
  if (int code = form.Open(args[0])) return code;
  const DocumentProperties& p = form.doc.properties;
  // Each line reads "key: value". An empty value still prints "key: ", with a trailing space.
  auto line = [](const char* key, const std::string& value) { std::printf("%s: %s\n", key, value.c_str()); };
  // Booleans are spelled "true" or "false".
  auto flag = [&](const char* key, bool value) { line(key, value ? "true" : "false"); };
  line("docid", p.docid);
  line("companion", p.companion);
  line("watermark", p.watermark);
  // form holds three states: 1 prints "true", 2 prints "false", and any other value prints an
  // empty value.
  line("form", p.form == 1 ? "true" : p.form == 2 ? "false" : "");
  flag("dropout", p.dropout);
  flag("calibrate", p.calibrate);
  // Numeric properties go through std::to_string, so they print as plain decimal integers.
  line("yos", std::to_string(p.yos));
  line("prev_size", std::to_string(p.prev_size));
  flag("kiv", p.kiv);
  line("note", p.note);
  flag("note_popup", p.notePopup);
  line("cid", p.cid);
  line("cid_ver", p.cid_ver);
  line("olt_cid", p.olt_cid);
  line("olt_cid_ver", p.olt_cid_ver);
  line("kiv_cid", p.kiv_cid);
  line("kiv_cid_ver", p.kiv_cid_ver);
  line("work_folder", p.work_folder);
  line("workflow_op", p.workflow_op);
  return kExitOk;
}

const Registrar kRegister({"props", "FORM  (the document properties of doc.props)", &RunProps});

}  // namespace
}  // namespace quadrata::cli
