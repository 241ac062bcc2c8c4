/*
 * Lays out each response as four quoted fields, each ended by CR LF, with two empty lines between
 * responses. The text is either built whole in memory or handed to a sink in pieces, and both ways
 * must keep the same separator.
 */
#include "tools/dialogue_export.hpp"

namespace vornik {
namespace {

void appendField(Bytes& out, std::string_view field) {
    out += '"';
    out += field;
    out += "\"\r\n";
}

}  // namespace

void appendResponseBlock(Bytes& out, std::string_view id, std::string_view topic, std::string_view actor,
                         std::string_view text) {
    appendField(out, id);
    appendField(out, topic);
    appendField(out, actor);
    appendField(out, text);
}

Bytes dialogueText(const std::vector<INFORecord>& responses) {
    std::size_t size = 0;
    // Four fields take 4 bytes each for quotes and CR LF, hence 16; the other 4 are the separator,
    // which the first response leaves unused.
    for (const INFORecord& r : responses)
        size += r->inam.text.size() + r.topic.size() + r->onam.text.size() + r->name.text.size() + 16 + 4;
    Bytes out;
    out.reserve(size);
    for (std::size_t i = 0; i < responses.size(); ++i) {
        if (i > 0) out += "\r\n\r\n";
        const INFORecord& r = responses[i];
        appendResponseBlock(out, r->inam.text, r.topic.str(), r->onam.text, r->name.text);
    }
    return out;
}

bool writeDialogueText(const std::vector<INFORecord>& responses, FileSink& sink,
                       std::optional<CodePage> utf8From) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    Bytes out, utf8;
    auto write = [&] {
        if (!utf8From) return sink.write(out);
        utf8.clear();
        appendUtf8(*utf8From, out, utf8);
        return sink.write(utf8);
    };
    for (std::size_t i = 0; i < responses.size(); ++i) {
        if (i > 0) out += "\r\n\r\n";
        const INFORecord& r = responses[i];
        appendResponseBlock(out, r->inam.text, r.topic.str(), r->onam.text, r->name.text);
        // Tested only after a whole response, so no response is split between writes.
        if (out.size() >= kPiece) {
            if (!write()) return false;
            out.clear();
        }
    }
    // Writes the remainder; with no responses the sink is left untouched and the result is true.
    return out.empty() || write();
}

}  // namespace vornik
