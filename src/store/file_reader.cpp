#include "store/file_reader.hpp"

#include <cctype>
#include <type_traits>

#include "platform/file_image.hpp"

namespace vornik {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

constexpr const char* kTitle = "Vornik";

template <class T>
void decodeInto(std::vector<T>& array, const RecordHeader& h, Cursor data, ReadContext& ctx) {
    T& rec = array.emplace_back();
    rec.dataSize = h.dataSize;
    rec.headerWord = h.headerWord;
    rec.flags = h.flags;
    SubrecordReader r(data, T::dele);
    try {
        readRecord(r, rec, ctx);
    } catch (const EndOfDecoded&) {
    } catch (const FormatError&) {
        // A value read ran past its subrecord: what is left is kept undecoded.
    }
    rec.tail = r.rest();
}

enum class Route { Typed, Raw, Unknown };

template <class T>
constexpr Route routeOf() {
    if constexpr (std::is_same_v<T, RawRecord>) return Route::Raw;
    else if constexpr (T::decoded) return Route::Typed;
    else return Route::Unknown;  // a tag whose structure is not decoded yet: kept as an unknown record
}

class Reader {
public:
    Reader(const std::shared_ptr<const char[]>& owner, std::string_view image, RecordStore& store,
           std::uint32_t& counter, ReaderServices services, std::uint32_t& promptTicks)
        : owner_(owner), file_(image), store_(store), counter_(counter), services_(services), promptTicks_(promptTicks) {}

    bool run() {
        reserveArrays();
        ReadContext ctx{store_.CurrentTopic};
        while (!file_.atEnd()) {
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
        std::array<std::size_t, kArrayCount> counts{};
        Cursor walk = file_;
        while (walk.remaining() >= sizeof(RecordHeader)) {
            RecordHeader h = walk.pod<RecordHeader>();
            if (h.dataSize > walk.remaining()) break;
            walk.skip(h.dataSize);
            ++counts[static_cast<std::size_t>(arrayForTag(h.tag))];
        }
        store_.forEachArray([&](ArrayId id, auto& v) {
            if (services_.decoded[static_cast<std::size_t>(id)]) v.reserve(counts[static_cast<std::size_t>(id)]);
        });
    }

    bool dispatch(const RecordHeader& h, Cursor data, std::size_t start, ReadContext& ctx) {
        switch (h.tag) {
#define VORNIK_DISPATCH(tag, type) \
    case fourcc(#tag): return place<type>(ArrayId::tag, store_.tag, h, data, start, ctx);
            VORNIK_TAGGED_ARRAYS(VORNIK_DISPATCH)
#undef VORNIK_DISPATCH
            default: return unknown(h, data, start);
        }
    }

    template <class T>
    bool place(ArrayId id, std::vector<T>& array, const RecordHeader& h, Cursor data, std::size_t start,
               ReadContext& ctx) {
        constexpr Route route = routeOf<T>();
        if constexpr (route != Route::Unknown) {
            if (!services_.decoded[static_cast<std::size_t>(id)]) {
                store_.countOnly(id);
                return true;
            }
        }
        if constexpr (route == Route::Typed) {
            decodeInto(array, h, data, ctx);
            return true;
        } else if constexpr (route == Route::Raw) {
            array.push_back(readRaw(h, data, owner_));
            return true;
        } else {
            return unknown(h, data, start);
        }
    }

    bool unknown(const RecordHeader& h, Cursor data, std::size_t start) {
        if (!yesToAll_) {
            std::uint32_t before = services_.ticks.now();
            std::string text = "Unknown record encountered at address: " + std::to_string(start) +
                               ".\r\nContinue reading? Cancel is Yes To All.\r\nRecord Name: \"" + tagText(h.tag) +
                               "\"";
            Answer a = services_.messages.show(text, kTitle, Buttons::YesNoCancel, Icon::None);
            promptTicks_ += services_.ticks.now() - before;
            if (a == Answer::No) return false;
            if (a == Answer::Cancel) yesToAll_ = true;
        }
        if (services_.decoded[static_cast<std::size_t>(ArrayId::Unknown)]) store_.Unknown.push_back(readRaw(h, data, owner_));
        else store_.countOnly(ArrayId::Unknown);
        return true;
    }

    const std::shared_ptr<const char[]>& owner_;
    Cursor file_;
    RecordStore& store_;
    std::uint32_t& counter_;
    ReaderServices services_;
    std::uint32_t& promptTicks_;
    bool yesToAll_ = false;  // kept for the length of one read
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

std::string formatErrorMessage(const FormatError& e) {
    std::string where = "at byte offset " + std::to_string(e.offset());
    if (e.recordTag() != 0) where += " in the record \"" + tagText(e.recordTag()) + "\"";
    return "The file could not be read: " + std::string(e.what()) + " (" + where + ").";
}

bool readImage(const std::shared_ptr<const char[]>& image, std::size_t size, RecordStore& store,
               std::uint32_t& counter, ReaderServices services, std::uint32_t& promptTicks) {
    return Reader(image, std::string_view(image.get(), size), store, counter, services, promptTicks).run();
}

bool readImage(std::string_view image, RecordStore& store, std::uint32_t& counter, ReaderServices services,
               std::uint32_t& promptTicks) {
    std::shared_ptr<char[]> copy = std::make_shared_for_overwrite<char[]>(image.size());
    std::copy(image.begin(), image.end(), copy.get());
    return readImage(copy, image.size(), store, counter, services, promptTicks);
}

ReadResult readFile(const std::string& path, RecordStore& store, std::uint32_t& counter, ReaderServices services) {
    std::uint32_t start = services.ticks.now();
    if (!hasDataFileName(path)) {
        services.messages.show(kInvalidNameMessage, kTitle, Buttons::OK, Icon::None);
        counter = 0;
        return {-1, false};
    }
    store.clearAll();

    auto fail = [&](const std::string& message) {
        if (!message.empty()) services.messages.show(message, kTitle, Buttons::OK, Icon::Exclamation);
        store.clearAll();
        counter = 0;
        return ReadResult{-1, true};
    };

    platform::FileImage image;
    platform::ImageOptions options;
    options.memory = services.imageMemory;
    switch (platform::loadFileImage(path, image, options)) {
        case platform::ImageStatus::Loaded: break;
        case platform::ImageStatus::CannotOpen: return fail("The file could not be opened.");
        case platform::ImageStatus::CannotRead: return fail("The file could not be read.");
    }

    std::uint32_t promptTicks = 0;
    try {
        if (!readImage(image.bytes, image.size, store, counter, services, promptTicks)) return fail("");
    } catch (const FormatError& e) {
        return fail(formatErrorMessage(e));
    } catch (const std::bad_alloc&) {
        return fail("There is not enough memory to read the file.");
    }
    std::uint32_t elapsed = services.ticks.now() - start - promptTicks;
    return {static_cast<std::int64_t>(elapsed), false};
}

}  // namespace vornik
