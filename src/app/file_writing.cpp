#include "app/file_writing.hpp"

#include <cerrno>

namespace vornik {
WriteResult writeFile(const std::string& path, RecordStore& store, std::uint32_t total, FileSink* sink,
                      std::optional<std::uint32_t> fileType) {
    WriteResult result;
    platform::ReplacingFileSink replacing;
    FileSink& file = sink ? *sink : replacing;
    auto refused = [&] {
        result.status = WriteResult::Status::FileFailed;
        result.failure = file.error();
        file.abort();
        return result;
    };
    if (!file.open(path)) return refused();
    try {
        if (!writeRecords(store, total, fileType.value_or(fileTypeForPath(path)), file)) return refused();
    } catch (const WriteError& e) {
        file.abort();
        result.status = WriteResult::Status::RecordError;
        result.error = e;
        return result;
    } catch (const std::bad_alloc&) {
        file.abort();
        result.status = WriteResult::Status::FileFailed;
        result.failure = {ENOMEM, path, platform::systemErrorText(ENOMEM)};
        return result;
    }
    if (!file.commit()) return refused();
    return result;
}

}  // namespace vornik
