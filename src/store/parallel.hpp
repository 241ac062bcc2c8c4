#pragma once
// Work shared out on the machine's cores: the decoding of an array's records, the written-form
// checks before a save, the clean-up of responses. Each piece of work is independent of the
// others and writes only its own results, so the outcome is that of one thread doing it all.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace vornik {

// How many threads shared work uses: the --jobs of the command line, the cores by default.
std::size_t workerCount();
void setWorkerCount(std::size_t jobs);  // 0: the number of cores

namespace detail {
// Runs task(t) for every t in [0, count) on as many threads, task(0) on the calling thread, and
// returns when all are done. task must not throw.
void runOnThreads(std::size_t count, const std::function<void(std::size_t)>& task);
}  // namespace detail

// Calls work(begin, end) for consecutive ranges covering [0, n), on up to workerCount() threads;
// ranges of fewer than minimum items are not split off. Returns when all are done; an exception
// thrown by work reaches the caller then (the first range's, when several throw).
template <class Work>
void parallelFor(std::size_t n, std::size_t minimum, Work&& work) {
    const std::size_t threads = std::min(workerCount(), minimum == 0 ? n : n / minimum);
    if (threads <= 1) {
        if (n != 0) work(std::size_t{0}, n);
        return;
    }
    std::vector<std::exception_ptr> failures(threads);
    const std::size_t step = (n + threads - 1) / threads;
    detail::runOnThreads(threads, [&](std::size_t t) {
        const std::size_t begin = t * step, end = std::min(n, begin + step);
        if (begin >= end) return;
        try {
            work(begin, end);
        } catch (...) {
            failures[t] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

// Calls work(piece) for every piece in [0, pieces), on up to workerCount() threads, each thread
// taking the next piece not yet taken: for pieces of unequal work (a batch of records with a few
// large LAND records among them), which ranges of equal length would share out unevenly. first(),
// when given, is called on the calling thread before it takes pieces, alongside the others: work
// that must go in order on one thread, such as handing on the results of the pieces before.
// Returns when all are done; an exception thrown by work or first reaches the caller then (the
// calling thread's, when several threads throw), and the pieces not yet taken are left.
template <class Work, class First = void (*)()>
void parallelForEach(std::size_t pieces, Work&& work, First&& first = [] {}) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const std::size_t threads = std::clamp<std::size_t>(pieces, 1, workerCount());
    parallelFor(threads, 1, [&](std::size_t begin, std::size_t) {
        try {
            if (begin == 0) first();
            for (std::size_t p; !failed.load(std::memory_order_relaxed) && (p = next.fetch_add(1)) < pieces;) work(p);
        } catch (...) {
            failed = true;
            throw;
        }
    });
}

}  // namespace vornik
