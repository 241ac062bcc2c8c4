#include "app/npc_list_command.hpp"

#include <cerrno>
#include <cstdio>
#include <new>
#include <system_error>

#include "platform/native.hpp"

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

[[noreturn]] void fail(int number) {
    throw ListError{number, std::generic_category().message(number)};
}

// The output file, written as bytes.
class Output {
public:
    explicit Output(const std::string& path) {
        errno = 0;
        file_ = platform::openFile(path, "wb");
        if (!file_) fail(errno ? errno : EIO);
        std::setvbuf(file_, nullptr, _IONBF, 0);  // the command hands over large pieces itself
    }
    ~Output() {
        if (file_) std::fclose(file_);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(const std::string& bytes) {
        errno = 0;
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) fail(errno ? errno : EIO);
    }
    void close() {
        errno = 0;
        std::FILE* f = file_;
        file_ = nullptr;
        if (std::fclose(f) != 0) fail(errno ? errno : EIO);
    }

private:
    std::FILE* file_ = nullptr;
};

// A count label's text read as a number: its leading digits; 0 when it has none.
long countShown(const Session& s, ArrayId id) {
    for (std::size_t i = 0; i < kCountLabels; ++i) {
        if (i == kUnknownLabel || i == kTotalLabel || countLabelArray(i) != id) continue;
        const std::string& text = s.counts()[i];
        long n = 0;
        std::size_t k = 0;
        bool negative = k < text.size() && text[k] == '-';
        if (negative) ++k;
        for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k) n = n * 10 + (text[k] - '0');
        return negative ? -n : n;
    }
    return 0;
}

void reportFailure(Session& s, const ListError& e) {
    s.platform().messages.show("Vornik has encountered an error number #" + std::to_string(e.number) + ": " +
                                   e.description + ".",
                               "Vornik", platform::Buttons::OK, platform::Icon::None);
    s.log.append("-An error occured during NPC listing. The list may be incomplete.");
}

}  // namespace

npclist::Format npcListFormat(const NpcListControls& c) {
    if (c.optPHP) return npclist::Format::PhpBB;
    if (c.optPure) return npclist::Format::Text;
    if (c.optHTML) return npclist::Format::Html;
    return npclist::Format::Text;
}

NpcListOutcome listNpcs(Session& s, const NpcListControls& controls, const NpcListSettings& settings) {
    auto& messages = s.platform().messages;
    if (countShown(s, ArrayId::CELL) <= 0) {
        messages.show("No cells found in current file.", "Vornik", platform::Buttons::OK, platform::Icon::None);
        return NpcListOutcome::Stopped;
    }
    if (countShown(s, ArrayId::NPC_) <= 0) {
        messages.show("No NPCs found in current file.", "Vornik", platform::Buttons::OK, platform::Icon::None);
        return NpcListOutcome::Stopped;
    }

    auto& d = s.dialog();
    d.flags = platform::FileDialogSettings::kHideReadOnly | platform::FileDialogSettings::kOverwritePrompt;
    d.fileName.clear();
    d.filter = controls.optHTML ? kHtmlFilter : kTextFilter;
    s.platform().dialog.showSave();
    if (d.fileName.empty()) return NpcListOutcome::Stopped;
    const std::string path = d.fileName;
    const std::string title = d.fileTitle;
    d.initDir = folderOf(path);

    const std::string cellText = s.platform().input.ask(kPrompt, "Vornik", "");
    if (cellText.empty()) return NpcListOutcome::Stopped;

    s.log.append("-Generating NPC List for cell \"*" + cellText + "*\" from \"" + Session::fileNameOnDisk(s.CurrentFile) +
                 "\"...");
    s.log.repaint();

    std::size_t count = 0;
    try {
        const npclist::Format format = npcListFormat(controls);
        const npclist::Writer writer(format, cellText, settings.downloadPage);
        Output out(path);
        std::string bytes;
        writer.fileHeading(bytes);
        out.write(bytes);
        // Written in pieces of about a megabyte as the walk goes: the list of a large file can be
        // large, and few large writes cost less than one per cell.
        constexpr std::size_t kPiece = std::size_t{1} << 20;
        bytes.clear();
        npclist::walk(s.store, cellText, controls.chkClones, [&](const npclist::Cell& cell) {
            writer.cellStart(bytes, cell);
            for (const npclist::Npc& npc : cell.npcs) writer.npc(bytes, npc);
            writer.cellEnd(bytes);
            count += cell.npcs.size();
            if (bytes.size() >= kPiece) {
                out.write(bytes);
                bytes.clear();
            }
        });
        writer.fileEnd(bytes, count);
        out.write(bytes);
        out.close();
    } catch (const ListError& e) {
        reportFailure(s, e);
        return NpcListOutcome::Failed;
    } catch (const std::bad_alloc&) {
        reportFailure(s, {ENOMEM, std::generic_category().message(ENOMEM)});
        return NpcListOutcome::Failed;
    }

    if (count > 0) {
        s.log.append("-Listed " + std::to_string(count) + " NPCs in \"" + title + "\" successfully.");
        return NpcListOutcome::Listed;
    }
    s.log.append("-No NPCs found in given cell in \"" + Session::fileNameOnDisk(s.CurrentFile) + "\"");
    return NpcListOutcome::NoneListed;
}

}  // namespace vornik
