#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "model/field.h"
#include "model/form_document.h"

namespace quadrata {

// Box names come in three numbered forms: old style "box%i" (numbered across the document), new style
// "box%i_%i" (page, then a number among the page's text and barcode boxes) and "cid%i_%i" (page, then
// a number among the page's company-identifier boxes). The counter box "box1_65535" (kAnchorBoxName)
// takes no part in numbering, and names of no numbered form are never rewritten.

// True when "box[0-9]*_[0-9]*" occurs anywhere in the name (an unanchored search, so "mybox1_2x" counts).
bool IsNewStyleName(const std::string& name);
// The number after the first "_" as atol reads it; 0 without a "_" or without digits.
int64_t NameNumber(const std::string& name);
// The old-style number: the text from the fourth character on, as atol reads it.
int64_t OldNameNumber(const std::string& name);

// Whether the document uses new naming: some text or barcode box other than the counter box has a
// new-style name. hasBoxes, when given, says whether any such box (of any name) exists.
bool UsesNewNames(const FormDocument& doc, bool* hasBoxes = nullptr);
// 1 + the largest number among the text and barcode boxes of the 1-based page whose names hold a "_",
// the counter's 65535 left out; 1 when there is none.
int64_t NextBoxNumber(const FormDocument& doc, int32_t page);
// 1 + the largest number among the company-identifier boxes of the page whose names hold a "_".
int64_t NextCidNumber(const FormDocument& doc, int32_t page);
// 1 + the largest old-style number among all text and barcode boxes but the counter box.
int64_t NextOldNumber(const FormDocument& doc);

// A point in tenths of a PDF point, as the box tool reports its anchor and last point.
struct BoxPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The palette's kind codes for new boxes: text boxes by justification, then barcodes by symbology.
enum BoxKindCode : int32_t {
  kNewLeftText = 0,
  kNewRightText = 1,
  kNewCenteredText = 2,
  kNewDecimalText = 3,
  kNewDecimalNoPointText = 4,
  kNewCode39 = 5,
  kNewPdf417 = 6,
  kNewInt2of5 = 7,
  kNewQrCode = 8,
};

// The view's default font for new text boxes.
struct NewBoxFont {
  std::string fontName = "Courier New";
  int32_t fontSize = 10;  // points
  bool bold = false;
  bool italic = false;
  bool fontLocked = false;
};

// The default font as a platform font describes it: a height in device pixels (negative for the
// character height), a weight (bold past 699) and the device's vertical pixels per inch. The size is
// -(height * 72 / pixelsPerInch), rounded half away from zero like an integer multiply-divide.
NewBoxFont NewBoxFontFrom(std::string face, int32_t height, int32_t weight, bool italic, bool locked,
                          int32_t pixelsPerInch);

// Makes a box of the kind code from the box tool's anchor and last point on the 1-based page and adds
// it to the form. Text boxes take the font and are one line of it high and at least 72 units wide; a
// plain click (anchor == last) gives a 72-unit box one line high. Codes 9 and 10 (and any other code
// outside 0-8) would make a box without a name, which no form may hold: they make nothing and give
// nullptr, as does a page outside the form. When the chosen name is taken (a box elsewhere holding
// this page's next name), the number counts on until the name is free, so the new box always enters
// the name index.
Field* CreateBox(FormDocument& doc, int32_t page, BoxPoint anchor, BoxPoint last, int32_t kindCode,
                 const NewBoxFont& font = {});

// Adds a box from the clipboard. The text or barcode box's name must agree with the document's
// naming, else "You cannot mix old box names with new box names." (caption "Error") is shown through
// the prompter and nothing is added. The box goes to its own page with keepPage, else to currentPage;
// numbered names are renumbered there (with keepNumber their own number when that name is free).
// nullptr, the box dropped, when refused, when the page does not exist or when the name is taken.
Field* AddPastedBox(FormDocument& doc, int32_t currentPage, std::unique_ptr<Field> box, bool keepPage,
                    bool keepNumber);

// Adds a company-identifier box with the values, rectangle and rotation of `values` to the page, named
// "cid%i_%i" with the page's next identifier number. A rectangle that reaches past the right or top
// edge of the page (the form's page size, when known) is shifted back onto it.
Field* AddCidBox(FormDocument& doc, int32_t page, const CID& values);

// Sets every box's ordinal to its position in its page's list; names are not changed. Returns how
// many ordinals changed.
int32_t RenumberOrdinals(FormDocument& doc);

// The "Number Boxes" command: box numbers (ordinal + 1) run from 1 on every page again, closing the
// gaps that removed boxes leave. Ordinals are not written to the form file, so the form is not changed.
inline int32_t NumberBoxes(FormDocument& doc) { return RenumberOrdinals(doc); }

// Old name -> new name of every box a renumbering renamed.
using BoxRenames = std::map<std::string, std::string>;

// The "Renumber Boxes" commands: numbered names follow the list order again. With new naming each
// page's "box<page>_<n>" names become box<page>_1, _2... and with old naming the "box<n>" names become
// box1, box2... across the document in page and list order; "cid<page>_<n>" names are renumbered per
// page either way. Without allPages only the 1-based page is renumbered, and with old naming its
// boxes take the numbers they already hold, in list order, so that other pages keep theirs. Numbers
// held by boxes that are not renumbered are skipped. The form is marked changed when a name changed.
// The caller brings the scripts in step with the returned renames ("Renumber Boxes and Script"), and
// clears the undo stack, whose copies hold the old names.
BoxRenames RenumberBoxes(FormDocument& doc, int32_t page, bool allPages);

}  // namespace quadrata
