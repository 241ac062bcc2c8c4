#include "store/file_reader.hpp"

#include <array>
#include <cctype>
#include <type_traits>

namespace vornik {
namespace {

// Keeps one record in its array. The header is decoded at once, and so is a topic, whose ID the
// responses after it take; every other record is kept as read, decoded when a command needs its
// array (whether the writer would put its bytes back as they stand is checked when asked).
template <class T>
void keepRecord(RecordArray<T>& array, const RecordHeader& h, Cursor data, ReadContext& ctx) {
    RecordAsRead a;
    const std::string_view bytes = data.peek(data.remaining());
    a.data = bytes.data();
    a.size = static_cast<std::uint32_t>(bytes.size());
    a.headerWord = h.headerWord;
    a.flags = h.flags;
    if constexpr (std::is_same_v<T, TES3Record> || std::is_same_v<T, DIALRecord>) {
        decodeRecord(array.emplace_back(), a, ctx);
    } else {
        array.keepAsRead(a, ctx.topic);
    }
}

// Brings the lines of the image ahead of a walk over its record headers into the cache. Each
// header gives the place of the next, so without this the walk waits on memory at every record.
class ReadAhead {
public:
    explicit ReadAhead(std::string_view image) : next_(image.data()), end_(image.data() + image.size()) {}
    void at(const char* p) {
        const char* until = std::min(end_, p + kDistance);
        for (; next_ < until; next_ += kLine) __builtin_prefetch(next_);
    }

private:
    static constexpr std::size_t kDistance = 4096, kLine = 64;
    const char* next_;
    const char* end_;
};

class Reader {
public:
    Reader(const std::shared_ptr<const char[]>& owner, std::string_view image, RecordStore& store,
           std::uint32_t& counter, const ReadOptions& options)
        : owner_(owner), file_(image), store_(store), counter_(counter), options_(options) {}

    bool run() {
        reserveArrays();
        ReadContext ctx;
        ReadAhead ahead(file_.peek(file_.remaining()));
        while (!file_.atEnd()) {
            ahead.at(file_.peek(0).data());
            std::size_t start = file_.offset();
            if (file_.remaining() < sizeof(RecordHeader)) {
                Tag t = 0;
                std::string_view cut = file_.peek(4);
                for (std::size_t i = 0; i < cut.size(); ++i)
                    t |= static_cast<Tag>(static_cast<unsigned char>(cut[i])) << (8 * i);
                throwFormatError("the file ends inside a record header", start, t);
            }
            RecordHeader h = file_.pod<RecordHeader>();
            if (h.dataSize > file_.remaining())
                throwFormatError("the record's data size of " + std::to_string(h.dataSize) +
                                     " bytes runs past the end of the file",
                                 start, h.tag);
            Cursor data = file_.sub(h.dataSize);
            // A record of a tag that is only counted, as most are in a read of a few tags.
            if (const Counted& counted = countedPlace(h.tag); counted.tag == h.tag && counted.id != ArrayId::Unknown) {
                store_.countOnly(counted.id);
                ++counter_;
                continue;
            }
            if (!dispatch(h, data, start, ctx)) return false;
            ++counter_;
        }
        return true;
    }

private:
    // Counts the records of each tag by walking the record headers alone, so every array is
    // allocated once instead of being moved as it grows. The walk stops where framing fails;
    // the read itself reports that.
    void reserveArrays() {
        // Only a read that keeps the whole file is worth it: there the arrays' growth would hold
        // a good part of the file's size twice for a moment. A read of a few tags (the header,
        // the dialogue, the cells for an NPC list) keeps few records, and the walk would only
        // touch every record a second time.
        if (!options_.decoded.all()) return;
        std::array<std::size_t, kArrayCount> counts{};
        Cursor walk = file_;
        ReadAhead ahead(walk.peek(walk.remaining()));
        while (walk.remaining() >= sizeof(RecordHeader)) {
            ahead.at(walk.peek(0).data());
            RecordHeader h = walk.pod<RecordHeader>();
            if (h.dataSize > walk.remaining()) break;
            walk.skip(h.dataSize);
            ++counts[static_cast<std::size_t>(arrayForTag(h.tag))];
        }
        store_.forEachArray([&](ArrayId id, auto& v) {
            if (options_.decoded[static_cast<std::size_t>(id)]) v.reserve(counts[static_cast<std::size_t>(id)]);
        });
    }

