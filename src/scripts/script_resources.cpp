/*
 * Turns the embedded zip archives of script resources into text. A resource name picks an archive
 * and the member inside it. The archive bytes are written to a work file that ZipReader can open,
 * and the member is unzipped into memory. LoadScriptResource returns the text and
 * ExtractScriptResource writes it to a given path, while TempFile removes the work file however
 * the read ends.
 */
#include "scripts/script_resources.h"

#include <unistd.h>

#include <memory>
#include <vector>

#include "base/work_files.h"
#include "formats/zip/zip_reader.h"

namespace quadrata {

extern const std::string_view kBaseJsZip;
extern const std::string_view kProfilesJsZip;
extern const std::string_view kTemplateJsZip;

namespace {

// Removes the temporary copy however the reading ends.
class TempFile {
 public:
  explicit TempFile(std::string path) : path_(std::move(path)) {}
  ~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

 private:
  std::string path_;
};

}  // namespace

std::string_view ScriptResourceArchive(const std::string& name) {
  if (name == "BASE") return kBaseJsZip;
  if (name == "PROFILES") return kProfilesJsZip;
  if (name == "TEMPLATE") return kTemplateJsZip;
  // Any other name gives an empty archive, which makes ReadScriptArchive fail before any work file
  // is made.
  return {};
}

std::string ScriptResourceMember(const std::string& name) {
  if (name == "BASE") return "base.js";
  if (name == "PROFILES") return "profiles.js";
  if (name == "TEMPLATE") return "template.js";
  return {};
}

bool ReadScriptArchive(std::string_view archive, const std::string& member, std::string& text) {
  text.clear();
  std::string path;
  if (archive.empty() || !MakeWorkFile(path)) return false;
  TempFile cleanup(path);
  if (!WriteWholeFile(path, std::string(archive))) return false;

  auto reader = std::make_unique<ZipReader>(path, kFormFilePassword);
  if (!reader->IsOpen()) return false;
  const std::vector<std::string> names = reader->MemberNames();
  ZipReader::EntryInfo first;
  // The archive is opened with the form-file password first; when its first member turns out
  // unencrypted it is reopened without one.
  if (!names.empty() && reader->GetEntryInfo(names.front(), first) && !first.encrypted) {
    reader = std::make_unique<ZipReader>(path);
    if (!reader->IsOpen()) return false;
  }
  // A null buffer asks only for the member's size, negative on failure; the second call must
  // return 0, and an empty member gives empty text with true.
  const int64_t size = reader->UnzipToMem(member, nullptr, 0);
  if (size < 0) return false;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (size > 0 && reader->UnzipToMem(member, bytes.data(), static_cast<uint64_t>(size)) != 0) return false;
  text = std::move(bytes);
  return true;
}

std::string LoadScriptResource(const std::string& name) {
  std::string text;
  if (!ReadScriptArchive(ScriptResourceArchive(name), ScriptResourceMember(name), text)) text.clear();
  return text;
}

bool ExtractScriptResource(const std::string& name, const std::string& targetPath) {
  std::string text;
  if (!ReadScriptArchive(ScriptResourceArchive(name), ScriptResourceMember(name), text)) return false;
  if (WriteWholeFile(targetPath, text)) return true;
  ::unlink(targetPath.c_str());  // no half-written copy
  return false;
}

}  // namespace quadrata
