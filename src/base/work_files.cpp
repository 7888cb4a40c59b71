/*
 * Manages the program's temporary root, run-mode folder names and scratch files, plus plain-name
 * checks and whole-file I/O. MakeOwnedFile and MakeOwnedFolder create names of the form
 * "tam<pid>-XXXXXX". IsOwnedFileName parses such a name back to its pid. RemoveOrphanedFiles
 * combines that parse with a kill(pid, 0) probe to delete entries whose process is gone. The
 * temporary-root setting and the run mode are process-wide state with no locking.
 */
#include "base/work_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quadrata {

namespace {
std::string& TempRootSetting() {
  static std::string root;
  return root;
}
RunMode g_runMode = RunMode::Normal;

std::string WithSlash(std::string folder) {
  // An empty string becomes "/".
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}
}  // namespace

std::string TempRoot() {
  // The configured root wins over TMPDIR. A TMPDIR that is set but empty falls back to "/tmp".
  if (!TempRootSetting().empty()) return WithSlash(TempRootSetting());
  const char* env = std::getenv("TMPDIR");
  return WithSlash(env && *env ? env : "/tmp");
}

void SetTempRoot(const std::string& folder) { TempRootSetting() = folder; }

RunMode CurrentRunMode() { return g_runMode; }
void SetRunMode(RunMode mode) { g_runMode = mode; }

bool MakeWorkFile(std::string& path) {
  const int fd = MakeOwnedFile(TempRoot(), path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

int MakeOwnedFile(const std::string& folder, std::string& path) {
  // For example, pid 4321 gives "/tmp/tam4321-XXXXXX". mkostemp rewrites the six X's in place
  // inside pattern, and O_CLOEXEC keeps the descriptor out of child processes.
  std::string pattern = WithSlash(folder) + "tam" + std::to_string(getpid()) + "-XXXXXX";
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  // path is only written on success, so a failure leaves the caller's string unchanged.
  if (fd >= 0) path = pattern;
  return fd;
}

bool MakeOwnedFolder(const std::string& parent, std::string& path) {
  std::string pattern = WithSlash(parent) + "tam" + std::to_string(getpid()) + "-XXXXXX";
  // mkdtemp also rewrites the X's in place and creates the folder with mode 0700.
  if (!mkdtemp(pattern.data())) return false;
  path = pattern;
  return true;
}

bool IsOwnedFileName(const std::string& fileName, long& pid) {
  // "tam", the process id, "-", the six characters mkstemp chose, then an optional extension.
  if (fileName.compare(0, 3, "tam") != 0) return false;
  size_t at = 3;
  long value = 0;
  // At most ten digits are read. The range check below then limits the value to a positive 32-bit
  // process id.
  while (at < fileName.size() && at < 3 + 10 && fileName[at] >= '0' && fileName[at] <= '9') {
    value = value * 10 + (fileName[at] - '0');
    ++at;
  }
  // Example "tam4321-a1B2c3.pdf": the digits stop at index 7, where '-' stands. The suffix fills
  // 8..13, and at + 7 = 14 is within the size of 18.
  if (at == 3 || value <= 0 || value > 0x7fffffff || at + 7 > fileName.size() || fileName[at] != '-')
    return false;
  for (size_t i = at + 1; i < at + 7; ++i) {
    const char c = fileName[i];
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  at += 7;
  // After the suffix there must be either the end of the name or a '.' extension with no '/'.
  if (at != fileName.size() && (fileName[at] != '.' || fileName.find('/', at) != std::string::npos))
    return false;
  pid = value;
  return true;
}

int RemoveOrphanedFiles(const std::string& folder) {
  const std::string base = WithSlash(folder);
  DIR* dir = opendir(base.c_str());
  if (!dir) return 0;
  int removed = 0;
  const long self = getpid();
  while (const dirent* entry = readdir(dir)) {
    long pid = 0;
    const std::string name = entry->d_name;
    if (!IsOwnedFileName(name, pid) || pid == self) continue;
    // A process that exists, even one we may not signal (EPERM), still owns its files.
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    struct stat st {};
    const std::string path = base + name;
    // lstat does not follow links, so a symbolic link with an owned name is neither a regular file
    // nor a folder and is skipped.
    if (lstat(path.c_str(), &st) != 0) continue;
    std::error_code error;
    // remove_all deletes symbolic links inside a folder, never what they point at.
    if ((S_ISREG(st.st_mode) && unlink(path.c_str()) == 0) ||
        (S_ISDIR(st.st_mode) && std::filesystem::remove_all(path, error) > 0 && !error))
      ++removed;
  }
  closedir(dir);
  return removed;
}

std::string RunModeSuffix(RunMode mode) {
  switch (mode) {
    case RunMode::Debug:
      return "debug";
    case RunMode::Sandbox:
      return "sandbox";
    case RunMode::Train:
      return "train";
    case RunMode::Normal:
      break;
  }
  return "";
}

std::string WorkFolder(RunMode mode) { return TempRoot() + "work" + RunModeSuffix(mode) + "/"; }

std::string RunModeWorkFolder(RunMode mode) { return TempRoot() + "quadrata" + RunModeSuffix(mode) + "/"; }

std::string WorkFolderCon(RunMode mode) {
  std::string plain = WorkFolder(mode);
  // The trailing '/' is dropped before the suffix: "/tmp/workdebug/" becomes
  // "/tmp/workdebug-CON/".
  return plain.substr(0, plain.size() - 1) + "-CON/";
}

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // The unsigned byte lets bytes from 0x80 up, such as Latin-1 letters, pass; only control
    // characters are refused.
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // close flushes, so the stream state checked afterwards includes any failure of the final write.
  out.close();
  return static_cast<bool>(out);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Only the input's bad bit is checked, not the buffer's failbit (which an empty file sets), so
  // an empty file reads as success with empty bytes.
  if (in.bad()) return false;
  // Calling str() on an rvalue stream moves the buffer out (C++20) instead of copying it.
  bytes = std::move(buffer).str();
  return true;
}

}  // namespace quadrata
