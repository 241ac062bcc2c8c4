#include "app/dialogue_commands.hpp"

#include <cstdio>
#include <fstream>
#include <algorithm>
#include <new>

#include "app/session.hpp"
#include "platform/native.hpp"
#include "tools/dialogue_export.hpp"
#include "tools/dialogue_import.hpp"
#include "tools/loop_detector.hpp"

namespace vornik {
namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

constexpr const char* kTitle = "Vornik";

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

}  // namespace

CommandResult exportDialogue(Session& s) {
    auto& d = s.dialog();
    d.flags = platform::FileDialogSettings::kOverwritePrompt;
    d.filter = kDialogueTextFilter;
    d.defaultExt = ".txt";
    s.platform().dialog.showSave();
    if (d.fileName.empty()) return CommandResult::Cancelled;
    d.initDir = folderOf(d.fileName);

    const auto& responses = s.store.INFO;
    std::ofstream out(platform::nativePath(d.fileName), std::ios::binary | std::ios::trunc);
    bool written = false;
    if (out && !responses.empty() && responses.front().inam.size != 0) {
        Bytes text = dialogueText(responses);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        written = !out.fail();
    }
    // A file that could not be created or written in full is reported like an empty store, not
    // logged as a success.
    if (!written) {
        s.platform().messages.show("The operation encountered an error.", kTitle, Buttons::OK, Icon::None);
        s.log.append("-An error occured during dialogue exporting.");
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

CommandResult importDialogue(Session& s) {
    auto& d = s.dialog();
    d.flags = platform::FileDialogSettings::kFileMustExist | platform::FileDialogSettings::kHideReadOnly;
    d.filter = kDialogueTextFilter;
    s.platform().dialog.showOpen();
    if (trimBlanks(d.fileName).empty()) return CommandResult::Cancelled;
    d.initDir = folderOf(d.fileName);
    auto& messages = s.platform().messages;
    bool removeLineBreaks =
        messages.show("Do you want to remove line breaks?", kTitle, Buttons::YesNo, Icon::None) == Answer::Yes;

    std::ifstream in(platform::nativePath(d.fileName), std::ios::binary);
    ImportOutcome outcome;
    if (!in) {
        outcome.status = ImportOutcome::Status::Failed;
        outcome.position = 1;
        outcome.errorNumber = 53;
        outcome.description = "File not found";
    } else {
        in.seekg(0, std::ios::end);
        Bytes file(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
        in.seekg(0);
        in.read(file.data(), static_cast<std::streamsize>(file.size()));
        file.resize(static_cast<std::size_t>(in.gcount()));
        bool noToAll = false;
        ImportHandlers handlers;
        handlers.overLong = [&](INFORecord& response, Bytes text) -> Bytes {
            if (noToAll) return text;
            Answer a = messages.show("The response \"" + response.inam.text +
                                         "\" is bigger than 512 characters. Do you want to edit it by hand? "
                                         "Otherwise it will be trimmed to fit.\r\n\r\nCancel is \"No to all\"",
                                     "Vornik Warning", Buttons::YesNoCancel, Icon::Information);
            if (a == Answer::Yes) {
                std::string actor = response.data.value.dialogueType == 4 ? std::string("Journal Entry")
                                                                          : response.onam.text;
                return editResponse(s, actor, response.topic, std::move(text));
            }
            if (a == Answer::Cancel) noToAll = true;
            return text;
        };
        handlers.lastResponseDone = [&] {
            s.log.append("-Imported " + std::to_string(s.store.INFO.size()) + " responses to " + quotedFileName(s) +
                         " successfully.");
        };
        outcome = importDialogueText(file, s.store.INFO, removeLineBreaks, handlers);
    }

    switch (outcome.status) {
        case ImportOutcome::Status::Done: return CommandResult::Done;
        case ImportOutcome::Status::Mismatch:
            messages.show("The file has been edited incorrectly. Current offset: 0x" + hex(outcome.position) +
                              ". Required ID: " + outcome.requiredId + ". Found ID: " + outcome.foundId,
                          kTitle, Buttons::OK, Icon::None);
            s.log.append("-An error occured during dialogue importing.");
            return CommandResult::Failed;
        case ImportOutcome::Status::Failed:
            messages.show("An error occured  at Offset 0x" + hex(outcome.position) +
                              " while importing the dialogue.\r\n\r\n" + std::to_string(outcome.errorNumber) + ": " +
                              outcome.description,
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
            fields.actor = response.onam.text;
            fields.topic = response.topic;
            fields.text = response.name.text;
            fields.result = response.bnam.text;
            fields.choice = choice;
            fields.responseId = response.inam.text;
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
        });
        s.log.append(finished ? "-Loop check successful." : "-Loop check cancelled.");
        s.log.repaint();
        unload();
        return finished ? CommandResult::Done : CommandResult::Cancelled;
    } catch (const std::exception& e) {
        unload();
        bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        std::string description = memory ? "Out of memory" : e.what();
        s.platform().messages.show("Vornik has encountered an error number #" + std::string(memory ? "7" : "51") +
                                       ": " + description + ".",
                                   kTitle, Buttons::OK, Icon::None);
        s.log.append("-An error occured during loop detection.");
        return CommandResult::Failed;
    }
}

}  // namespace vornik
