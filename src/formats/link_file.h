#pragma once

#include <string>

#include "base/ini_file.h"
#include "model/form_document.h"

namespace quadrata {

// The doc.link text for the form: the tax-tables value when it has one, else the page and box links
// of its text boxes. Empty when there is nothing to link.
std::string BuildLinkText(const FormDocument& doc);

// The tax-tables value of a doc.link, read only for documents whose properties say form="false".
int32_t ReadTaxTables(const IniFile& link, const DocumentProperties& props);

// Gives each text box the positive link its name has in the [Fields] section.
void ApplyFieldLinks(FormDocument& doc, const IniFile& link);

}  // namespace quadrata
