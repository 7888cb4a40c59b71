#pragma once

#include <string>
#include <vector>

namespace quadrata {

// The generated sections and the designer's own text of a form's calculation scripts, as the
// script layer last built or read them. The stored scripts themselves are FormDocument members.
struct ScriptState {
  std::string calculations;                 // the designer's calculations
  std::vector<std::string> calcControlled;  // JavaScript forms: boxes calculated but left editable

  // What the form file holds for doc.rb and doc.js, when that is known: set when the form is opened
  // and when a save is confirmed. A save stores a script that differs from it, or whenever it is not
  // known (an earlier save may or may not have gone through).
  std::string rubyInFile;
  std::string jsInFile;
  bool rubyInFileKnown = false;
  bool jsInFileKnown = false;
};

}  // namespace quadrata
