#pragma once
// The code pages of the game's texts: Windows-1252 (the English, French and German editions),
// Windows-1250 (Polish, Czech) and Windows-1251 (Russian). A text of a record is bytes, one
// character per byte; which characters they are, and which of them are letters with an upper- and
// a lower-case form, depends on the code page the session works in.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "format/code_page_tables.hpp"

namespace vornik {

enum class CodePage { Win1250, Win1251, Win1252 };

// The session's default: the code page of the English edition.
inline constexpr CodePage kDefaultCodePage = CodePage::Win1252;

// How the text files Vornik writes and reads hold their characters: as the records' bytes (the
// native format, byte for byte), or in UTF-8 (written without, read with or without a byte-order
// mark).
enum class TextEncoding { Native, Utf8 };
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// "win1250", "win1251", "win1252": the names the command line takes.
std::string_view codePageName(CodePage page);
std::optional<CodePage> codePageNamed(std::string_view name);
// "windows-1250", …: the name a web page declares as its charset.
std::string_view charsetName(CodePage page);

// The letters of a code page: upper/lower pairs from Unicode's simple case mapping, both letters
// in the code page. Every other byte has no case. Which bytes are letters at all (ß, ª and the
// like have no case in the code page) comes from Unicode too.
class Letters {
public:
    explicit Letters(const detail::CodePageTable& table) : t_(table) {}

    // A byte in lower case; itself when it is no upper-case letter.
    unsigned char lower(unsigned char c) const { return t_.lower[c]; }
    char lower(char c) const { return static_cast<char>(t_.lower[static_cast<unsigned char>(c)]); }
    // A byte in upper case; itself when it has no upper-case form.
    unsigned char upper(unsigned char c) const { return t_.upper[c]; }
    char upper(char c) const { return static_cast<char>(t_.upper[static_cast<unsigned char>(c)]); }
    // Whether the byte is a letter with a case: the other form of it exists in the code page.
    bool hasCase(unsigned char c) const { return t_.lower[c] != c || t_.upper[c] != c; }
    // Whether the byte's character is a letter, with a case or without.
    bool isLetter(unsigned char c) const { return t_.letter[c] != 0; }
    bool isLetter(char c) const { return isLetter(static_cast<unsigned char>(c)); }

    // Whether two texts are equal when letters are compared without regard to case.
    bool equalIgnoringCase(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (lower(a[i]) != lower(b[i])) return false;
        return true;
    }
    // The text with every letter in lower case.
    std::string lowerCase(std::string_view text) const;

private:
    const detail::CodePageTable& t_;
};

const Letters& lettersOf(CodePage page);

// The Unicode character of a byte. The bytes a code page leaves undefined stand for the control
// characters of the same number, so every byte string survives a trip through Unicode.
char32_t characterOf(CodePage page, unsigned char byte);
// The byte of a character; nothing when the code page cannot hold it.
std::optional<unsigned char> byteOf(CodePage page, char32_t character);

// One character as UTF-8, appended to out.
void appendUtf8Character(char32_t character, std::string& out);

// Code-page bytes as UTF-8, appended to out.
void appendUtf8(CodePage page, std::string_view bytes, std::string& out);
std::string toUtf8(CodePage page, std::string_view bytes);

// Why a UTF-8 text could not be converted: at which byte of it, and the character the code page
// cannot hold (or, when invalid, the bytes there are no UTF-8).
struct Utf8Failure {
    std::size_t offset = 0;  // of the character in the UTF-8 text
    char32_t character = 0;
    bool invalid = false;    // not UTF-8 at all
};

// UTF-8 text to code-page bytes, appended to out; on failure out holds what was converted before
// the failing character.
std::optional<Utf8Failure> appendFromUtf8(CodePage page, std::string_view utf8, std::string& out);

// The offset in a UTF-8 text of its character number n (from 0); the text's size when it has
// fewer. Used to name a place of a converted text in the file it came from.
std::size_t utf8OffsetOfCharacter(std::string_view utf8, std::size_t n);

// The character as "U+0142".
std::string codePointName(char32_t character);

}  // namespace vornik
