/*
 * Runs a FolderWatcher on one file name in a temporary folder and gathers its callbacks through
 * Changes, which the test thread waits on. The checks are that other files of the folder report
 * nothing, that writing ends with Modified and deleting with Removed, and that the name matches
 * regardless of case. Stop must return quickly and silence later reports. Start refuses a missing
 * folder and an empty path.
 */
#include "base/folder_watcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "support/temp_folder.h"

namespace quadrata {
namespace {

using namespace std::chrono_literals;

// Collects what the watcher reports, from its thread.
class Changes {
 public:
  // Runs on the watcher's thread, and notify_all wakes a test thread blocked in Wait or
  // WaitForLast.
  void Add(WatchedChange change) {
    std::lock_guard lock(mutex_);
    seen_.push_back(change);
    arrived_.notify_all();
  }
  // The changes once at least `count` arrived, or whatever arrived within the time.
  std::vector<WatchedChange> Wait(size_t count, std::chrono::milliseconds within = 5s) {
    std::unique_lock lock(mutex_);
    // The copy is returned whether the count was reached or the time ran out, so callers check its
    // size themselves.
    arrived_.wait_for(lock, within, [&] { return seen_.size() >= count; });
    return seen_;
  }
  // Whether the latest change became `change` within the time (a write may come in several batches).
  bool WaitForLast(WatchedChange change, std::chrono::milliseconds within = 5s) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, within, [&] { return !seen_.empty() && seen_.back() == change; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<WatchedChange> seen_;
};

TEST(FolderWatcher, ReportsTheWatchedFileOnly) {
  test::TempFolder folder;
  const std::string watched = folder.File("abcd0004.zip");
  Changes changes;
  FolderWatcher watcher;
  ASSERT_TRUE(watcher.Start(watched, [&](WatchedChange change) { changes.Add(change); }));
  EXPECT_TRUE(watcher.Running());

  ASSERT_TRUE(test::WriteFile(folder.File("other.zip"), "x"));
  // Asking for one change with a short limit: an empty result means nothing arrived within 300 ms.
  EXPECT_TRUE(changes.Wait(1, 300ms).empty()) << "another file of the folder does nothing";

  ASSERT_TRUE(test::WriteFile(watched, "first"));
  EXPECT_TRUE(changes.WaitForLast(WatchedChange::Modified)) << "created, then written";

  std::filesystem::remove(watched);
  EXPECT_TRUE(changes.WaitForLast(WatchedChange::Removed));

  // The name is compared without regard to case.
  ASSERT_TRUE(test::WriteFile(folder.File("ABCD0004.ZIP"), "again"));
  EXPECT_TRUE(changes.WaitForLast(WatchedChange::Modified));

  const auto stopping = std::chrono::steady_clock::now();
  watcher.Stop();
  EXPECT_FALSE(watcher.Running());
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, 2s) << "stopping does not wait for a change";
  // Wait(0) returns at once with everything reported up to the stop, which is the baseline for the
  // check below.
  const size_t stopped = changes.Wait(0).size();
  ASSERT_TRUE(test::WriteFile(watched, "after"));
  EXPECT_EQ(changes.Wait(stopped + 1, 300ms).size(), stopped) << "nothing after the stop";
}

TEST(FolderWatcher, AFolderThatCannotBeWatchedIsRefused) {
  FolderWatcher watcher;
  EXPECT_FALSE(watcher.Start("/no/such/folder/abcd0004.zip", [](WatchedChange) {}));
  EXPECT_FALSE(watcher.Running());
  EXPECT_FALSE(watcher.Start("", [](WatchedChange) {}));
}

}  // namespace
}  // namespace quadrata
