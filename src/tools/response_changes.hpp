#pragma once
// What a command changed in the response texts: the texts the responses had before it, the
// responses whose text is no longer the same, the change report written from them, and the words
// that changed within one text.

#include <cstddef>
#include <string_view>
#include <vector>

#include "format/code_page.hpp"
#include "format/sink.hpp"
#include "records/dialogue.hpp"

namespace vornik {

// A response whose text a command changed: its place in the store's array and its text before.
struct ResponseChange {
    std::size_t response = 0;
    Bytes before;
};

// The response texts of the store as they stand, to be compared with what a command leaves. A
// text read from the file stays a view into its image, which the store keeps, so taking them
// costs a few bytes per response; a text set by an edit is copied.
class ResponseTexts {
public:
    explicit ResponseTexts(const std::vector<INFORecord>& responses);
    // The responses whose text differs from the one taken (byte for byte: a change of letter case
    // is a change), in array order. The array must hold the same responses as when taken.
    std::vector<ResponseChange> changes(const std::vector<INFORecord>& responses) const;

private:
    std::vector<Text> texts_;
};

// Puts every change back: each response gets its text before.
void undoChanges(std::vector<INFORecord>& responses, const std::vector<ResponseChange>& changes);

// The change report: one line per change, TOPIC, RESPONSE-ID, the text before and the text now,
// separated by tabs, each a code-page text shown as UTF-8 with tabs, line breaks, backslashes and
// other control characters escaped (format/text_out.hpp). False when the sink failed.
bool writeChangeReport(const std::vector<INFORecord>& responses, const std::vector<ResponseChange>& changes,
                       FileSink& sink, CodePage page);

// A range of bytes in a text, [begin, end).
struct TextSpan {
    std::size_t begin = 0, end = 0;
    bool operator==(const TextSpan&) const = default;
};
// The words of two texts that are not common to both, in each text: words are runs of
// characters other than spaces, tabs and line breaks, compared byte for byte, and the words the
// two texts share in the same order are the longest such sequence. Changed words one after the
// other make one span, the spaces between them included. A change of spacing alone marks nothing.
struct ChangedWords {
    std::vector<TextSpan> before, after;
};
ChangedWords changedWords(std::string_view before, std::string_view after);

}  // namespace vornik
