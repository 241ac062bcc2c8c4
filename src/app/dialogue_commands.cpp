#include "app/dialogue_commands.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <new>
#include <optional>

#include "app/file_writing.hpp"
#include "app/messages.hpp"
#include "app/review.hpp"
#include "app/session.hpp"
#include "platform/file_image.hpp"
#include "platform/files.hpp"
#include "tools/dialogue_export.hpp"
#include "tools/dialogue_import.hpp"
#include "tools/loop_detector.hpp"

namespace vornik {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

using messages::kTitle;

std::string trimBlanks(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string hex(std::size_t n) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%zX", n);
    return buffer;
}

std::string quotedFileName(Session& s) { return "\"" + Session::fileNameOnDisk(s.CurrentFile) + "\""; }

// The message for a UTF-8 dialogue file the code page cannot take: the line (counted from 1) and
// the character, itself in UTF-8 and by its number.
std::string unheldCharacterMessage(std::string_view utf8, const Utf8Failure& failure, CodePage page) {
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(failure.offset), '\n'));
    if (failure.invalid)
        return "Line " + std::to_string(line) + " of the text file holds bytes that are not UTF-8. Nothing has "
               "been imported.";
    std::string shown;
    appendUtf8Character(failure.character, shown);
    return "Line " + std::to_string(line) + " of the text file holds the character \"" + shown + "\" (" +
           codePointName(failure.character) + "), which " + std::string(charsetName(page)) +
           " cannot hold. Nothing has been imported.";
}

}  // namespace

CommandResult exportDialogue(Session& s) {
    auto& d = s.dialog();
    d.flags = platform::FileDialogSettings::kOverwritePrompt;
    d.setFilter(kDialogueTextFilter, ".txt");
    const std::string chosen = s.platform().dialog.showSave();
    if (chosen.empty()) return CommandResult::Cancelled;
    d.initDir = folderOf(chosen);
    return exportDialogueTo(s, chosen);
}

CommandResult exportDialogueTo(Session& s, const std::string& path) {
    if (path.empty()) return CommandResult::Cancelled;
    if (isCurrentDataFile(s, path)) {
        s.platform().messages.show(overDataFileMessage(s), kTitle, Buttons::OK, Icon::Exclamation);
        s.log.append("-An error occured during dialogue exporting.");
        return CommandResult::Failed;
    }

    const auto& responses = s.store.INFO;
    // Through the replacing writer: a failure (or a store without responses) leaves a file of that
    // name as it was.
    platform::FileError failure;
    bool written = false;
    if (!responses.empty() && responses.front()->inam.size != 0) {
        platform::ReplacingFileSink sink;
        const auto utf8From = s.textEncoding == TextEncoding::Utf8 ? std::optional<CodePage>(s.codePage) : std::nullopt;
        written = sink.open(path) && writeDialogueText(responses, sink, utf8From) && sink.commit();
        if (!written) failure = sink.error();
    }
    if (!written) {
        s.platform().messages.show(messages::kOperationError, kTitle, Buttons::OK, Icon::None);
        s.log.append("-An error occured during dialogue exporting.");
        if (failure) s.log.append(writeFailureLine(failure));
        return CommandResult::Failed;
    }
    s.log.append("-Exported " + std::to_string(responses.size()) + " responses from " + quotedFileName(s) +
                 " successfully.");
    return CommandResult::Done;
}

std::string editResponse(Session& s, const std::string& actor, const std::string& topic, std::string text) {
    platform::ResponseEditor* editor = s.platform().responseEditor;
    return editor ? editor->edit(actor, topic, std::move(text)) : text;
}

std::string editResponse(Session& s, const INFORecord& response, std::string text) {
    const std::string actor =
        response->data.value.dialogueType == 4 ? std::string("Journal Entry") : std::string(response->onam.text);
    return editResponse(s, actor, response.topic, std::move(text));
}

CommandResult importDialogue(Session& s) {
    auto& d = s.dialog();
    d.flags = platform::FileDialogSettings::kFileMustExist | platform::FileDialogSettings::kHideReadOnly;
    d.setFilter(kDialogueTextFilter, ".txt");
    const std::string chosen = s.platform().dialog.showOpen();
    if (trimBlanks(chosen).empty()) return CommandResult::Cancelled;
    d.initDir = folderOf(chosen);
    return importDialogueFrom(s, chosen);
}

