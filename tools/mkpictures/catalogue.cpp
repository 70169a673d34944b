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

#include "imaging/edition.h"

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
  // The program reads the same catalogue from its library: one reader serves both.
  edition::Catalogue parsed;
  std::string error;
  if (!edition::ParseCatalogue(data, &parsed, &error)) throw std::runtime_error(path + ": " + error);
  Catalogue c;
  c.messages_ = std::move(parsed.messages);
  c.language_ = std::move(parsed.language);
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
  std::string out = edition::FormatList(format, args);
  va_end(args);
  return out;
}

const std::set<std::string>& MissingMessages() {
  return Current().missing;
}

}  // namespace bacsim::pictures
