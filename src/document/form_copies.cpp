/*
 * Writes copies of a form's archive. The saved file is copied byte for byte, then its members are
 * rewritten through a ZipWriter, and a copy that fails at any step is removed. WriteRuntimeCopies
 * makes two such copies next to the form, with "-TAM" and "-TRK" before the extension.
 */
#include "document/form_copies.h"

#include <cstdio>

#include "base/work_files.h"
#include "formats/xml/form_xml_writer.h"
#include "formats/zip/zip_reader.h"
#include "formats/zip/zip_writer.h"

namespace quadrata {

Status WriteFormCopy(const FormDocument& doc, const std::string& copyPath, FormCopyContent content) {
  std::string original;
  // The copy starts from the saved file, so a form with an empty path cannot be copied.
  if (doc.path.empty() || !ReadWholeFile(doc.path, original))
    return Status::Failure("The form file " + doc.path + " could not be read.");
  if (!WriteWholeFile(copyPath, original)) {
    std::remove(copyPath.c_str());
    return Status::Failure("The copy " + copyPath + " could not be written.");
  }
  // An encrypted archive is reopened with the form-file password so its members can be replaced.
  ZipWriter writer(copyPath, doc.archiveEncrypted ? kFormFilePassword : nullptr);
  if (content == FormCopyContent::PdfOnly) {
    // PdfOnly deletes the XML, both scripts and the link member. The other modes replace doc.xml
    // with XML built from the document in memory.
    for (const char* member : {"doc.xml", "doc.rb", "doc.js", "doc.link"}) writer.Delete(member);
  } else {
    const std::string xml = BuildFormXml(doc);
    writer.AddFromMem(xml.data(), xml.size(), "doc.xml");
  }
  if (content == FormCopyContent::FormAsItStands) {
    for (const auto& [name, script] :
         {std::pair{"doc.rb", &doc.RubyScript()}, std::pair{"doc.js", &doc.JsScript()}}) {
      // An empty script deletes its member, so the copy holds only the scripts the form has now.
      if (script->empty())
        writer.Delete(name);
      else
        writer.AddFromMem(script->data(), script->size(), name);
    }
  }
  if (Status committed = writer.Commit(); !committed) {
    std::remove(copyPath.c_str());
    return committed;
  }
  return Status();
}

Status WriteRuntimeCopies(const FormDocument& doc, std::vector<std::string>& paths) {
  paths.clear();
  const size_t slash = doc.path.rfind('/');
  const size_t dot = doc.path.rfind('.');
  // A dot counts only after the last slash: "/a.b/form" gives "/a.b/form-TAM", while "/x/form.pdf"
  // gives "/x/form-TAM.pdf".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? doc.path.substr(0, dot) : doc.path;
  const std::string extension = hasExtension ? doc.path.substr(dot) : std::string();
  for (const char* tag : {"-TAM", "-TRK"}) {
    const std::string path = stem + tag + extension;
    if (Status written = WriteFormCopy(doc, path, FormCopyContent::FormAsItStands); !written) {
      // On failure, the copies already made are removed and paths is emptied before the status is
      // returned.
      for (const std::string& made : paths) std::remove(made.c_str());
      paths.clear();
      return written;
    }
    paths.push_back(path);
  }
  return Status();
}

}  // namespace quadrata
