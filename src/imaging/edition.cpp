// The edition's words and number format, read from the picture library's catalogue.
#include "imaging/edition.h"

#include <cstdarg>
#include <cstdio>

namespace bacsim::edition {
namespace {

struct State {
  Catalogue catalogue;
  bool translated = false;
  std::string language = "fi";
};

State& Current() {
  static State state;
  return state;
}

std::string Lookup(const std::string& key, const char* finnish) {
  const State& s = Current();
  if (s.translated) {
    auto it = s.catalogue.messages.find(key);
    if (it != s.catalogue.messages.end()) return it->second;
  }
  return finnish;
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
      size_t at = value.find("Language: ");
      if (at != std::string::npos) {
        at += 10;
        c.language = value.substr(at, value.find('\n', at) - at);
      }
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
  State& s = Current();
  s.catalogue = catalogue;
  s.translated = true;
  s.language = catalogue.language.empty() ? "fi" : catalogue.language;
}

void UseFinnish() {
  State& s = Current();
  s.catalogue = {};
  s.translated = false;
  s.language = "fi";
}

bool UseLibrary(kit::ImageLibrary* library, std::string* error) {
  std::vector<uint8_t> data;
  if (kit::ReadMember(library, kMessagesMember, &data) != kit::kOk) {
    UseFinnish();
    if (error) *error = std::string("the library has no ") + kMessagesMember;
    return false;
  }
  Catalogue catalogue;
  if (!ParseCatalogue(data, &catalogue, error)) {
    UseFinnish();
    return false;
  }
  Use(catalogue);
  return true;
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

std::string TrFormat(const char* finnish, ...) {
  // The translation's directives were checked against the Finnish ones by msgfmt --check
  // when the catalogue was compiled.
  const std::string format = Tr(finnish);
  va_list args;
  va_start(args, finnish);
  va_list again;
  va_copy(again, args);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int n = std::vsnprintf(nullptr, 0, format.c_str(), args);
  std::string out(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), size_t(n) + 1, format.c_str(), again);
#pragma GCC diagnostic pop
  va_end(again);
  va_end(args);
  return out;
}

std::string Decimal(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string s = buffer;
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  for (char& c : s)
    if (c == '.') c = DecimalSign();
  return s;
}

}  // namespace bacsim::edition
