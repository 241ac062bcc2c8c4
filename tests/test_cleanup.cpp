// The dialogue clean-up engine: its passes and their order, the replacement tables, the quote
// expectation carried through a run, and the engine against the plain reference over many texts.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "cleanup_oracle.hpp"
#include "fixture.hpp"
#include "tools/cleanup.hpp"

namespace vornik {
namespace {
using namespace test;

// A text with its control and non-ASCII bytes shown as \xNN, for failure messages.
std::string shown(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

Bytes clean(std::string_view text, const CleanupOptions& o) {
    CleanupRun run;
    return cleanupResponse(text, o, run, CodePage::Win1252);
}

TEST(TextCase, FoldsTheWholeWindows1252Alphabet) {
    const Letters& L = lettersOf(CodePage::Win1252);
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    for (Case c : {Case{"Morrowind", "mORROWIND", true}, Case{"\xC9t\xE9", "\xE9T\xC9", true},
                   Case{"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true}, Case{"\xC0\xDE", "\xE0\xFE", true},
                   Case{"\xD7", "\xF7", false}, Case{"\xDF", "SS", false}, Case{"[", "{", false},
                   Case{"ab", "abc", false}})
        EXPECT_EQ(L.equalIgnoringCase(c.a, c.b), c.equal) << shown(c.a) << " / " << shown(c.b);
    EXPECT_EQ(L.upper('\xFF'), '\x9F');
    EXPECT_EQ(L.upper('\xDF'), '\xDF');  // no capital form
    EXPECT_EQ(L.upper('\xF7'), '\xF7');  // the division sign
}

// A UTF-8 literal as bytes of a code page.
Bytes inPage(CodePage page, std::string_view utf8) {
    Bytes out;
    EXPECT_FALSE(appendFromUtf8(page, utf8, out).has_value()) << utf8;
    return out;
}

TEST(Cleanup, CapitalizesTheLettersOfEachCodePage) {
    struct Case {
        CodePage page;
        bool afterEllipsis;
        std::string_view in, out;  // UTF-8
    };
    const Case cases[] = {
        {CodePage::Win1251, false, "я не знаю. ты где?", "Я не знаю. Ты где?"},
        {CodePage::Win1251, false, "ёж! щука? эх. ъ", "Ёж! Щука? Эх. Ъ"},
        {CodePage::Win1251, false, "да... нет. да", "Да... нет. Да"},
        {CodePage::Win1251, true, "да... нет. да", "Да... Нет. Да"},
        {CodePage::Win1250, false, "łódź. świat! żaba? ok", "Łódź. Świat! Żaba? Ok"},
        {CodePage::Win1250, false, "čas. ďaleko", "Čas. Ďaleko"},
        // Windows-1252 capitalises a to z after a sentence, as it always did; the first letter in full.
        {CodePage::Win1252, false, "été. ça va. oui", "Été. ça va. Oui"},
        {CodePage::Win1252, false, "über. öl", "Über. öl"},
    };
    CleanupOptions o;
    o.CapitalizeSentences = true;
    for (const Case& c : cases) {
        o.CapitalizeAfterEllipsis = c.afterEllipsis;
        CleanupRun run;
        EXPECT_EQ(toUtf8(c.page, cleanupResponse(inPage(c.page, c.in), o, run, c.page)), c.out)
            << c.in << " in " << codePageName(c.page);
    }
}

TEST(Cleanup, EnglishTablesTouchOnlyTheLatinLettersTheyMatch) {
    // Lore names and spellings in a Russian and a Polish text; every letter beyond the matches stays.
    CleanupOptions o;
    o.AmericanSpelling = true;
    struct Case {
        CodePage page;
        std::string_view in, out;
    };
    const Case cases[] = {
        {CodePage::Win1251, "в morrowind ЯЩИК colour Я", "в Morrowind ЯЩИК Color Я"},
        {CodePage::Win1250, "w morrowind ŁÓDŹ colour ś", "w Morrowind ŁÓDŹ Color ś"},
    };
    for (const Case& c : cases) {
        CleanupRun run;
        EXPECT_EQ(toUtf8(c.page, cleanupResponse(inPage(c.page, c.in), o, run, c.page)), c.out) << c.in;
    }
}

TEST(ReplacementTables, MatchAccentedLettersWithoutRegardToCase) {
    const Replacement rows[] = {{"caf\xE9", "Caf\xE9"}, {"\x9F" "es", "y"}};
    Bytes text = "CAF\xC9, caf\xE9s, \xFF" "ES";
    applyTable(text, rows, CodePage::Win1252);
    EXPECT_EQ(shown(text), shown("Caf\xE9, Caf\xE9s, y"));
}

TEST(ReplacementTables, HoldTheirRowsInTheirGroups) {
    EXPECT_EQ(spellingTable().size(), 40u);
    EXPECT_EQ(loreNamesFirstPart().size(), 351u);
    EXPECT_EQ(loreNamesSecondPart().size(), 48u);
    EXPECT_EQ(slangTable().size(), 40u);  // 34 written out and six spelled by code
    // Consecutive rows with one replacement form a group of spellings of one name.
    auto groups = [](ReplacementTable t) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (i == 0 || t[i].replace != t[i - 1].replace) ++n;
        return n;
    };
    EXPECT_EQ(groups(loreNamesFirstPart()), 194u);
    EXPECT_EQ(groups(loreNamesSecondPart()), 34u);
    for (ReplacementTable t : {spellingTable(), loreNamesFirstPart(), loreNamesSecondPart(), slangTable()})
        for (const Replacement& r : t) EXPECT_FALSE(r.find.empty());
    for (std::size_t i = 0; i < slangTable().size(); ++i)
        EXPECT_EQ(slangTable()[i].find.find('\x07') != std::string_view::npos, i >= 34) << i;
    EXPECT_EQ(slangTable()[34].find, std::string_view(" \x66\x75\x63\x07"));
    EXPECT_EQ(slangTable()[39].find, std::string_view("mother\x46\x75\x63\x07" "er"));
    EXPECT_EQ(slangTable()[39].replace, "N'wah");
}

// Options by name, in declaration order.
constexpr CleanupOptions kNone{};
constexpr CleanupOptions kAll{true, true, true, true, true, true, true, true, true, true};

TEST(Cleanup, RewritesResponsesPassByPass) {
    struct Case {
        CleanupOptions options;
        std::string_view in, out;
    };
    const Case cases[] = {
        // Punctuation spacing with every option off.
        {kNone, "Hello..How are you ?", "Hello.. How are you?"},
        {kNone, "Wait...what", "Wait... what"},
        {kNone, "1.5", "1. 5"},
        {kNone, "a.....b", "a.... b"},  // one scan: five dots become four
        {kNone, "so\x85.", "so..."},    // the ellipsis character first, then four dots to three
        {kNone, "\x93Hi\x94 \x85 it\x92s `x` @#", "\"Hi\"... it's 'x'"},
        {kNone, "a\x97\x97" "b\x06" "c\td", "a-b-c d"},
        {kNone, "Tom & Jerry", "Tom and Jerry"},
        {kNone, "(a) {b}", "(a) {b}"},
        {CleanupOptions{.SquareBrackets = true}, "(a) {b}", "[a] [b]"},
        // Line breaks stay unless removed.
        {kNone, "a.\r\nb", "a. \r\nb"},
        {CleanupOptions{.RemoveLineBreaks = true}, "a.\r\nb", "a. b"},
        // Dashes.
        {kNone, "a---b", "a-b"},
        {CleanupOptions{.SpacedDashes = true}, "a -b", "a - b"},
        {CleanupOptions{.SpacedDashes = true}, "a---b", "a-b"},
        {CleanupOptions{.SingleDashes = true}, "a---b", "a---b"},
        {CleanupOptions{.SingleDashes = true, .SpacedDashes = true}, "a --b", "a -- b"},
        {CleanupOptions{.SingleDashes = true, .SpacedDashes = true}, "a--b", "a--b"},
        // Quotes: the space after an opening quote and before a closing one goes; the outer
        // spaces of a quote at either end stay; a closing quote binds to the punctuation after it.
        {CleanupOptions{.FixQuoteSpaces = true}, "say\"hi\"now", "say \"hi\" now"},
        {CleanupOptions{.FixQuoteSpaces = true}, "say \" hi \" now", "say \" hi \" now"},
        {CleanupOptions{.FixQuoteSpaces = true}, "\"Yes\"", " \"Yes\" "},
        {CleanupOptions{.FixQuoteSpaces = true}, "say \"hi\".", "say \"hi\"."},
        // The engine's marker words are no words a response can hold.
        {CleanupOptions{.CapitalizeSentences = true, .FixQuoteSpaces = true},
         "XXThisIsAQuoteXX said \"xxthisisanellipsisxx\"", "XXThisIsAQuoteXX said \"xxthisisanellipsisxx\" "},
        // Capitalisation: the first character (any letter of the code page), and a to z after a
        // full stop, question mark or exclamation mark and a space; not after an ellipsis unless
        // asked.
        {CleanupOptions{.CapitalizeSentences = true}, "well... maybe. yes", "Well... maybe. Yes"},
        {CleanupOptions{.CapitalizeSentences = true, .CapitalizeAfterEllipsis = true}, "well... maybe. yes",
         "Well... Maybe. Yes"},
        {CleanupOptions{.CapitalizeSentences = true}, "a..... b", "A.... B"},  // a dot left over is a full stop
        {CleanupOptions{.CapitalizeSentences = true}, "why? no! ok", "Why? No! Ok"},
        {CleanupOptions{.CapitalizeSentences = true}, "\xE9t\xE9. \xE9t\xE9", "\xC9t\xE9. \xE9t\xE9"},
        {CleanupOptions{.CapitalizeSentences = true}, "\xFF", "\x9F"},
        {kNone, "well. yes", "well. yes"},
        // The tables: a find text matches in any case; the replacement is inserted as written;
        // earlier rows decide the case of later ones.
        {kNone, "the morrowind way", "the Morrowind way"},
        {kNone, "sea of ghosts", "Sea Of Ghosts"},
        {kNone, "padomaic ocean", "Padomaic Ocean"},
        {kNone, "daedra and aedra", "Daedra and Aedra"},  // first part before second part
        {kNone, "the temple", "the temple"},
        {CleanupOptions{.CapitalizeTemple = true}, "the temple", "the Temple"},
        {kNone, "your colour and armour", "your colour and armour"},
        {CleanupOptions{.AmericanSpelling = true}, "your colour and armour", "your Color and Armor"},
        {CleanupOptions{.AmericanSpelling = true}, "Apologise", "apologize"},
        {kNone, "i wanna go", "i wanna go"},
        {CleanupOptions{.RemoveSlang = true}, "i wanna go", "i want to go"},
        {CleanupOptions{.RemoveSlang = true}, "Dollar", "drake"},
        {CleanupOptions{.RemoveSlang = true}, "neurotic", "nDraketic"},
        // Slang before capitalisation: the new words are capitalised too.
        {CleanupOptions{.CapitalizeSentences = true, .RemoveSlang = true}, "ok. imho yes",
         "Ok. In my humble opinion yes"},
        {kAll, "  well--i wanna go to \"balmora\" ! (now)&then  ",
         "Well--i want to go to \"Balmora\"! [now] and then"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(clean(c.in, c.options)), shown(c.out)) << shown(c.in);
}

TEST(Cleanup, LoreNamesMatchWholeWords) {
    struct Case {
        CleanupOptions options;
        std::string_view in, out;
    };
    const Case cases[] = {
        // Inside a longer word a name is no name.
        {kNone, "an experimental cure", "an experimental cure"},
        {kNone, "the necromancer came", "the necromancer came"},
        {kNone, "a misunderstanding", "a misunderstanding"},
        {kNone, "assurance", "assurance"},
        {kNone, "the orchard", "the orchard"},
        {kNone, "i drenched it", "i drenched it"},  // " dren" begins with a space, ends with a letter
        // A whole word, at the start or the end, beside punctuation, before an apostrophe.
        {kNone, "rimmen", "Rimmen"},
        {kNone, "rimen is far", "Rimmen is far"},
        {kNone, "rimmen's gate", "Rimmen's gate"},
        {kNone, "from vivec to balmora", "from Vivec to Balmora"},
        {kNone, "(vivec), -balmora- \"suran\"", "(Vivec), -Balmora- \"Suran\""},
        {kNone, "go to necrom.", "go to Necrom."},
        {kNone, "st. delyn", "St. Delyn"},
        // A name inside a longer name: the longer one's row comes later and finds the word whole.
        {kNone, "the nerevarine", "the Nerevarine"},
        {kNone, "summerset isle and dagoth ur", "Summerset Isle and Dagoth Ur"},
        {kNone, "daedric", "Daedric"},
        // The endings a name row takes, and only those.
        {kNone, "the orcs and redguards", "the Orcs and Redguards"},
        {kNone, "the ashlanders of the ashlands", "the Ashlanders of the Ashlands"},
        {kNone, "an orcish helm", "an orcish helm"},
        {kNone, "akaviri and altmeri", "Akaviri and Altmeri"},
        // The spelling and slang tables still match inside words.
        {CleanupOptions{.AmericanSpelling = true}, "colours", "Colors"},
        {CleanupOptions{.RemoveSlang = true}, "no shitting around", "no wasting around"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(clean(c.in, c.options)), shown(c.out)) << shown(c.in);
    // Letters are those of the code page: 0xB9 is a letter (ą) only in Windows-1250.
    for (CodePage page : {CodePage::Win1250, CodePage::Win1251, CodePage::Win1252}) {
        CleanupRun run;
        EXPECT_EQ(shown(cleanupResponse("\xB9nirn", kNone, run, page)),
                  shown(page == CodePage::Win1250 ? "\xB9nirn" : "\xB9Nirn"))
            << codePageName(page);
    }
}

TEST(Cleanup, QuoteExpectationCarriesToTheNextResponseOfARun) {
    const CleanupOptions o{.FixQuoteSpaces = true};
    CleanupRun run;
    EXPECT_EQ(cleanupResponse("He said \"go", o, run, CodePage::Win1252), "He said \"go");
    EXPECT_FALSE(run.openingQuoteExpected);
    EXPECT_EQ(cleanupResponse("now\" ok \"x\"", o, run, CodePage::Win1252), "now\" ok \"x\" ");
    EXPECT_TRUE(run.openingQuoteExpected);
    // Without the quote pass the expectation is left alone.
    CleanupRun other;
    cleanupResponse("\"", kNone, other, CodePage::Win1252);
    EXPECT_TRUE(other.openingQuoteExpected);
}

// Option sets for the comparisons with the reference: none, all, all but each flag, and the
// pairs that work together alone.
std::vector<CleanupOptions> optionSets() {
    std::vector<CleanupOptions> sets{kNone, kAll};
    bool CleanupOptions::* flags[] = {
        &CleanupOptions::RemoveLineBreaks, &CleanupOptions::AmericanSpelling,  &CleanupOptions::CapitalizeSentences,
        &CleanupOptions::FixQuoteSpaces,   &CleanupOptions::RemoveSlang,       &CleanupOptions::CapitalizeTemple,
        &CleanupOptions::SingleDashes,     &CleanupOptions::CapitalizeAfterEllipsis,
        &CleanupOptions::SquareBrackets,   &CleanupOptions::SpacedDashes};
    for (auto flag : flags) {
        CleanupOptions allBut = kAll;
        allBut.*flag = false;
        sets.push_back(allBut);
    }
    sets.push_back(CleanupOptions{.SingleDashes = true, .SpacedDashes = true});
    sets.push_back(CleanupOptions{.CapitalizeSentences = true, .CapitalizeAfterEllipsis = true});
    return sets;
}

// Runs engine and reference over the texts as one run per option set; returns the number of
// texts that differ, reporting the first few.
int compareWithReference(const std::vector<Bytes>& texts, CodePage page = CodePage::Win1252) {
    int differing = 0;
    for (const CleanupOptions& o : optionSets()) {
        CleanupRun engineRun, referenceRun;
        for (const Bytes& text : texts) {
            const Bytes engine = cleanupResponse(text, o, engineRun, page);
            const Bytes reference = cleanupOracle(text, o, referenceRun, page);
            if (engine != reference || engineRun.openingQuoteExpected != referenceRun.openingQuoteExpected) {
                if (++differing <= 5)
                    ADD_FAILURE() << "in:        " << shown(text) << "\nengine:    " << shown(engine)
                                  << "\nreference: " << shown(reference);
            }
        }
    }
    return differing;
}

// Texts built from pieces the passes and tables act on, in random letter case: punctuation and
// short words two times in three, table texts otherwise.
std::vector<Bytes> randomTexts(std::size_t count) {
    const std::vector<std::string_view> marks = {
        ".",    "..",   "...",  "....", ".....", ",",      "?",     "!",     ";",    ":",     " ",     "  ",
        "   ",  "\"",   "'",    "`",    "-",     "--",     "---",   " - ",   " -- ", "(",     ")",     "{",
        "}",    "[",    "&",    "@",    "#",     "\t",     "\r\n",  "\r",    "\n",   "\x85",  "\x92",  "\x93",
        "\x94", "\x97", "\x06", "\x07", "hello", "yes",    "well",  "i",     "x",    "\xE9t\xE9", "\xFF", "\xC0",
        "XXThisIsAQuoteXX", "xxthisisanellipsisxx", "a",  "b",     "c",     "m",     "s",    "t",     "y",     "z",
        "er",   "n",    "\xDF", "\x88", "\xAA", "'s"};
    std::vector<std::string_view> names = {"temple"};
    for (ReplacementTable t : {spellingTable(), loreNamesFirstPart(), loreNamesSecondPart(), slangTable()})
        for (const Replacement& r : t) {
            names.push_back(r.find);
            names.push_back(r.replace);
        }
    std::mt19937 random(8);
    std::vector<Bytes> texts;
    for (std::size_t n = 0; n < count; ++n) {
        Bytes t;
        const std::size_t parts = random() % 40;
        for (std::size_t p = 0; p < parts; ++p)
            t += random() % 3 ? marks[random() % marks.size()] : names[random() % names.size()];
        for (char& c : t)
            if (random() % 4 == 0) c = random() % 2 ? lettersOf(CodePage::Win1252).upper(c) : lettersOf(CodePage::Win1252).lower(c);
        texts.push_back(t);
    }
    return texts;
}

TEST(Cleanup, GivesTheReferenceTextForManyTexts) { EXPECT_EQ(compareWithReference(randomTexts(600)), 0); }

// The response texts (INFO NAME) of a data file, found by walking its records and subrecords.
void responseTexts(std::string_view image, std::vector<Bytes>& texts) {
    auto word = [](std::string_view s, std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, s.data() + at, 4);
        return v;
    };
    for (std::size_t at = 0; image.size() - at >= 16;) {
        const std::uint32_t size = word(image, at + 4);
        if (size > image.size() - at - 16) return;
        const std::string_view data = image.substr(at + 16, size);
        if (image.substr(at, 4) == "INFO") {
            for (std::size_t s = 0; data.size() - s >= 8;) {
                const std::uint32_t n = word(data, s + 4);
                if (n > data.size() - s - 8) break;
                if (data.substr(s, 4) == "NAME") texts.emplace_back(data.substr(s + 8, n));
                s += 8 + n;
            }
        }
        at += 16 + size;
    }
}

TEST(Cleanup, GivesTheReferenceTextForEveryResponseOfTheCorpus) {
    std::vector<Bytes> texts;
    // Each file's responses in its own code page.
    std::map<CodePage, std::vector<Bytes>> byPage;
    for (const auto& path : corpusFiles()) responseTexts(readBytes(path.string()), byPage[corpusCodePage(path)]);
    std::size_t total = 0;
    for (const auto& [page, pageTexts] : byPage) {
        EXPECT_EQ(compareWithReference(pageTexts, page), 0) << pageTexts.size() << " responses, " << codePageName(page);
        total += pageTexts.size();
    }
    if (total == 0) GTEST_SKIP() << "no corpus responses";
}

}  // namespace
}  // namespace vornik
