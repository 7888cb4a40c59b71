/*
 * Writes and reads the doc.props text. BuildPropsXml turns a properties record into a props
 * element that may hold js/overrides and note children. CPropsParserHandlers fills a record back
 * from such a text as Expat reports its elements: StartElement picks the string member, if any,
 * that receives the text that follows, CharacterData appends to it, and EndElement stops that
 * flow. Values that arrive as UTF-8 are stored as ISO-8859-1.
 */
#include "formats/xml/props_xml.h"

#include <cstring>

#include "base/ascii_text.h"
#include "formats/xml/xml_text.h"

namespace quadrata {

std::string BuildPropsXml(const DocumentProperties& props, bool javaScriptForm) {
  const bool needed = !props.watermark.empty() || !props.note.empty() || props.dropout || props.calibrate ||
                      props.form != 0 || props.notePopup || javaScriptForm;
  // With nothing set the caller gets "" rather than an empty element; a record with only dropout
  // set yields <props dropout="true"/> and a newline.
  if (!needed) return {};
  std::string out = "<props";
  if (props.dropout) out += " dropout=\"true\"";
  if (props.calibrate) out += " calibrate=\"true\"";
  if (!props.watermark.empty()) AppendAttribute(out, "watermark", props.watermark);
  // form has three values: 0 writes no attribute, 1 writes true and 2 writes false, which is how
  // the parser below stores it.
  if (props.form == 1) out += " form=\"true\"";
  if (props.form == 2) out += " form=\"false\"";
  if (!props.docid.empty()) AppendAttribute(out, "docid", props.docid);
  if (!props.companion.empty()) AppendAttribute(out, "companion", props.companion);
  if (props.yos != 0) out += " yos=\"" + std::to_string(props.yos) + "\"";
  // Once overrides are written the start tag is already closed with ">", and the note and closing
  // branches below rely on that.
  const bool overrides = javaScriptForm && !props.overrides.empty();
  if (overrides) {
    out += ">\n<js>\n<overrides>";
    bool first = true;
    for (const std::string& name : props.overrides) {
      // Names are joined by commas and the comma itself is not escaped, so the names a and b are
      // written as a,b.
      if (!first) out += ',';
      first = false;
      for (char c : name) {  // element text: keep markup characters from breaking it
        if (c == '&')
          out += "&amp;";
        else if (c == '<')
          out += "&lt;";
        else
          out += c;
      }
    }
    out += "</overrides>\n</js>\n";
  }
  if (!props.note.empty()) {
    // The start tag is still open here only when no overrides were written.
    if (!overrides) out += ">\n";
    out += props.notePopup ? "<note popup=\"true\">\n" : "<note>\n";
    AppendCData(out, props.note);
    out += "\n</note>\n</props>\n";
  } else {
    // Without a note or overrides the element closes itself.
    out += overrides ? "</props>\n" : "/>\n";
  }
  return out;
}

namespace {
// An empty value has '\0' first and reads false; "True" and "t" read true, and anything else reads
// false.
bool StartsTrue(const char* v) { return v[0] == 't' || v[0] == 'T'; }
}  // namespace

void CPropsParserHandlers::StartElement(const char* name, const char** attributes) {
  // Cleared at every start tag, so text inside an element not listed below is dropped.
  textTarget_ = nullptr;
  if (std::strcmp(name, "props") == 0) {
    for (const char** a = attributes; a[0]; a += 2) {
      const char* n = a[0];
      const char* v = a[1];
      // kiv and yos match any attribute name that begins with those three letters; other unknown
      // names are ignored.
      if (std::strcmp(n, "companion") == 0)
        props_.companion = Utf8ToLatin1(v);
      else if (std::strcmp(n, "docid") == 0)
        props_.docid = Utf8ToLatin1(v);
      else if (std::strcmp(n, "watermark") == 0)
        props_.watermark = Utf8ToLatin1(v);
      else if (std::strcmp(n, "form") == 0)
        props_.form = StartsTrue(v) ? 1 : 2;
      else if (std::strcmp(n, "dropout") == 0)
        props_.dropout = StartsTrue(v);
      else if (std::strcmp(n, "calibrate") == 0)
        props_.calibrate = StartsTrue(v);
      else if (std::strncmp(n, "kiv", 3) == 0)
        props_.kiv = StartsTrue(v);
      else if (std::strncmp(n, "yos", 3) == 0)
        props_.yos = ParseDecimal(v);
      else if (std::strcmp(n, "prev_size") == 0)
        props_.prev_size = ParseDecimal(v);
    }
    return;
  }
  if (std::strcmp(name, "note") == 0) {
    // popup is only ever set and never cleared, so a record reused across parses keeps an earlier
    // true.
    textTarget_ = &props_.note;
    for (const char** a = attributes; a[0]; a += 2)
      if (std::strcmp(a[0], "popup") == 0 && StartsTrue(a[1])) props_.notePopup = true;
    return;
  }
  struct Member {
    const char* element;
    std::string DocumentProperties::*member;
  };
  // Pointer-to-member table: text in an element named here goes to that member, and any other
  // element leaves textTarget_ null.
  static const Member kTextMembers[] = {
      {"cid", &DocumentProperties::cid},
      {"cid_ver", &DocumentProperties::cid_ver},
      {"olt_cid", &DocumentProperties::olt_cid},
      {"olt_cid_ver", &DocumentProperties::olt_cid_ver},
      {"kiv_cid", &DocumentProperties::kiv_cid},
      {"kiv_cid_ver", &DocumentProperties::kiv_cid_ver},
      {"work_folder", &DocumentProperties::work_folder},
      {"workflow_op", &DocumentProperties::workflow_op},
  };
  for (const Member& m : kTextMembers)
    if (std::strcmp(name, m.element) == 0) textTarget_ = &(props_.*m.member);
}

// Text that follows a closing tag, such as line breaks between elements, is not collected.
void CPropsParserHandlers::EndElement(const char* /*name*/) { textTarget_ = nullptr; }

void CPropsParserHandlers::CharacterData(const char* text, int length) {
  // Expat may split one text node over several calls, so each piece is appended rather than
  // assigned.
  if (textTarget_ && length > 0) AppendUtf8AsLatin1(*textTarget_, text, static_cast<size_t>(length));
}

}  // namespace quadrata
