/*
 * Converts a form's Ruby calculations to JavaScript by driving ScriptConverter through its
 * size-then-fill calls: it makes the input file, runs OTConverter, deletes the file and copies out
 * the script. The program-wide ConverterMode, held in a function-local static, first decides
 * whether to convert, to ask through CurrentPrompter() or to return the "TEMPLATE" resource. A
 * failure anywhere in the chain is shown once through the prompter and also yields the template.
 */
#include "converter/ruby_to_js.h"

#include <vector>

#include "converter/script_converter.h"
#include "model/prompter.h"
#include "scripts/script_resources.h"

namespace quadrata {
namespace {

constexpr char kConvertQuestion[] =
    "This form contains ruby calculations. Would you like to convert them to JavaScript?";
constexpr char kConvertCaption[] = "Convert";
constexpr char kConversionError[] =
    "There was an error during the conversion.  Defaulting to empty JavaScript template.";
constexpr char kConversionErrorCaption[] = "Conversion Error";

// The static is created on the first call and starts as Convert; every getter and setter goes
// through this one object.
ConverterMode& Mode() {
  static ConverterMode mode = ConverterMode::Convert;
  return mode;
}

// The input file's path, asked for in the two steps the converter's interface has.
std::string MakeInputFile(ScriptConverter& converter, const FormDocument& doc) {
  // The first call, with a null buffer, makes the file and returns the path length plus its NUL;
  // the second copies the path. A failed or mismatched second call gives an empty path, which
  // callers treat as failure.
  const size_t size = converter.CreateInputFile(doc, nullptr, 0);
  if (size == 0) return {};
  std::vector<char> buffer(size);
  if (converter.CreateInputFile(doc, buffer.data(), buffer.size()) != size) return {};
  return std::string(buffer.data());
}

}  // namespace

ConverterMode ConverterModeFromSetting(unsigned setting) {
  if (setting == 2) return ConverterMode::Ask;
  if (setting == 4) return ConverterMode::Never;
  return ConverterMode::Convert;
}

ConverterMode CurrentConverterMode() { return Mode(); }
void SetConverterMode(ConverterMode mode) { Mode() = mode; }

bool ConvertRubyToJs(const FormDocument& doc, std::string& js) {
  ConverterMode mode = CurrentConverterMode();
  // Any answer but Yes is treated as Never, so the template comes back without an error message.
  if (mode == ConverterMode::Ask &&
      CurrentPrompter().Ask(kConvertQuestion, kConvertCaption, PromptButtons::YesNo) != PromptAnswer::Yes) {
    mode = ConverterMode::Never;
  }
  if (mode == ConverterMode::Never) {
    js = LoadScriptResource("TEMPLATE");
    return false;
  }
  ScriptConverter converter;
  const std::string input = MakeInputFile(converter, doc);
  // An empty path counts as result 1, so the error message below is shown; the input file is
  // removed whatever the result, but only when one was made.
  int result = input.empty() ? 1 : converter.OTConverter(input, "", true, false, false);
  if (!input.empty()) ScriptConverter::RemoveInputFile(input);
  std::string output;
  if (result == 0) {
    const size_t size = converter.GetOutputScript(nullptr, 0);
    std::vector<char> buffer(size);
    // The size includes the terminating NUL: a 10-byte script gives 11, and assign takes 11 - 1 =
    // 10 bytes.
    if (size == 0 || converter.GetOutputScript(buffer.data(), buffer.size()) != size) {
      result = 1;
    } else {
      output.assign(buffer.data(), size - 1);
    }
  }
  if (result != 0) {
    CurrentPrompter().Show(kConversionError, kConversionErrorCaption);
    js = LoadScriptResource("TEMPLATE");
    return false;
  }
  js = std::move(output);
  return true;
}

// Runs the stand-alone conversion only for its trace; its result and output are dropped, and an
// input file that cannot be made ends the call silently.
void OpenScriptConverter(const FormDocument& doc) {
  ScriptConverter converter;
  const std::string input = MakeInputFile(converter, doc);
  if (input.empty()) return;
  converter.OTConverter(input, "", true, true, false);
  ScriptConverter::RemoveInputFile(input);
}

}  // namespace quadrata
