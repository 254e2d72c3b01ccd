#pragma once
// A stage of the capture on a thread of its own, fed small jobs in order
// (which buffer, which frame) through a queue of fixed size. Push waits
// while the queue is full, so a stage slower than the frames slows the
// capture down instead of letting work pile up in memory.
//
// Threads: Push, Drain and the destructor from one feeding thread; `run`
// on the stage's own thread, one job at a time, in the order pushed. The
// stage's thread never takes SIGINT or SIGTERM: the feeder notes those and
// stops between frames, and a write on the stage's thread is not cut short
// by them (EINTR).
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Starts `body` on a new thread with SIGINT and SIGTERM blocked there.
std::thread StartWithoutInterrupts(std::function<void()> body);

// Processor time of the calling thread so far, in seconds.
double ThreadProcessorSeconds();

template <typename Job>
class StageThread {
 public:
  using Runner = std::function<void(const Job&)>;

  StageThread(size_t capacity, Runner run) : jobs_(capacity), run_(std::move(run)) {
    thread_ = StartWithoutInterrupts([this] { Loop(); });
  }
  // Runs what is queued, then ends the thread.
  ~StageThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
  }
  StageThread(const StageThread&) = delete;
  StageThread& operator=(const StageThread&) = delete;

  // Queues `job`, waiting while the queue is full.
  void Push(const Job& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return count_ < jobs_.size(); });
    jobs_[(first_ + count_) % jobs_.size()] = job;
    ++count_;
    lock.unlock();
    work_.notify_one();
  }

  // Waits until every job pushed has run.
  void Drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    room_.wait(lock, [this] { return count_ == 0 && !running_; });
  }

  // Processor time the stage's thread has spent so far (it sleeps between jobs).
  double processorSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return processorSeconds_;
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      work_.wait(lock, [this] { return count_ > 0 || stopping_; });
      if (count_ == 0) return;  // stopping, nothing left
      const Job job = jobs_[first_];
      running_ = true;
      lock.unlock();
      run_(job);
      const double spent = ThreadProcessorSeconds();
      lock.lock();
      processorSeconds_ = spent;
      running_ = false;
      first_ = (first_ + 1) % jobs_.size();
      --count_;
      room_.notify_all();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable work_;  // a job came, or the stage stops
  std::condition_variable room_;  // a job ran
  std::vector<Job> jobs_;         // the queue, a ring of fixed size
  size_t first_ = 0, count_ = 0;
  bool running_ = false, stopping_ = false;
  double processorSeconds_ = 0;
  Runner run_;
  std::thread thread_;  // last: starts once the rest is ready
};
