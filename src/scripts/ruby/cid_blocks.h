#pragma once

#include <string>
#include <string_view>

#include "model/form_document.h"

namespace quadrata {

// The warning a company-identifier check block shows when the forms runtime is too old, and its title.
inline constexpr std::string_view kCidWarningText =
    "This document will not function properly in this version of the forms software. Please close this "
    "document without saving and update the software.";
inline constexpr std::string_view kCidWarningTitle = "New Software Available";
inline constexpr std::string_view kDefaultCidCheckSetting = "$MAX_CID_CHECK = 1";

// The Ruby company-identifier check block of the form, ending with the end-of-block marker and no
// line end; empty when the form has no company-identifier box. Defaults the document's check
// setting when it is empty and a block is built.
std::string BuildRubyCidBlock(const FormDocument& doc);

// Brings the form in step before a Ruby build: the anchor box follows the company-identifier boxes,
// and a form with such boxes but no check setting takes the default one, which it then keeps.
void PrepareForRubyBuild(FormDocument& doc);

}  // namespace quadrata
