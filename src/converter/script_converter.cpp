/*
 * Implements ScriptConverter. CreateInputFile serialises the form in memory (path, version, e-file
 * address, box names and the Ruby calculations with the stored script's header cut off) into a
 * line-based file in a folder of its own. OTConverter reads that file back, translates the
 * calculations with the box names as context and splices the result into the "TEMPLATE" resource.
 * GetOutputScript hands out that result. The object keeps the last input path and the last output
 * between these calls.
 */
#include "converter/script_converter.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "base/trace.h"
#include "base/work_files.h"
#include "converter/ruby_js_translator.h"
#include "scripts/js/js_script.h"
#include "scripts/ruby/ruby_script.h"
#include "scripts/script_resources.h"

namespace quadrata {
namespace {

// The file must start with exactly this line, or ParseInput rejects it.
constexpr std::string_view kInputHeader = "QuadrataConverterInput 1\n";
constexpr std::string_view kCalculationsKey = "calculations=";

// Values of the input file are single lines; a line end in a path or address would end them early.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

struct ConverterInput {
  std::set<std::string> boxes;
  std::string calculations;
};

// Reads the newline-ended lines after the header: box= lines fill the set, with duplicates
// collapsing, and other keys are skipped. It succeeds only on reaching a calculations line whose
// count equals the bytes left after it. For example, "calculations=5\n" followed by "a = 1"
// passes, while an extra newline at the end makes 6 bytes and fails. A missing calculations line
// or an unterminated line fails.
bool ParseInput(const std::string& text, ConverterInput& input) {
  if (text.compare(0, kInputHeader.size(), kInputHeader) != 0) return false;
  size_t pos = kInputHeader.size();
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) return false;
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind(kCalculationsKey, 0) == 0) {
      char* stop = nullptr;
      const std::string count = line.substr(kCalculationsKey.size());
      unsigned long long size = std::strtoull(count.c_str(), &stop, 10);
      // strtoull stops at the first non-digit, so *stop rejects counts such as "12x"; an empty
      // count is rejected on its own, because strtoull would read it as 0.
      if (count.empty() || *stop != '\0' || size != text.size() - pos) return false;
      input.calculations = text.substr(pos);
      return true;
    }
    if (line.rfind("box=", 0) == 0) input.boxes.insert(line.substr(4));
  }
  return false;
}

}  // namespace

// Without a stored Ruby script the document's calculations come back untouched. Otherwise carriage
// returns are dropped. When the calculations marker is found, everything up to and including it is
// cut, and then everything up to and including a following end-CID marker. Blanks are then trimmed
// at both ends.
std::string RubyCalculationsForConversion(const FormDocument& doc) {
  if (doc.RubyScript().empty()) return doc.scripts.calculations;
  std::string text;
  for (char c : doc.RubyScript()) {
    if (c != '\r') text += c;
  }
  size_t marker = text.find(kRubyCalculationsMarker);
  if (marker != std::string::npos) {
    text.erase(0, marker + kRubyCalculationsMarker.size());
    size_t cidEnd = text.find(kRubyEndCidMarker);
    if (cidEnd != std::string::npos) text.erase(0, cidEnd + kRubyEndCidMarker.size());
  }
  TrimLeadingBlanks(text);
  TrimTrailingBlanks(text);
  return text;
}

// The field-data landmark must exist and must not come after the calculations landmark. The
// calculations go in at the position StartOfNextLine gives after the calculations landmark. script
// is written only when the result is true.
bool InsertIntoTemplate(const std::string& templateText, const std::string& calculations,
                        std::string& script) {
  const size_t fieldData = templateText.find(kJsFieldDataLandmark);
  const size_t landmark = templateText.find(kJsCalculationsLandmark);
  if (fieldData == std::string::npos || landmark == std::string::npos || landmark < fieldData) return false;
  script = templateText;
  size_t at = StartOfNextLine(script, landmark);
  script.insert(at, calculations);
  return true;
}

// Each null-buffer call writes a fresh file in a new folder and remembers its path. A buffer call
// copies the path from the last such call; it returns 0 if none was made or if the buffer is
// smaller than the length plus NUL (for example, a 20-character path needs 21).
size_t ScriptConverter::CreateInputFile(const FormDocument& doc, char* buffer, size_t size) {
  if (buffer == nullptr || inputPath.empty()) {
    if (buffer == nullptr) {
      std::string folder;
      if (!MakeOwnedFolder(TempRoot(), folder)) return 0;
      std::string path = folder + "/convert.txt";
      std::string text(kInputHeader);
      text += "form=" + OneLine(doc.path) + "\n";
      text += "version=" + OneLine(doc.formVersion) + "\n";
      text += "efile=" + OneLine(doc.efileUrl) + "\n";
      for (const auto& entry : doc.Names()) text += "box=" + OneLine(entry.first) + "\n";
      const std::string calculations = RubyCalculationsForConversion(doc);
      text += std::string(kCalculationsKey) + std::to_string(calculations.size()) + "\n" + calculations;
      if (!WriteWholeFile(path, text)) {
        // A failed write removes what exists of the file and its folder, and inputPath keeps its
        // previous value.
        RemoveInputFile(path);
        return 0;
      }
      inputPath = path;
    } else {
      return 0;
    }
  }
  const size_t needed = inputPath.size() + 1;
  if (buffer != nullptr) {
    if (size < needed) return 0;
    std::memcpy(buffer, inputPath.c_str(), needed);
  }
  return needed;
}

void ScriptConverter::RemoveInputFile(const std::string& path) {
  // Deletes the file, then the folder named by the part before the last slash, which rmdir removes
  // only when it is empty. A path with no slash, or only a leading one, loses just the file.
  const size_t slash = path.rfind('/');
  ::unlink(path.c_str());
  if (slash != std::string::npos && slash > 0) ::rmdir(path.substr(0, slash).c_str());
}

// output and error are cleared first, so after a failed run GetOutputScript reports 0. Of the
// parameters, only the path and standAlone are used.
int ScriptConverter::OTConverter(const std::string& path, const std::string& /*text*/, bool /*show*/,
                                 bool standAlone, bool /*quiet*/) {
  output.clear();
  error.clear();
  std::string bytes;
  ConverterInput input;
  if (!ReadWholeFile(path, bytes) || !ParseInput(bytes, input)) {
    error = "the converter input cannot be read";
    Trace("converter: " + error + "\n");
    return 1;
  }
  std::string calculations;
  if (!TranslateRubyCalculations(input.calculations, input.boxes, calculations, error)) {
    Trace("converter: " + error + "\n");
    return 2;
  }
  if (!InsertIntoTemplate(LoadScriptResource("TEMPLATE"), calculations, output)) {
    error = "the JavaScript template lacks its landmarks";
    Trace("converter: " + error + "\n");
    output.clear();
    return 3;
  }
  if (standAlone) Trace("converter: converted " + std::to_string(input.calculations.size()) + " bytes\n");
  return 0;
}

// Returns the needed size even when the buffer is too small and nothing was copied, so callers
// compare the return with their buffer size.
size_t ScriptConverter::GetOutputScript(char* buffer, size_t size) const {
  if (output.empty()) return 0;
  const size_t needed = output.size() + 1;
  if (buffer != nullptr && size >= needed) std::memcpy(buffer, output.c_str(), needed);
  return needed;
}

}  // namespace quadrata
