#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "formats/xml/expat_handler.h"

namespace quadrata {

// One ready-made validation: the property sheet copies its regex and message into a text box. All four
// are ISO-8859-1 like the rest of the model; ref is the id as the file wrote it.
struct ValidationRule {
  std::string ref;
  std::string description;
  std::string regex;
  std::string message;
};

// Rules keyed by their id read as a decimal number.
using ValidationRules = std::map<int32_t, ValidationRule>;
// Category name to the ids it offers, in file order; an id need not have a rule.
using ValidationCategories = std::map<std::string, std::vector<int32_t>>;

// What LoadValidationList did.
enum class ValidationListLoad {
  Unchanged,  // the file has not changed since it was read; nothing was read
  Read,       // the lists were rebuilt from the file
  Malformed,  // the lists were rebuilt as far as the file parsed; it is not read again until it changes
  NotOpened,  // the file could not be opened or read; the user was told and the old lists stand
};

// A file larger than this is refused as unreadable rather than read whole into memory. Real lists are
// a few hundred kilobytes at most.
// The rule as a box takes it: files written with line breaks between elements leave white space after
// a rule's fields, which is no part of a pattern or a message.
ValidationRule TrimmedRule(const ValidationRule& rule);

inline constexpr uint64_t kMaxValidationListBytes = 64ull * 1024 * 1024;

// The shared list of validation rules and their categories, read again only when the file changes.
class ValidationList {
 public:
  ValidationListLoad LoadValidationList(const std::string& path);

  const ValidationRules& Rules() const { return rules_; }
  const ValidationCategories& Categories() const { return categories_; }
  // The rule whose pattern and message are these (trimmed as TrimmedRule does), or nullptr.
  const ValidationRule* FindRule(const std::string& regex, const std::string& message) const;

 private:
  struct WriteTime {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    bool operator==(const WriteTime&) const = default;
  };

  ValidationRules rules_;
  ValidationCategories categories_;
  WriteTime loadedTime_;
};

// Fills the rule and category maps from a validation list text. Text of description, regex and message
// is appended, so a rule defined twice gathers both; the element last named keeps collecting the text
// that follows it until another of the three opens.
class CCustomValidationXMLSAXParserHandlers : public CExpatHandler {
 public:
  CCustomValidationXMLSAXParserHandlers(ValidationRules& rules, ValidationCategories& categories)
      : rules_(rules), categories_(categories) {}

 protected:
  void StartElement(const char* name, const char** attributes) override;
  void EndElement(const char* name) override;
  void CharacterData(const char* text, int length) override;

 private:
  std::string* FieldOf(const std::string& element) const;

  ValidationRules& rules_;
  ValidationCategories& categories_;
  // Only "validation_list" and "category" are ever pushed.
  std::vector<std::string> stack_;
  std::string currentElement_;
  // Pointers into the maps stay valid: entries are only ever added while parsing.
  ValidationRule* currentRule_ = nullptr;
  std::vector<int32_t>* currentCategory_ = nullptr;
};

}  // namespace quadrata