CommandResult importDialogueFrom(Session& s, const std::string& path) {
    return importDialogueFrom(s, ImportRequest{path, YesNoPolicy::Ask, OverLongPolicy::Ask});
}

CommandResult importDialogueFrom(Session& s, const ImportRequest& request) {
    const std::string& path = request.path;
    if (trimBlanks(path).empty()) return CommandResult::Cancelled;
    auto& messages = s.platform().messages;
    bool removeLineBreaks = ask(messages, answerOf(request.removeLineBreaks), messages::kRemoveLineBreaksQuestion,
                                kTitle, Buttons::YesNo, Icon::None) == Answer::Yes;
    // Leaving an over-long text is the question's Cancel: trimmed, as every later one.
    const std::optional<Answer> overLong =
        request.overLong == OverLongPolicy::Leave ? std::optional<Answer>(Answer::Cancel) : std::nullopt;

    // The texts before the import, when someone looks at the changes; the success line then
    // waits for the review.
    const bool reviewing = s.platform().reviewWindow != nullptr;
    std::optional<ResponseTexts> before;
    std::size_t successLines = 0;
    const std::string importedLine =
        "-Imported " + std::to_string(s.store.INFO.size()) + " responses to " + quotedFileName(s) + " successfully.";

    ImportOutcome outcome;
    platform::FileImage file;
    if (platform::loadFileImage(path, file) != platform::ImageStatus::Loaded) {
        outcome.status = ImportOutcome::Status::Failed;
        outcome.position = 1;
        outcome.errorNumber = file.error.number == ENOENT ? messages::kFileNotFoundNumber : file.error.number;
        outcome.description = file.error.describe();
    } else {
        std::string_view input(file.bytes.get(), file.size);
        // A UTF-8 file is read as the code page's bytes; a character the code page cannot hold
        // stops the import before any response has changed.
        std::string_view utf8;  // the file's UTF-8 text, byte-order mark skipped, when it was converted
        Bytes converted;  // that text in the code page
        std::size_t skipped = 0;
        if (s.textEncoding == TextEncoding::Utf8) {
            if (input.starts_with(kUtf8ByteOrderMark)) skipped = kUtf8ByteOrderMark.size();
            utf8 = input.substr(skipped);
            if (const auto failure = appendFromUtf8(s.codePage, utf8, converted)) {
                messages.show(unheldCharacterMessage(utf8, *failure, s.codePage), kTitle, Buttons::OK, Icon::None);
                s.log.append("-An error occured during dialogue importing.");
                return CommandResult::Failed;
            }
            input = converted;
            // The UTF-8 text is needed again only to name the place of a failure: it is let go
            // here, so that the import does not hold the text twice, and read again then.
            file = platform::FileImage();
            utf8 = {};
        }
        bool noToAll = false;
        ImportHandlers handlers;
        handlers.overLong = [&](INFORecord& response, Bytes text) -> Bytes {
            if (noToAll) return text;
            Answer a = ask(messages, overLong,
                           messages::importOverLongQuestion(shortenedForMessage(response->inam.text)),
                           messages::kWarningTitle, Buttons::YesNoCancel, Icon::Information);
            if (a == Answer::Yes) return editResponse(s, response, std::move(text));
            if (a == Answer::Cancel) noToAll = true;
            return text;
        };
        handlers.lastResponseDone = [&] {
            if (reviewing) ++successLines;
            else s.log.append(importedLine);
        };
        if (reviewing || request.changes) before.emplace(s.store.INFO);
        outcome = importDialogueText(input, s.store.INFO, removeLineBreaks, handlers, s.codePage);
        // The place named is the file's: past the byte-order mark, as many characters in as the
        // converted text's place.
        if (s.textEncoding == TextEncoding::Utf8 && outcome.position > 0 &&
            platform::loadFileImage(path, file) == platform::ImageStatus::Loaded && file.size >= skipped) {
            utf8 = std::string_view(file.bytes.get(), file.size).substr(skipped);
            outcome.position = skipped + utf8OffsetOfCharacter(utf8, outcome.position - 1) + 1;
        }
    }

    // Where the file went wrong and what was expected there; and the known limit of the format
    // when a text of several lines came just before.
    std::string where;
    if (outcome.line > 0) where = "\r\n\r\nLine " + std::to_string(outcome.line) + ": expected " + outcome.expected + ".";
    if (outcome.rightAfterText)
        where += "\r\n\r\nIf a line inside the response text before ends in a double quote, the text ended there: "
                 "the text file cannot tell such a line from a text's last line. Move that quote, or join the line "
                 "with the next one.";
    switch (outcome.status) {
        case ImportOutcome::Status::Done: {
            if (!before) return CommandResult::Done;
            std::vector<ResponseChange> changes = before->changes(s.store.INFO);
            const std::string heading = "The import has changed " + std::to_string(changes.size()) + " of the " +
                                        std::to_string(s.store.INFO.size()) + " responses in " + quotedFileName(s) +
                                        ".";
            const ReviewOutcome review = reviewChanges(s, heading, changes);
            if (request.changes) *request.changes = std::move(changes);
            // The success line (once for every pass over the responses), the last one after the
            // review with what was kept.
            for (std::size_t i = 0; i < successLines; ++i) {
                if (i + 1 < successLines || !review.shown) s.log.append(importedLine);
                else if (review.kept == 0) s.log.append(undoneLine(quotedFileName(s)));
                else
                    s.log.append(importedLine.substr(0, importedLine.size() - 1) + "; " + std::to_string(review.kept) +
                                 " of " + std::to_string(review.changed) + " changes kept.");
            }
            return CommandResult::Done;
        }
        case ImportOutcome::Status::Mismatch:
            messages.show("The file has been edited incorrectly. Current offset: 0x" + hex(outcome.position) +
                              ". Required ID: " + shortenedForMessage(outcome.requiredId) +
                              ". Found ID: " + shortenedForMessage(outcome.foundId) + where,
                          kTitle, Buttons::OK, Icon::None);
            s.log.append("-An error occured during dialogue importing.");
            return CommandResult::Failed;
        case ImportOutcome::Status::Failed:
            messages.show("An error occured  at Offset 0x" + hex(outcome.position) +
                              " while importing the dialogue.\r\n\r\n" + std::to_string(outcome.errorNumber) + ": " +
                              outcome.description + where,
                          kTitle, Buttons::OK, Icon::None);
            return CommandResult::Failed;
    }
    return CommandResult::Failed;
}

