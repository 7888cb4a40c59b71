#pragma once

#include <expat.h>

#include <string>

namespace quadrata {

// What the form reader does when doc.xml names its DTD: take the bundled copy, or fetch it over
// HTTPS from the DTD host as the [XML] settings say.
class DtdSource {
 public:
  // Resolves the doctype's system identifier and parses the DTD as the external subset of
  // `parser`. Returns false when a fetch was due and failed (no connection, an HTTP status other
  // than 200); a DTD that arrives but does not parse is ignored.
  static bool Load(XML_Parser parser, const char* systemId);

  // How many times Load has run in this process: a document must cost one DTD at most, however
  // many entities it references.
  static unsigned long LoadCount();

  // Splits "http://host/a/b" into host and "/a/b"; false unless it is an http: address with both.
  static bool SplitSystemId(const std::string& systemId, std::string& host, std::string& path);

  // An HTTPS GET as the reader makes it (HTTP/1.0, user agent "App", no caching). On status 200
  // the body is put in `body` and true returned.
  static bool FetchHttps(const std::string& host, int port, const std::string& path, std::string& body);
};

}  // namespace quadrata
