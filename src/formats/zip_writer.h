#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quadrata {

// Changes a zip archive safely: a new archive is built beside it and renamed over it on Commit.
//
// Members kept from the old archive are copied raw: their local records move byte for byte, nothing
// is decompressed or recomputed. Members that were stored encrypted are decrypted with the writer's
// password and kept in the clear, since a kept member is never re-encrypted. In rebuild mode, or when
// the file does not exist yet, nothing of the old archive is kept. Only the classic zip format is
// written, so a member or archive of 4 GiB or more makes Commit fail. Until Commit succeeds the file on
// disk is untouched; a writer destroyed without Commit changes nothing.
class ZipWriter {
 public:
  // Where a test wants the commit to fail, to prove that the original file survives.
  enum class InjectedFailure { None, MemberWrite, BeforeRename };

  explicit ZipWriter(const std::string& path, const char* password = nullptr, bool rebuild = false);

  // Stores a member from memory, replacing one of the same name. Data is copied. False for a name
  // that cannot be stored (empty, 256 bytes or longer, holding a NUL) or after Commit.
  bool AddFromMem(const void* data, size_t size, const std::string& name);

  // Removes a member (pending or old). A name that is not there is not an error.
  bool Delete(const std::string& name);

  // Writes the new archive beside the file, flushes it to disk and renames it over the file. On any
  // failure the file stays as it was and false is returned. A writer commits at most once.
  bool Commit();

  // Test seam: with MemberWrite the member with index `member` (0-based, in writing order) fails.
  void InjectFailure(InjectedFailure point, int member = 0);

  const std::string& Path() const { return path; }

 private:
  struct PendingMember {
    std::string name;
    std::string data;
  };

  bool IsRemoved(const std::string& name) const;
  bool BuildArchive(const std::string& target, int tempFd, bool keepOld);

  std::string path;
  std::string password;
  bool hasPassword = false;
  bool rebuild = false;
  bool committed = false;
  std::vector<PendingMember> added;
  std::vector<std::string> deleted;
  InjectedFailure failure = InjectedFailure::None;
  int failAtMember = 0;
};

}  // namespace quadrata
