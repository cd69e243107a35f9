#pragma once
// Worker threads that compose bands of a presented frame. They are started
// once and sleep between frames, so a present costs a wake-up, not a thread
// start. run() returns only after every band is done.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mt {

class PresentPool {
   public:
    // `workers` threads besides the caller's.
    explicit PresentPool(int workers);
    ~PresentPool();
    PresentPool(const PresentPool&) = delete;
    PresentPool& operator=(const PresentPool&) = delete;

    int workers() const { return int(threads_.size()); }
    // Calls job(band) for band 0 .. bands - 1, band 0 on the calling thread
    // and the others on the workers; bands may not exceed workers() + 1.
    void run(int bands, const std::function<void(int band)>& job);

   private:
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int bands_ = 0;
    int pending_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;

    void worker(int band);
};

}  // namespace mt
