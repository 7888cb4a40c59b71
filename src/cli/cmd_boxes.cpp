// boxes FORM [--json]: every box of every page list, the anchor box included.
#include <cstdio>

#include "base/ascii_text.h"
#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "formats/xml/xml_text.h"

namespace quadrata::cli {
namespace {

// A JSON string of ISO-8859-1 bytes.
std::string JsonString(const std::string& latin1) {
  std::string out = "\"";
  for (char ch : latin1) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

int RunBoxes(const std::vector<std::string>& args) {
  bool json = false;
  std::string path;
  // "--json" may appear anywhere and more than once. The first other argument is the path, and any
  // second one is a usage error.
  for (const std::string& a : args) {
    if (a == "--json")
      json = true;
    else if (path.empty())
      path = a;
    else
      return UsageError("boxes");
  }
  if (path.empty()) return UsageError("boxes");
  CliForm form;
  // Open's nonzero exit code, already reported on stderr, is passed straight back.
  if (int code = form.Open(path)) return code;
  const FormDocument& doc = form.doc;
  bool first = true;
  if (json) std::printf("[");
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      const Rect r = box->GetRect();
      if (json) {
        // `first` decides the leading comma, so the output runs "[\n  {...},\n  {...}\n]".
        std::printf(
            "%s\n  {\"page\": %d, \"name\": %s, \"kind\": \"%s\", \"left\": %s, \"top\": %s, \"right\": %s, "
            "\"bottom\": %s}",
            first ? "" : ",", box->page, JsonString(box->ref).c_str(), KindName(*box),
            FormatTenths(r.left).c_str(), FormatTenths(r.top).c_str(), FormatTenths(r.right).c_str(),
            FormatTenths(r.bottom).c_str());
      } else {
        std::printf("%d\t%s\t%s\t%s %s %s %s\n", box->page, box->ref.c_str(), KindName(*box),
                    FormatTenths(r.left).c_str(), FormatTenths(r.top).c_str(), FormatTenths(r.right).c_str(),
                    FormatTenths(r.bottom).c_str());
      }
      // Cleared after every box in both modes, though only the JSON output reads it.
      first = false;
    }
  }
  // A form with no boxes prints "[]".
  if (json) std::printf("%s]\n", first ? "" : "\n");
  return kExitOk;
}

const Registrar kRegister(
    {"boxes", "FORM [--json]  (one line per box: page, name, kind, left top right bottom in points)",
     &RunBoxes});

}  // namespace
}  // namespace quadrata::cli
