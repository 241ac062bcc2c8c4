/*
 * Reads a dialogue text file into response texts in two passes. The first walks TextLines block by
 * block, checks each ID against the response at the same place and gathers the decoded texts in a
 * list; the second stores them. A mismatch or a TextFileError ends the import during the first
 * pass, so the responses are still untouched then. TextLines carries the read position and line
 * number that a failure reports, and the helpers below it strip, join and undouble the quoted
 * text.
 */
#include "tools/dialogue_import.hpp"


namespace vornik {

TextLines::TextLines(std::string_view text) : text_(text) {
    // One CR LF anywhere decides for the whole file, so a lone LF then stays inside its line.
    lineEnd_ = text.find("\r\n") == std::string_view::npos ? std::string_view("\n") : std::string_view("\r\n");
    // The mark still counts in position(), which starts at 4 after it.
    if (text.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

bool TextLines::onlyEmptyLinesLeft() const {
    return text_.find_first_not_of("\r\n", pos_) == std::string_view::npos;
}

std::string_view TextLines::next() {
    // Counted before the end check, so a failure past the end reports the line that was wanted.
    ++line_;
    if (atEnd()) throw TextFileError(TextFault::PastEnd);
    std::string_view rest = text_.substr(pos_);
    std::size_t end = rest.find(lineEnd_);
    if (end == std::string_view::npos) {
        pos_ = text_.size();
        return rest;
    }
    // After a final line end pos_ equals the size, so no extra empty line follows.
    pos_ += end + lineEnd_.size();
    return rest.substr(0, end);
}

std::string_view withoutEnclosingQuotes(std::string_view line) {
    if (line.size() < 2) throw TextFileError(TextFault::ShortLine);
    return line.substr(1, line.size() - 2);
}

Bytes undoubleQuotes(std::string_view text) {
    Bytes out;
    out.reserve(text.size());
    for (;;) {
        std::size_t pair = text.find("\"\"");
        if (pair == std::string_view::npos) break;
        // Keeps the first quote of the pair and drops the second. The search resumes behind both,
        // so three quotes in a row become two, not one.
        out += text.substr(0, pair + 1);
        text.remove_prefix(pair + 2);
    }
    out += text;
    return out;
}

Bytes readResponseText(TextLines& in, bool removeLineBreaks) {
    Bytes t(in.next());
    // The empty check must come first, as back() needs a character. When no later line ends in a
    // quote, next() throws PastEnd.
    while (t.empty() || t.back() != '"') {
        std::string_view line = in.next();
        t += removeLineBreaks ? std::string_view(" ") : std::string_view("\r\n");
        t += line;
    }
    // The enclosing quotes go first: undoubling an empty text's "" would leave one quote, too
    // short to strip.
    return undoubleQuotes(withoutEnclosingQuotes(t));
}

std::string shortenedForMessage(std::string_view text) {
    constexpr std::size_t kShown = 80;
    std::string s(text.substr(0, kShown));
    if (text.size() > kShown) s += "...";
    return s;
}

ImportOutcome importDialogueText(std::string_view file, std::vector<INFORecord>& responses, bool removeLineBreaks,
                                 const ImportHandlers& handlers, CodePage page) {
    const Letters& letters = lettersOf(page);
    TextLines in(file);
    ImportOutcome outcome;
    // Every block of the file, checked before anything is changed: the response it belongs to
    // and its text.
    struct Block {
        // Zero-based, unlike ExpectedLine::response.
        std::size_t response;
        Bytes text;
    };
    std::vector<Block> blocks;
    std::size_t textEnd = 0;  // the line on which the text read last ended
    ExpectedLine expected;
    // What the next line should be, kept as a place: the ID it names is copied only when the
    // import fails there, not once for every response read.
    auto expect = [&](ExpectedLine::Kind kind, std::size_t response) {
        expected.kind = kind;
        expected.response = response;
    };
    auto fail = [&](ImportOutcome::Status status) {
        outcome.status = status;
        outcome.position = in.position();
        outcome.line = in.line();
        outcome.expected = expected;
        if (expected.kind == ExpectedLine::Kind::Id && expected.response > 0)
            outcome.expected.id = responses[expected.response - 1]->inam.text;
        // The lines right after a text: its empty lines and the next ID.
        outcome.rightAfterText = textEnd > 0 && in.line() <= textEnd + 3;
        return outcome;
    };
    try {
        // Without responses no block can be matched: a file with any line in it is an error,
        // not a pass that never ends.
        if (responses.empty() && !in.onlyEmptyLinesLeft()) {
            expect(ExpectedLine::Kind::NoMoreLines, 0);
            // Reads one line so that the failure reports a line number and position.
            in.next();
            throw TextFileError(TextFault::NoResponses);
        }
        // Each pass must cover all responses: a file ending midway throws PastEnd. No empty lines
        // are skipped after the last response, so a further pass starts on the very next line.
        while (!in.onlyEmptyLinesLeft()) {
            for (std::size_t i = 0; i < responses.size(); ++i) {
                const INFORecord& response = responses[i];
                const std::size_t n = i + 1;
                expect(ExpectedLine::Kind::Id, n);
                std::string_view found = withoutEnclosingQuotes(in.next());
                if (!letters.equalIgnoringCase(found, response->inam.text)) {
                    fail(ImportOutcome::Status::Mismatch);
                    outcome.requiredId = response->inam.text;
                    outcome.foundId = Bytes(found);
                    return outcome;
                }
                expect(ExpectedLine::Kind::Topic, n);
                in.next();
                expect(ExpectedLine::Kind::Actor, n);
                in.next();
                expect(ExpectedLine::Kind::Text, n);
                blocks.push_back({i, readResponseText(in, removeLineBreaks)});
                textEnd = in.line();
                if (i + 1 < responses.size()) {
                    expect(ExpectedLine::Kind::EmptyLine, n);
                    in.next();  // the two empty lines between blocks
                    in.next();
                }
            }
        }
    } catch (const TextFileError& e) {
        fail(ImportOutcome::Status::Failed);
        outcome.fault = e.fault();
        return outcome;
    }
    // Also asked when the file held no blocks.
    if (handlers.beforeChanges && !handlers.beforeChanges()) {
        outcome.status = ImportOutcome::Status::Stopped;
        return outcome;
    }
    for (Block& b : blocks) {
        INFORecord& response = responses[b.response];
        if (b.text.size() > kMaxResponseLength) {
            // The handler sees the response with its old text still in place.
            if (handlers.overLong) b.text = handlers.overLong(response, std::move(b.text));
            if (b.text.size() > kMaxResponseLength) b.text.resize(kMaxResponseLength);
        }
        // Compared after shortening and before the text is moved away. In a repeated pass the
        // comparison is with what the earlier pass stored, so one response can count more than
        // once.
        if (response->name.text != b.text) ++outcome.changed;
        replaceResponseText(response, std::move(b.text));
        if (b.response + 1 == responses.size() && handlers.lastResponseDone) handlers.lastResponseDone();
    }
    return outcome;
}

}  // namespace vornik
