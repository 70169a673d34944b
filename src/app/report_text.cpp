// Reading the text form line by line. Every fault is reported at its line and column,
// and the first one ends the reading: a half-understood evening is never reported on.
#include "app/report_text.h"

#include <algorithm>
#include <map>
#include <vector>

#include "person/person.h"

namespace bacsim::report {

namespace {

// Every word of the form, in Finnish, Swedish and English, each language's own. A file
// may use any of them; the word that opens the file decides which language the messages
// quote back. The Finnish words came first and stay; the others name what the Swedish and
// English screens call the same row.
enum Word : uint8_t {
  // The order of these values is relied on: they index kKeywords, Find searches runs of
  // neighbours, and a row's distance from kBeerRow or kWeekKindRow gives its kind number. A new
  // word must keep each run unbroken and get its table row at the same place.
  kEveningWord, kWeekWord, kTitleWord, kSexWord, kManWord, kWomanWord, kHeightWord,
  kWeightWord,
  kBeerRow, kWineRow, kSpiritsRow, kMealRow,  // the evening's rows, in the screen's order
  kWeekKindRow,                               // the diary's eight, kWeekKindRow + 0 … 7
  kWordCount = kWeekKindRow + kWeekKindCount
};

// The values index Keyword::names, so they follow the fi, sv, en order of the table's columns;
// kLanguageCount sizes that array.
enum Language : uint8_t { kFinnish, kSwedish, kEnglish, kLanguageCount };

struct Keyword {
  Word word;
  std::array<std::string_view, kLanguageCount> names;  // fi, sv, en
};

// A spelling may occur in more than one row, as "olut" does for the evening's beer and the diary's
// first kind. Lookups therefore pass the range that fits the place in the file.
constexpr std::array<Keyword, kWordCount> kKeywords = {{
    {kEveningWord, {"ilta", "kväll", "evening"}},
    {kWeekWord, {"viikko", "vecka", "week"}},
    {kTitleWord, {"otsikko", "titel", "title"}},
    {kSexWord, {"sukupuoli", "kön", "sex"}},
    {kManWord, {"mies", "man", "man"}},
    {kWomanWord, {"nainen", "kvinna", "woman"}},
    {kHeightWord, {"pituus", "längd", "height"}},
    {kWeightWord, {"paino", "vikt", "weight"}},
    {kBeerRow, {"olut", "öl", "beer"}},
    {kWineRow, {"viini", "vin", "wine"}},
    {kSpiritsRow, {"väkevä", "starkt", "spirits"}},
    {kMealRow, {"ateria", "måltid", "meal"}},
    // The diary: beer 0,33 l and 0,5 l, long drink or cider, a glass and a bottle of
    // wine, a bottle of fortified wine, a shot and a bottle of spirits.
    {Word(kWeekKindRow + 0), {"olut", "öl", "beer"}},
    {Word(kWeekKindRow + 1), {"tuoppi", "sejdel", "pint"}},
    {Word(kWeekKindRow + 2), {"lonkero", "longdrink", "long-drink"}},
    {Word(kWeekKindRow + 3), {"viinilasi", "vinglas", "wine-glass"}},
    {Word(kWeekKindRow + 4), {"viinipullo", "vinflaska", "wine-bottle"}},
    {Word(kWeekKindRow + 5), {"väkeväviini", "starkvin", "fortified-wine"}},
    {Word(kWeekKindRow + 6), {"viinaryyppy", "snaps", "shot"}},
    {Word(kWeekKindRow + 7), {"viinapullo", "spritflaska", "spirits-bottle"}},
}};

// Also catches a row left out: the array's last element would then be zero-filled, and its word 0
// would not match its index.
constexpr bool TableInWordOrder() {
  for (size_t i = 0; i < kKeywords.size(); ++i)
    if (kKeywords[i].word != i) return false;
  return true;
}
static_assert(TableInWordOrder(), "kKeywords is indexed by Word");

constexpr std::string_view Name(Word w, Language l) {
  return kKeywords[w].names[l];
}

// The words a line may begin with, or the sex's values, among first … last.
bool Find(std::string_view token, Word first, Word last, Word* found) {
  // Both ends are included. On a miss *found is left unset, so callers may use it only after a
  // true result.
  for (int w = first; w <= last; ++w)
    for (std::string_view name : kKeywords[size_t(w)].names)
      if (token == name) {
        *found = Word(w);
        return true;
      }
  return false;
}

// Copies N neighbouring rows' Finnish names, beginning at row first, so the public name lists
// cannot drift from the table the parser uses.
template <size_t N>
constexpr std::array<std::string_view, N> FinnishNames(int first) {
  std::array<std::string_view, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = kKeywords[size_t(first) + i].names[kFinnish];
  return out;
}

}  // namespace

const std::array<std::string_view, kEveningKinds + 1> kEveningRowWords =
    FinnishNames<kEveningKinds + 1>(kBeerRow);
// Counted from 0, while Input::drinks counts kinds from 1: the name at index 0 belongs to
// drinks[1].
const std::array<std::string_view, kWeekKindCount> kWeekKindWords =
    FinnishNames<kWeekKindCount>(kWeekKindRow);
const std::array<std::string_view, kDayCount> kDayWords = {"ma", "ti", "ke", "to",
                                                           "pe", "la", "su"};

namespace {

// The text is a view into the line being read, not a copy, and the column is counted in characters
// from 1.
struct Token {
  std::string_view text;
  int column = 0;
};

// Thrown from any depth of the reader and caught in ParseInput, so the steps in between need no
// error results of their own.
struct Fault {
  ParseError error;
};

// Characters, not bytes, so that a column after "väkevä" is where an editor shows it.
int ColumnOf(std::string_view line, size_t byte) {
  int column = 1;
  // Bytes of the form 10xxxxxx continue a character and are not counted. In "väkevä 1" the digit
  // is at byte 9, but seven characters precede it, so its column is 8.
  for (size_t i = 0; i < byte && i < line.size(); ++i)
    if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
  return column;
}

// The byte at which the text stops being UTF-8, or npos.
size_t FirstBadUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    uint32_t min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      // For each length, min is the smallest code point that needs that many bytes; anything below
      // it is an overlong spelling and is refused further down.
      extra = 1;
      min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      min = 0x10000;
    } else {
      return i;
    }
    // A sequence cut off by the end of the line is bad at its first byte; this test also keeps the
    // loop below inside the view.
    if (i + size_t(extra) >= s.size()) return i;
    // The mask keeps the lead byte's payload: five, four or three bits for one, two or three
    // further bytes. For "ä", C3 A4, it leaves 3, and (3 << 6) | 0x24 gives 0xE4.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto d = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((d & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms, values past the end of Unicode and the surrogate range, none of
    // which is valid UTF-8 even when the byte pattern fits.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += size_t(extra) + 1;
  }
  return std::string_view::npos;
}

