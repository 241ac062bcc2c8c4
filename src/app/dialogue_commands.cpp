#include "app/dialogue_commands.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
    const std::string chosen =
        s.chooseFile({true, platform::FileDialogRequest::kOverwritePrompt, kDialogueTextFilter, ".txt", true, {}});
    if (chosen.empty()) return CommandResult::Cancelled;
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
        written = sink.open(path) && writeDialogueText(responses, sink, utf8From);
        written = written && !s.inputChanged() && sink.commit();
        if (!written) failure = sink.error();
        sink.abort();
    }
    // The data file changed under the responses' texts (whatever else went wrong with them).
    if (s.inputChanged()) {
        const std::string reason = s.reportInputChanged();
        s.log.append("-An error occured during dialogue exporting.");
        s.log.append(reason);
        return CommandResult::Failed;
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

OverLongQuestion::OverLongQuestion(Session& session, OverLongPolicy policy)
    // Leaving an over-long text is the question's Cancel: trimmed, as every later one.
    : s_(session), decided_(policy == OverLongPolicy::Leave ? std::optional<Answer>(Answer::Cancel) : std::nullopt) {}

Bytes OverLongQuestion::operator()(const INFORecord& response, Bytes text) {
    if (noToAll_) return text;
    Answer a = ask(s_.platform().messages, decided_,
                   messages::importOverLongQuestion(shortenedForMessage(response->inam.text)), messages::kWarningTitle,
                   Buttons::YesNoCancel, Icon::Information);
    if (a == Answer::Yes) return editResponse(s_, response, std::move(text));
    if (a == Answer::Cancel) noToAll_ = true;
    return text;
}

std::string editResponse(Session& s, const INFORecord& response, std::string text) {
    platform::ResponseEditor* editor = s.platform().responseEditor;
    if (!editor) return text;
    platform::ResponseShown shown;
    shown.actor = response->onam.text;
    shown.topic = response.topic;
    shown.journal = response->data.value.dialogueType == kJournalDialogue;
    shown.codePage = s.codePage;
    return editor->edit(shown, std::move(text));
}

CommandResult importDialogue(Session& s) {
    using Request = platform::FileDialogRequest;
    const std::string chosen = s.chooseFile(
        {false, Request::kFileMustExist | Request::kHideReadOnly, kDialogueTextFilter, ".txt", true, {}});
    if (trimBlanks(chosen).empty()) return CommandResult::Cancelled;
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

    // The texts before the import, when someone looks at the changes; the success line then
    // waits for the review.
    const bool reviewing = s.platform().reviewWindow != nullptr;
    std::optional<ResponseTexts> before;
    std::size_t successLines = 0;
    const std::string importedLine =
        "-Imported " + std::to_string(s.store.INFO.size()) + " responses to " + quotedFileName(s) + " successfully.";

    ImportOutcome outcome;
    platform::FileImage file;
    // A run-time failure: the text file's fault, or the system's when the file could not be loaded.
    int errorNumber = 0;
    std::string description;
    // Another program changed the text file while it was read (or the data file, whose responses'
    // IDs the blocks are matched with): nothing read is to be trusted, and nothing changes.
    bool textChanged = false;
    auto changedFailure = [&] {
        const std::string reason = textChanged ? "-" + platform::changedWhileReadError(path).describe() + "."
                                               : s.reportInputChanged();
        if (textChanged)
            messages.show(messages::changedWhileReadMessage(Session::shownName(path)), kTitle, Buttons::OK,
                          Icon::Exclamation);
        s.log.append("-An error occured during dialogue importing.");
        s.log.append(reason);
        return CommandResult::Failed;
    };
    const platform::ImageStatus loaded = platform::loadFileImage(path, file);
    if (loaded == platform::ImageStatus::Changed) {
        textChanged = true;
        return changedFailure();
    }
    if (loaded != platform::ImageStatus::Loaded) {
        outcome.status = ImportOutcome::Status::Failed;
        outcome.position = 1;
        errorNumber = file.error.number == ENOENT ? messages::kFileNotFoundNumber : file.error.number;
        description = file.error.describe();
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
            const auto failure = appendFromUtf8(s.codePage, utf8, converted);
            textChanged = file.changed();
            if (textChanged) return changedFailure();
            if (failure) {
                messages.show(unheldCharacterMessage(utf8, *failure, s.codePage), kTitle, Buttons::OK, Icon::None);
                s.log.append("-An error occured during dialogue importing.");
                return CommandResult::Failed;
            }
            input = converted;
            // The UTF-8 text is needed again only to name the place of a failure: it is let go
            // here, so that the import does not hold the text twice, and read again then (the
            // standard input cannot be read again: it is kept).
            if (!platform::isStandardStream(path)) {
                file = platform::FileImage();
                utf8 = {};
            }
        }
        OverLongQuestion question(s, request.overLong);
        ImportHandlers handlers;
        handlers.overLong = [&](INFORecord& response, Bytes text) { return question(response, std::move(text)); };
        handlers.beforeChanges = [&] {
            textChanged = textChanged || file.changed();
            return !textChanged && !s.inputChanged();
        };
        handlers.lastResponseDone = [&] {
            if (reviewing) ++successLines;
            else s.log.append(importedLine);
        };
        if (reviewing || request.changes) before.emplace(s.store.INFO);
        outcome = importDialogueText(input, s.store.INFO, removeLineBreaks, handlers, s.codePage);
        // A mismatch or a line cut short may come of bytes the other program took away.
        textChanged = textChanged || file.changed();
        if (outcome.status != ImportOutcome::Status::Done && (textChanged || s.inputChanged())) return changedFailure();
        // The place named is the file's: past the byte-order mark, as many characters in as the
        // converted text's place.
        if (s.textEncoding == TextEncoding::Utf8 && outcome.position > 0) {
            bool have = file.bytes != nullptr || file.size == 0;  // kept (the standard input)
            if (!platform::isStandardStream(path))
                have = platform::loadFileImage(path, file) == platform::ImageStatus::Loaded && file.size >= skipped;
            if (have) {
                utf8 = std::string_view(file.bytes.get(), file.size).substr(skipped);
                outcome.position = skipped + utf8OffsetOfCharacter(utf8, outcome.position - 1) + 1;
            }
        }
        if (outcome.fault != TextFault::None) {
            errorNumber = messages::textFaultNumber(outcome.fault);
            description = messages::textFaultDescription(outcome.fault);
        }
    }

    const std::string where = messages::importFailurePlace(outcome.line, outcome.expected, outcome.rightAfterText);
    switch (outcome.status) {
        case ImportOutcome::Status::Done: {
            if (!before) {
                if (outcome.changed > 0) s.markChanged();
                return CommandResult::Done;
            }
            std::vector<ResponseChange> changes = before->changes(s.store.INFO);
            const std::string heading = "The import has changed " + std::to_string(changes.size()) + " of the " +
                                        std::to_string(s.store.INFO.size()) + " responses in " + quotedFileName(s) +
                                        ".";
            const ReviewOutcome review = reviewChanges(s, heading, changes);
            if (!changes.empty()) s.markChanged();  // those kept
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
        case ImportOutcome::Status::Stopped: return changedFailure();
        case ImportOutcome::Status::Mismatch:
            messages.show(messages::importMismatchMessage(outcome.position, outcome.requiredId, outcome.foundId) + where,
                          kTitle, Buttons::OK, Icon::None);
            s.log.append("-An error occured during dialogue importing.");
            return CommandResult::Failed;
        case ImportOutcome::Status::Failed:
            messages.show(messages::importFailureMessage(outcome.position, errorNumber, description) + where, kTitle,
                          Buttons::OK, Icon::None);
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
            fields.codePage = s.codePage;
            fields.outcome = platform::ChoiceOutcome::Skip;
            if (editor) editor->show(fields);
            switch (fields.outcome) {
                case platform::ChoiceOutcome::Accept:
                    if (response->name.text != fields.text || response->bnam.text != fields.result) s.markChanged();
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
