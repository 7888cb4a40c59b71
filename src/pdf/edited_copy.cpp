/*
 * Writes an edited copy of an open document to disk. Under the document's lock it lets the caller
 * refuse, takes the current bytes, reserves a scratch file beside the output, parses the bytes
 * into a fresh QPDF, applies the edit and writes the result. The lock is released before the
 * scratch file gets its mode and is renamed over the output.
 */
#include "pdf/edited_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <qpdf/QPDFWriter.hh>

#include "base/work_files.h"

namespace TamXPdf {

namespace {

// Folder for the scratch file: "a/b.pdf" gives "a", "/x.pdf" gives "/", and "x.pdf" gives ".".
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool WriteEditedCopy(uint32_t handle, const std::string& outputPath,
                     const std::function<bool(PdfDocument&)>& accept,
                     const std::function<void(QPDF&)>& edit) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document || outputPath.empty()) return false;
  std::string tempPath;
  bool ok = false;
  {
    std::lock_guard guard(document->lock);
    if (!accept(*document)) return false;
    const std::string* bytes = nullptr;
    if (!document->CurrentBytes(bytes)) return false;
    const int fd = quadrata::MakeOwnedFile(Folder(outputPath), tempPath);
    if (fd < 0) return false;
    ::close(fd);
    try {
      QPDF pdf;
      pdf.setSuppressWarnings(true);
      pdf.processMemoryFile(outputPath.c_str(), bytes->data(), bytes->size(),
                            document->password.empty() ? nullptr : document->password.c_str());
      edit(pdf);
      QPDFWriter writer(pdf, tempPath.c_str());
      writer.write();
      ok = true;
    } catch (...) {
      ok = false;
    }
  }
  ok = ok && ::chmod(tempPath.c_str(), 0644) == 0;
  ok = ok && ::rename(tempPath.c_str(), outputPath.c_str()) == 0;
  if (!ok) ::unlink(tempPath.c_str());
  return ok;
}

}  // namespace TamXPdf
