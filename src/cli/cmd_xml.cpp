// xml FORM: the doc.xml the form would be saved with.
// xml --pages N FILE.xml: reads a bare doc.xml as a form with N PDF pages and prints what the writer
// makes of it.
#include <cstdio>
#include <string>

#include "base/ascii_text.h"
#include "base/work_files.h"
#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "document/program_config.h"
#include "formats/xml/form_xml_reader.h"
#include "formats/xml/form_xml_writer.h"
#include "formats/xml/xml_text.h"

namespace quadrata::cli {
namespace {

int RunXmlFile(const std::string& pagesText, const std::string& path) {
  int32_t pages = ParseDecimal(pagesText.c_str());
  if (pages < 1 || pagesText.find_first_not_of("0123456789") != std::string::npos) return UsageError("xml");
  std::string text;
  if (!ReadWholeFile(path, text)) {
    std::fprintf(stderr, "Error Opening File: %s\n", path.c_str());
    return kExitRefused;
  }
  LoadProgramConfig();
  FormDocument doc;
  doc.ResetPages(pages);
  CParserHandlers reader(doc, &doc.References());
  if (!reader.Parse(text.data(), text.size())) {
    std::fprintf(stderr, "Error processing XML data.\n");
    return kExitRefused;
  }
  doc.formRefRead = AsciiLower(reader.FormReference());
  doc.formRef = doc.formRefRead;
  doc.ApplyAnchorRule();
  std::string out = BuildFormXml(doc);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return kExitOk;
}

int RunXml(const std::vector<std::string>& args) {
  if (args.size() == 3 && args[0] == "--pages") return RunXmlFile(args[1], args[2]);
  if (args.size() != 1) return UsageError("xml");
  CliForm form;
  if (int code = form.Open(args[0])) return code;
  form.doc.ApplyAnchorRule();
  std::string out = BuildFormXml(form.doc);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return kExitOk;
}

const Registrar kRegister({"xml", "FORM | --pages N FILE.xml  (the doc.xml the form would be saved with)",
                           &RunXml});

}  // namespace
}  // namespace quadrata::cli
