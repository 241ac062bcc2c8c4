/*
 * Puts a store's records on disk through a sink that is opened, fed, then committed or aborted.
 * Each failure after the records have begun to flow aborts the sink, and the commit comes last,
 * once the source image has been checked again.
 */
#include "app/file_writing.hpp"

#include <cerrno>

namespace vornik {
WriteResult writeFile(const std::string& path, RecordStore& store, std::uint32_t total, FileSink* sink,
                      std::optional<std::uint32_t> fileType, const platform::FileImage* source) {
    WriteResult result;
    platform::ReplacingFileSink replacing;
    FileSink& file = sink ? *sink : replacing;
    auto changed = [&] { return source && source->changed(); };
    auto refused = [&] {
        // A piece of a page the other program took away cannot be written either ("Bad address"):
        // the change is the reason.
        result.status = changed() ? WriteResult::Status::InputChanged : WriteResult::Status::FileFailed;
        // Copied before the abort, so that the reason does not depend on what the abort leaves in
        // the sink.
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
    // The records may have been written without an error and still hold zeros from lost pages, so
    // success alone does not lead to the commit.
    if (changed()) {
        file.abort();
        result.status = WriteResult::Status::InputChanged;
        return result;
    }
    if (!file.commit()) return refused();
    return result;
}

}  // namespace vornik
