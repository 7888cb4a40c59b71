#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/opened_file.h"
#include "base/result.h"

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
  // Why a commit refused to write over a file that is no longer the archive it was asked to keep from.
  static constexpr const char* kReplacedReason =
      "The file was replaced or changed by another program after it was opened.";

  // Points of a commit, for tests that stop a save there (a killed process, a failure).
  enum class Step { Started, MemberWritten, ArchiveWritten, Renamed };

  // Where a test wants the commit to fail, to prove that the original file survives.
  enum class InjectedFailure { None, MemberWrite, BeforeRename };

  explicit ZipWriter(const std::string& path, const char* password = nullptr, bool rebuild = false);

  // Stores a member from memory, replacing one of the same name. Data is copied. False for a name
  // that cannot be stored (empty, 256 bytes or longer, holding a NUL) or after Commit.
  bool AddFromMem(const void* data, size_t size, const std::string& name);

  // Removes a member (pending or old). A name that is not there is not an error.
  bool Delete(const std::string& name);

  // Keeps the old members from `opened`, the archive as it was opened, instead of from whatever file
  // is at the path when the commit runs; the commit then fails with kReplacedReason when the path no
  // longer names that very file. `opened` must outlive the commit.
  void KeepMembersOf(const OpenedFile& opened);

  // Writes the new archive beside the file (a scratch file named as MakeOwnedFile does), flushes it
  // to disk and renames it over the file. On any failure the file stays as it was, the scratch file
  // is gone, and the status says why. A writer commits at most once.
  Status Commit();

  // After a successful commit: the new archive, still held open, so that the next save can keep its
  // members from exactly what this one wrote.
  OpenedFile TakeCommittedFile() { return std::move(committedFile); }

  // Test seam: called at each step of the commit.
  void SetStepHook(std::function<void(Step)> hook) { stepHook = std::move(hook); }

  // Test seam: with MemberWrite the member with index `member` (0-based, in writing order) fails.
  void InjectFailure(InjectedFailure point, int member = 0);

  const std::string& Path() const { return path; }

 private:
  struct PendingMember {
    std::string name;
    std::string data;
  };

  bool CommitArchive();
  bool IsRemoved(const std::string& name) const;
  bool BuildArchive(const OpenedFile* old, int tempFd);
  bool Fail(const std::string& reason);
  void Reached(Step step) {
    if (stepHook) stepHook(step);
  }

  std::string path;
  std::string password;
  bool hasPassword = false;
  bool rebuild = false;
  bool committed = false;
  std::vector<PendingMember> added;
  std::vector<std::string> deleted;
  InjectedFailure failure = InjectedFailure::None;
  int failAtMember = 0;
  const OpenedFile* keepFrom = nullptr;
  OpenedFile committedFile;
  std::string failureReason;
  std::function<void(Step)> stepHook;
};

}  // namespace quadrata
