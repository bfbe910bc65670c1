/*
 * Removes or closes small files in the caller and queues larger ones for a single worker thread.
 * In the queue a string is a path to remove and a FileHandle is a file to close. One mutex guards
 * the queue, the count and the stop flag; wake_ calls the worker, idle_ those in Wait.
 */
#include "platform/background_release.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/file_system.h"

namespace tw {
namespace {

class BackgroundReleaser {
 public:
  ~BackgroundReleaser() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Set under the lock, so the worker cannot miss it between testing its condition and going
      // to sleep.
      stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  void Add(std::variant<std::string, FileHandle> work) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(work));
      ++pending_;
      // The thread starts with the first work handed over; it blocks on the mutex until this scope
      // ends.
      if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The stop flag alone does not end the loop, so work still queued at exit is done before the
      // join returns.
      if (queue_.empty()) return;  // stopping, with nothing left to do
      auto work = std::move(queue_.front());
      queue_.pop_front();
      // Released during the slow part, so that Add need not wait for the file system.
      lock.unlock();
      if (auto* path = std::get_if<std::string>(&work)) {
        RemoveFile(*path);
      } else {
        std::get<FileHandle>(work).Close();
      }
      lock.lock();
      if (--pending_ == 0) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::variant<std::string, FileHandle>> queue_;
  // Counts queued work and the item in progress; an empty queue alone would not tell Wait that the
  // last file is done.
  size_t pending_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

// Below this size freeing is quick, and doing it at once keeps the folder
// tidy for whoever looks next.
constexpr int64_t kBackgroundThreshold = 16 << 20;

BackgroundReleaser& Releaser() {
  // Made at first use and destroyed at normal process exit, where the destructor finishes the
  // queue.
  static BackgroundReleaser releaser;
  return releaser;
}

}  // namespace

void RemoveFileLater(const std::string& path) {
  if (path.empty()) return;
  if (FileSize(path) < kBackgroundThreshold) {
    RemoveFile(path);
    return;
  }
  Releaser().Add(path);
}

void CloseFileLater(FileHandle file) {
  if (!file.IsOpen()) return;
  if (file.Size() < kBackgroundThreshold) {
    file.Close();
    return;
  }
  Releaser().Add(std::move(file));
}

void WaitForBackgroundRelease() { Releaser().Wait(); }

}  // namespace tw
