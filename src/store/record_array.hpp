#pragma once
// One array of typed records, kept as read until a command needs its fields.
//
// The reader keeps each record of a typed tag as the slice of the file's image it was read from,
// with whether the writer would put exactly those bytes back (its family's written-form check).
// The first access to the records of the array decodes all of them at once; until then saving
// writes each record that is in its written form as the slice it was read from, and decodes and
// encodes only the others. After decoding, a record reached through a non-const access counts as
// changed and is encoded on save; one only read stays in its written form and is written as read.
//
// The array behaves as the std::vector of its records it replaces: size, indexing, iteration, and
// a conversion to the vector for functions that take one.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

#include "format/arena.hpp"
#include "format/record.hpp"
#include "records/common.hpp"
#include "store/parallel.hpp"

namespace vornik {

// A record as read: its header words, where its data stands in the image, and, once its family's
// written-form check has looked at it, what the check said.
struct RecordAsRead {
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::uint32_t headerWord = 0;
    std::uint32_t flags = 0;
    // The decoded part of the data: from here on, the record's undecoded tail.
    std::uint32_t decodedSize = 0;
    std::uint32_t topic = 0;  // a response's topic: its place in its array's topics
    // The writer puts back exactly these bytes.
    bool written = false;
    bool checked = false;  // the check has looked: decodedSize and written hold

    std::string_view bytes() const { return {data, size}; }
};

// Decodes one record's data into rec, as the file reader does: what its reader cannot hold
// becomes its tail. The record's rarer parts are made in arena when one is given, else on the
// heap. A cell's references are kept as read when they are in their written form. A family with a
// shorter way to read a record its check found in its written form (a cell, whose references are
// then not decoded at all) takes it, unless the record is to be decoded the full way (the proof
// that both ways give the same record).
enum class Decoding { Quick, Full };
template <class T>
concept ReadsWrittenForm = requires(SubrecordReader& r, T& rec) { readWrittenForm(r, rec, std::uint32_t{}); };
template <class T>
void decodeRecord(T& rec, const RecordAsRead& a, ReadContext& ctx, std::pmr::memory_resource* arena = nullptr,
                  Decoding decoding = Decoding::Quick) {
    rec.headerWord = a.headerWord;
    rec.flags = a.flags;
    SubrecordReader r(Cursor(a.bytes(), 0), T::dele);
    r.useArena(arena);
    if constexpr (ReadsWrittenForm<T>) {
        if (decoding == Decoding::Quick && a.checked && a.written) {
            rec.tail = readWrittenForm(r, rec, a.decodedSize);
            return;
        }
    }
    rec.tail = r.decode([&](SubrecordReader& sr) { readRecord(sr, rec, ctx); });
    if constexpr (requires { keepReferencesAsRead(rec, r.decodedPart()); }) keepReferencesAsRead(rec, r.decodedPart());
}

template <class T>
class RecordArray {
public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    // Reading: one more record kept as read. For responses, topic is the topic read last.
    void keepAsRead(const RecordAsRead& a, TopicId topic = {}) {
        if (!pending_ && !items_.empty()) {
            // Read into an array that already holds decoded records: decoded at once, as a record
            // of the array's own rather than one kept as read.
            ReadContext ctx{std::move(topic)};
            decodeRecord(all().emplace_back(), a, ctx);
            return;
        }
        asRead_.push_back(a);
        if constexpr (std::is_same_v<T, INFORecord>) {
            // The responses of one topic follow it: their topic is held once.
            if (topics_.empty() || !(topics_.back() == topic)) topics_.push_back(std::move(topic));
            asRead_.back().topic = static_cast<std::uint32_t>(topics_.size() - 1);
        }
        pending_ = true;
    }

