// Reading a compiled gettext catalogue and looking the pictures' words up in it.
#include "catalogue.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

namespace bacsim::pictures {
namespace {

struct State {
  std::optional<Catalogue> catalogue;
  std::set<std::string> missing;
};

State& Current() {
  static State state;
  return state;
}

std::string Lookup(const std::string& key, const char* finnish) {
  State& s = Current();
  if (!s.catalogue) return finnish;
  if (const std::string* t = s.catalogue->Find(key)) return *t;
  s.missing.insert(key);
  return finnish;
}

}  // namespace

Catalogue Catalogue::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), {}};
  auto fail = [&](const char* what) {
    return std::runtime_error(path + ": not a gettext catalogue (" + what + ")");
  };
  if (data.size() < 28) throw fail("too short");
  // The magic number tells the byte order the whole file was written in.
  auto word_le = [&](size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
  };
  bool swap = false;
  if (word_le(0) == 0xde120495u) {
    swap = true;
  } else if (word_le(0) != 0x950412deu) {
    throw fail("bad magic number");
  }
  auto word = [&](size_t at) -> uint32_t {
    if (at + 4 > data.size()) throw fail("table out of the file");
    uint32_t w = word_le(at);
    return swap ? __builtin_bswap32(w) : w;
  };
  if (word(4) >> 16 != 0) throw fail("unknown major revision");
  const uint32_t count = word(8), originals = word(12), translations = word(16);
  auto string_at = [&](uint32_t table, uint32_t i) {
    uint64_t entry = uint64_t(table) + uint64_t(i) * 8;
    if (entry + 8 > data.size()) throw fail("table out of the file");
    uint32_t length = word(size_t(entry)), offset = word(size_t(entry) + 4);
    if (uint64_t(offset) + length > data.size()) throw fail("string out of the file");
    return std::string(reinterpret_cast<const char*>(data.data()) + offset, length);
  };
  Catalogue c;
  for (uint32_t i = 0; i < count; ++i) {
    std::string key = string_at(originals, i), value = string_at(translations, i);
    if (key.empty()) {
      // The header: "Name: value" lines; only the language is of use here.
      size_t at = value.find("Language: ");
      if (at != std::string::npos) {
        at += 10;
        c.language_ = value.substr(at, value.find('\n', at) - at);
      }
      continue;
    }
    // A plural entry holds its forms separated by NULs; the pictures use none, so the
    // first form stands for it.
    c.messages_[key.substr(0, key.find('\0'))] = value.substr(0, value.find('\0'));
  }
  return c;
}

const std::string* Catalogue::Find(std::string_view key) const {
  auto it = messages_.find(key);
  return it == messages_.end() ? nullptr : &it->second;
}

void UseCatalogue(const Catalogue& catalogue) {
  Current().catalogue = catalogue;
  Current().missing.clear();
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

const std::set<std::string>& MissingMessages() {
  return Current().missing;
}

}  // namespace bacsim::pictures
