#pragma once

#include <memory>

#include "model/field.h"

namespace quadrata::test {

// A text box with every member away from its default (bytes above 0x7F and extreme numbers
// included), so that a copy, an undo or a codec that drops or bends one member is caught. Callers set
// the name, place and whatever their case needs on top.
inline std::unique_ptr<Text> TextWithEveryMemberSet() {
  auto t = std::make_unique<Text>();
  t->orderIndex = 41;
  t->page = 3;
  t->rect = {-120, 7200, 61200, -5};
  t->ref = "box3_42";
  t->data = "Caf\xE9 \xA3 100";
  t->origRef = "box3_7";
  t->justification = 4;
  t->fontCase = 0;
  t->verticalAlignment = 1;
  t->multiline = true;
  t->visible = false;
  t->editable = false;
  t->insertCommas = false;
  t->commasLocked = true;
  t->negativesInParenthesis = false;
  t->negativesLocked = true;
  t->checkbox = true;
  t->link = -17;
  t->fontName = "Courier New";
  t->fontSize = 72;
  t->bold = true;
  t->italic = true;
  t->fontLocked = true;
  t->regex = "[0-9]{3}-\xFF";
  t->description = "Ung\xFCltig";
  t->required = true;
  return t;
}

}  // namespace quadrata::test
