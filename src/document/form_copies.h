#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "model/form_document.h"

// Copies of the open form's file for outside programs; the form file itself is never touched.
namespace quadrata {

// What a copy holds besides the members it keeps as the form file has them.
enum class FormCopyContent {
  FormAsItStands,  // doc.xml and the scripts as they stand now
  CurrentXml,      // doc.xml as it stands now, the rest as saved
  PdfOnly          // the PDF and its properties alone: doc.xml, doc.rb, doc.js and doc.link left out
};

// Writes a copy of the form file to `copyPath` (replacing a file there). On failure no copy is left.
Status WriteFormCopy(const FormDocument& doc, const std::string& copyPath, FormCopyContent content);

// The forms runtime's other way to take a form: copies beside the form file named "NAME-TAM.zip" and
// "NAME-TRK.zip" (and "NAME-SLT.zip" for a third form text, which this designer never holds), each
// holding the form as it stands. `paths` receives the copies made; on failure none is left.
Status WriteRuntimeCopies(const FormDocument& doc, std::vector<std::string>& paths);

}  // namespace quadrata
