/*
 * Keeps the log as one CR LF text, cut down after each change, and tells the hooks that are set.
 */
#include "app/log.hpp"

#include <vector>

namespace vornik {

void Log::append(std::string_view line) {
    text_.append(line);
    text_.append("\r\n");
    if (onAppend) onAppend(line);
    trim();
}

void Log::setText(std::string text) {
    text_ = std::move(text);
    trim();
}

void Log::trim() {
    std::vector<std::string_view> pieces;
    std::string_view t = text_;
    for (;;) {
        auto p = t.find("\r\n");
        if (p == std::string_view::npos) {
            pieces.push_back(t);
            break;
        }
        pieces.push_back(t.substr(0, p));
        t.remove_prefix(p + 2);
    }
    if (pieces.size() >= 8) {
        // Seven ended lines split into eight pieces, the last one empty: one is dropped, and the
        // six lines left still end in CR LF.
        std::size_t drop = pieces.size() - 7;
        std::string kept;
        for (std::size_t i = drop; i < pieces.size(); ++i) {
            if (i > drop) kept.append("\r\n");
            kept.append(pieces[i]);
        }
        text_ = std::move(kept);
    }
    // Runs even when nothing was dropped, since append and setText have no other notice of a
    // change.
    if (onChange) onChange();
}

}  // namespace vornik
