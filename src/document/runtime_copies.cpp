/*
 * Writes the two runtime copies of a form. Each starts as a byte copy of the form file on disk.
 * Its zip archive then has doc.xml replaced by freshly built form XML, and doc.rb and doc.js set
 * from the current scripts or removed when empty. Any failure deletes every copy written so far.
 */
#include "document/runtime_copies.h"

#include <cstdio>

#include "base/work_files.h"
#include "formats/xml/form_xml_writer.h"
#include "formats/zip/zip_reader.h"
#include "formats/zip/zip_writer.h"

namespace quadrata {

Status WriteRuntimeCopies(const FormDocument& doc, std::vector<std::string>& paths) {
  paths.clear();
  std::string original;
  if (doc.path.empty() || !ReadWholeFile(doc.path, original))
    return Status::Failure("The form file " + doc.path + " could not be read.");
  const size_t slash = doc.path.rfind('/');
  const size_t dot = doc.path.rfind('.');
  // A dot counts as the extension only after the last slash: "/a.b/form" has none, so its copies
  // are "/a.b/form-TAM" and "/a.b/form-TRK".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? doc.path.substr(0, dot) : doc.path;
  const std::string extension = hasExtension ? doc.path.substr(dot) : std::string();
  const std::string xml = BuildFormXml(doc);
  const auto fail = [&](const std::string& reason) {
    for (const std::string& path : paths) std::remove(path.c_str());
    paths.clear();
    return Status::Failure(reason);
  };
  for (const char* tag : {"-TAM", "-TRK"}) {
    const std::string path = stem + tag + extension;
    if (!WriteWholeFile(path, original)) return fail("The copy " + path + " could not be written.");
    // Recorded before the zip is opened, so a failed commit also removes this copy.
    paths.push_back(path);
    ZipWriter writer(path, doc.archiveEncrypted ? kFormFilePassword : nullptr);
    writer.AddFromMem(xml.data(), xml.size(), "doc.xml");
    for (const auto& [name, script] :
         {std::pair{"doc.rb", &doc.RubyScript()}, std::pair{"doc.js", &doc.JsScript()}}) {
      if (script->empty())
        writer.Delete(name);
      else
        writer.AddFromMem(script->data(), script->size(), name);
    }
    if (Status committed = writer.Commit(); !committed) return fail(committed.Reason());
  }
  return Status();
}

}  // namespace quadrata
