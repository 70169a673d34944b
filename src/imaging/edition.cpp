// The edition's words and number format, read from the picture library's catalogue.
#include "imaging/edition.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string_view>

namespace bacsim::edition {
namespace {

// The words in use: a parsed catalogue (Use), or the library's catalogue as its bytes
// (UseLibrary), searched in place through its sorted table of originals. The program
// itself only ever takes the second way, which needs no container of its own: the
// browser edition downloads none of the first.
struct State {
  std::string (*lookup)(const std::string& key, const char* finnish) = nullptr;
  std::vector<uint8_t> raw;
  bool swap = false;
  uint32_t count = 0, originals = 0, translations = 0;
  std::string language = "fi";
};

State& Current() {
  static State state;
  return state;
}

std::string Lookup(const std::string& key, const char* finnish) {
  const State& s = Current();
  return s.lookup ? s.lookup(key, finnish) : std::string(finnish);
}

// Kept apart from State, so that only a caller of Use brings the parsed form's code in.
Catalogue& Parsed() {
  static Catalogue catalogue;
  return catalogue;
}

std::string FromParsed(const std::string& key, const char* finnish) {
  const auto& m = Parsed().messages;
  auto it = m.find(key);
  return it == m.end() ? std::string(finnish) : it->second;
}

uint32_t WordAt(const std::vector<uint8_t>& data, bool swap, size_t at) {
  uint32_t w = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
               uint32_t(data[at + 3]) << 24;
  return swap ? __builtin_bswap32(w) : w;
}

// The i-th string of a table, checked to lie in the file when the bytes were taken.
std::string_view StringAt(const State& s, uint32_t table, uint32_t i) {
  const size_t entry = size_t(table) + size_t(i) * 8;
  const uint32_t length = WordAt(s.raw, s.swap, entry), offset = WordAt(s.raw, s.swap, entry + 4);
  return {reinterpret_cast<const char*>(s.raw.data()) + offset, length};
}

std::string FromRaw(const std::string& key, const char* finnish) {
  const State& s = Current();
  uint32_t low = 0, high = s.count;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    const std::string_view original = StringAt(s, s.originals, mid);
    // A plural entry's original runs on past a NUL to its plural form.
    const std::string_view id = original.substr(0, original.find('\0'));
    const int order = id.compare(key);
    if (order == 0) {
      std::string_view t = StringAt(s, s.translations, mid);
      return std::string(t.substr(0, t.find('\0')));
    }
    if (order < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return finnish;
}

// The Language field of a catalogue's header ("Language: sv\n"); empty when there is none.
std::string HeaderLanguage(std::string_view header) {
  constexpr std::string_view kField = "Language: ";
  for (size_t at = 0; at + kField.size() <= header.size(); ++at) {
    if ((at == 0 || header[at - 1] == '\n') && header.compare(at, kField.size(), kField) == 0) {
      size_t end = at + kField.size();
      while (end < header.size() && header[end] != '\n') ++end;
      return std::string(header.data() + at + kField.size(), end - at - kField.size());
    }
  }
  return "";
}

// Reads a catalogue's bytes into a state that searches them in place: its header, tables
// and strings within the bytes and its originals in ascending order, as msgfmt writes them.
// Empty with the reason when the bytes cannot be searched so.
std::optional<State> SearchableState(std::vector<uint8_t>&& data, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = what;
    return std::nullopt;
  };
  if (data.size() < 28) return fail("too short");
  State s;
  const uint32_t magic = WordAt(data, false, 0);
  if (magic != 0x950412deu && magic != 0xde120495u) return fail("bad magic number");
  s.swap = magic == 0xde120495u;
  s.count = WordAt(data, s.swap, 8);
  s.originals = WordAt(data, s.swap, 12);
  s.translations = WordAt(data, s.swap, 16);
  if (WordAt(data, s.swap, 4) >> 16 != 0) return fail("unknown major revision");
  if (uint64_t(s.originals) + uint64_t(s.count) * 8 > data.size() ||
      uint64_t(s.translations) + uint64_t(s.count) * 8 > data.size())
    return fail("a table lies outside the file");
  s.raw = std::move(data);
  for (uint64_t i = 0; i < 2 * uint64_t(s.count); ++i) {
    const size_t entry =
        size_t(i < s.count ? s.originals : s.translations) + size_t(i % s.count) * 8;
    if (uint64_t(WordAt(s.raw, s.swap, entry + 4)) + WordAt(s.raw, s.swap, entry) > s.raw.size())
      return fail("a string lies outside the file");
    if (i > 0 && i < s.count &&
        !(StringAt(s, s.originals, uint32_t(i - 1)) < StringAt(s, s.originals, uint32_t(i))))
      return fail("the originals are not in order");
  }
  if (s.count > 0 && StringAt(s, s.originals, 0).empty()) {
    std::string language = HeaderLanguage(StringAt(s, s.translations, 0));
    if (!language.empty()) s.language = language;
  }
  s.lookup = FromRaw;
  return s;
}

}  // namespace

bool ParseCatalogue(const std::vector<uint8_t>& data, Catalogue* catalogue, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string("not a gettext catalogue (") + what + ")";
    return false;
  };
  if (data.size() < 28) return fail("too short");
  auto word_le = [&](size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
  };
  // The magic number tells the byte order the whole file was written in.
  bool swap = false;
  if (word_le(0) == 0xde120495u) {
    swap = true;
  } else if (word_le(0) != 0x950412deu) {
    return fail("bad magic number");
  }
  bool inside = true;
  auto word = [&](uint64_t at) -> uint32_t {
    if (at + 4 > data.size()) {
      inside = false;
      return 0;
    }
    uint32_t w = word_le(size_t(at));
    return swap ? __builtin_bswap32(w) : w;
  };
  if (word(4) >> 16 != 0) return fail("unknown major revision");
  const uint32_t count = word(8), originals = word(12), translations = word(16);
  Catalogue c;
  auto string_at = [&](uint32_t table, uint32_t i, std::string* out) {
    uint64_t entry = uint64_t(table) + uint64_t(i) * 8;
    uint32_t length = word(entry), offset = word(entry + 4);
    if (!inside || uint64_t(offset) + length > data.size()) return false;
    out->assign(reinterpret_cast<const char*>(data.data()) + offset, length);
    return true;
  };
  for (uint32_t i = 0; i < count; ++i) {
    std::string key, value;
    if (!string_at(originals, i, &key) || !string_at(translations, i, &value))
      return fail("a string lies outside the file");
    if (key.empty()) {
      // The header: "Name: value" lines; only the language is of use here.
      c.language = HeaderLanguage(value);
      continue;
    }
    // A plural entry holds its forms separated by NULs; none is used, so the first form
    // stands for it.
    c.messages[key.substr(0, key.find('\0'))] = value.substr(0, value.find('\0'));
  }
  *catalogue = std::move(c);
  return true;
}

