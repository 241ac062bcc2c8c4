#include "tools/response_changes.hpp"

#include <algorithm>
#include <cstdint>

#include "format/text_out.hpp"

namespace vornik {

ResponseTexts::ResponseTexts(const std::vector<INFORecord>& responses) {
    texts_.reserve(responses.size());
    for (const INFORecord& r : responses) {
        // A view stays a view of the same bytes; a text of its own is copied.
        texts_.push_back(r->name.text.suffix(0));
    }
}

std::vector<ResponseChange> ResponseTexts::changes(const std::vector<INFORecord>& responses) const {
    std::vector<ResponseChange> out;
    const std::size_t n = std::min(texts_.size(), responses.size());
    for (std::size_t i = 0; i < n; ++i)
        if (responses[i]->name.text != texts_[i]) out.push_back({i, Bytes(texts_[i].str())});
    return out;
}

void undoChanges(std::vector<INFORecord>& responses, const std::vector<ResponseChange>& changes) {
    for (const ResponseChange& c : changes) replaceResponseText(responses[c.response], c.before);
}

bool writeChangeReport(const std::vector<INFORecord>& responses, const std::vector<ResponseChange>& changes,
                       FileSink& sink, CodePage page) {
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::string out;
    for (const ResponseChange& c : changes) {
        const INFORecord& r = responses[c.response];
        appendEscaped(page, r.topic.str(), out);
        out += '\t';
        appendEscaped(page, r->inam.text, out);
        out += '\t';
        appendEscaped(page, c.before, out);
        out += '\t';
        appendEscaped(page, r->name.text, out);
        out += '\n';
        if (out.size() >= kPiece) {
            if (!sink.write(out)) return false;
            out.clear();
        }
    }
    return out.empty() || sink.write(out);
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<TextSpan> wordsOf(std::string_view text) {
    std::vector<TextSpan> words;
    for (std::size_t i = 0; i < text.size();) {
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        const std::size_t begin = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        words.push_back({begin, i});
    }
    return words;
}

// Beyond this many pairs of words the middle of two texts is marked whole rather than matched
// word by word (the import's texts are at most 512 characters, but the old one may be longer).
constexpr std::size_t kMaxPairs = std::size_t{1} << 22;

}  // namespace

ChangedWords changedWords(std::string_view before, std::string_view after) {
    const std::vector<TextSpan> a = wordsOf(before), b = wordsOf(after);
    auto word = [](std::string_view text, TextSpan s) { return text.substr(s.begin, s.end - s.begin); };
    auto same = [&](std::size_t i, std::size_t j) { return word(before, a[i]) == word(after, b[j]); };
    // The words both begin and end with are common; the longest common sequence is looked for
    // between them.
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && same(head, head)) ++head;
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && same(a.size() - 1 - tail, b.size() - 1 - tail)) ++tail;
    const std::size_t n = a.size() - head - tail, m = b.size() - head - tail;
    std::vector<bool> keptA(n, false), keptB(m, false);
    if (n > 0 && m > 0 && n * m <= kMaxPairs) {
        // lengths[i][j]: the longest common sequence of the words from i and from j on.
        std::vector<std::uint32_t> lengths((n + 1) * (m + 1), 0);
        auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& { return lengths[i * (m + 1) + j]; };
        for (std::size_t i = n; i-- > 0;)
            for (std::size_t j = m; j-- > 0;)
                at(i, j) = same(head + i, head + j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
        for (std::size_t i = 0, j = 0; i < n && j < m;) {
            if (same(head + i, head + j)) {
                keptA[i++] = true;
                keptB[j++] = true;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    // Changed words one after the other make one span.
    auto spans = [](const std::vector<TextSpan>& words, std::size_t from, const std::vector<bool>& kept) {
        std::vector<TextSpan> out;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (kept[i]) continue;
            if (i > 0 && !kept[i - 1]) out.back().end = words[from + i].end;
            else out.push_back(words[from + i]);
        }
        return out;
    };
    return {spans(a, head, keptA), spans(b, head, keptB)};
}

}  // namespace vornik