    bool dispatch(const RecordHeader& h, Cursor data, std::size_t start, ReadContext& ctx) {
        switch (h.tag) {
#define VORNIK_DISPATCH(tag, type, ...) \
    case fourcc(#tag): return place<type>(ArrayId::tag, store_.tag, h, data, start, ctx);
            VORNIK_TAGGED_ARRAYS(VORNIK_DISPATCH)
#undef VORNIK_DISPATCH
            default: return unknown(h, data, start);
        }
    }

    template <class T, class Array>
    bool place(ArrayId id, Array& array, const RecordHeader& h, Cursor data, std::size_t start, ReadContext& ctx) {
        if (!options_.decoded[static_cast<std::size_t>(id)]) {
            store_.countOnly(id);
            countedPlace(h.tag) = {h.tag, id};
            return true;
        }
        if constexpr (std::is_same_v<T, RawRecord>) {
            array.push_back(readRaw(h, data, owner_));
        } else {
            // A decoded record's texts and tail are views of at most Text::kMaxLength bytes; so
            // are all of its subrecords when the record itself is no longer.
            if (h.dataSize > Text::kMaxLength)
                throwFormatError("the record's data size of " + std::to_string(h.dataSize) +
                                     " bytes is more than a decoded record can hold",
                                 start, h.tag);
            keepRecord(array, h, data, ctx);
        }
        return true;
    }

    bool unknown(const RecordHeader& h, Cursor data, std::size_t start) {
        if (!keepAll_ && options_.unknown) {
            UnknownRecord answer = options_.unknown(start, h.tag);
            if (answer == UnknownRecord::Stop) return false;
            if (answer == UnknownRecord::KeepAll) keepAll_ = true;
        }
        if (options_.decoded[static_cast<std::size_t>(ArrayId::Unknown)]) store_.Unknown.push_back(readRaw(h, data, owner_));
        else store_.countOnly(ArrayId::Unknown);
        return true;
    }

    // The tags met whose records are only counted, by a hash of the tag (an empty place holds
    // Unknown); a tag that shares its place with another goes the long way.
    struct Counted {
        Tag tag = 0;
        ArrayId id = ArrayId::Unknown;
    };
    std::array<Counted, 256> counted_{};
    Counted& countedPlace(Tag tag) { return counted_[(tag * 0x9E3779B1u) >> 24]; }

    const std::shared_ptr<const char[]>& owner_;
    Cursor file_;
    RecordStore& store_;
    std::uint32_t& counter_;
    const ReadOptions& options_;
    bool keepAll_ = false;  // kept for the length of one read
};

}  // namespace

bool endsWithNoCase(std::string_view path, std::string_view suffix) {
    if (path.size() < suffix.size()) return false;
    std::string_view tail = path.substr(path.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(tail[i])) != std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

bool hasDataFileName(std::string_view path) {
    if (endsWithNoCase(path, ".omwaddon") || endsWithNoCase(path, ".omwgame")) return true;
    if (path.size() < 3) return false;
    std::string_view last3 = path.substr(path.size() - 3);
    return std::toupper(static_cast<unsigned char>(last3[0])) == 'E' &&
           std::toupper(static_cast<unsigned char>(last3[1])) == 'S';
}

ReadResult readImage(const std::shared_ptr<const char[]>& image, std::size_t size, RecordStore& store,
                     const ReadOptions& options) {
    ReadResult result;
    store.keepImage(image);
    try {
        if (!Reader(image, std::string_view(image.get(), size), store, result.records, options).run())
            result.status = ReadResult::Status::Stopped;
    } catch (const FormatError& e) {
        result.status = ReadResult::Status::Damaged;
        result.damage = e;
    }
    return result;
}

ReadResult readImage(std::string_view image, RecordStore& store, const ReadOptions& options) {
    std::shared_ptr<char[]> copy = std::make_shared_for_overwrite<char[]>(image.size());
    std::copy(image.begin(), image.end(), copy.get());
    return readImage(copy, image.size(), store, options);
}

}  // namespace vornik
