#include "tools/dialogue_import.hpp"


namespace vornik {

std::string_view TextLines::next() {
    if (atEnd()) throw TextFileError(62, "Input past end of file");
    std::string_view rest = text_.substr(pos_);
    std::size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) {
        pos_ = text_.size();
        return rest;
    }
    pos_ += end + 2;
    return rest.substr(0, end);
}

std::string_view withoutEnclosingQuotes(std::string_view line) {
    if (line.size() < 2) throw TextFileError(5, "Invalid procedure call or argument");
    return line.substr(1, line.size() - 2);
}

Bytes undoubleQuotes(std::string_view text) {
    Bytes out;
    out.reserve(text.size());
    for (;;) {
        std::size_t pair = text.find("\"\"");
        if (pair == std::string_view::npos) break;
        out += text.substr(0, pair + 1);
        text.remove_prefix(pair + 2);
    }
    out += text;
    return out;
}

Bytes readResponseText(TextLines& in, bool removeLineBreaks) {
    Bytes t(in.next());
    while (t.empty() || t.back() != '"') {
        std::string_view line = in.next();
        t += removeLineBreaks ? std::string_view(" ") : std::string_view("\r\n");
        t += line;
    }
    return undoubleQuotes(withoutEnclosingQuotes(t));
}

ImportOutcome importDialogueText(std::string_view file, std::vector<INFORecord>& responses, bool removeLineBreaks,
                                 const ImportHandlers& handlers, CodePage page) {
    const Letters& letters = lettersOf(page);
    TextLines in(file);
    ImportOutcome outcome;
    try {
        // Without responses no block can be matched: a file with any line in it is an error,
        // not a pass that never ends.
        if (responses.empty() && !in.atEnd()) throw TextFileError(9, "Subscript out of range");
        while (!in.atEnd()) {
            for (std::size_t i = 0; i < responses.size(); ++i) {
                INFORecord& response = responses[i];
                std::string_view found = withoutEnclosingQuotes(in.next());
                if (!letters.equalIgnoringCase(found, response.inam.text)) {
                    outcome.status = ImportOutcome::Status::Mismatch;
                    outcome.position = in.position();
                    outcome.requiredId = response.inam.text;
                    outcome.foundId = Bytes(found);
                    return outcome;
                }
                in.next();  // the topic
                in.next();  // the actor
                Bytes text = readResponseText(in, removeLineBreaks);
                if (text.size() > kMaxResponseLength) {
                    if (handlers.overLong) text = handlers.overLong(response, std::move(text));
                    if (text.size() > kMaxResponseLength) text.resize(kMaxResponseLength);
                }
                replaceResponseText(response, std::move(text));
                if (i + 1 == responses.size()) {
                    if (handlers.lastResponseDone) handlers.lastResponseDone();
                } else {
                    in.next();  // the two empty lines between blocks
                    in.next();
                }
            }
        }
    } catch (const TextFileError& e) {
        outcome.status = ImportOutcome::Status::Failed;
        outcome.position = in.position();
        outcome.errorNumber = e.number();
        outcome.description = e.what();
    }
    return outcome;
}

}  // namespace vornik
