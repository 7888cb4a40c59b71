#pragma once

#include <string>

namespace quadrata {

// Where doc.xml's document type points and how the reader gets the DTD. Filled from the [XML]
// section of config.ini at start-up; the defaults take the bundled DTD so forms open offline.
struct FormXmlConfig {
  std::string dtdHost = "forms.tamservices.com";   // written into the doctype, and fetched from
  std::string formHost = "forms.tamservices.com";  // a doctype naming this host fetches from dtdHost
  bool fetchDtd = false;                           // false: the bundled DTD is used and nothing is requested
  int dtdPort = 443;
  std::string caFile;  // extra certificate authority for the HTTPS fetch (tests); empty: system store
};

FormXmlConfig& XmlConfig();

// The fixed part of the DTD address; its file name is the format's version mark.
inline constexpr const char* kDtdPath = "/dtd/xml_pdf_form_2.dtd";
inline constexpr const char* kDtdVersionMark = "xml_pdf_form_2.dtd";

}  // namespace quadrata