CommandResult detectLoops(Session& s) {
    platform::ChoiceEditor* editor = s.platform().choiceEditor;
    if (editor) editor->load();
    auto unload = [editor] {
        if (editor) editor->unload();
    };
    std::string name = quotedFileName(s);
    auto& responses = s.store.INFO;
    if (responses.empty()) {
        unload();
        s.log.append("-" + name + " contains no dialogue responses.");
        return CommandResult::Done;
    }
    s.log.append("-Checking " + std::to_string(responses.size()) + " responses from " + name + " for loops...");
    s.log.repaint();
    try {
        platform::ChoiceFields fields;
        bool finished = findLoops(responses, [&](INFORecord& response, std::int32_t choice) {
            fields.actor = response->onam.text;
            fields.topic = response.topic;
            fields.text = response->name.text;
            fields.result = response->bnam.text;
            fields.choice = choice;
            fields.responseId = response->inam.text;
            fields.outcome = platform::ChoiceOutcome::Skip;
            if (editor) editor->show(fields);
            switch (fields.outcome) {
                case platform::ChoiceOutcome::Accept:
                    replaceResponseText(response, fields.text);
                    replaceResultScript(response, fields.result);
                    return true;
                case platform::ChoiceOutcome::Cancel: return false;
                case platform::ChoiceOutcome::Skip: return true;
            }
            return true;
        }, s.codePage);
        s.log.append(finished ? "-Loop check successful." : "-Loop check cancelled.");
        s.log.repaint();
        unload();
        return finished ? CommandResult::Done : CommandResult::Cancelled;
    } catch (const std::exception& e) {
        unload();
        bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        s.platform().messages.show(
            messages::errorNumberMessage(memory ? messages::kOutOfMemoryNumber : messages::kRunTimeErrorNumber,
                                         memory ? messages::kOutOfMemoryText : e.what()),
                                   kTitle, Buttons::OK, Icon::None);
        s.log.append("-An error occured during loop detection.");
        return CommandResult::Failed;
    }
}

}  // namespace vornik
