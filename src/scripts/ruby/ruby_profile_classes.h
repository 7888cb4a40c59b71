#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quadrata {

// One stub profile class: the filer data the forms runtime supplies, as methods returning ''.
struct RubyProfileClass {
  std::string name;                  // Individual, Entity, Preparer, Fcc, Fiduciary, Equifax
  std::string trigger;               // "<name>.new": the calculations use the class
  std::vector<std::string> methods;  // in the order they are written
  bool indented = true;              // one blank before each def
};

// The six classes in selection order: Individual, Entity, Preparer, Fcc, Fiduciary, Equifax.
const std::vector<RubyProfileClass>& RubyProfileClasses();

// The Ruby text of the class at index of RubyProfileClasses(): "class X", one "def m; ''; end" line
// per method, "end", an empty line.
const std::string& RubyProfileClassText(size_t index);

// The texts of the classes whose trigger occurs in the calculations (case-sensitive), in selection order.
std::string SelectProfileClasses(std::string_view calculations);

// All six classes in the order a full script writes them: Individual, Preparer, Entity, Fiduciary,
// Equifax, Fcc.
const std::string& AllProfileClasses();

}  // namespace quadrata
