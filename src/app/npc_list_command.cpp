#include "app/npc_list_command.hpp"

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <system_error>

#include "platform/files.hpp"

namespace vornik {
namespace {

constexpr const char* kTextFilter = "Text Files (*.txt)|*.txt|All Files (*.*)| *.*";
constexpr const char* kHtmlFilter = "HTML files (*.htm, *.html)|*.htm;*.html|All Files (*.*)| *.*";
constexpr const char* kPrompt = "Enter any part of cell name:\r\n\r\nNOTE: Case sensitive";

// A run-time failure while the list is written: the system's error number and its description.
struct ListError {
    int number;
    std::string description;
};

// The output file, through the replacing writer: it takes the place of a file of that name only
// when the whole list is written. With utf8From the pieces, bytes of that code page, go out in
// UTF-8.
class Output {
public:
    void open(const std::string& path, std::optional<CodePage> utf8From) {
        utf8From_ = utf8From;
        if (!sink_.open(path)) fail();
    }
    void write(const std::string& bytes) {
        if (bytes.empty()) return;
        if (utf8From_) {
            utf8_.clear();
            appendUtf8(*utf8From_, bytes, utf8_);
        }
        if (!sink_.write(utf8From_ ? utf8_ : bytes)) fail();
    }
    void close() {
        if (!sink_.commit()) fail();
    }
    void abort() { sink_.abort(); }
    const platform::FileError& failure() const { return failure_; }

private:
    [[noreturn]] void fail() {
        failure_ = sink_.error();
        sink_.abort();
        const int number = failure_.number ? failure_.number : EIO;
        throw ListError{number, std::generic_category().message(number)};
    }
    platform::ReplacingFileSink sink_;
    platform::FileError failure_;
    std::optional<CodePage> utf8From_;
    std::string utf8_;
};

// The count shown for an array.
long countShown(const Session& s, ArrayId id) { return static_cast<long>(s.counts()[panelSlot(id)]); }

void reportFailure(Session& s, const ListError& e, const platform::FileError& failure) {
    s.platform().messages.show(messages::errorNumberMessage(e.number, e.description), messages::kTitle, platform::Buttons::OK, platform::Icon::None);
    s.log.append("-An error occured during NPC listing. The list may be incomplete.");
    if (failure) s.log.append(writeFailureLine(failure));
}

}  // namespace

npclist::Format npcListFormat(const NpcListControls& c) {
    if (c.optPHP) return npclist::Format::PhpBB;
    if (c.optPure) return npclist::Format::Text;
    if (c.optHTML) return npclist::Format::Html;
    return npclist::Format::Text;
}

namespace {

// The checks before anything is asked: a file without cells or without NPCs stops the command.
bool nothingToList(Session& s) {
    auto& messages = s.platform().messages;
    if (countShown(s, ArrayId::CELL) <= 0) {
        messages.show(messages::kNoCells, messages::kTitle, platform::Buttons::OK, platform::Icon::None);
        return true;
    }
    if (countShown(s, ArrayId::NPC_) <= 0) {
        messages.show(messages::kNoNpcs, messages::kTitle, platform::Buttons::OK, platform::Icon::None);
        return true;
    }
    return false;
}

// A list never replaces the data file being worked on.
bool refusedTarget(Session& s, const std::string& path) {
    if (!isCurrentDataFile(s, path)) return false;
    s.platform().messages.show(overDataFileMessage(s), messages::kTitle, platform::Buttons::OK, platform::Icon::Exclamation);
    return true;
}

}  // namespace

CommandResult listNpcs(Session& s, const NpcListControls& controls, const NpcListSettings& settings) {
    if (nothingToList(s)) return CommandResult::Cancelled;
    using Request = platform::FileDialogRequest;
    const std::string path = s.chooseFile({true, Request::kHideReadOnly | Request::kOverwritePrompt,
                                           controls.optHTML ? kHtmlFilter : kTextFilter,
                                           controls.optHTML ? ".html" : ".txt", false, {}});
    if (path.empty()) return CommandResult::Cancelled;
    if (refusedTarget(s, path)) return CommandResult::Failed;
    const std::string cellText = s.platform().input.ask(kPrompt, messages::kTitle, "");
    return listNpcs(s, controls, NpcListRequest{path, cellText}, settings);
}

CommandResult listNpcs(Session& s, const NpcListControls& controls, const NpcListRequest& request,
                        const NpcListSettings& settings) {
    if (nothingToList(s)) return CommandResult::Cancelled;
    const std::string& path = request.path;
    if (path.empty()) return CommandResult::Cancelled;
    const auto slash = path.find_last_of("/\\");
    const std::string title = slash == std::string::npos ? path : path.substr(slash + 1);
    if (refusedTarget(s, path)) return CommandResult::Failed;
    const std::string& cellText = request.cellText;
    if (cellText.empty()) return CommandResult::Cancelled;

    s.log.append("-Generating NPC List for cell \"*" + cellText + "*\" from \"" + Session::fileNameOnDisk(s.CurrentFile) +
                 "\"...");
    s.log.repaint();

    std::size_t count = 0;
    Output out;
    try {
        const npclist::Format format = npcListFormat(controls);
        // The page declares the charset its bytes are in: the file's code page, or UTF-8.
        const bool utf8 = s.textEncoding == TextEncoding::Utf8;
        const npclist::Writer writer(format, cellText, settings.downloadPage,
                                     utf8 ? std::string_view("utf-8") : charsetName(s.codePage));
        out.open(path, utf8 ? std::optional<CodePage>(s.codePage) : std::nullopt);
        std::string bytes;
        writer.fileHeading(bytes);
        // Each cell's listing is put on the cores, and the list written in pieces of about a
        // megabyte as the walk goes: the list of a large file can be large, and few large writes
        // cost less than one per cell.
        constexpr std::size_t kPiece = std::size_t{1} << 20;
        npclist::walkText(s.store, cellText, controls.chkClones, s.codePage, writer,
                          [&](std::string_view text, std::size_t npcs) {
                              bytes += text;
                              count += npcs;
                              if (bytes.size() < kPiece) return;
                              out.write(bytes);
                              bytes.clear();
                          });
        writer.fileEnd(bytes, count);
        out.write(bytes);
        // The names and IDs listed are read from the data file's image.
        if (s.inputChanged()) {
            out.abort();
            const std::string reason = s.reportInputChanged();
            s.log.append("-An error occured during NPC listing. Nothing has been written.");
            s.log.append(reason);
            return CommandResult::Failed;
        }
        out.close();
    } catch (const ListError& e) {
        reportFailure(s, e, out.failure());
        return CommandResult::Failed;
    } catch (const std::bad_alloc&) {
        reportFailure(s, {ENOMEM, std::generic_category().message(ENOMEM)}, {});
        return CommandResult::Failed;
    }

    if (count > 0) {
        s.log.append("-Listed " + std::to_string(count) + " NPCs in \"" + title + "\" successfully.");
        return CommandResult::Done;
    }
    s.log.append("-No NPCs found in given cell in \"" + Session::fileNameOnDisk(s.CurrentFile) + "\"");
    return CommandResult::NothingFound;
}

}  // namespace vornik
