// Arbitrary bytes as a form file: open it, read every member within limits, and save it again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/zip/zip_reader.h"
#include "formats/zip/zip_writer.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = [] {
    std::string pattern = "/tmp/tamfuzzXXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
      ::close(fd);
    }
    return pattern;
  }();
  return path;
}

bool WriteScratch(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(ScratchPath().c_str(), "wb");
  if (!file) {
    return false;
  }
  const bool ok = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && ok;
}

void ReadAll(const char* password) {
  quadrata::ZipReader reader(ScratchPath(), password, 1 << 20);
  for (const std::string& name : reader.MemberNames()) {
    quadrata::ZipReader::EntryInfo info;
    reader.GetEntryInfo(name, info);
    const int64_t size = reader.UnzipToMem(name, nullptr, 0);
    std::string data;
    const bool read = reader.ReadMember(name, data);
    if (read && static_cast<int64_t>(data.size()) != size) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20) || !WriteScratch(data, size)) {
    return 0;
  }
  ReadAll(nullptr);
  ReadAll(quadrata::kFormFilePassword);
  quadrata::ZipWriter writer(ScratchPath(), quadrata::kFormFilePassword);
  writer.AddFromMem("[Global]\n", 9, "doc.link");
  writer.Delete("doc.js");
  if (writer.Commit()) {
    ReadAll(nullptr);
  }
  std::remove(ScratchPath().c_str());  // a run leaves nothing behind in the temporary folder
  return 0;
}
