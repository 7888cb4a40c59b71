/*
 * Produces the design view's box labels and the field-walk sample text of a text box. Both label
 * functions share BoxNameLabel, which strips the "box" prefix and rewrites underscores by style.
 * SampleText asks the caller's advance function for glyph widths and emits as many fill characters
 * as fit in the box width, optionally grouped with commas, then a decimal tail.
 */
#include "view/sample_text.h"

#include <algorithm>
#include <cstdlib>

namespace quadrata {
namespace {

constexpr const char* kBoxPrefix = "box";

bool IsBoxName(const std::string& name) { return name.starts_with(kBoxPrefix); }

std::string Replaced(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

// The "box" name shown in styles 0-2; nothing for other styles.
std::string BoxNameLabel(const std::string& name, int labelStyle) {
  // Callers reach this only after IsBoxName, so the name holds at least the three prefix
  // characters.
  std::string rest = name.substr(3);
  switch (labelStyle) {
    case kLabelPlain:
      return rest;
    case kLabelCommas:
      return Replaced(std::move(rest), '_', ',');
    case kLabelSpaces:
      return Replaced(std::move(rest), '_', ' ');
    default:
      return {};
  }
}

bool IsDecimal(int32_t justification) { return justification == 3 || justification == 4; }

// Commas needed in a run of n characters, one per full group of three after the first: 7 gives 2
// (X,XXX,XXX), 3 gives 0.
int64_t CommaCount(int64_t characters) { return characters > 0 ? (characters - 1) / 3 : 0; }

}  // namespace

std::string LabelText(const std::string& name, int32_t ordinal, int labelStyle) {
  if (labelStyle == kLabelNumber) return std::to_string(static_cast<int64_t>(ordinal) + 1);
  return IsBoxName(name) ? BoxNameLabel(name, labelStyle) : name;
}

std::string BarcodeLabelText(const std::string& name, int labelStyle) {
  return IsBoxName(name) ? BoxNameLabel(name, labelStyle) : name;
}

std::string SampleText(int fillStyle, const std::string& data, int32_t justification, int32_t boxWidthLogical,
                       const AdvanceFunction& advanceOf) {
  if (fillStyle == kFillData) return data;
  if (fillStyle != kFillXWithCommas && fillStyle != kFillX && fillStyle != kFillZeros) return {};
  const char fill = fillStyle == kFillZeros ? '0' : 'X';
  const bool commas = fillStyle == kFillXWithCommas;
  const int64_t fillAdvance = advanceOf(static_cast<unsigned char>(fill));
  // A negative comma advance is treated as zero, so commas can never make more characters fit.
  const int64_t commaAdvance = commas ? std::max<int64_t>(0, advanceOf(',')) : 0;
  // The sign of the width is ignored, so a box drawn with a negative extent fills as its positive
  // width.
  const int64_t width = std::llabs(static_cast<int64_t>(boxWidthLogical));

  // The count grows while one more character, plus the commas it brings, still fits. With fill
  // advance 10, comma advance 4 and width 45, four characters need 40 + 4 = 44 and fit, and five
  // need 50, so count is 4.
  int64_t count = 0;
  // A font without a positive advance for the fill character would never fill the box.
  if (fillAdvance > 0) {
    while ((count + 1) * fillAdvance + CommaCount(count + 1) * commaAdvance <= width) ++count;
  }

  std::string text;
  for (int64_t i = 0; i < count; ++i) {
    const int64_t fromRight = count - i;
    // A comma goes before each character whose position from the right is a multiple of three,
    // except the first character. Count 4 puts one before i = 1, giving "X,XXX".
    if (commas && i > 0 && fromRight % 3 == 0) text += ',';
    text += fill;
  }
  // The decimal tail is added after the width fit, so it is not counted against the box width.
  if (IsDecimal(justification)) text += fillStyle == kFillZeros ? ".00" : ".XX";
  return text;
}

}  // namespace quadrata
