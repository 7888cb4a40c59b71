#pragma once

#include <string>

#include "model/form_document.h"

namespace quadrata::test {

// Small in-memory forms for the script tests: boxes are appended through the document's own API.
Text* AddText(FormDocument& doc, int32_t page, const std::string& name, const std::string& data = "",
              bool visible = true, bool editable = true);
Barcode* AddBarcode(FormDocument& doc, int32_t page, const std::string& name, const std::string& data = "");
CID* AddCid(FormDocument& doc, int32_t page, const std::string& name, bool visible = true,
            const std::string& cidRef = "", const std::string& data = "");

// Writes form as a form file: letter-size pages, doc.xml and doc.rb as the writers make them (the
// calculations are form.scripts.calculations). The form needs its formRef set.
bool WriteRubyFormFile(const std::string& path, FormDocument& form);

// The fixed head of every built Ruby script, up to the profile-classes marker, from the golden
// tests/data/ruby_code_fixes.rb, so that the tests do not take it from the code under test.
std::string ExpectedRubyHead();

}  // namespace quadrata::test