    // The records, decoded.
    std::size_t size() const { return pending_ ? asRead_.size() : items_.size(); }
    bool empty() const { return size() == 0; }
    T& operator[](std::size_t i) {
        decodeAll();
        touch(i);
        return items_[i];
    }
    const T& operator[](std::size_t i) const {
        decodeAll();
        return items_[i];
    }
    T& at(std::size_t i) {
        decodeAll();
        touch(i);
        return items_.at(i);
    }
    const T& at(std::size_t i) const {
        decodeAll();
        return items_.at(i);
    }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size() - 1]; }
    const T& back() const { return (*this)[size() - 1]; }
    iterator begin() { return all().begin(); }
    iterator end() { return all().end(); }
    const_iterator begin() const { return records().begin(); }
    const_iterator end() const { return records().end(); }
    void push_back(const T& rec) { all().push_back(rec); }
    T& emplace_back() { return all().emplace_back(); }

    // The records as a vector: to read, and to change (every record then counts as changed).
    operator const std::vector<T>&() const { return records(); }
    operator std::vector<T>&() { return all(); }
    const std::vector<T>& records() const {
        decodeAll();
        return items_;
    }

    void clear() {
        items_.clear();
        arenas_.clear();
        asRead_.clear();
        topics_.clear();
        changed_.clear();
        allChanged_ = false;
        pending_ = false;
    }
    void shrink_to_fit() {
        items_.shrink_to_fit();
        asRead_.shrink_to_fit();
        topics_.shrink_to_fit();
        changed_.shrink_to_fit();
    }
    void reserve(std::size_t n) { asRead_.reserve(n); }

    // While the records are kept as read (not decoded): record i as read, its written form
    // checked; and record i decoded into a record of the caller's.
    bool pending() const { return pending_; }
    const RecordAsRead* asRead(std::size_t i) const {
        if (!pending_ || i >= asRead_.size()) return nullptr;
        check(asRead_[i]);
        return &asRead_[i];
    }
    void decodeInto(std::size_t i, T& rec, Decoding decoding = Decoding::Quick) const {
        decodeInto(i, rec, nullptr, decoding);
    }

    // For the writer: whether record i is written as read, in its written form and not reached for
    // a change since it was decoded; and then its header and data as read.
    bool writtenAsRead(std::size_t i) const {
        if (i >= asRead_.size() || allChanged_ || (!pending_ && i < changed_.size() && changed_[i])) return false;
        check(asRead_[i]);
        return asRead_[i].written;
    }
    RecordHeader headerAsRead(std::size_t i, Tag tag) const {
        return {tag, asRead_[i].size, asRead_[i].headerWord, asRead_[i].flags};
    }
    std::string_view bytesAsRead(std::size_t i) const { return asRead_[i].bytes(); }
    // Checks the written form of every record not checked yet, sharing the work out; the writer
    // does so before it walks the records.
    void checkAll() const {
        if (allChanged_) return;
        parallelFor(asRead_.size(), share(), [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) check(asRead_[i]);
        });
    }

    // The topic of response i, decoded or not.
    const TopicId& topicOf(std::size_t i) const
        requires std::is_same_v<T, INFORecord>
    {
        return pending_ ? topics_[asRead_[i].topic] : items_[i].topic;
    }

    bool operator==(const RecordArray& o) const { return records() == o.records(); }
    friend bool operator==(const RecordArray& a, const std::vector<T>& b) { return a.records() == b; }

private:
    // Every record reached for a change: nothing is written as read any more, and what was kept
    // to write records as read goes.
    std::vector<T>& all() {
        decodeAll();
        if (!allChanged_) {
            allChanged_ = true;
            std::vector<RecordAsRead>().swap(asRead_);
            std::vector<bool>().swap(changed_);
        }
        return items_;
    }
    void touch(std::size_t i) {
        if (allChanged_ || i >= asRead_.size()) return;
        if (changed_.size() <= i) changed_.resize(items_.size());
        changed_[i] = true;
    }

    // Records are checked and decoded in shares of at least 2,048 records, or of fewer when they
    // are large: about 256 KB of records, and 64 records at the least. A few thousand NPCs with
    // their inventories and spells are as much work as a hundred thousand small records.
    std::size_t share() const {
        constexpr std::size_t kShareBytes = 256 * 1024, kFewest = 64, kMost = 2048;
        std::size_t bytes = 0;
        for (const RecordAsRead& a : asRead_) bytes += a.size;
        const std::size_t average = std::max<std::size_t>(1, bytes / std::max<std::size_t>(1, asRead_.size()));
        return std::clamp(kShareBytes / average, kFewest, kMost);
    }

    static void check(RecordAsRead& a) {
        if (a.checked) return;
        const WrittenForm form = writtenForm(std::type_identity<T>{}, a.bytes(), a.flags);
        a.written = form.asRead;
        a.decodedSize = form.decodedSize;
        a.checked = true;
    }

    void decodeInto(std::size_t i, T& rec, std::pmr::memory_resource* arena, Decoding decoding) const {
        // Checked first: the check costs less than the decoding it may shorten.
        if constexpr (ReadsWrittenForm<T>) check(asRead_[i]);
        ReadContext ctx;
        if constexpr (std::is_same_v<T, INFORecord>) ctx.topic = topics_[asRead_[i].topic];
        decodeRecord(rec, asRead_[i], ctx, arena, decoding);
    }

    // Decoding is not a change of the records: it happens on a const access too. The records are
    // independent of one another, so they are decoded on the machine's cores, each share making
    // the records' rarer parts in an arena of its own.
    void decodeAll() const {
        if (!pending_) return;
        items_.resize(asRead_.size());
        parallelFor(asRead_.size(), share(), [&](std::size_t begin, std::size_t end) {
            BlockArena* arena = arenas_.add();
            for (std::size_t i = begin; i < end; ++i) decodeInto(i, items_[i], arena, Decoding::Quick);
        });
        std::vector<TopicId>().swap(topics_);
        pending_ = false;
    }

    // Where the decoded records' rarer parts stand; declared before the records, so that it
    // goes after them.
    mutable ArenaSet arenas_;
    // Decoded records; empty while pending.
    mutable std::vector<T> items_;
    // Every record as read, in array order: while pending, and once decoded the bytes each record
    // was read from, until the whole array is reached for a change.
    mutable std::vector<RecordAsRead> asRead_;
    // While pending, the topics of responses, each once.
    mutable std::vector<TopicId> topics_;
    std::vector<bool> changed_;  // records reached for a change one by one since decoding
    bool allChanged_ = false;    // the whole array was reached for a change
    mutable bool pending_ = false;
};

}  // namespace vornik
