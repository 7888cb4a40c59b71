// The form file of a form's previous revision: where it lies in the work folder and which boxes it
// holds, for the comparison of box names between revisions.
#include "document/previous_version.h"

#include <regex.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "base/ascii_text.h"
#include "base/trace.h"
#include "formats/revision_compare.h"
#include "formats/xml/form_xml_reader.h"
#include "formats/zip/zip_reader.h"
#include "model/pdf_handle.h"
#include "model/prompter.h"

namespace quadrata {

namespace {

// Read by PreviousVersionWait and written by SetPreviousVersionWait; being atomic, a setter on one
// thread and a reader on another do not race.
std::atomic<int64_t> g_waitMs{kPreviousVersionWait.count()};

// A document id anywhere in the text; the "|" is one more character of the set, as it always was.
bool HoldsDocumentId(const std::string& text) {
  // Compiled once on first use; if compiling fails, every call answers false. Unanchored, so
  // "abcd0012" is found inside "xabcd0012_mod" too.
  static regex_t pattern;
  static const bool compiled = regcomp(&pattern, "[a-z|A-Z]{4}[0-9]{4}", REG_EXTENDED | REG_NOSUB) == 0;
  return compiled && regexec(&pattern, text.c_str(), 0, nullptr, 0) == 0;
}

// Lets callers append a file name directly; a folder already ending in '/' is returned unchanged.
std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// One value per check in ReadFormBoxes, in the order the checks run; Done is the only success.
// Each failure maps to a trace line and to a user message.
enum class ReadStep {
  Done,
  OpenFile,
  ReadZip,
  PdfEmpty,
  PdfUnzip,
  PdfRead,
  XmlMissing,
  XmlUnzip,
  XmlParse,
};

const char* TraceLine(ReadStep step) {
  switch (step) {
    case ReadStep::OpenFile:
      return "Failed to open zip in OpenPreviousVersionFile\n";
    case ReadStep::ReadZip:
      return "Failed to read zip in OpenPreviousVersionFile\n";
    case ReadStep::PdfEmpty:
      return "PDF bytes was 0\n";
    case ReadStep::PdfUnzip:
      return "PDF UnzipToMem failed.\n";
    case ReadStep::PdfRead:
      return "Failed to read pdf in OpenPreviousVersionFile\n";
    case ReadStep::XmlMissing:
      return "Failed to read xml in OpenPreviousVersionFile\n";
    case ReadStep::XmlUnzip:
      return "XML UnzipToMem failed.\n";
    case ReadStep::XmlParse:
      return "Failed to parse xml.\n";
    case ReadStep::Done:
      break;
  }
  // Done traces nothing.
  return "";
}

const char* UserMessage(ReadStep step) {
  switch (step) {
    case ReadStep::XmlMissing:
      return "Document does not contain any boxes.";
    case ReadStep::XmlUnzip:
    case ReadStep::XmlParse:
      return "Failed to read boxing xml.";
    case ReadStep::Done:
      return "";
    // Covers OpenFile, ReadZip, PdfEmpty, PdfUnzip and PdfRead.
    default:
      // A file that is no form archive at all has no PDF to offer either.
      return "Document does not contain a valid pdf file.";
  }
}

// Absent and empty members are told apart from ones that are there but cannot be extracted.
enum class Extracted { Ok, Empty, Failed };
// UnzipToMem with no buffer only reports the member's size. The absent marker is tested before the
// negative check, so a missing member counts as Empty rather than Failed.
Extracted ExtractMember(ZipReader& zip, const char* name, std::string& out) {
  const int64_t size = zip.UnzipToMem(name, nullptr, 0);
  if (size == 0 || size == kZipMemberAbsent) return Extracted::Empty;
  if (size < 0 || !zip.ReadMember(name, out)) return Extracted::Failed;
  return Extracted::Ok;
}

// Needs at least one page: a PDF the engine opens but reports as pageless counts as unreadable.
bool PdfPageCount(const std::string& pdfBytes, PdfEngine& pdf, int32_t& pageCount) {
  // The engine reads files only; the scratch copy outlives the handle declared after it.
  ScratchFiles scratch;
  std::string work;
  if (!MakeWorkFile(work)) return false;
  scratch.Add(work);
  if (!WriteWholeFile(work, pdfBytes)) return false;
  PdfHandle handle(pdf, pdf.Open(work));
  return handle && pdf.PageCount(handle.Get(), pageCount) && pageCount >= 1;
}

// Empties both outputs first, so an early return leaves nothing from an earlier read.
ReadStep ReadFormBoxes(const std::string& path, PdfEngine& pdf, NameIndex& names,
                       ReferenceIndex& references) {
  names.clear();
  references.clear();
  OpenedFile file = OpenedFile::Open(path);
  if (!file.IsOpen()) return ReadStep::OpenFile;
  auto zip = std::make_unique<ZipReader>(file);
  if (!zip->IsOpen()) return ReadStep::ReadZip;
  ZipReader::EntryInfo pdfInfo;
  // Only an encrypted doc.pdf makes the reader reopen with the form password. An absent doc.pdf
  // skips this and later comes out as PdfEmpty.
  if (zip->GetEntryInfo("doc.pdf", pdfInfo) && pdfInfo.encrypted) {
    zip = std::make_unique<ZipReader>(file, kFormFilePassword);
    if (!zip->IsOpen()) return ReadStep::ReadZip;
  }

  // The page count sizes the scratch document below, so the parser has pages to put boxes on.
  int32_t pageCount = 0;
  {
    std::string pdfBytes;
    const Extracted pdfMember = ExtractMember(*zip, "doc.pdf", pdfBytes);
    if (pdfMember == Extracted::Empty) return ReadStep::PdfEmpty;
    if (pdfMember == Extracted::Failed) return ReadStep::PdfUnzip;
    if (!PdfPageCount(pdfBytes, pdf, pageCount)) return ReadStep::PdfRead;
  }

  std::string xml;
  const Extracted xmlMember = ExtractMember(*zip, "doc.xml", xml);
  if (xmlMember == Extracted::Empty) return ReadStep::XmlMissing;
  if (xmlMember == Extracted::Failed) return ReadStep::XmlUnzip;
  // A scratch document that is dropped at return; the open form is not touched.
  FormDocument boxes;
  boxes.ResetPages(pageCount);
  ReferenceIndex read;
  CParserHandlers reader(boxes, &read);
  if (!reader.Parse(xml.data(), xml.size())) return ReadStep::XmlParse;
  // Only the names outlive the boxes read here.
  for (const auto& entry : boxes.Names()) names.emplace_hint(names.end(), entry.first, NameEntry{});
  for (const auto& entry : read) references.emplace_hint(references.end(), entry.first, nullptr);
  return ReadStep::Done;
}

// A file that is not there has nothing to settle; only one that is there is waited for.
void WaitForFile(const std::string& path, std::chrono::milliseconds wait) {
  // The error_code form keeps a failing check from throwing; it then counts as "not there" and
  // nothing is waited.
  std::error_code error;
  if (wait.count() > 0 && std::filesystem::exists(path, error)) std::this_thread::sleep_for(wait);
}

}  // namespace

std::string FindPreviousVersionFile(const std::string& name, const std::string& workFolder) {
  const std::string lower = AsciiLower(name);
  // Everything before "_mod" is the id, e.g. "ABCD0012_mod" gives "abcd0012"; a name without
  // "_mod" is used whole.
  const std::string id = lower.substr(0, lower.find("_mod"));
  // A match means at least eight characters, so the prefix and a revision text are there.
  if (!HoldsDocumentId(id)) return {};
  // For "abcd0012" the digits "0012" give 12; a revision of 0 has no predecessor.
  const int32_t revision = ParseDecimal(id.c_str() + 4);
  if (revision <= 0) return {};
  char number[16];
  // Pads to four digits: 12 - 1 = 11 becomes "0011", so previousId is "abcd0011".
  std::snprintf(number, sizeof number, "%04i", revision - 1);
  const std::string previousId = id.substr(0, 4) + number;
  // The id comes from the form's content; it must not lead out of the work folder.
  if (!IsPlainFileName(previousId + "-trk_mod.zip")) return {};

  const std::string folder = WithSlash(workFolder);
  std::error_code error;
  // Errors are ignored; a folder that already exists is fine, and a missing one just makes every
  // candidate check fail.
  std::filesystem::create_directories(folder, error);

  constexpr const char* kTrk = "-trk_mod.zip";
  constexpr const char* kCon = "-con_mod.zip";
  constexpr const char* kMod = "_mod.zip";
  constexpr const char* kZip = ".zip";
  auto has = [&lower](const char* part) { return lower.find(part) != std::string::npos; };
  // The suffix order follows the current name, searched whole. "abcd0012_mod" contains "mod" but
  // not "trk" or "con", so it tries _mod.zip, .zip, -trk_mod.zip, -con_mod.zip in that order.
  const std::array<const char*, 4> order = has("trk")   ? std::array{kTrk, kMod, kZip, kCon}
                                           : has("con") ? std::array{kCon, kMod, kZip, kTrk}
                                           : has("mod") ? std::array{kMod, kZip, kTrk, kCon}
                                                        : std::array{kZip, kMod, kTrk, kCon};
  for (const char* suffix : order) {
    const std::string candidate = folder + previousId + suffix;
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  // When no candidate exists, the preferred path is returned anyway. Opening it then fails without
  // the wait, since WaitForFile only waits for an existing file.
  return folder + previousId + order[0];
}

std::string FindPreviousVersionFile(const std::string& name, RunMode mode) {
  return FindPreviousVersionFile(name, WorkFolder(mode));
}

bool OpenPreviousVersionFile(const std::string& path, NameIndex& names, ReferenceIndex& references,
                             PdfEngine& pdf, std::chrono::milliseconds wait) {
  // Failures only go to the trace. LoadFormBoxes, below, shows them to the user instead.
  WaitForFile(path, wait);
  const ReadStep step = ReadFormBoxes(path, pdf, names, references);
  if (step == ReadStep::Done) return true;
  Trace(TraceLine(step));
  names.clear();
  references.clear();
  return false;
}

bool LoadFormBoxes(const std::string& path, NameIndex& names, ReferenceIndex& references, PdfEngine& pdf,
                   std::chrono::milliseconds wait) {
  WaitForFile(path, wait);
  const ReadStep step = ReadFormBoxes(path, pdf, names, references);
  if (step == ReadStep::Done) return true;
  names.clear();
  references.clear();
  CurrentPrompter().Show(UserMessage(step), "ERROR");
  return false;
}

std::chrono::milliseconds PreviousVersionWait() { return std::chrono::milliseconds(g_waitMs.load()); }

void SetPreviousVersionWait(std::chrono::milliseconds wait) { g_waitMs.store(wait.count()); }

// Resets the previous revision first, so a failed or missing load leaves loaded false and both
// sets empty.
ComparisonIndicator LoadPreviousVersion(FormDocument& doc, PdfEngine& pdf, std::chrono::milliseconds wait) {
  doc.previous = PreviousVersion{};
  const std::string path = FindPreviousVersionFile(doc.formRef);
  if (!path.empty() && OpenPreviousVersionFile(path, doc.previous.names, doc.previous.references, pdf, wait))
    doc.previous.loaded = true;
  return PreviousVersionIndicator(doc);
}

// Works from names alone. A form with no boxes shows no indicator, and an unloaded previous
// revision reads as NoDifferences.
ComparisonIndicator PreviousVersionIndicator(const FormDocument& doc) {
  if (doc.Names().empty()) return ComparisonIndicator::None;
  if (!doc.previous.loaded || CompareBoxSets(doc.Names(), doc.previous.names).empty())
    return ComparisonIndicator::NoDifferences;
  return ComparisonIndicator::Differences;
}

// Unlike the indicator, this compares references as well as names, and shows nothing until a
// previous revision is loaded.
ComparisonIndicator PreviousVersionButton(const FormDocument& doc) {
  if (!doc.previous.loaded) return ComparisonIndicator::None;
  return BoxSetsDiffer(doc.Names(), doc.References(), doc.previous.names, doc.previous.references)
             ? ComparisonIndicator::Differences
             : ComparisonIndicator::NoDifferences;
}

}  // namespace quadrata
