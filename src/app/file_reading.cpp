#include "app/file_reading.hpp"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>


namespace vornik {

std::optional<ReadResult> loadForReading(const std::string& path, platform::FileImage& image,
                                         std::pmr::memory_resource* memory) {
    using Status = ReadResult::Status;
    platform::ImageOptions imageOptions;
    imageOptions.memory = memory;
    const platform::ImageStatus loaded = platform::loadFileImage(path, image, imageOptions);
    if (loaded == platform::ImageStatus::Loaded) return std::nullopt;
    ReadResult r = ReadResult::of(image.error.number == ENOMEM ? Status::OutOfMemory
                                  : loaded == platform::ImageStatus::CannotOpen ? Status::CannotOpen
                                                                                : Status::CannotRead);
    r.fileError = image.error;
    return r;
}

ReadResult readFile(const std::string& path, RecordStore& store, const ReadOptions& options,
                    std::pmr::memory_resource* memory) {
    using Status = ReadResult::Status;
    if (!hasDataFileName(path)) return ReadResult::of(Status::InvalidName);
    store.clearAll();

    auto fail = [&](ReadResult r) {
        store.clearAll();
        r.records = 0;
        return r;
    };

    try {
        platform::FileImage image;
        if (std::optional<ReadResult> failed = loadForReading(path, image, memory)) return fail(std::move(*failed));
        // Every data file of the game begins with its TES3 header: anything else (a text file
        // renamed, an archive) is not read record by record into nonsense.
        if (image.size > 0 && std::string_view(image.bytes.get(), std::min<std::size_t>(image.size, 4)) != "TES3")
            return fail(ReadResult::of(Status::NotDataFile));
        ReadResult r = readImage(image.bytes, image.size, store, options);
        return r.ok() ? r : fail(std::move(r));
    } catch (const std::bad_alloc&) {
        ReadResult r = ReadResult::of(Status::OutOfMemory);
        r.fileError = {ENOMEM, path, "Not enough memory to hold the file's records"};
        return fail(std::move(r));
    }
}

}  // namespace vornik
