/*
 * Finds responses whose result script offers the very choice they answer. For each choice
 * condition, findLoops takes the number asked for, cuts the script into prepared lines, drops each
 * line's comment and matches the rest against wildcard patterns that contain the number. Hits go
 * to a callback, which can end the walk.
 */
#include "tools/loop_detector.hpp"

#include <string>


namespace vornik {

bool isChoiceCondition(const InfoCondition& c) {
    return c.size != 0 && c.head.type == '1' && c.head.comparison != '1' && c.head.function[0] == '5' &&
           c.head.function[1] == '0';
}

std::int32_t choiceNumber(const InfoCondition& c) { return c.intv.size != 0 ? c.intv.value : 0; }

std::vector<Bytes> choiceScriptLines(std::string_view script) {
    Bytes text;
    text.reserve(script.size());
    for (std::size_t i = 0; i < script.size(); ++i) {
        char c = script[i];
        // Skipping the second space happens before commas are dropped, so "a , b" still ends up
        // with two spaces.
        if (c == ' ' && i + 1 < script.size() && script[i + 1] == ' ') ++i;  // the pair becomes one space
        if (c != ',') text += c;
    }
    std::vector<Bytes> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find("\r\n", start);
        if (end == Bytes::npos) {
            // The rest after the last CR LF is a line too, so the result holds at least one line,
            // perhaps an empty one.
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
}

std::string_view withoutComment(std::string_view line) {
    std::size_t semicolon = line.find(';');
    if (semicolon == std::string_view::npos) return line;
    line = line.substr(0, semicolon);
    std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

bool matchesWildcard(std::string_view text, std::string_view pattern, CodePage page) {
    const Letters& letters = lettersOf(page);
    // Greedy matching with a return to the last "*": linear for patterns with one star between
    // literal runs, and never worse than text length times pattern length.
    std::size_t t = 0, p = 0;
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && letters.lower(pattern[p]) == letters.lower(text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last star takes one more character of text and the pattern resumes
            // just after that star.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool offersChoice(std::string_view line, std::int32_t n, CodePage page) {
    std::string number = std::to_string(n);
    // The space after the number keeps choice 1 from matching "10". Since the star may span
    // quotes, choice 2 is found in: Choice "Yes" 1 "No" 2.
    return matchesWildcard(line, "*Choice \"*\" " + number, page) ||
           matchesWildcard(line, "*Choice \"*\" " + number + " *", page);
}

bool findLoops(std::vector<INFORecord>& responses,
               const std::function<bool(INFORecord& response, std::int32_t choice)>& onLoop, CodePage page) {
    for (INFORecord& response : responses) {
        for (std::size_t slot = 0; slot < response->conditions.size(); ++slot) {
            const InfoCondition& condition = response->conditions[slot];
            if (!isChoiceCondition(condition) || response->bnam.text.size() <= 2) continue;
            std::int32_t n = choiceNumber(condition);
            // The lines are copies and n is a value, so onLoop may change the response's script;
            // it must not add or remove responses, which would invalidate the outer loop.
            for (const Bytes& line : choiceScriptLines(response->bnam.text)) {
                if (!offersChoice(withoutComment(line), n, page)) continue;
                if (!onLoop(response, n)) return false;
            }
        }
    }
    return true;
}

}  // namespace vornik
