#pragma once

#include <string>

#include "model/form_document.h"

namespace quadrata {

// The JavaScript company-identifier check region of the form, bracketed by its region lines; empty
// when the form has no company-identifier box.
std::string BuildJsCidBlock(const FormDocument& doc);

// Inserts the form's check region just after the line end that follows the first calculations
// landmark. Nothing happens without the landmark or without a region to insert.
void InsertJsCidBlock(const FormDocument& doc, std::string& script);

}  // namespace quadrata
