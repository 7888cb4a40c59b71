#pragma once

#include <cstdint>
#include <functional>

#include "view/print_layout.h"

class QPrinter;
class QWidget;

namespace quadrata {

class CPDFView;

// The texts the printing shows.
inline constexpr const char* kLegalPaperPrompt =
    "You are printing a form that requires legal size paper.\nPlease go to the printer and insert legal "
    "sized "
    "paper now.";
inline constexpr const char* kPrintStartError = "Error, unable to start print process.";

enum class PrintWay {
  ViewDraws,    // the view draws each page's image and its boxes itself
  LibraryDraws  // the PDF library prints the pages and calls back for the boxes
};

struct PrintRequest {
  PageSpan pages;      // which pages; both ends inside the form
  int32_t copies = 1;  // dialog copies times device copies (see TotalCopies)
  bool collate = true;
  PrintWay way = PrintWay::ViewDraws;
  // Called as each page is about to print (1-based page, pages done so far); setting cancel stops the
  // job there, as the progress dialog's cancel button does.
  std::function<void(int32_t page, int32_t done, bool& cancel)> onPage;
};

enum class PrintResult { Printed, Cancelled, Failed };

// Prints the open form's pages on the printer, which the caller has set up (printer, resolution already
// capped, output). Each page gets the paper and orientation its size asks for, with the legal-paper
// prompt when the paper changes to legal; a progress dialog over parent offers cancel, which stops the
// job after the page being printed. Failures are shown through CurrentPrompter().
PrintResult PrintForm(CPDFView& view, QPrinter& printer, const PrintRequest& request, QWidget* parent);

}  // namespace quadrata
