#pragma once

#include <string>
#include <vector>

#include "formats/tag_map.h"
#include "model/form_document.h"
#include "pdf/tam_xpdf_fillable.h"
#include "pdf/tam_xpdf_template.h"

// The form's boxes as the interactive fields and template rectangles of a PDF, and fields back as boxes.
namespace quadrata {

// One interactive field per text box (the anchor box, which only serves company-identifier boxes, and
// barcodes get none), named by the tag map where it maps the box. False, with `error` the text to
// show, when two boxes get one field name or a box has no area.
bool FillableFieldsOf(const FormDocument& doc, const TagMap* tags,
                      std::vector<TamXPdf::FillableField>& fields, std::string& error);

// Every box as a template rectangle, named by the tag map where it maps the box.
std::vector<TamXPdf::TemplateBox> TemplateBoxesOf(const FormDocument& doc, const TagMap* tags);

// Writes the form's PDF with its fields to `outputPath`. False, with `error` set, when the fields
// cannot be made or the file cannot be written (the output is then as it was).
bool WriteFillablePdf(const FormDocument& doc, const TagMap* tags, const std::string& outputPath,
                      std::string& error);

// Writes the boxing template of the form to `outputPath`; false when it cannot be written.
bool WriteBoxingTemplate(const FormDocument& doc, const TagMap* tags, const std::string& outputPath);

// The text fields and check boxes of a PDF file. False when the file is not a PDF or its form cannot
// be read.
bool ReadPdfFillableFields(const std::string& pdfPath, std::vector<TamXPdf::FillableField>& fields);

// Adds a text box for every field, in order. A field keeps its name when it is a box name of its page
// that is free; otherwise the box takes the page's next free name and keeps the field's name as its
// previous name. False when a field lies on a page the form does not have (the boxes made before it
// stay); `added` receives the boxes made.
bool AddBoxesForFields(FormDocument& doc, const std::vector<TamXPdf::FillableField>& fields,
                       std::vector<Field*>& added);

}  // namespace quadrata
