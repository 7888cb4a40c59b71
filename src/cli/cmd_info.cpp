// info FORM: what a form file holds, one "key: value" line each.
#include <cstdio>

#include "base/ascii_text.h"
#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "formats/xml/xml_text.h"
#include "formats/zip/zip_reader.h"

namespace quadrata::cli {
namespace {

int RunInfo(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("info");
  CliForm form;
  if (int code = form.Open(args[0])) return code;
  const FormDocument& doc = form.doc;
  // size_t to match the %zu format below.
  size_t boxes = 0;
  // Each page list, including its anchor box, adds to the total across all pages.
  for (int32_t p = 0; p < doc.PageCount(); ++p) boxes += doc.GetPageList(p)->size();
  std::string members;
  // The archive is opened again from doc.path with the form-file password, only to list its member
  // names. These are joined with commas and no spaces.
  ZipReader zip(doc.path, kFormFilePassword);
  for (const std::string& name : zip.MemberNames()) members += (members.empty() ? "" : ",") + name;
  std::printf("path: %s\n", doc.path.c_str());
  std::printf("pages: %d\n", doc.PageCount());
  std::printf("page_size: %s x %s\n", FormatTenths(doc.pageWidth).c_str(),
              FormatTenths(doc.pageHeight).c_str());
  std::printf("boxes: %zu\n", boxes);
  std::printf("form_ref: %s\n", doc.formRef.c_str());
  std::printf("encrypted: %s\n", doc.archiveEncrypted ? "yes" : "no");
  std::printf("members: %s\n", members.c_str());
  // The two scripts and the properties text are reported by byte size, not by content.
  std::printf("ruby: %zu bytes\n", doc.RubyScript().size());
  std::printf("js: %zu bytes\n", doc.JsScript().size());
  std::printf("props: %zu bytes\n", doc.propsText.size());
  return kExitOk;
}

const Registrar kRegister(
    {"info", "FORM  (path, pages, page_size, boxes, form_ref, encrypted, members, ruby, js, props)",
     &RunInfo});

}  // namespace
}  // namespace quadrata::cli
