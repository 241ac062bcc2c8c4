#include "app/file_reading.hpp"

#include "platform/file_image.hpp"

namespace vornik {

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
        platform::ImageOptions imageOptions;
        imageOptions.memory = memory;
        switch (platform::loadFileImage(path, image, imageOptions)) {
            case platform::ImageStatus::Loaded: break;
            case platform::ImageStatus::CannotOpen: return fail(ReadResult::of(Status::CannotOpen));
            case platform::ImageStatus::CannotRead: return fail(ReadResult::of(Status::CannotRead));
        }
        ReadResult r = readImage(image.bytes, image.size, store, options);
        return r.ok() ? r : fail(std::move(r));
    } catch (const std::bad_alloc&) {
        return fail(ReadResult::of(Status::OutOfMemory));
    }
}

}  // namespace vornik
