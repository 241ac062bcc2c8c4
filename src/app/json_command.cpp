/*
 * Turns JSON text into store records and back. Reading goes through memory: the text becomes the
 * bytes of a data file, and the usual record reader runs over them. Saving streams the store
 * through a sink piece by piece and commits at the end. Opening hands the JSON reader to the
 * session's own open, then takes over the code page and file type once a file is loaded.
 */
#include "app/json_command.hpp"

#include <cerrno>
#include <new>
#include <utility>

#include "app/file_reading.hpp"

namespace vornik {

bool isJsonPath(std::string_view path) { return endsWithNoCase(path, ".json"); }

FileRead readJsonFile(const std::string& path, RecordStore& store, const JsonReadOptions& json,
                      const ReadOptions& options, const platform::ImageOptions& imageOptions, CodePage& page) {
    using Status = ReadResult::Status;
    FileRead read;
    // A wrong name returns before the store is cleared, so the records it holds stay. Every later
    // failure leaves the store empty.
    if (!isJsonPath(path)) {
        read.result = ReadResult::of(Status::InvalidName);
        return read;
    }
    store.clearAll();
    auto fail = [&](ReadResult r) {
        store.clearAll();
        r.records = 0;
        r.total.reset();
        read.result = std::move(r);
        return std::move(read);
    };
    try {
        JsonDataFile described;
        {
            platform::FileImage text;
            if (std::optional<FileRead> failed = loadForReading(path, text, imageOptions)) return std::move(*failed);
            // The parser reads a text ended by a zero byte: a copy of its own, the image let go.
            std::string copy;
            // Reserved in one step with the extra room, so that the assign below does not have to
            // move the text.
            copy.reserve(text.size + kJsonReadRoom);
            if (text.size != 0) copy.assign(text.bytes.get(), text.size);
            // Checked after the copy and before the image is let go: from here on only the copy is
            // used, and another program can no longer alter it.
            if (text.changed()) return changedWhileRead(path);
            text = {};
            described = readJson(copy, json);
        }  // the text is let go before the records are read
        if (described.refusal) {
            ReadResult r = ReadResult::of(Status::Refused);
            r.refusal = described.refusal->describe();
            return fail(std::move(r));
        }
        // Set before the records are read, so it changes even when that read fails. The session is
        // shielded from this by openJson, which passes a local variable.
        page = described.page;
        auto image = std::make_shared<Bytes>(std::move(described.image));
        // Shares ownership of the whole buffer while pointing at its first character, so the bytes
        // live as long as any holder of this pointer. The result's own image stays empty.
        const std::shared_ptr<const char[]> bytes(image, image->data());
        ReadOptions o = options;
        o.unknown = {};
        ReadResult r = readImage(bytes, image->size(), store, o);
        if (!r.ok()) return fail(std::move(r));
        const auto& headers = std::as_const(store).TES3;
        // A header without HEDR data has no count to give, and the total is then left as the
        // reader set it. A recordCount of 120 gives 121.
        if (!headers.empty() && headers.front().hedr.size != 0) r.total = headers.front().hedr.value.recordCount + 1;
        read.result = std::move(r);
        return read;
    } catch (const std::bad_alloc&) {
        ReadResult r = ReadResult::of(Status::OutOfMemory);
        r.fileError = {ENOMEM, path, "Not enough memory to hold the file's records"};
        return fail(std::move(r));
    }
}

bool openJson(Session& s, OpenRequest request, const JsonReadOptions& json) {
    CodePage page = s.codePage;
    // Holds page and json by reference, so the request's reader is good only while this call runs.
    request.read = [&](const std::string& path, RecordStore& store, const ReadOptions& options,
                       const platform::ImageOptions& image) {
        return readJsonFile(path, store, json, options, image, page);
    };
    if (!s.openPath(request)) return false;
    // Success of the open is not taken as proof of a loaded file: without one, the session keeps
    // its code page and file type.
    if (s.fileLoaded()) {
        s.codePage = page;
        s.keepHeaderFileType();
    }
    return true;
}

bool saveAsJson(Session& s, const std::string& path, bool compact) {
    std::string name = Session::fileNameOnDisk(path);
    // The part after the last slash. For a path without one, find_last_of gives npos, and adding 1
    // wraps to 0, so the whole path is the name.
    if (name.empty()) name = path.substr(path.find_last_of("/\\") + 1);
    s.log.append("-Writing \"" + name + "\"...");
    s.log.repaint();
    const std::uint32_t start = s.platform().ticks.now();
    WriteContext ctx;
    ctx.fileType = s.fileTypeFor(s.CurrentFile);
    ctx.savegame = ctx.fileType == 32;
    ctx.total = s.counts()[kTotalLabel];
    platform::ReplacingFileSink replacing;
    FileSink& file = s.platform().sink != nullptr ? *s.platform().sink : replacing;
    // The one way out for a save that fails. An empty failure logs only that nothing has been
    // written, for cases whose reason is shown elsewhere.
    auto failed = [&](const FileError& failure) {
        file.abort();
        s.log.append("-Nothing has been written.");
        if (failure) s.log.append(writeFailureLine(failure));
        return false;
    };
    if (!file.open(path)) return failed(file.error());
    std::optional<std::size_t> written;
    try {
        written = writeJson(s.store, ctx, {s.codePage, compact}, [&](std::string_view piece) { return file.write(piece); });
    } catch (const WriteError& e) {
        s.platform().messages.show(messages::writeErrorText(e), messages::kTitle, platform::Buttons::OK,
                                   e.kind() == WriteError::Kind::Warning ? platform::Icon::Exclamation
                                                                         : platform::Icon::None);
        return failed({});
    } catch (const std::bad_alloc&) {
        return failed({ENOMEM, path, platform::systemErrorText(ENOMEM)});
    }
    // Records made from a file that another program changed under us are not put in place.
    if (s.inputChanged()) {
        // Called for its abort and its log line. Its result is dropped because the reason has to
        // follow in the log.
        failed({});
        s.log.append(s.reportInputChanged());
        return false;
    }
    // The commit is tried only when writeJson gave a count. Both failures take their reason from
    // the sink.
    if (!written || !file.commit()) return failed(file.error());
    s.log.append("-Finished writing \"" + Session::fileNameOnDisk(path) + "\" in " +
                 Session::formatSeconds(static_cast<std::int64_t>(s.platform().ticks.now() - start)) + " seconds. " +
                 std::to_string(*written) + " records have been written.");
    return true;
}

}  // namespace vornik
