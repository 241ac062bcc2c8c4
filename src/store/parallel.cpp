#include "store/parallel.hpp"

#include <atomic>

namespace vornik {
namespace {
std::atomic<std::size_t> gJobs{0};
}

std::size_t workerCount() {
    const std::size_t jobs = gJobs.load(std::memory_order_relaxed);
    if (jobs != 0) return jobs;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

void setWorkerCount(std::size_t jobs) { gJobs.store(jobs, std::memory_order_relaxed); }

}  // namespace vornik
