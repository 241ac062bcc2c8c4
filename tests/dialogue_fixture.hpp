#pragma once
// Fixtures for the dialogue tools: topics with their responses built in code, and a session on
// scripted services with scripted editor windows.

#include <string>
#include <vector>

#include "fixture.hpp"
#include "scripted_editors.hpp"
#include "store/file_reader.hpp"

namespace vornik::test {

// One response as it stands in a file.
struct Response {
    std::string id = {};
    std::string text = {};
    std::string actor = {};
    std::string script = {};             // BNAM; none when empty
    std::vector<Bytes> conditions = {};  // SCVR subrecords, each with its operand
    std::uint32_t dialogueType = 0;
};

// A condition on the Choice function: type '1', function "50", a comparison character, and the
// number as its INTV operand.
inline Bytes choiceCondition(std::int32_t n, char comparison = '0', char index = '0') {
    return sub("SCVR", Bytes{index, '1', '5', '0', comparison} + "Choice") + sub("INTV", i32(n));
}

inline Bytes infoRecord(const Response& r) {
    Bytes d = sub("INAM", z(r.id)) + sub("PNAM", z("")) + sub("NNAM", z("")) +
              sub("DATA", u32(r.dialogueType) + i32(0) + Bytes("\xFF\xFF\xFF", 3) + Bytes(1, '\0'));
    if (!r.actor.empty()) d += sub("ONAM", z(r.actor));
    if (!r.text.empty()) d += sub("NAME", r.text);
    for (const Bytes& c : r.conditions) d += c;
    if (!r.script.empty()) d += sub("BNAM", r.script);
    return Bytes("INFO") + u32(static_cast<std::uint32_t>(d.size())) + u32(0) + u32(0) + d;
}

// A DIAL record and its responses.
inline Bytes makeTopic(std::string_view name, std::initializer_list<Response> responses) {
    Bytes b = record("DIAL", {sub("NAME", z(name)), sub("DATA", Bytes(1, '\0'))});
    for (const Response& r : responses) b += infoRecord(r);
    return b;
}

// A plugin: the header and the topics given.
inline Bytes makePlugin(std::initializer_list<Bytes> topics) {
    Bytes body;
    for (const Bytes& t : topics) body += t;
    std::uint32_t records = 0;
    for (std::size_t p = 0; p + 16 <= body.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, body.data() + p + 4, 4);
        p += 16 + size;
        ++records;
    }
    return tes3(records) + body;
}

// A session with scripted editors, and a folder for its files.
struct DialogueHarness : Harness {
    platform::ScriptedResponseEditor responseEditor;
    platform::ScriptedChoiceEditor choiceEditor;
    TempDir dir;
    DialogueHarness() {
        session.platform().responseEditor = &responseEditor;
        session.platform().choiceEditor = &choiceEditor;
    }
    // Writes the plugin as Plugin.esp and opens it.
    bool load(std::string_view plugin, const std::string& name = "Plugin.esp") {
        return session.openPath(dir.write(name, plugin));
    }
    std::vector<INFORecord>& responses() { return session.store.INFO; }
    std::string last() const { return lines.empty() ? "" : lines.back(); }
};

// Reads a file image into a store of its own, answering Yes to All at unknown records.
inline RecordStore readStore(std::string_view image) { return std::move(load(image).store); }

}  // namespace vornik::test
