#include "tools/csv.hpp"

namespace vornik {

void appendCsvField(std::string_view field, std::string& out) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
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

    std::optional<CsvError> run(std::vector<CsvRow>& rows) {
        std::size_t number = 0;
        std::size_t width = 0;
        while (pos_ < t_.size()) {
            CsvRow row;
            row.line = line_;
            row.number = ++number;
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

    std::optional<CsvError> readRow(std::vector<std::string>& fields) {
        for (;;) {
            std::string& f = fields.emplace_back();
            if (pos_ < t_.size() && t_[pos_] == '"') {
                const std::size_t opened = line_;
                ++pos_;
                for (;;) {
                    if (pos_ >= t_.size())
                        return CsvError{opened, "the quoted field that begins on this line is never closed"};
                    const char c = t_[pos_++];
                    if (c == '"') {
                        if (pos_ < t_.size() && t_[pos_] == '"') {
                            f += '"';
                            ++pos_;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n') ++line_;
                    f += c;
                }
                if (pos_ >= t_.size()) return std::nullopt;
                if (t_[pos_] == ',') {
                    ++pos_;
                    continue;
                }
                if (rowEnd()) return std::nullopt;
                return CsvError{line_, "a field goes on after its closing quote"};
            }
            for (;;) {
                if (pos_ >= t_.size()) return std::nullopt;
                if (t_[pos_] == ',') {
                    ++pos_;
                    break;
                }
                if (rowEnd()) return std::nullopt;
                f += t_[pos_++];
            }
        }
    }

    std::string_view t_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

}  // namespace

std::optional<CsvError> readCsv(std::string_view text, std::vector<CsvRow>& rows) {
    rows.clear();
    return Parser(text).run(rows);
}

}  // namespace vornik
