#pragma once

#include <functional>
#include <string>

#include "base/result.h"
#include "model/form_document.h"
#include "model/pdf_engine.h"

namespace quadrata {

enum class OpenResult {
  Ok,
  Cancelled,      // the user cancelled the save question of the form that was open
  InvalidFormat,  // not a zip file
  OpenError,      // the archive, doc.pdf or another member could not be read
  WrongVersion,   // doc.xml names another format version
  XmlError,       // doc.xml does not parse
};

inline constexpr const char* kApplicationTitle = "Quadrata";

// Opens a form file into doc, closing what doc held first (asking to save unsaved changes). Shows
// the failure messages through the prompter. When opening had to change the form (anchor box,
// form reference, scripts) the form is saved at once; that save's outcome goes to atOnceSave (a
// form that could not be saved stays open, changed).
OpenResult OpenFormFile(FormDocument& doc, const std::string& path, PdfEngine& pdf,
                        Status* atOnceSave = nullptr);

// Writes the changed members into the form file. Nothing on disk changes unless the whole new
// archive was written; the status says why not, and the document stays dirty. When another program
// replaced the file since it was opened the save is refused (ZipWriter::kReplacedReason) unless
// overwriteReplaced, which writes every member anew from the form and its work copies.
Status SaveFormFile(FormDocument& doc, bool overwriteReplaced = false);

class ZipWriter;
// Test seam: called with the writer of every save before the members go in, so that a test can make
// the save fail at a chosen point. An empty function removes it.
void SetSaveWriterHook(std::function<void(ZipWriter&)> hook);

// Puts the PDF at pdfPath in place of the open form's PDF: the pages are counted again (pages are
// added, or taken away while they hold no box), and the next save stores the new PDF. A file that is
// not a PDF the engine opens, or one with fewer pages than the boxes stand on, changes nothing.
Status ReplaceWorkingPdf(FormDocument& doc, const std::string& pdfPath, PdfEngine& pdf);

// The form's working PDF, the unpacked copy the view shows; empty when no form is open.
std::string WorkingPdfPath(const FormDocument& doc);

// Empties the document, which releases its PDF and deletes its work files, and deletes the
// calculation editor's scratch copy named after the form. Does not ask anything.
void CloseFormFile(FormDocument& doc);

// True when the file's first four bytes, lower-cased, are "%pdf": a plain PDF rather than a form file.
bool IsPlainPdfFile(const std::string& path);

// Makes a form file of a plain PDF next to it ("NAME.zip", else "Copy of NAME.zip", "Copy (2) of
// NAME.zip", ...), never overwriting a file. Gives the new path; false when none could be made.
bool ConvertPdfToFormFile(const std::string& pdfPath, std::string& formPath);

// The title of the window showing the form: its file name, " - " and the program's title.
std::string WindowTitle(const FormDocument& doc);

// True when text is a form reference: four letters and four digits.
bool IsFormReference(const std::string& text);

}  // namespace quadrata
