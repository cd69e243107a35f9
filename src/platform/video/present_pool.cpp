/*
 * run publishes the job, the band count and pending_ under the mutex, then bumps generation_,
 * which is what releases the waiting workers. pending_ starts at bands - 1, one count for each
 * worker band, and the caller sleeps on done_ until the last of those bands brings it to 0. A
 * worker whose band is at or beyond bands_ only records the generation and goes back to sleep.
 */
#include "platform/video/present_pool.h"

namespace mt {

PresentPool::PresentPool(int workers) {
    threads_.reserve(size_t(workers > 0 ? workers : 0));
    for (int k = 0; k < workers; ++k) threads_.emplace_back([this, k] { worker(k + 1); });
}

PresentPool::~PresentPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // stop_ is set under the lock, so a worker that is between its check and its wait still
        // sees the notify.
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void PresentPool::run(int bands, const std::function<void(int)>& job) {
    // With 3 workers, run(6, job) runs only bands 0 to 3.
    if (bands > workers() + 1) bands = workers() + 1;
    if (bands <= 1) {
        if (bands == 1) job(0);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job_ = &job;
        bands_ = bands;
        pending_ = bands - 1;
        ++generation_;
    }
    wake_.notify_all();
    job(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    // job_ points at the caller's job, so it is cleared only once every band has finished.
    job_ = nullptr;
}

void PresentPool::worker(int band) {
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        if (band >= bands_) continue;
        const std::function<void(int)>* job = job_;
        // The lock is dropped so that the bands run at the same time.
        lock.unlock();
        (*job)(band);
        lock.lock();
        if (--pending_ == 0) done_.notify_one();
    }
}

}  // namespace mt
