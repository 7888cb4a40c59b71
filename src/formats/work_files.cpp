/*
 * Places the program's scratch files under one temporary root. A root given to SetTempRoot wins,
 * else a non-empty TMPDIR, else /tmp, and the result always ends in a slash. The run mode kept
 * here picks the work folder under that root. The whole-file helpers move bytes in and out of
 * files in binary mode.
 */
#include "formats/work_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quadrata {

namespace {
std::string& TempRootSetting() {
  // A function-local static, so the setting exists before any call that uses it.
  static std::string root;
  return root;
}
RunMode g_runMode = RunMode::Normal;

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}
}  // namespace

std::string TempRoot() {
  if (!TempRootSetting().empty()) return WithSlash(TempRootSetting());
  const char* env = std::getenv("TMPDIR");
  return WithSlash(env && *env ? env : "/tmp");
}

void SetTempRoot(const std::string& folder) { TempRootSetting() = folder; }

RunMode CurrentRunMode() { return g_runMode; }
void SetRunMode(RunMode mode) { g_runMode = mode; }

bool MakeWorkFile(std::string& path) {
  std::string pattern = TempRoot() + "tamXXXXXX";
  // mkstemp replaces the six X's in place and creates the file, which makes the name unique. The
  // descriptor is closed at once, and the empty file stays for the caller.
  int fd = mkstemp(pattern.data());
  if (fd < 0) return false;
  close(fd);
  path = pattern;
  return true;
}

std::string WorkFolder(RunMode mode) {
  switch (mode) {
    case RunMode::Debug:
      return TempRoot() + "workdebug/";
    case RunMode::Sandbox:
      return TempRoot() + "worksandbox/";
    case RunMode::Train:
      return TempRoot() + "worktrain/";
    case RunMode::Normal:
      break;
  }
  return TempRoot() + "work/";
}

std::string WorkFolderCon(RunMode mode) {
  std::string plain = WorkFolder(mode);
  // The trailing slash is dropped to append "-CON/": "/tmp/work/" becomes "/tmp/work-CON/".
  return plain.substr(0, plain.size() - 1) + "-CON/";
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // close flushes, so a failed write or flush shows in the stream state checked here.
  return static_cast<bool>(out);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Only a bad stream counts as failure, so an empty file reads as empty bytes; on failure the
  // bytes are left as they were.
  if (in.bad()) return false;
  bytes = std::move(buffer).str();
  return true;
}

}  // namespace quadrata
