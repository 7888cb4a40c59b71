/*
 * Watches a file by watching its folder with inotify on a background thread, which owns the
 * inotify descriptor and closes it on exit. Start hands the thread that descriptor, the bare file
 * name and the callback; Stop wakes the thread's poll through an eventfd, joins it and then closes
 * the eventfd, so Start calls Stop first to keep one thread at a time.
 */
#include "base/folder_watcher.h"

#include <poll.h>
#include <strings.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "base/trace.h"

namespace quadrata {

bool FolderWatcher::Start(const std::string& filePath, std::function<void(WatchedChange)> onChange) {
  Stop();
  const size_t slash = filePath.find_last_of('/');
  // The folder is everything before the last slash: "/a.txt" watches "/", "a.txt" watches ".", and
  // "dir/" leaves an empty name and fails.
  const std::string folder = slash == std::string::npos ? "." : filePath.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? filePath : filePath.substr(slash + 1);
  if (name.empty()) return false;
  const int inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (inotifyFd < 0) return false;
  constexpr uint32_t kEvents =
      IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM | IN_MODIFY | IN_CLOSE_WRITE;
  if (inotify_add_watch(inotifyFd, folder.c_str(), kEvents | IN_ONLYDIR) < 0) {
    close(inotifyFd);
    return false;
  }
  const int stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (stopFd < 0) {
    close(inotifyFd);
    return false;
  }
  stopFd_ = stopFd;
  file_ = filePath;
  thread_ = std::thread(&FolderWatcher::Run, this, inotifyFd, stopFd, name, std::move(onChange));
  return true;
}

void FolderWatcher::Stop() {
  if (!thread_.joinable()) return;
  const uint64_t one = 1;
  // Any nonzero count makes the eventfd readable, which ends the thread's wait.
  [[maybe_unused]] const ssize_t written = write(stopFd_, &one, sizeof one);
  thread_.join();
  close(stopFd_);
  stopFd_ = -1;
  file_.clear();
}

void FolderWatcher::Run(int inotifyFd, int stopFd, std::string name,
                        std::function<void(WatchedChange)> onChange) {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    pollfd fds[2] = {{stopFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      Trace("ReadDirectoryChangesW Failed!\n");
      break;
    }
    // The stop signal is checked before events, so a pending batch is dropped once Stop has been
    // called.
    if (fds[0].revents & POLLIN) break;
    if (!(fds[1].revents & POLLIN)) continue;
    const ssize_t length = read(inotifyFd, buffer, sizeof buffer);
    if (length <= 0) {
      if (length < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      Trace("ReadDirectoryChangesW Failed!\n");
      break;
    }
    // Of a batch, only the last change of the watched file counts.
    std::optional<WatchedChange> last;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Each record is the fixed header plus len bytes of padded name; events with len 0 concern
      // the folder itself.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->len == 0 || strcasecmp(event->name, name.c_str()) != 0) continue;
      // Within one event, creation or a move in outranks removal, which outranks a write.
      if (event->mask & (IN_CREATE | IN_MOVED_TO))
        last = WatchedChange::Added;
      else if (event->mask & (IN_DELETE | IN_MOVED_FROM))
        last = WatchedChange::Removed;
      else if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE))
        last = WatchedChange::Modified;
      else
        Trace("Unknown action!\n");
    }
    if (last && onChange) onChange(*last);
  }
  close(inotifyFd);
}

}  // namespace quadrata
