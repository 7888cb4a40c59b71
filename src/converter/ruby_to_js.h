#pragma once

#include <string>

#include "model/form_document.h"

namespace quadrata {

// What "Converter Setting" asks of a Ruby form that is built as JavaScript.
enum class ConverterMode { Convert = 0, Ask = 1, Never = 2 };

// Setting 2 asks, setting 4 never converts, anything else converts without asking.
ConverterMode ConverterModeFromSetting(unsigned setting);
// The program-wide mode (the designer sets it from its settings; default Convert).
ConverterMode CurrentConverterMode();
void SetConverterMode(ConverterMode mode);

// Sets the program-wide mode for as long as it lives, and puts the old one back on every way out.
class ScopedConverterMode {
 public:
  explicit ScopedConverterMode(ConverterMode mode) : previous_(CurrentConverterMode()) {
    SetConverterMode(mode);
  }
  ~ScopedConverterMode() { SetConverterMode(previous_); }
  ScopedConverterMode(const ScopedConverterMode&) = delete;
  ScopedConverterMode& operator=(const ScopedConverterMode&) = delete;

 private:
  ConverterMode previous_;
};

// Converts the form's Ruby calculations to a JavaScript script in the template's structure. True:
// js is the converted script, not yet normalised. False: js is the "TEMPLATE" resource, because the
// mode (or the designer's answer) said not to convert, or because the conversion failed (the failure
// has been shown through CurrentPrompter()).
bool ConvertRubyToJs(const FormDocument& doc, std::string& js);

// The stand-alone converter run for the designer on the current form; its output is not taken.
void OpenScriptConverter(const FormDocument& doc);

}  // namespace quadrata
