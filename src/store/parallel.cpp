#include "store/parallel.hpp"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace vornik {
namespace {
std::atomic<std::size_t> gJobs{0};

// The threads of shared work, started when first needed and kept: starting and joining a dozen
// threads costs most of a millisecond, and a command may share out work hundreds of times (the
// dump and the JSON form, a batch at a time). Between pieces of work they wait; the program's end
// ends them, so the pool is never destroyed.
class Pool {
public:
    static Pool& instance() {
        static Pool* pool = new Pool;  // never destroyed: its threads may still be waiting at exit
        return *pool;
    }

    // Runs task(t) for every t in [0, count), task(0) on the calling thread, and returns when all
    // are done; false, with nothing run, while the pool runs other work (work shared out from
    // within shared work, or from a second thread at once). task must not throw.
    bool run(std::size_t count, const std::function<void(std::size_t)>& task) {
        std::unique_lock<std::mutex> use(busy_, std::try_to_lock);
        if (!use.owns_lock()) return false;
        std::unique_lock<std::mutex> lock(m_);
        while (started_ + 1 < count) {
            std::thread(&Pool::serve, this, job_).detach();  // to take part in the work about to start
            ++started_;
        }
        task_ = &task;
        next_ = 1;
        count_ = count;
        pending_ = count - 1;
        ++job_;
        lock.unlock();
        wake_.notify_all();
        task(0);
        lock.lock();
        takeAll(lock);
        done_.wait(lock, [this] { return pending_ == 0; });
        task_ = nullptr;
        return true;
    }

private:
    Pool() = default;

    // Runs the parts of the current work not taken yet, one at a time; the lock is held between.
    void takeAll(std::unique_lock<std::mutex>& lock) {
        while (next_ < count_) {
            const std::size_t t = next_++;
            const std::function<void(std::size_t)>& task = *task_;
            lock.unlock();
            task(t);
            lock.lock();
            if (--pending_ == 0) done_.notify_all();
        }
    }

    // A thread of the pool: takes part in each piece of work after the one numbered seen.
    void serve(std::uint64_t seen) {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return job_ != seen; });
            seen = job_;
            takeAll(lock);
        }
    }

    std::mutex busy_;  // held while work runs
    std::mutex m_;     // guards what follows
    std::condition_variable wake_, done_;
    std::size_t started_ = 0;
    const std::function<void(std::size_t)>* task_ = nullptr;
    std::uint64_t job_ = 0;
    std::size_t next_ = 0, count_ = 0, pending_ = 0;
};

}  // namespace

std::size_t workerCount() {
    const std::size_t jobs = gJobs.load(std::memory_order_relaxed);
    if (jobs != 0) return jobs;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

void setWorkerCount(std::size_t jobs) { gJobs.store(jobs, std::memory_order_relaxed); }

namespace detail {

void runOnThreads(std::size_t count, const std::function<void(std::size_t)>& task) {
    if (Pool::instance().run(count, task)) return;
    // Work shared out from within shared work: threads of its own.
    std::vector<std::thread> threads;
    threads.reserve(count - 1);
    for (std::size_t t = 1; t < count; ++t) threads.emplace_back(task, t);
    task(0);
    for (std::thread& t : threads) t.join();
}

}  // namespace detail
}  // namespace vornik
