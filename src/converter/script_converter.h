#pragma once

#include <cstddef>
#include <string>

#include "model/form_document.h"

namespace quadrata {

// The converter "library" behind the three calls the form code knows it by. It holds the converted
// script between OTConverter and GetOutputScript, as the library did.
//
// The input file it writes (in a "tam" folder of its own under the temporary folder) records the
// form file's path, the form version, the e-file address, the box names and the Ruby calculations of
// the document as it is in memory, so unsaved edits are converted too:
//
//     QuadrataConverterInput 1
//     form=<path>
//     version=<form version>
//     efile=<e-file address>
//     box=<name>                 (one line per box)
//     calculations=<byte count>
//     <the calculations, exactly that many bytes>
class ScriptConverter {
 public:
  // With a null buffer: the buffer size needed for the input file's path (its length plus the
  // terminating NUL), creating the file. With a buffer of at least that size: the path, terminated,
  // and the same size. 0 when the file cannot be made.
  size_t CreateInputFile(const FormDocument& doc, char* buffer, size_t size);

  // Converts the input file: 0 on success, 1 when the file cannot be read, 2 when the calculations
  // cannot be converted, 3 when the template lacks its landmarks. The stand-alone run (standAlone
  // true) converts the same way and traces the outcome.
  int OTConverter(const std::string& inputPath, const std::string& text, bool show, bool standAlone,
                  bool quiet);

  // With a null buffer: the size needed for the converted script plus its terminating NUL (0 when
  // there is none). With a buffer: the script, terminated, when it fits; returns the size needed.
  size_t GetOutputScript(char* buffer, size_t size) const;

  // Why the last conversion failed, naming the line and the construct.
  const std::string& LastError() const { return error; }

  // Deletes the input file and the folder made for it.
  static void RemoveInputFile(const std::string& inputPath);

 private:
  std::string inputPath;
  std::string output;
  std::string error;
};

// The calculations a conversion works from: those of the stored Ruby script.
std::string RubyCalculationsForConversion(const FormDocument& doc);

// Places converted calculations in the template after its calculations landmark. False when the
// template lacks the field-data or calculations landmark.
bool InsertIntoTemplate(const std::string& templateText, const std::string& calculations,
                        std::string& script);

}  // namespace quadrata
