#include "tools/csv.hpp"

#include <algorithm>
#include <array>

namespace vornik {
namespace {

// A set of bytes looked up by a table: find_first_of looks every byte of the text up in its set
// with a call of its own, which made it most of the CSV's reading and writing.
class ByteSet {
public:
    constexpr explicit ByteSet(std::string_view bytes) {
        for (char c : bytes) in_[static_cast<unsigned char>(c)] = true;
    }
    // The place of the first byte of the set in text from from on, or npos.
    std::size_t findIn(std::string_view text, std::size_t from = 0) const {
        for (std::size_t i = from; i < text.size(); ++i)
            if (in_[static_cast<unsigned char>(text[i])]) return i;
        return std::string_view::npos;
    }

private:
    std::array<bool, 256> in_{};
};

constexpr ByteSet kNeedsQuotes(",\"\r\n"), kFieldEnd(",\n");

}  // namespace

void appendCsvField(std::string_view field, std::string& out) {
    if (kNeedsQuotes.findIn(field) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (std::size_t at = 0;;) {
        const std::size_t quote = field.find('"', at);
        if (quote == std::string_view::npos) {
            out += field.substr(at);
            break;
        }
        out += field.substr(at, quote + 1 - at);
        out += '"';
        at = quote + 1;
    }
    out += '"';
}

void appendCsvRow(std::initializer_list<std::string_view> fields, std::string& out) {
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) out += ',';
        first = false;
        appendCsvField(f, out);
    }
    out += "\r\n";
}

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : t_(text) {
        if (t_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    }

    std::optional<CsvError> run(CsvTable& table) {
        std::vector<CsvRow>& rows = table.rows;
        copies_ = &table.copies;
        std::size_t number = 0;
        std::size_t width = 0;
        while (pos_ < t_.size()) {
            CsvRow row;
            row.line = line_;
            row.number = ++number;
            row.fields.reserve(width != 0 ? width : 8);  // the fields a row should have, made once
            if (auto e = readRow(row.fields)) return e;
            if (row.fields.size() == 1 && row.fields.front().empty()) continue;  // an empty line
            if (width == 0) width = row.fields.size();
            if (row.fields.size() != width)
                return CsvError{row.line, "the row has " + std::to_string(row.fields.size()) + " fields, the first row " +
                                              std::to_string(width)};
            rows.push_back(std::move(row));
        }
        return std::nullopt;
    }

private:
    // Whether the text at pos is a row's end (LF, or CR LF); moves past it.
    bool rowEnd() {
        if (t_[pos_] == '\n') {
            ++pos_;
            ++line_;
            return true;
        }
        if (t_[pos_] == '\r' && pos_ + 1 < t_.size() && t_[pos_ + 1] == '\n') {
            pos_ += 2;
            ++line_;
            return true;
        }
        return false;
    }

    std::optional<CsvError> readRow(std::vector<std::string_view>& fields) {
        for (;;) {
            std::string_view& f = fields.emplace_back();
            if (pos_ < t_.size() && t_[pos_] == '"') {
                const std::size_t opened = line_;
                const std::size_t start = ++pos_;
                std::string* copy = nullptr;  // made at the first doubled quote
                for (;;) {
                    const std::size_t quote = t_.find('"', pos_);
                    if (quote == std::string_view::npos)
                        return CsvError{opened, "the quoted field that begins on this line is never closed"};
                    const std::string_view part = t_.substr(pos_, quote - pos_);
                    line_ += static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n'));
                    pos_ = quote + 1;
                    const bool doubled = pos_ < t_.size() && t_[pos_] == '"';
                    if (doubled && !copy) copy = &copies_->emplace_back(t_.substr(start, quote - start));
                    else if (copy) copy->append(part);
                    if (!doubled) break;
                    *copy += '"';
                    ++pos_;
                }
                f = copy ? std::string_view(*copy) : t_.substr(start, pos_ - 1 - start);
                if (pos_ >= t_.size()) return std::nullopt;
                if (t_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (rowEnd()) return std::nullopt;
                return CsvError{line_, "a field goes on after its closing quote"};
            }
            // Up to the next comma or line end; a lone CR is part of the field.
            const std::size_t stop = kFieldEnd.findIn(t_, pos_);
            std::size_t end = stop == std::string_view::npos ? t_.size() : stop;
            if (end > pos_ && end < t_.size() && t_[end] == '\n' && t_[end - 1] == '\r') --end;
            f = t_.substr(pos_, end - pos_);
            pos_ = end;
            if (pos_ >= t_.size()) return std::nullopt;
            if (t_[pos_] == ',') {
                ++pos_;
                continue;
            }
            rowEnd();
            return std::nullopt;
        }
    }

    std::string_view t_;
    std::deque<std::string>* copies_ = nullptr;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

}  // namespace

std::optional<CsvError> readCsv(std::string_view text, CsvTable& table) {
    table = {};
    return Parser(text).run(table);
}

}  // namespace vornik
