/*
 * Builds and reads the doc.link INI text that ties a form's text boxes to link numbers.
 * BuildLinkText collects every text box with a positive link by name and derives a page part from
 * each name. It then writes [Pages] and [Fields] sections, or only a [Global] Taxtables entry when
 * the document has tax tables. ReadTaxTables and ApplyFieldLinks read a parsed IniFile back.
 */
#include "formats/link_file.h"

#include <map>

namespace quadrata {

std::string BuildLinkText(const FormDocument& doc) {
  // A positive taxTables replaces the whole text, so no page or field links are written then.
  if (doc.taxTables > 0) return "[Global]\nTaxtables=" + std::to_string(doc.taxTables) + "\n";
  std::map<std::string, int32_t> fields;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      const Text* text = AsText(box.get());
      // emplace keeps the first box met under a name, so a later duplicate name keeps the earlier
      // link; the map also orders the [Fields] lines by name bytes.
      if (text && text->link > 0) fields.emplace(text->ref, text->link);
    }
  }
  // A box name "box12_3" stands for page part "12": the characters after the first three up to "_".
  std::map<std::string, int32_t> pages;
  for (const auto& [name, link] : fields) {
    if (name.size() <= 3) continue;
    // Example: for "box12_3" the underscore is at 5, so the length is 2 and the part is "12"; for
    // "box7" there is no underscore and the part is "7".
    std::string part =
        name.substr(3, name.find('_', 3) == std::string::npos ? std::string::npos : name.find('_', 3) - 3);
    if (!part.empty()) pages.emplace(part, link);
  }
  std::string out;
  if (!pages.empty()) {
    out += "[Pages]\n";
    for (const auto& [part, link] : pages) out += part + "=" + std::to_string(link) + "\n";
  }
  if (!fields.empty()) {
    // The leading line feed leaves an empty line after [Pages], or opens the text when no name
    // gave a page part (e.g. "box_1").
    out += "\n[Fields]\n";
    for (const auto& [name, link] : fields) out += name + "=" + std::to_string(link) + "\n";
  }
  return out;
}

int32_t ReadTaxTables(const IniFile& link, const DocumentProperties& props) {
  if (props.form != 2) return 0;
  return link.GetInt("Global", "Taxtables", 0);
}

void ApplyFieldLinks(FormDocument& doc, const IniFile& link) {
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (auto& box : *doc.GetPageList(p)) {
      Text* text = AsText(box.get());
      if (!text) continue;
      // A missing entry reads as 0 and a non-positive value is ignored, so the box keeps its
      // current link.
      int value = link.GetInt("Fields", text->ref, 0);
      if (value > 0) text->link = value;
    }
  }
}

}  // namespace quadrata
