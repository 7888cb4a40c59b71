#pragma once

#include <chrono>
#include <string>

#include "base/work_files.h"
#include "model/form_document.h"
#include "model/pdf_engine.h"

namespace quadrata {

// How long a previous revision is left to settle before it is read (an outside tool may still be
// writing it), and the shorter wait of a file chosen by the user for a comparison.
inline constexpr std::chrono::milliseconds kPreviousVersionWait{2000};
inline constexpr std::chrono::milliseconds kLoadFormBoxesWait{500};

// The form file of the revision before `name` (a form reference such as "abcd0005", optionally with
// "-trk", "-con" or "_mod" parts) in `workFolder`: the previous document id ("abcd0004") with the
// suffix the name calls for, else the first of the other suffixes that exists there; when none
// exists, the path with the first suffix. Empty when the name holds no document id or its revision
// is 0. Creates the work folder.
std::string FindPreviousVersionFile(const std::string& name, const std::string& workFolder);
// The same in the work folder of the run mode ("work/", "workdebug/", ... under the temporary folder).
std::string FindPreviousVersionFile(const std::string& name, RunMode mode = CurrentRunMode());

// Reads the box names of the form file at `path` into the two indexes (cleared first): every box under
// its name, and under its previous name as the form XML reader keeps them. The previous revision's
// boxes are not kept, so every entry's box pointer is null. Waits `wait` first when the file is there.
// A failure writes one trace line and gives false, the indexes empty; the user is told nothing.
bool OpenPreviousVersionFile(const std::string& path, NameIndex& names, ReferenceIndex& references,
                             PdfEngine& pdf, std::chrono::milliseconds wait = kPreviousVersionWait);

// The comparison dialog's reading of a form file chosen by the user: as OpenPreviousVersionFile, but a
// failure is shown to the user (caption "ERROR").
bool LoadFormBoxes(const std::string& path, NameIndex& names, ReferenceIndex& references, PdfEngine& pdf,
                   std::chrono::milliseconds wait = kLoadFormBoxesWait);

// The wait the open sequence gives OpenPreviousVersionFile: kPreviousVersionWait unless set otherwise
// (tests and batch runs set 0).
std::chrono::milliseconds PreviousVersionWait();
void SetPreviousVersionWait(std::chrono::milliseconds wait);

// What the main window's comparison indicator shows.
enum class ComparisonIndicator {
  None,           // left as it is: the form has no boxes
  NoDifferences,  // also when no previous revision could be read
  Differences,
};

// The last step of opening a form: the previous revision, found by the form reference, is read into
// doc.previous (left empty, not loaded, when it is missing or unreadable). Gives the indicator state.
ComparisonIndicator LoadPreviousVersion(FormDocument& doc, PdfEngine& pdf,
                                        std::chrono::milliseconds wait = PreviousVersionWait());

// The indicator after opening: differences when a box name other than the anchor is in only one of
// the form and its loaded previous revision.
ComparisonIndicator PreviousVersionIndicator(const FormDocument& doc);

// The toolbar's comparison image (after opening and after saving), which takes renamed boxes into
// account (BoxSetsDiffer). None while no previous revision is loaded.
ComparisonIndicator PreviousVersionButton(const FormDocument& doc);

}  // namespace quadrata
