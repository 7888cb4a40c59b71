// The external-entity rule every handler inherits, seen through the props reader, which keeps the
// default slot: a document type's DTD is accepted without being read, any other external entity
// fails the parse.
#include "formats/xml/expat_handler.h"

#include <gtest/gtest.h>

#include "formats/xml/props_xml.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// Each case pairs a document type with the note's text, and `parses` says whether the props reader
// must accept the result. Declaring an external entity passes as long as nothing references it.
// Referencing it directly or through an internal entity fails, and so does expanding a parameter
// entity, even one naming the document type's own DTD address.
TEST(ExpatHandler, OnlyTheDocumentTypesOwnSubsetIsAccepted) {
  const std::string secret = "not-for-any-form-51c2";
  test::TempFolder folder;
  const std::string secretFile = folder.File("secret.txt");
  const std::string declarationsFile = folder.File("declarations.ent");
  ASSERT_TRUE(test::WriteFile(secretFile, secret));
  ASSERT_TRUE(test::WriteFile(declarationsFile, "<!ENTITY leak \"" + secret + "\">\n"));
  struct Case {
    const char* what;
    std::string doctype;
    const char* note;
    bool parses;
  } cases[] = {
      {"a document type with an external subset", "<!DOCTYPE props SYSTEM \"props.dtd\">", "n", true},
      {"an external entity declared and never referenced",
       "<!DOCTYPE props [<!ENTITY e SYSTEM \"" + secretFile + "\">]>", "n", true},
      {"an external entity naming a file", "<!DOCTYPE props [<!ENTITY e SYSTEM \"" + secretFile + "\">]>",
       "&e;", false},
      {"an external entity reached through an internal one",
       "<!DOCTYPE props [<!ENTITY e SYSTEM \"file://" + secretFile + "\"><!ENTITY i \"[&e;]\">]>", "&i;",
       false},
      {"a parameter entity naming a file of declarations",
       "<!DOCTYPE props [<!ENTITY % p SYSTEM \"" + declarationsFile + "\"> %p;]>", "&leak;", false},
      {"a parameter entity naming the document type's own address",
       "<!DOCTYPE props SYSTEM \"props.dtd\" [<!ENTITY % p SYSTEM \"props.dtd\"> %p;]>", "n", false},
  };
  for (const Case& c : cases) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n" +
                             c.doctype + "\n<props docid=\"abcd1234\"><note>" + c.note + "</note></props>\n";
    DocumentProperties props;
    CPropsParserHandlers reader(props);
    EXPECT_EQ(reader.Parse(text.data(), text.size()), c.parses) << c.what << ": " << reader.ErrorText();
    // This is checked whether or not the parse succeeds, so a parse that stored the secret before
    // failing is still caught.
    EXPECT_EQ(props.note.find(secret), std::string::npos) << c.what;
    // Content is compared only after a successful parse, since a failed one may leave props partly
    // filled.
    if (c.parses) {
      EXPECT_EQ(props.docid, "abcd1234") << c.what;
      EXPECT_EQ(props.note, "n") << c.what;
    }
  }
}

}  // namespace
}  // namespace quadrata
