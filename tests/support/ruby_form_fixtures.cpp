#include "support/ruby_form_fixtures.h"

#include "fixtures/minimal_pdf.h"
#include "formats/xml/form_xml_writer.h"
#include "scripts/ruby/ruby_script.h"
#include "support/zip_fixtures.h"

namespace quadrata::test {

Text* AddText(FormDocument& doc, int32_t page, const std::string& name, const std::string& data, bool visible,
              bool editable) {
  auto box = std::make_unique<Text>();
  box->ref = name;
  box->data = data;
  box->visible = visible;
  box->editable = editable;
  return AsText(doc.AppendBox(page, std::move(box)));
}

Barcode* AddBarcode(FormDocument& doc, int32_t page, const std::string& name, const std::string& data) {
  auto box = std::make_unique<Barcode>();
  box->ref = name;
  box->data = data;
  return AsBarcode(doc.AppendBox(page, std::move(box)));
}

CID* AddCid(FormDocument& doc, int32_t page, const std::string& name, bool visible, const std::string& cidRef,
            const std::string& data) {
  auto box = std::make_unique<CID>();
  box->ref = name;
  box->visible = visible;
  box->cidRef = cidRef;
  box->data = data;
  return AsCid(doc.AppendBox(page, std::move(box)));
}

bool WriteRubyFormFile(const std::string& path, FormDocument& form) {
  std::string script = BuildRubyScript(form, false);
  form.ApplyAnchorRule();
  std::string xml = BuildFormXml(form);
  std::vector<std::pair<double, double>> pages(static_cast<size_t>(form.PageCount()), {612, 792});
  return MakeZip(path, {{"doc.pdf", fixtures::MakeMinimalPdf(pages)}, {"doc.xml", xml}, {"doc.rb", script}});
}

std::string ExpectedRubyHead() {
  return "$SAFE = 2\n"
         "$CUR = '%0.2f'\n"
         "\n"
         "# ***** Code Fixes *****\n"
         "# Overrides some methods in the base class String.\n"
         "class String\n"
         "\talias orig_to_f to_f\n"
         "\talias orig_to_i to_i\n"
         "\talias string_format %\n"
         "\tdef to_f\n"
         "\t\tdelete(',').orig_to_f\n"
         "\tend\n"
         "\tdef to_i\n"
         "\t\tdelete(',').orig_to_i\n"
         "\tend\n"
         "\tdef %(arg)\n"
         "\t\tif (arg.kind_of?(Array) or index('f') == nil)\n"
         "\t\t\tstring_format(arg)\n"
         "\t\telse\n"
         "\t\t\tvalue = arg.to_f\n"
         "\t\t\tstring_format(value < 0.0 ? value - 0.00000001 : value + 0.00000001)\n"
         "\t\tend\n"
         "\tend\n"
         "\n"
         "end\n"
         "\n";
}

}  // namespace quadrata::test
