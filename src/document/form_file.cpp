// Opening and saving form files: the zip container and the order in which its members are read,
// checked and written back.
#include "document/form_file.h"

#include <regex.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "base/ascii_text.h"
#include "base/file_range.h"
#include "base/trace.h"
#include "base/work_files.h"
#include "document/form_scripts.h"
#include "document/previous_version.h"
#include "formats/link_file.h"
#include "formats/xml/form_xml_reader.h"
#include "formats/xml/form_xml_writer.h"
#include "formats/xml/props_xml.h"
#include "formats/xml/xml_config.h"
#include "formats/xml/xml_text.h"
#include "formats/zip/zip_reader.h"
#include "formats/zip/zip_writer.h"
#include "model/prompter.h"

namespace quadrata {

namespace {

constexpr int kWorkFileCount = 6;
enum WorkFile { kWorkPdf = 0, kWorkXml, kWorkRuby, kWorkJs, kWorkLink, kWorkProps };

std::string Format(const char* pattern, const std::string& value) {
  std::string out = pattern;
  size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

void ShowError(const std::string& text) { CurrentPrompter().Show(text, "ERROR"); }

OpenResult FailOpen(FormDocument& doc, const std::string& path) {
  CloseFormFile(doc);
  ShowError(Format("Error Opening File: %s", path));
  return OpenResult::OpenError;
}

bool HasZipSignature(const OpenedFile& file) {
  unsigned char head[4] = {};
  return file.Size() >= 4 && ReadFullyAt(file.Fd(), head, sizeof head, 0) && head[0] == 'P' &&
         head[1] == 'K' && head[2] == 3 && head[3] == 4;
}

// A member that is present must come out whole; an absent one is simply skipped.
enum class Member { Absent, Read, Failed };
Member ReadOptional(ZipReader& zip, const char* name, std::string& out) {
  ZipReader::EntryInfo info;
  if (!zip.GetEntryInfo(name, info)) return Member::Absent;
  return zip.ReadMember(name, out) ? Member::Read : Member::Failed;
}

// doc.props texts carry no declaration and are ISO-8859-1; Expat would take them for UTF-8 and stop
// at the first accented letter.
bool ParseProps(const std::string& text, DocumentProperties& props) {
  const bool declared = text.rfind("<?xml", 0) == 0;
  CPropsParserHandlers handler(props, declared ? nullptr : "ISO-8859-1");
  return handler.Parse(text.data(), text.size());
}

bool IsProfileName(const std::string& prefix) {
  return prefix == "entity" || prefix == "individual" || prefix == "preparer" || prefix == "fiduciary" ||
         prefix == "equifax";
}

// The settled form reference; true when it replaced the one taken from the file name.
bool SettleFormReference(FormDocument& doc) {
  if (IsFormReference(doc.formRef)) return false;
  // The reference names files beside the form (the rename list), so a docid that is not a plain file
  // name is not taken as one.
  if (IsPlainFileName(doc.properties.docid)) {
    doc.formRef = AsciiLower(doc.properties.docid);
  } else if (IsFormReference(doc.formRefRead)) {
    doc.formRef = doc.formRefRead;
  } else {
    doc.formRef = "xxxx0000";
    for (const auto& [name, entry] : doc.Names()) {
      std::string prefix = name.substr(0, name.find('_'));
      if (IsProfileName(prefix)) {
        doc.formRef = prefix;
        break;
      }
    }
  }
  return true;
}

void SplitPath(const std::string& path, std::string& folder, std::string& fileName) {
  size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  fileName = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& fileName) {
  size_t dot = fileName.rfind('.');
  return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

std::function<void(ZipWriter&)>& SaveWriterHook() {
  static std::function<void(ZipWriter&)> hook;
  return hook;
}

}  // namespace

void SetSaveWriterHook(std::function<void(ZipWriter&)> hook) { SaveWriterHook() = std::move(hook); }

std::string WindowTitle(const FormDocument& doc) { return doc.fileName + " - " + kApplicationTitle; }

bool IsFormReference(const std::string& text) {
  static regex_t pattern;
  static const bool compiled = regcomp(&pattern, "^[a-z|A-Z]{4}[0-9]{4}$", REG_EXTENDED | REG_NOSUB) == 0;
  return compiled && regexec(&pattern, text.c_str(), 0, nullptr, 0) == 0;
}

std::string WorkingPdfPath(const FormDocument& doc) {
  return doc.workFiles.size() > kWorkPdf ? doc.workFiles[kWorkPdf] : std::string();
}

void CloseFormFile(FormDocument& doc) {
  if (!doc.fileName.empty()) std::remove((TempRoot() + WithoutExtension(doc.fileName) + ".tmp").c_str());
  doc.Clear();
}

OpenResult OpenFormFile(FormDocument& doc, const std::string& path, PdfEngine& pdf, Status* atOnceSave) {
  // 1. The form that is open goes first; its unsaved changes are the user's to keep or drop.
  if (doc.IsDirty()) {
    PromptAnswer answer = CurrentPrompter().Ask("Changes have been made. Do you want to save them now?",
                                                "Save Changes?", PromptButtons::YesNoCancel);
    if (answer == PromptAnswer::Cancel) return OpenResult::Cancelled;
    // A failed save keeps the old form open rather than lose its changes.
    if (answer == PromptAnswer::Yes && !SaveFormFile(doc)) return OpenResult::Cancelled;
  }
  CloseFormFile(doc);

  // Scratch files of earlier runs that were killed (a save cut short) are cleared away first.
  RemoveOrphanedFiles(TempRoot());
  std::string folder;
  std::string fileName;
  SplitPath(path, folder, fileName);
  RemoveOrphanedFiles(folder.empty() ? "." : folder);

  // 2-3. Only a regular file is opened, never waited on: a FIFO or a device is not a form file.
  doc.path = path;
  int openError = 0;
  doc.archive = OpenedFile::Open(path, &openError);
  if (!doc.archive.IsOpen() && (openError == EINVAL || openError == EISDIR)) return FailOpen(doc, path);
  if (!doc.archive.IsOpen() || !HasZipSignature(doc.archive)) {
    doc.Clear();
    ShowError("Invalid file format.");
    return OpenResult::InvalidFormat;
  }

  // 4. The archive stays open as it is now: a later save keeps its members from exactly this file.
  auto zip = std::make_unique<ZipReader>(doc.archive);
  for (int i = 0; i < kWorkFileCount; ++i) {
    std::string file;
    if (!MakeWorkFile(file)) return FailOpen(doc, path);
    doc.workFiles.Add(file);
  }
  if (!zip->IsOpen()) return FailOpen(doc, path);

  // 5. doc.pdf, through a work file the PDF library opens.
  ZipReader::EntryInfo pdfInfo;
  if (!zip->GetEntryInfo("doc.pdf", pdfInfo)) return FailOpen(doc, path);
  if (pdfInfo.encrypted) {
    zip = std::make_unique<ZipReader>(doc.archive, kFormFilePassword);
    doc.archiveEncrypted = true;
  }
  {
    std::string pdfBytes;
    if (!zip->ReadMember("doc.pdf", pdfBytes) || !WriteWholeFile(doc.workFiles[kWorkPdf], pdfBytes))
      return FailOpen(doc, path);
  }
  doc.pdfHandle = PdfHandle(pdf, pdf.Open(doc.workFiles[kWorkPdf]));
  if (!doc.pdfHandle) return FailOpen(doc, path);

  // 6-8. The other members; each one present must be read whole.
  std::string xmlText;
  std::string linkText;
  std::string propsText;
  if (ReadOptional(*zip, "doc.xml", xmlText) == Member::Failed ||
      !WriteWholeFile(doc.workFiles[kWorkXml], xmlText))
    return FailOpen(doc, path);
  std::string jsText;
  std::string rubyText;
  if (ReadOptional(*zip, "doc.js", jsText) == Member::Failed ||
      ReadOptional(*zip, "doc.rb", rubyText) == Member::Failed)
    return FailOpen(doc, path);
  doc.SetScripts(std::move(rubyText), std::move(jsText));
  Member props = ReadOptional(*zip, "doc.props", propsText);
  if (props == Member::Failed) return FailOpen(doc, path);
  if (props == Member::Read) {
    if (!WriteWholeFile(doc.workFiles[kWorkProps], propsText) || !ParseProps(propsText, doc.properties))
      return FailOpen(doc, path);
    doc.propsText = propsText;
  }
  Member link = ReadOptional(*zip, "doc.link", linkText);
  if (link == Member::Failed) return FailOpen(doc, path);
  IniFile linkIni;
  if (link == Member::Read) {
    if (!WriteWholeFile(doc.workFiles[kWorkLink], linkText)) return FailOpen(doc, path);
    doc.linkText = linkText;
    linkIni.Parse(linkText);
    doc.taxTables = ReadTaxTables(linkIni, doc.properties);
  }
  zip.reset();

  // 9-10. Where the form lies; the provisional reference comes from the file name.
  doc.folder = folder;
  doc.fileName = fileName;
  doc.formRef = AsciiLower(EscapeXmlSpecials(WithoutExtension(doc.fileName)));

  // 11.
  int32_t pageCount = 0;
  int32_t width = 0;
  int32_t height = 0;
  if (!pdf.PageCount(doc.pdfHandle.Get(), pageCount) || pageCount < 1 ||
      !pdf.PageSize(doc.pdfHandle.Get(), 1, width, height))
    return FailOpen(doc, path);
  // Page sizes the model cannot hold in tenths of a point are refused, never wrapped.
  if (!PageSizeInBounds(width, height)) return FailOpen(doc, path);
  doc.ResetPages(pageCount);
  doc.pageWidth = width * 10;
  doc.pageHeight = height * 10;

  // 12. The box layout.
  bool changed = false;
  if (xmlText.size() > 8) {
    if (xmlText.find(kDtdVersionMark) == std::string::npos) {
      CloseFormFile(doc);
      ShowError("PDF Form is the wrong version.  This file cannot be opened.");
      return OpenResult::WrongVersion;
    }
    CParserHandlers reader(doc, &doc.References());
    if (!reader.Parse(xmlText.data(), xmlText.size())) {
      Trace(std::string("doc.xml: ") + reader.ErrorText() + "\n");
      CloseFormFile(doc);
      ShowError("Error processing XML data.");
      return OpenResult::XmlError;
    }
    doc.formRefRead = AsciiLower(reader.FormReference());
    doc.formVersion = reader.FormVersion();
    doc.efileUrl = reader.EfileAddress();
    // 13.
    if (doc.taxTables == 0) {
      changed |= doc.AddAnchorIfMissing();
      ApplyFieldLinks(doc, linkIni);
    }
  }

  // 14-16.
  changed |= NormalizeScriptsOnOpen(doc);
  changed |= SettleFormReference(doc);
  if (changed) {
    doc.MarkDirty();
    Status saved = SaveFormFile(doc);
    if (!saved) Trace("Saving the opened form at once failed (" + saved.Reason() + "); it stays changed.\n");
    if (atOnceSave) *atOnceSave = std::move(saved);
  }

  // 17. The previous revision, for the comparison; the main window reads the indicator state from the
  // document afterwards (PreviousVersionIndicator).
  LoadPreviousVersion(doc, pdf);

  // 18-19.
  doc.workFolder = WorkFolder(CurrentRunMode());
  doc.workFolderCon = WorkFolderCon(CurrentRunMode());
  return OpenResult::Ok;
}

Status SaveFormFile(FormDocument& doc, bool overwriteReplaced) {
  if (!doc.IsDirty() && !doc.pdfReplaced) return {};
  if (doc.path.empty() || doc.workFiles.empty()) return Status::Failure("No form file is open.");
  RemoveOrphanedFiles(doc.folder.empty() ? "." : doc.folder);

  doc.ApplyAnchorRule();
  const std::string xml = BuildFormXml(doc);
  const std::string link = BuildLinkText(doc);
  const ScriptSaveResult scripts = RegenerateScriptsOnSave(doc);

  // An encrypted archive comes back without a password: every member is written anew in the clear.
  // So is a file that another program replaced, when the user chose to overwrite it: nothing of
  // what is there now belongs to this form.
  const bool rebuilt = doc.archiveEncrypted || overwriteReplaced;
  ZipWriter writer(doc.path, doc.archiveEncrypted ? kFormFilePassword : nullptr, overwriteReplaced);
  if (doc.archive.IsOpen() && !overwriteReplaced) writer.KeepMembersOf(doc.archive);
  if (SaveWriterHook()) SaveWriterHook()(writer);
  auto store = [&](const std::string& text, const char* name) {
    return writer.AddFromMem(text.data(), text.size(), name);
  };
  bool ok = true;
  if (doc.pdfReplaced || rebuilt) {
    std::string pdfBytes;
    ok = ReadWholeFile(doc.workFiles[kWorkPdf], pdfBytes) && store(pdfBytes, "doc.pdf");
  }
  if (ok && !link.empty() && (link != doc.linkText || rebuilt)) ok = store(link, "doc.link");
  if (ok && link.empty()) ok = writer.Delete("doc.link");
  if (ok && xml.empty()) {
    ok = writer.Delete("doc.xml") && writer.Delete("doc.rb") && writer.Delete("doc.js");
  } else if (ok) {
    ok = store(xml, "doc.xml");
    if (ok && scripts.rubyEmpty)
      ok = writer.Delete("doc.rb");
    else if (ok && (scripts.rubyChanged || rebuilt) && !doc.RubyScript().empty())
      ok = store(doc.RubyScript(), "doc.rb");
    if (ok && scripts.jsEmpty)
      ok = writer.Delete("doc.js");
    else if (ok && !doc.JsScript().empty() && (scripts.jsChanged || rebuilt))
      ok = store(doc.JsScript(), "doc.js");
  }
  if (ok && !doc.propsText.empty()) ok = store(doc.propsText, "doc.props");
  if (!ok) return Status::Failure("A member could not be stored.");
  Status committed = writer.Commit();
  if (!committed) return committed;
  doc.archive = writer.TakeCommittedFile();

  MarkScriptsStored(doc);
  doc.linkText = link;
  doc.archiveEncrypted = false;
  doc.pdfReplaced = false;
  doc.MarkSaved();
  return {};
}

namespace {
bool StartsAsPdf(const std::string& bytes) {
  return bytes.size() >= 4 && AsciiLower(bytes.substr(0, 4)) == "%pdf";
}
}  // namespace

bool IsPlainPdfFile(const std::string& path) {
  std::string head(4, '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  head.resize(std::fread(head.data(), 1, head.size(), file));
  std::fclose(file);
  return StartsAsPdf(head);
}

Status ReplaceWorkingPdf(FormDocument& doc, const std::string& pdfPath, PdfEngine& pdf) {
  if (doc.workFiles.empty() || !doc.pdfHandle) return Status::Failure("No form file is open.");
  std::string bytes;
  if (!ReadWholeFile(pdfPath, bytes)) return Status::Failure("The file " + pdfPath + " could not be read.");
  if (!StartsAsPdf(bytes)) return Status::Failure(pdfPath + " is not a PDF file.");
  // The new PDF is tried from a scratch copy first, so that one the engine refuses changes nothing.
  ScratchFiles scratch;
  std::string trial;
  if (!MakeWorkFile(trial)) return Status::Failure("No scratch file could be made.");
  scratch.Add(trial);
  if (!WriteWholeFile(trial, bytes)) return Status::Failure("No scratch file could be written.");
  int32_t pageCount = 0;
  int32_t width = 0;
  int32_t height = 0;
  {
    PdfHandle tried(pdf, pdf.Open(trial));
    if (!tried || !pdf.PageCount(tried.Get(), pageCount) || pageCount < 1 ||
        !pdf.PageSize(tried.Get(), 1, width, height) || !PageSizeInBounds(width, height))
      return Status::Failure(pdfPath + " is not a PDF this program can open.");
  }
  for (int32_t page = pageCount; page < doc.PageCount(); ++page)
    if (!doc.GetPageList(page)->empty())
      return Status::Failure(pdfPath + " has " + std::to_string(pageCount) +
                             " pages; the form has boxes on page " + std::to_string(page + 1) + ".");

  const std::string& workPdf = doc.workFiles[kWorkPdf];
  std::string oldBytes;
  if (!ReadWholeFile(workPdf, oldBytes)) return Status::Failure("The form's working PDF could not be read.");
  if (!WriteWholeFile(workPdf, bytes)) {
    WriteWholeFile(workPdf, oldBytes);
    return Status::Failure("The form's working PDF could not be written.");
  }
  PdfHandle next(pdf, pdf.Open(workPdf));
  if (!next) {
    WriteWholeFile(workPdf, oldBytes);
    return Status::Failure(pdfPath + " is not a PDF this program can open.");
  }
  doc.pdfHandle = std::move(next);
  doc.ResizePages(pageCount);
  doc.pageWidth = width * 10;
  doc.pageHeight = height * 10;
  doc.pdfReplaced = true;
  doc.MarkDirty();
  return {};
}

bool ConvertPdfToFormFile(const std::string& pdfPath, std::string& formPath) {
  namespace fs = std::filesystem;
  std::string pdfBytes;
  if (!ReadWholeFile(pdfPath, pdfBytes)) return false;
  std::string folder;
  std::string fileName;
  SplitPath(pdfPath, folder, fileName);
  const std::string name = WithoutExtension(fileName);

  // Build the archive in the temporary folder first, so a half-written one never sits by the PDF.
  std::string scratch;
  if (!MakeWorkFile(scratch)) return false;
  std::remove(scratch.c_str());
  scratch += ".zip";
  ZipWriter writer(scratch, nullptr, true);
  bool built = writer.AddFromMem(pdfBytes.data(), pdfBytes.size(), "doc.pdf") && writer.Commit().IsOk();

  bool copied = false;
  if (built) {
    for (int attempt = 0; attempt <= 99 && !copied; ++attempt) {
      std::string candidate = attempt == 0   ? name + ".zip"
                              : attempt == 1 ? "Copy of " + name + ".zip"
                                             : "Copy (" + std::to_string(attempt) + ") of " + name + ".zip";
      std::string target = folder + candidate;
      // link() fails when the name is taken, so an existing file is never overwritten.
      if (link(scratch.c_str(), target.c_str()) == 0) {
        copied = true;
        formPath = target;
      } else if (errno == EXDEV || errno == EPERM) {
        std::error_code error;
        if (!fs::exists(target, error) && fs::copy_file(scratch, target, fs::copy_options::none, error)) {
          copied = true;
          formPath = target;
        }
      }
    }
  }
  std::remove(scratch.c_str());
  return built && copied;
}

}  // namespace quadrata
