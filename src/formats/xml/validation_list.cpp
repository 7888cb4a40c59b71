/*
 * Loads a validation list file into a ValidationList. LoadValidationList checks the file's
 * modification time and reads the whole text into memory before it clears and rebuilds the rule
 * and category maps through CCustomValidationXMLSAXParserHandlers. That handler keeps the open
 * validation_list and category elements on a stack, which tells rule definitions apart from
 * category references. FindRule then looks up a rule by its trimmed pattern and message.
 */
#include "formats/xml/validation_list.h"

#include <sys/stat.h>

#include <cstring>

#include "base/ascii_text.h"
#include "base/file_range.h"
#include "base/opened_file.h"
#include "base/trace.h"
#include "formats/xml/xml_text.h"
#include "model/prompter.h"

namespace quadrata {

namespace {

constexpr char kOpenFailed[] = "An error occurred opening validations xml file.";

// Expat passes attributes as a null-terminated array of name, value pairs; this returns the value
// for name, or nullptr.
const char* Attribute(const char** attributes, const char* name) {
  for (const char** a = attributes; a[0]; a += 2) {
    if (std::strcmp(a[0], name) == 0) return a[1];
  }
  return nullptr;
}

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void Trim(std::string& text) {
  size_t end = text.size();
  while (end > 0 && IsTrimmed(text[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsTrimmed(text[begin])) ++begin;
  // The end is cut first so that begin still indexes the same characters; "  a b \n" becomes "a
  // b", and an all-blank text becomes "".
  text.erase(end);
  text.erase(0, begin);
}

bool IsTextElement(const char* name) {
  return std::strcmp(name, "description") == 0 || std::strcmp(name, "regex") == 0 ||
         std::strcmp(name, "message") == 0;
}

}  // namespace

ValidationListLoad ValidationList::LoadValidationList(const std::string& path) {
  OpenedFile file = OpenedFile::Open(path);
  struct stat st {};
  if (!file.IsOpen() || ::fstat(file.Fd(), &st) != 0) {
    CurrentPrompter().Show(kOpenFailed, "ERROR");
    return ValidationListLoad::NotOpened;
  }
  const WriteTime time{static_cast<int64_t>(st.st_mtim.tv_sec), static_cast<int64_t>(st.st_mtim.tv_nsec)};
  // An empty rule map always reloads, so a file that yields no rules is read again on every call
  // even when it has not changed.
  if (!rules_.empty() && time == loadedTime_) return ValidationListLoad::Unchanged;

  // The whole text is in hand before the old lists go, so a file that cannot be read leaves them
  // as they were, the same as one that cannot be opened.
  if (file.Size() > kMaxValidationListBytes) {
    Trace("validation list: " + path + " is too large to read");
    CurrentPrompter().Show(kOpenFailed, "ERROR");
    return ValidationListLoad::NotOpened;
  }
  std::string text(static_cast<size_t>(file.Size()), '\0');
  if (!text.empty() && !ReadFullyAt(file.Fd(), text.data(), text.size(), 0)) {
    CurrentPrompter().Show(kOpenFailed, "ERROR");
    return ValidationListLoad::NotOpened;
  }

  // loadedTime_ is stored before parsing, so a malformed file that yielded some rules reports
  // Unchanged until its time changes.
  rules_.clear();
  categories_.clear();
  loadedTime_ = time;
  CCustomValidationXMLSAXParserHandlers handler(rules_, categories_);
  if (!handler.Parse(text.data(), text.size())) {
    Trace(std::string("validation list: ") + path + ": " + handler.ErrorText());
    return ValidationListLoad::Malformed;
  }
  return ValidationListLoad::Read;
}

std::string* CCustomValidationXMLSAXParserHandlers::FieldOf(const std::string& element) const {
  if (!currentRule_) return nullptr;
  if (element == "description") return &currentRule_->description;
  if (element == "regex") return &currentRule_->regex;
  if (element == "message") return &currentRule_->message;
  return nullptr;
}

void CCustomValidationXMLSAXParserHandlers::StartElement(const char* name, const char** attributes) {
  if (std::strcmp(name, "category") == 0) {
    const char* categoryName = Attribute(attributes, "name");
    if (categoryName && categoryName[0]) {
      // operator[] creates the category the first time its name is seen, and a later category with
      // the same name appends to the same id list. A category without a name is not pushed.
      currentCategory_ = &categories_[Utf8ToLatin1(categoryName)];
      stack_.emplace_back(name);
    }
  } else if (std::strcmp(name, "validation_list") == 0) {
    stack_.emplace_back(name);
  } else if (IsTextElement(name)) {
    // Text elements are not pushed; currentElement_ only names where the following text goes.
    currentElement_ = name;
  } else if (std::strcmp(name, "validation") == 0) {
    const char* ref = Attribute(attributes, "ref");
    const bool hasRef = ref && ref[0];
    if (stack_.empty()) return;
    if (stack_.back() == "validation_list") {
      // A definition without an id is dropped with its texts rather than poured into the rule before it.
      currentRule_ = nullptr;
      if (!hasRef) return;
      // The key is the decimal value, so the refs "7" and "07" share one rule. ref keeps the
      // spelling seen first, and a repeated id reuses the entry and appends to its texts.
      auto [it, added] = rules_.try_emplace(ParseDecimal(ref));
      if (added) it->second.ref = Utf8ToLatin1(ref);
      currentRule_ = &it->second;
    } else if (stack_.back() == "category" && hasRef && currentCategory_) {
      // Ids are recorded whether or not a rule with that id exists.
      currentCategory_->push_back(ParseDecimal(ref));
    }
  }
}

void CCustomValidationXMLSAXParserHandlers::CharacterData(const char* text, int length) {
  // Only text directly under validation_list reaches a rule; text inside a category is ignored.
  if (length <= 0 || stack_.empty() || stack_.back() != "validation_list") return;
  if (std::string* field = FieldOf(currentElement_)) {
    AppendUtf8AsLatin1(*field, text, static_cast<size_t>(length));
  }
}

void CCustomValidationXMLSAXParserHandlers::EndElement(const char* name) {
  if (std::strcmp(name, "category") == 0) currentCategory_ = nullptr;
  if (IsTextElement(name) && !stack_.empty() && stack_.back() == "validation_list") {
    // Trimmed at each close, after all of its pieces have been appended.
    if (std::string* field = FieldOf(name)) Trim(*field);
  }
  // Only a close that matches the top of the stack pops it, so closes of text or validation
  // elements leave the stack alone.
  if (!stack_.empty() && stack_.back() == name) stack_.pop_back();
}

ValidationRule TrimmedRule(const ValidationRule& rule) {
  ValidationRule trimmed = rule;
  for (std::string* field : {&trimmed.ref, &trimmed.description, &trimmed.regex, &trimmed.message})
    Trim(*field);
  return trimmed;
}

// Scans in ascending id order and returns the first match as stored, untrimmed; the arguments are
// compared as given. The pointer stays valid until the next load clears the map.
const ValidationRule* ValidationList::FindRule(const std::string& regex, const std::string& message) const {
  for (const auto& [id, rule] : rules_) {
    const ValidationRule trimmed = TrimmedRule(rule);
    if (trimmed.regex == regex && trimmed.message == message) return &rule;
  }
  return nullptr;
}

}  // namespace quadrata
