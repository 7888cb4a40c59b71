/*
 * Resolves the DTD that a document's doctype names and parses it into the document's Expat parser.
 * Load counts every call and then either parses the bundled DTD text, or splits the system
 * identifier into host and path, swaps the form host for the configured DTD host, fetches the file
 * over HTTPS with libcurl and parses the body. ParseDtd hands the text to a child parser made for
 * the external subset. Every call reads its settings afresh through XmlConfig(), and the only
 * state shared between calls is the atomic load counter.
 */
#include "formats/xml/dtd_source.h"

#include <curl/curl.h>
#include <strings.h>

#include <atomic>
#include <climits>
#include <string_view>
#include <vector>

#include "base/trace.h"
#include "formats/xml/xml_config.h"

namespace quadrata {

// The DTD text that Load parses when fetching is turned off in the settings.
extern const std::string_view kBundledDtd;

namespace {

// Atomic, so Load can count and LoadCount can read from different threads without a data race.
std::atomic<unsigned long> loadCount{0};

// A DTD that fails to parse is dropped silently: only success is traced, and nothing reports
// failure to the caller. Text longer than INT_MAX is skipped because XML_Parse takes an int
// length.
void ParseDtd(XML_Parser parser, std::string_view dtd) {
  // A null context is Expat's mark for a parameter entity, which the external subset is.
  XML_Parser entity = XML_ExternalEntityParserCreate(parser, nullptr, nullptr);
  // When Expat cannot make the child parser, nothing is parsed and Load still returns true.
  if (!entity) return;
  if (dtd.size() <= static_cast<size_t>(INT_MAX) &&
      XML_Parse(entity, dtd.data(), static_cast<int>(dtd.size()), XML_TRUE) == XML_STATUS_OK) {
    Trace("Parsed DTD successfully.\n");
  }
  XML_ParserFree(entity);
}

// libcurl write callback that appends each chunk to the caller's string. Returning 0 instead of
// size*count makes curl abort with a write error, so FetchHttps returns false.
size_t CollectBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<std::string*>(target);
  // A DTD is small; a server that sends megabytes is not serving one.
  constexpr size_t kMaxDtd = 4u << 20;
  // The limit is 4u << 20 = 4,194,304 bytes. If 4,194,000 bytes are held and a 1,000-byte chunk
  // arrives, the sum 4,195,000 is over the limit and the transfer is cut.
  if (body->size() + size * count > kMaxDtd) return 0;
  body->append(data, size * count);
  return size * count;
}

}  // namespace

bool DtdSource::SplitSystemId(const std::string& systemId, std::string& host, std::string& path) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // Using <= lets the last piece after the final slash be read; at start == size, find returns
  // npos and the loop ends.
  while (start <= systemId.size()) {
    size_t slash = systemId.find('/', start);
    if (slash == std::string::npos) slash = systemId.size();
    if (slash > start) pieces.push_back(systemId.substr(start, slash - start));
    start = slash + 1;
  }
  if (pieces.size() < 3 || pieces[0] != "http:") return false;
  host = pieces[1];
  path.clear();
  for (size_t i = 2; i < pieces.size(); ++i) path += "/" + pieces[i];
  return true;
}

bool DtdSource::FetchHttps(const std::string& host, int port, const std::string& path, std::string& body) {
  // A function-local static runs curl_global_init once. If that first call failed, every later
  // fetch fails as well.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!initialised) return false;
  CURL* curl = curl_easy_init();
  if (!curl) return false;
  const FormXmlConfig& config = XmlConfig();
  std::string url = "https://" + host + ":" + std::to_string(port) + path;
  curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
  headers = curl_slist_append(headers, "Pragma: no-cache");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "App");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  // Keeps libcurl's timeouts from using signals, which it needs when several threads make
  // requests.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Opening a form must never hang on an unreachable host.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 60L);
  // An empty caFile leaves libcurl's default CA bundle in use.
  if (!config.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, config.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  CURLcode result = curl_easy_perform(curl);
  long status = 0;
  // Read even after a failure; status stays 0 when no response arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // Both handles are freed before the result is checked, so every path releases them.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  if (result != CURLE_OK) {
    Trace("DTD request failed: " + std::string(curl_easy_strerror(result)) + "\n");
    return false;
  }
  // Any other status, such as 404, fails the load even though an error page may be in body.
  return status == 200;
}

unsigned long DtdSource::LoadCount() { return loadCount.load(); }

bool DtdSource::Load(XML_Parser parser, const char* systemId) {
  // Counted before any check, so bundled, failing and refused loads all count.
  ++loadCount;
  const FormXmlConfig& config = XmlConfig();
  if (!config.fetchDtd) {
    ParseDtd(parser, kBundledDtd);
    return true;
  }
  std::string host;
  std::string path;
  if (!systemId || !SplitSystemId(systemId, host, path)) return false;
  // Compared without regard to case; a document naming the form host is sent to dtdHost, and any
  // other host is fetched as named.
  if (strcasecmp(host.c_str(), config.formHost.c_str()) == 0) host = config.dtdHost;
  // An empty dtdHost setting makes the load fail here.
  if (host.empty() || path.empty()) return false;
  std::string body;
  if (!FetchHttps(host, config.dtdPort, path, body)) return false;
  ParseDtd(parser, body);
  return true;
}

}  // namespace quadrata
