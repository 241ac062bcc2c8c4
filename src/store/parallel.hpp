#pragma once
// Work shared out on the machine's cores: the decoding of an array's records, the written-form
// checks before a save, the clean-up of responses. Each piece of work is independent of the
// others and writes only its own results, so the outcome is that of one thread doing it all.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <span>
#include <utility>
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

// Work cut into batches whose results go on in order (a save's records to the file, the dump's
// lines): the pieces of each batch are made on the machine's cores, each into a slot of its own,
// while the calling thread hands on the slots of the batch before. The slots of two batches are
// kept, the one being made and the one being handed on, so that their memory is made once. A
// slot should stand on cache lines of its own (alignas(64)): the threads grow neighbouring slots
// at once.
template <class Slot>
class BatchesInOrder {
public:
    // make(piece, slot) for every piece in [0, pieces) on the cores, a slot it had in an earlier
    // batch given again; handOn(slots), a span of the batch before's, on the calling thread.
    template <class Make, class HandOn>
    void run(std::size_t pieces, Make&& make, HandOn&& handOn) {
        if (slots_.size() < pieces) slots_.resize(pieces);
        parallelForEach(
            pieces, [&](std::size_t p) { make(p, slots_[p]); }, [&] { handOnDone(handOn); });
        std::swap(slots_, done_);
        doneCount_ = pieces;
    }
    // handOn(slots) for the last batch.
    template <class HandOn>
    void finish(HandOn&& handOn) {
        handOnDone(handOn);
    }

private:
    template <class HandOn>
    void handOnDone(HandOn& handOn) {
        if (doneCount_ == 0) return;
        const std::size_t count = std::exchange(doneCount_, 0);
        handOn(std::span<const Slot>(done_.data(), count));
    }

    std::vector<Slot> slots_, done_;
    std::size_t doneCount_ = 0;
};

// A batch of n items cut into pieces for BatchesInOrder: eight pieces for each thread, so that
// the threads, taking pieces as they go, share unequal items out evenly.
struct PieceCut {
    std::size_t per = 1, count = 0;  // items to a piece, and the pieces
};
inline PieceCut cutIntoPieces(std::size_t n) {
    const std::size_t piecesPerBatch = 8 * workerCount();
    const std::size_t per = std::max<std::size_t>(1, (n + piecesPerBatch - 1) / piecesPerBatch);
    return {per, (n + per - 1) / per};
}

}  // namespace vornik
