#include "app/file_reading.hpp"

#include <algorithm>
#include <cerrno>
#include <new>
#include <string_view>

namespace vornik {

FileRead changedWhileRead(const std::string& path) {
    FileRead read;
    read.changed = true;
    read.result = ReadResult::of(ReadResult::Status::CannotRead);
    read.result.fileError = platform::changedWhileReadError(path);
    return read;
}

std::optional<FileRead> loadForReading(const std::string& path, platform::FileImage& image,
                                       const platform::ImageOptions& options) {
    using Status = ReadResult::Status;
    const platform::ImageStatus loaded = platform::loadFileImage(path, image, options);
    if (loaded == platform::ImageStatus::Loaded) return std::nullopt;
    if (loaded == platform::ImageStatus::Changed) {
        image = {};
        return changedWhileRead(path);
    }
    FileRead read;
    read.result = ReadResult::of(image.error.number == ENOMEM ? Status::OutOfMemory
                                 : loaded == platform::ImageStatus::CannotOpen ? Status::CannotOpen
                                                                               : Status::CannotRead);
    read.result.fileError = image.error;
    image = {};
    return read;
}

FileRead readFile(const std::string& path, RecordStore& store, const ReadOptions& options,
                  const platform::ImageOptions& imageOptions) {
    using Status = ReadResult::Status;
    FileRead read;
    // A folder is said to be one, whatever its name.
    if (platform::isFolder(path)) {
        read.result = ReadResult::of(Status::CannotRead);
        read.result.fileError = {EISDIR, path, platform::systemErrorText(EISDIR)};
        return read;
    }
    if (!hasDataFileName(path)) {
        read.result = ReadResult::of(Status::InvalidName);
        return read;
    }
    store.clearAll();

    auto fail = [&](ReadResult r) {
        store.clearAll();
        r.records = 0;
        read.result = std::move(r);
        read.image = {};
        return std::move(read);
    };
    // Another program changed the file while it was read: whatever was read is let go.
    auto changed = [&] {
        store.clearAll();
        return changedWhileRead(path);
    };

    try {
        platform::FileImage& image = read.image;
        if (std::optional<FileRead> failed = loadForReading(path, image, imageOptions)) return std::move(*failed);
        // Every data file of the game begins with its TES3 header: anything else (a text file
        // renamed, an archive) is not read record by record into nonsense.
        if (image.size > 0 && std::string_view(image.bytes.get(), std::min<std::size_t>(image.size, 4)) != "TES3")
            return image.changed() ? changed() : fail(ReadResult::of(Status::NotDataFile));
        // Records of no known tag where the file was cut are the zeros in place of its lost
        // pages: no question is asked about them, the read stops there.
        ReadOptions guarded = options;
        guarded.unknown = [&](std::size_t offset, Tag tag) {
            if (image.changed()) return UnknownRecord::Stop;
            return options.unknown ? options.unknown(offset, tag) : UnknownRecord::KeepAll;
        };
        ReadResult r = readImage(image.bytes, image.size, store, guarded);
        // Pages that went missing under the read came in as zeros: nothing read is to be trusted.
        if (image.changed()) return changed();
        if (!r.ok()) return fail(std::move(r));
        read.result = std::move(r);
        return read;
    } catch (const std::bad_alloc&) {
        ReadResult r = ReadResult::of(Status::OutOfMemory);
        r.fileError = {ENOMEM, path, "Not enough memory to hold the file's records"};
        return fail(std::move(r));
    }
}

}  // namespace vornik
