#include "app/file_writing.hpp"

#include <cerrno>

namespace vornik {
WriteResult writeFile(const std::string& path, RecordStore& store, std::uint32_t total, platform::FileSink* sink) {
    WriteResult result;
    platform::ReplacingFileSink replacing;
    platform::FileSink& file = sink ? *sink : replacing;
    auto refused = [&] {
        result.status = WriteResult::Status::FileFailed;
        result.failure = file.error();
        file.abort();
        return result;
    };
    if (!file.open(path)) return refused();
    FileByteSink out(file);
    try {
        if (!writeRecords(store, total, fileTypeForPath(path), out)) return refused();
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