void Use(const Catalogue& catalogue) {
  Parsed() = catalogue;
  State s;
  s.lookup = FromParsed;
  s.language = catalogue.language.empty() ? "fi" : catalogue.language;
  Current() = std::move(s);
}

void UseFinnish() {
  Current() = State{};
}

bool UseLibrary(kit::ImageLibrary* library, std::string* error) {
  std::vector<uint8_t> data;
  if (kit::ReadMember(library, kMessagesMember, &data) != kit::kOk) {
    UseFinnish();
    if (error) *error = std::string("the library has no ") + kMessagesMember;
    return false;
  }
  std::string why;
  if (auto searchable = SearchableState(std::move(data), &why)) {
    Current() = std::move(*searchable);
    return true;
  }
  UseFinnish();
  if (error) *error = std::string(kMessagesMember) + " is not a gettext catalogue (" + why + ")";
  return false;
}

bool CheckSearchable(const std::vector<uint8_t>& data, std::string* error) {
  std::string why;
  if (SearchableState(std::vector<uint8_t>(data), &why)) return true;
  if (error) *error = "not a catalogue the program can read (" + why + ")";
  return false;
}

const std::string& Language() {
  return Current().language;
}

char DecimalSign() {
  return Current().language == "en" ? '.' : ',';
}

std::string Tr(const char* finnish) {
  return Lookup(finnish, finnish);
}

std::string TrCtx(const char* context, const char* finnish) {
  return Lookup(std::string(context) + '\x04' + finnish, finnish);
}

std::string FormatList(const std::string& format, va_list args) {
  va_list again;
  va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(nullptr, 0, format.c_str(), args);
  std::string out(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), size_t(n) + 1, format.c_str(), again);
#pragma GCC diagnostic pop
  va_end(again);
  return out;
}

std::string TrFormat(const char* finnish, ...) {
  // The translation's directives were checked against the Finnish ones by msgfmt --check
  // when the catalogue was compiled.
  const std::string format = Tr(finnish);
  va_list args;
  va_start(args, finnish);
  std::string out = FormatList(format, args);
  va_end(args);
  return out;
}

namespace {

// a × b − p exactly, p being a × b rounded: with the processor's fused multiply-add where
// it has one, else by Dekker's splitting of the factors into halves, which is exact only
// where no multiply-add can fuse its steps, and that is where it is used (a software fma,
// as the browser's would be, is the larger code).
double ProductError(double a, double b, double p) {
#ifdef __FP_FAST_FMA
  return __builtin_fma(a, b, -p);
#else
  auto split = [](double x, double* high, double* low) {
    const double t = 134217729.0 * x;  // 2^27 + 1
    *high = t - (t - x);
    *low = x - *high;
  };
  double ah, al, bh, bl;
  split(a, &ah, &al);
  split(b, &bh, &bl);
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
#endif
}

}  // namespace

// Rounded as printf's "%.*f" rounds, to the nearest of the exact binary value and a tie
// to even, but written out by hand: the formatting calls of the C library would bring all
// of printf into the browser edition, which shows these figures too. The product with
// the power of ten is carried exactly (with its rounding error), so no value is
// rounded twice.
std::string Decimal(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  decimals = std::clamp(decimals, 0, 15);
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const double p = magnitude * scale;
  uint64_t n = 0;
  if (p < 4503599627370496.0) {                           // 2^52: p still has a fraction to round
    const double error = ProductError(magnitude, scale, p);
    const double whole = std::floor(p);
    // The sign of the exact product's distance from the half above whole.
    const double beyond = ((p - whole) - 0.5) + error;
    n = uint64_t(whole);
    if (beyond > 0 || (beyond == 0 && n % 2 == 1)) ++n;
  } else {
    // A whole number already, far beyond any figure of ours; past 2^64 it stops there.
    n = p < 18446744073709551616.0 ? uint64_t(p) : UINT64_MAX;
  }
  std::string digits = std::to_string(n);
  if (digits.size() < size_t(decimals) + 1)
    digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
  if (decimals > 0) digits.insert(digits.size() - size_t(decimals), 1, DecimalSign());
  // A value that rounds to zero has no minus sign.
  return negative && n != 0 ? "-" + digits : digits;
}

}  // namespace bacsim::edition
