#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace quadrata {

// What happened to a watched file.
enum class WatchedChange { Added, Removed, Modified };

// Watches one file from a thread of its own: the folder's name and write changes are read, those of
// other files ignored (names compared without regard to case), and of each batch of changes only the
// last counts. The callback runs on the watcher's thread; a caller with a user interface posts it to
// its own thread.
class FolderWatcher {
 public:
  FolderWatcher() = default;
  ~FolderWatcher() { Stop(); }
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Stops any earlier watch, then watches filePath (which need not exist yet). False, nothing
  // watched, when its folder cannot be watched.
  bool Start(const std::string& filePath, std::function<void(WatchedChange)> onChange);
  // Ends the watch and waits for the thread; a callback under way finishes first.
  void Stop();
  bool Running() const { return thread_.joinable(); }
  const std::string& WatchedFile() const { return file_; }

 private:
  void Run(int inotifyFd, int stopFd, std::string name, std::function<void(WatchedChange)> onChange);

  std::thread thread_;
  int stopFd_ = -1;
  std::string file_;
};

}  // namespace quadrata
