#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quadrata {

// Label styles of the design view, as the main window's commands choose them.
enum LabelStyle : int { kLabelPlain = 0, kLabelCommas = 1, kLabelSpaces = 2, kLabelNumber = 3 };

// Fill styles of the field-walk mode: what a text box's sample is made of.
enum FillStyle : int { kFillXWithCommas = 0, kFillX = 1, kFillData = 2, kFillZeros = 3 };

// The label of a text or identifier box: style 3 gives the box number (ordinal + 1); styles 0-2 give a
// name beginning with "box" without that prefix (1 with "_" as ",", 2 with "_" as " "), and any other
// name whole; a "box" name in a style outside 0-3 gives nothing.
std::string LabelText(const std::string& name, int32_t ordinal, int labelStyle);

// The label of a barcode box, which never shows a number: as LabelText, except that style 3 gives
// nothing for a "box" name.
std::string BarcodeLabelText(const std::string& name, int labelStyle);

// The advance of one ISO-8859-1 byte in the box's font, in logical units.
using AdvanceFunction = std::function<int32_t(unsigned char)>;

// The field-walk sample of a text box. Fill style 2 is the data itself; styles 0, 1 and 3 are as many
// "X" (or "0" for style 3) as fit in boxWidthLogical, counting in style 0 the "," that go before every
// third character from the right; decimal justifications (3 and 4) then get ".XX" (".00" in style 3).
// Styles outside 0-3 give nothing.
std::string SampleText(int fillStyle, const std::string& data, int32_t justification, int32_t boxWidthLogical,
                       const AdvanceFunction& advanceOf);

}  // namespace quadrata
