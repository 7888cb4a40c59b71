// The reader fetching the DTD over HTTPS from a server on 127.0.0.1 (openssl s_server with a
// certificate made here): only a 200 answer lets the form parse. The server runs in -HTTP mode,
// where each file holds a whole response, so that a real 404 can be served.
#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "base/trace.h"
#include "formats/xml/dtd_source.h"
#include "formats/xml/form_xml_reader.h"
#include "formats/xml/xml_config.h"
#include "support/background_process.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace quadrata {
// Declared at namespace scope so the test can serve the same DTD text that the library holds.
extern const std::string_view kBundledDtd;

namespace {

using test::BackgroundProcess;

class DtdFetch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveProgram("openssl")) GTEST_SKIP() << "openssl is not installed";
    // XmlConfig() is shared by every parse, so it is saved here and restored in TearDown.
    saved_ = XmlConfig();
    const std::string cert = folder_.File("cert.pem");
    const std::string key = folder_.File("key.pem");
    // A self-signed certificate for localhost, with the key left unencrypted (-nodes) so that
    // s_server starts without asking for a passphrase.
    test::ProgramResult made = test::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                                                 "-keyout", key, "-out", cert, "-days", "2", "-subj",
                                                 "/CN=localhost", "-addext", "subjectAltName=DNS:localhost"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::filesystem::create_directories(folder_.File("www/dtd"));
    ASSERT_TRUE(test::WriteFile(
        folder_.File("www/dtd/xml_pdf_form_2.dtd"),
        "HTTP/1.0 200 OK\r\nContent-Type: application/xml-dtd\r\n\r\n" + std::string(kBundledDtd)));
    ASSERT_TRUE(test::WriteFile(folder_.File("www/dtd/xml_pdf_form_1.dtd"),
                                "HTTP/1.0 404 Not Found\r\nContent-Type: text/plain\r\n\r\nno such DTD\n"));
    port_ = test::FreeLoopbackPort();
    // s_server -HTTP answers a request path with the file at that path, and www is passed
    // alongside the command as the folder holding /dtd.
    ASSERT_TRUE(server_.Start({"openssl", "s_server", "-HTTP", "-quiet", "-accept",
                               "127.0.0.1:" + std::to_string(port_), "-cert", cert, "-key", key},
                              folder_.File("www")));
    ASSERT_TRUE(test::WaitForPort(port_, 10.0));
    FormXmlConfig& config = XmlConfig();
    config.fetchDtd = true;
    // The system ids name formHost, but the fetch goes to dtdHost and dtdPort. localhost matches
    // the certificate's name, and caFile points at that certificate so that it verifies.
    config.formHost = "forms.tamservices.com";
    config.dtdHost = "localhost";
    config.dtdPort = port_;
    config.caFile = cert;
  }
  void TearDown() override {
    // The server is stopped before the config is restored.
    server_.Stop();
    XmlConfig() = saved_;
  }

  static bool ParseWithDoctype(const std::string& systemId) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n<!DOCTYPE form SYSTEM \"" +
        systemId +
        "\">\n<form ref=\"abcd1234\"><page ref=\"pg1\"><code39 ref=\"a\"><data/></code39></page></form>";
    FormDocument doc;
    doc.ResetPages(1);
    CParserHandlers reader(doc, nullptr);
    // Succeeds only when the parse returns true and box a was read, so a parse that gives up
    // before the body fails.
    return reader.Parse(xml.data(), xml.size()) && doc.FindBox("a");
  }

  test::TempFolder folder_;
  BackgroundProcess server_;
  FormXmlConfig saved_;
  int port_ = 0;
};

TEST_F(DtdFetch, StatusOkLetsTheFormParse) {
  std::string trace;
  // The old sink is put back at the end of the test.
  TraceSink old = SetTraceSink([&](std::string_view line) { trace += line; });
  EXPECT_TRUE(ParseWithDoctype("http://forms.tamservices.com/dtd/xml_pdf_form_2.dtd"));
  EXPECT_NE(trace.find("Parsed DTD successfully.\n"), std::string::npos) << trace;
  EXPECT_TRUE(ParseWithDoctype("http://FORMS.TAMSERVICES.COM/dtd/xml_pdf_form_2.dtd"))
      << "host compared without case";
  SetTraceSink(old);
}

TEST_F(DtdFetch, NotFoundFailsTheParse) {
  EXPECT_FALSE(ParseWithDoctype("http://forms.tamservices.com/dtd/xml_pdf_form_1.dtd"));
}

TEST_F(DtdFetch, ClosedPortFailsTheParse) {
  // A second free port has nothing listening on it, so the connection is refused.
  XmlConfig().dtdPort = test::FreeLoopbackPort();
  EXPECT_FALSE(ParseWithDoctype("http://forms.tamservices.com/dtd/xml_pdf_form_2.dtd"));
}

TEST_F(DtdFetch, UntrustedCertificateFailsTheParse) {
  XmlConfig().caFile = folder_.File("www/dtd/xml_pdf_form_2.dtd");  // not a certificate store
  // The certificate then fails to verify, and the parse fails even though the server answers.
  EXPECT_FALSE(ParseWithDoctype("http://forms.tamservices.com/dtd/xml_pdf_form_2.dtd"));
}

// A system id that is not http is never fetched, and without its DTD the parse fails.
TEST_F(DtdFetch, NonHttpIdentifiersAreNotFetched) { EXPECT_FALSE(ParseWithDoctype("file:///etc/passwd")); }

TEST(DtdSystemId, SplitIntoHostAndPath) {
  std::string host;
  std::string path;
  ASSERT_TRUE(DtdSource::SplitSystemId("http://a.example/dtd/x.dtd", host, path));
  EXPECT_EQ(host, "a.example");
  EXPECT_EQ(path, "/dtd/x.dtd");
  // SplitSystemId accepts only http with a path after the host, so https and a bare host both
  // return false.
  EXPECT_FALSE(DtdSource::SplitSystemId("https://a.example/dtd/x.dtd", host, path));
  EXPECT_FALSE(DtdSource::SplitSystemId("http://a.example", host, path));
}

}  // namespace
}  // namespace quadrata
