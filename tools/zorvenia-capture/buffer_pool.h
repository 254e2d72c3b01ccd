#pragma once
// Buffers lent by the capture's feeding thread to its writer thread (frames,
// audio): a fixed number of slots, each lent until the writer is done with
// it. Acquire waits while every slot is lent, which bounds what a capture
// holds in memory to the slots. A slot keeps its storage: once the first
// frames have grown them, nothing here allocates.
//
// Threads: Acquire from the feeding thread; Release from any.
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

template <typename T>
class BufferPool {
 public:
  explicit BufferPool(size_t slots) : storage_(slots), lent_(slots, false) {}

  // A free slot of `size` elements, lent from now on.
  size_t Acquire(size_t size) {
    std::unique_lock<std::mutex> lock(mutex_);
    size_t slot = 0;
    freed_.wait(lock, [&] {
      for (slot = 0; slot < lent_.size(); ++slot)
        if (!lent_[slot]) return true;
      return false;
    });
    lent_[slot] = true;
    lock.unlock();
    storage_[slot].resize(size);  // the caller's alone until it hands the slot on
    return slot;
  }

  T* data(size_t slot) { return storage_[slot].data(); }

  // The slot is free again.
  void Release(size_t slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    lent_[slot] = false;
    freed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::vector<T>> storage_;
  std::vector<bool> lent_;
};