// Reads one text once: Read cuts it into lines, Line checks each and fills input_, and the first
// Fail ends everything by throwing. The state is never reset, so each text needs its own Reader,
// and the text must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  Input Read() {
    size_t start = 0;
    int number = 0;
    while (start <= text_.size()) {
      size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      std::string_view line = text_.substr(start, end - start);
      ++number;
      // Takes off the carriage return of a CRLF ending, which Line would otherwise refuse as a
      // control character.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      Line(number, line);
      if (end == text_.size()) break;
      start = end + 1;
    }
    // Reached also when the file holds nothing but blank lines and comments, since those never set
    // header_seen_.
    if (!header_seen_) Fail(1, 1, "the file is empty: it must begin with " + Headers());
    // Sex, height and weight may come in any order, so their absence can be told only after the
    // last line. The title, the drink rows and the meal are optional and keep their defaults.
    Require(kSexWord, "the sex (" + SexLines() + ")");
    Require(kHeightWord, "the height (\"" + Said(kHeightWord) + "\" and 50–250 cm)");
    Require(kWeightWord, "the weight (\"" + Said(kWeightWord) + "\" and 20–200 kg)");
    return input_;
  }

 private:
  [[noreturn]] void Fail(int line, int column, std::string message) {
    throw Fault{{line, column, std::move(message)}};
  }

  // A word as the file's own language writes it.
  std::string Said(Word w) const { return std::string(Name(w, language_)); }

  // Static because it serves faults found before the file's language is known. It gives all three:
  // "ilta" or "viikko" first, then the Swedish and English pairs in brackets.
  static std::string Headers() {
    std::string out = "\"" + std::string(Name(kEveningWord, kFinnish)) + "\" or \"" +
                      std::string(Name(kWeekWord, kFinnish)) + "\" (";
    for (Language l : {kSwedish, kEnglish})
      out += std::string(l == kSwedish ? "" : ", ") + "\"" + std::string(Name(kEveningWord, l)) +
             "\" or \"" + std::string(Name(kWeekWord, l)) + "\"";
    return out + ")";
  }

  std::string SexValues() const {
    return "\"" + Said(kManWord) + "\" or \"" + Said(kWomanWord) + "\"";
  }

  std::string SexLines() const {
    return "\"" + Said(kSexWord) + " " + Said(kManWord) + "\" or \"" + Said(kSexWord) + " " +
           Said(kWomanWord) + "\"";
  }

  // "otsikko, sukupuoli, …, väkevä and ateria": what a line may begin with here.
  std::string Words(Word firstRow, Word lastRow) const {
    std::vector<std::string> words;
    for (Word w : {kTitleWord, kSexWord, kHeightWord, kWeightWord}) words.push_back(Said(w));
    for (int w = firstRow; w <= lastRow; ++w) words.push_back(Said(Word(w)));
    std::string out;
    for (size_t i = 0; i < words.size(); ++i)
      out += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    return out;
  }

  void Require(Word word, const std::string& what) {
    // A missing line has no place of its own, so the fault points at the line of the opening word.
    if (!seen_.count(word)) Fail(header_line_, 1, "the file does not give " + what);
  }

  // One pass over the line: the column is counted as the words are found, so a line of
  // many words costs no more than its length.
  std::vector<Token> Split(std::string_view line) {
    std::vector<Token> tokens;
    size_t i = 0;
    int column = 1;
    // Moves one byte on, but raises the column only when leaving a byte that begins a character.
    // The caller must make sure that i is inside the line.
    auto step = [&] {
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
      ++i;
    };
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) step();
      // Trailing blanks end here without producing an empty token.
      if (i >= line.size()) break;
      size_t from = i;
      int at = column;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') step();
      tokens.push_back({line.substr(from, i - from), at});
    }
    return tokens;
  }

  // A whole number low..high, written with digits only.
  int Number(int line, const Token& t, int low, int high, std::string_view what) {
    std::string range = std::to_string(low) + "–" + std::to_string(high);
    bool digits =
        !t.text.empty() && t.text.size() <= 4 &&
        std::all_of(t.text.begin(), t.text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The limit of four digits keeps std::stoi from overflowing. Signs and decimals fail the digit
    // test, while leading zeros pass: "05" is 5.
    int value = digits ? std::stoi(std::string(t.text)) : -1;
    if (!digits || value < low || value > high)
      Fail(line, t.column,
           std::string(what) + " must be a whole number " + range + ", not \"" +
               std::string(t.text) + "\"");
    return value;
  }

  // Keyed by the word, not its spelling: "paino" and "vikt" are the same line twice.
  void Once(int line, Word word, const Token& t) {
    // emplace leaves an existing entry alone, so it->second is still the line of the first use
    // when the fault is written.
    auto [it, fresh] = seen_.emplace(word, line);
    if (!fresh)
      Fail(line, t.column,
           "\"" + std::string(t.text) + "\" is given twice (first on line " +
               std::to_string(it->second) + ")");
  }

  // Compares the values after the word with the number wanted; t must hold at least the word
  // itself. Callers run this before indexing t, which makes t[1] to t[wanted] valid.
  void Count(int line, std::string_view lineText, const std::vector<Token>& t, size_t wanted,
             std::string_view what) {
    if (t.size() - 1 == wanted) return;
    // Points at the first surplus value: with 10 wanted, t[11] is the eleventh. Too few values are
    // reported just past the end of the line instead.
    if (t.size() - 1 > wanted)
      Fail(line, t[wanted + 1].column,
           "too many values: \"" + std::string(t[0].text) + "\" takes " + std::to_string(wanted) +
               " " + std::string(what));
    Fail(line, ColumnOf(lineText, lineText.size()),
         "too few values: \"" + std::string(t[0].text) + "\" takes " + std::to_string(wanted) +
             " " + std::string(what) + ", found " + std::to_string(t.size() - 1));
  }

  // "18", "18.30" or "18:30"; hours 16 to 01, on the hour or at the half hour.
  void Meal(int line, const Token& t) {
    std::string_view s = t.text;
    size_t sep = s.find_first_of(".:");
    std::string_view hour = s.substr(0, sep);
    std::string_view minutes = sep == std::string_view::npos ? "" : s.substr(sep + 1);
    auto digits = [](std::string_view d) {
      return !d.empty() && d.size() <= 2 &&
             std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // A separator must be followed by digits, so "18." is refused, though "18" alone is a full
    // hour.
    bool ok = digits(hour) && (sep == std::string_view::npos || digits(minutes));
    int h = ok ? std::stoi(std::string(hour)) : -1;
    int m = ok && !minutes.empty() ? std::stoi(std::string(minutes)) : 0;
    // Hours after midnight continue the evening's count, so "01" becomes 25 and passes the range
    // test below.
    if (ok && h >= 0 && h <= 1) h += 24;
    // The length test refuses a single minute digit such as "18.0", whose value 0 would otherwise
    // pass.
    if (!ok || h < 16 || h > 25 || (m != 0 && m != 30) || (minutes.size() == 1))
      Fail(line, t.column,
           "the meal's time must be an hour from 16 to 01, on the hour or at half past "
           "(\"18\" or \"18.30\"), not \"" +
               std::string(s) + "\"");
    // The reverse of ColumnHour: 16 gives column 1 and 25 gives column 10. Column 0 is left to
    // mean that there is no meal.
    input_.mealColumn = h - 15;
    input_.mealHalfHour = m == 30;
  }

  // Handles one line: checks its characters, drops the comment, then matches the first word
  // against what may stand at this point. Each branch records the word with Once before it looks
  // at the values, and stores only values that passed their checks.
  void Line(int number, std::string_view line) {
    size_t bad = FirstBadUtf8(line);
    if (bad != std::string_view::npos)
      Fail(number, ColumnOf(line, bad), "the text is not UTF-8 here");
    // This and the UTF-8 check come before the comment is cut off, so comments must be clean text
    // too.
    for (size_t i = 0; i < line.size(); ++i) {
      auto c = static_cast<unsigned char>(line[i]);
      if (c < 32 && c != '\t') Fail(number, ColumnOf(line, i), "a control character");
    }
    // A '#' begins a comment wherever it stands, even inside a title, which therefore cannot
    // contain one.
    size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<Token> t = Split(line);
    if (t.empty()) return;
    std::string_view word = t[0].text;
    Word w;
    bool header = Find(word, kEveningWord, kWeekWord, &w);

    if (!header_seen_) {
      if (!header)
        Fail(number, t[0].column,
             "the file must begin with " + Headers() + ", not \"" + std::string(word) + "\"");
      if (t.size() > 1) Fail(number, t[1].column, "\"" + std::string(word) + "\" stands alone");
      header_seen_ = true;
      header_line_ = number;
      input_.activity = w == kEveningWord ? Activity::kEvening : Activity::kWeek;
      // The spelling of the opening word settles the language of later messages only; Find goes on
      // accepting all three languages on every line.
      for (int l = 0; l < kLanguageCount; ++l)
        if (Name(w, Language(l)) == word) {
          language_ = Language(l);
          break;
        }
      return;
    }

    if (header) Fail(number, t[0].column, "one file holds one evening or one week");
    if (Find(word, kTitleWord, kTitleWord, &w)) {
      Once(number, w, t[0]);
      if (t.size() < 2) Fail(number, ColumnOf(line, line.size()), "the title is missing");
      // The tokens point into the line, so the difference of the pointers gives byte offsets.
      // Taking the stretch from the first to the last token keeps the spacing inside the title and
      // drops the blanks around it.
      size_t from = size_t(t[1].text.data() - line.data());
      size_t to = size_t(t.back().text.data() - line.data()) + t.back().text.size();
      input_.title = std::string(line.substr(from, to - from));
      return;
    }
    if (Find(word, kSexWord, kSexWord, &w)) {
      Once(number, w, t[0]);
      Count(number, line, t, 1, "word, " + SexValues());
      Word sex;
      if (!Find(t[1].text, kManWord, kWomanWord, &sex))
        Fail(number, t[1].column,
             "the sex is " + SexValues() + ", not \"" + std::string(t[1].text) + "\"");
      input_.sexCode = sex == kManWord ? 1 : 2;
      return;
    }
    if (Find(word, kHeightWord, kHeightWord, &w)) {
      Once(number, w, t[0]);
      Count(number, line, t, 1, "number, in centimetres");
      input_.height = Number(number, t[1], int(kHeightMin), int(kHeightMax), "the height");
      return;
    }
    if (Find(word, kWeightWord, kWeightWord, &w)) {
      Once(number, w, t[0]);
      Count(number, line, t, 1, "number, in kilograms");
      input_.weight = Number(number, t[1], int(kWeightMin), int(kWeightMax), "the weight");
      return;
    }

    // The activity picks the set of rows before any lookup, which is what tells the evening's
    // "olut" from the diary's.
    if (input_.activity == Activity::kEvening) {
      if (Find(word, kBeerRow, kSpiritsRow, &w)) {
        Once(number, w, t[0]);
        Count(number, line, t, kEveningColumns, "numbers, one for each hour from 16 to 01");
        // Kinds count from 1 in the rows' order, so spirits, two after beer, is kind 3. Row and
        // column 0 of the array stay unused.
        const size_t kind = size_t(w - kBeerRow + 1);
        // The row's word is t[0], so token c is already the value for column c.
        for (int c = 1; c <= kEveningColumns; ++c)
          input_.portions[kind][size_t(c)] =
              Number(number, t[size_t(c)], 0, kMaxPortions, "portions in an hour");
        return;
      }
      if (Find(word, kMealRow, kMealRow, &w)) {
        Once(number, w, t[0]);
        Count(number, line, t, 1, "time");
        Meal(number, t[1]);
        return;
      }
      // Fail does not return, so an evening never falls through to the diary's rows below.
      Fail(number, t[0].column,
           "unknown word \"" + std::string(word) + "\": an evening has " +
               Words(kBeerRow, kMealRow));
    }

    if (Find(word, kWeekKindRow, Word(kWeekKindRow + kWeekKindCount - 1), &w)) {
      Once(number, w, t[0]);
      Count(number, line, t, kDayCount, "numbers, one for each day from Monday to Sunday");
      const size_t kind = size_t(w - kWeekKindRow + 1);
      for (int d = 1; d <= kDayCount; ++d)
        input_.drinks[kind][size_t(d)] =
            Number(number, t[size_t(d)], 0, kMaxDrinks, "drinks in a day");
      return;
    }
    Fail(number, t[0].column,
         "unknown word \"" + std::string(word) + "\": a week has " +
             Words(kWeekKindRow, Word(kWeekKindRow + kWeekKindCount - 1)));
  }

  std::string_view text_;
  Input input_;
  bool header_seen_ = false;
  int header_line_ = 1;
  Language language_ = kFinnish;
  // Require also consults this map. A word's presence is enough there, because a bad value on its
  // line would already have ended the reading.
  std::map<Word, int> seen_;  // word → the line it was first given on
};

}  // namespace

std::optional<Input> ParseInput(std::string_view text, ParseError* error) {
  try {
    // Thrown inside the try block so that an oversized text takes the same way out as any other
    // fault, before a single line is read.
    if (text.size() > kMaxInputBytes) throw Fault{{1, 1, "the file is larger than 1 MiB"}};
    // The result owns its title, so nothing in it refers to the text once the Reader is gone.
    return Reader(text).Read();
  } catch (const Fault& f) {
    // A caller that does not need the reason may pass null.
    if (error) *error = f.error;
    return std::nullopt;
  }
}

std::optional<int16_t> SexCodeOfWord(std::string_view word) {
  Word sex;
  if (!Find(word, kManWord, kWomanWord, &sex)) return std::nullopt;
  // "man" is both the Swedish and the English word, but both stand in the same row, so the code is
  // 1 either way.
  return int16_t(sex == kManWord ? 1 : 2);
}

std::string FormatError(const std::string& sourceName, const ParseError& error) {
  return sourceName + ":" + std::to_string(error.line) + ":" + std::to_string(error.column) + ": " +
         error.message;
}

}  // namespace bacsim::report
