// The words of the pictures in the language being drawn. The Finnish text in the source is
// the message id; a compiled gettext catalogue (.mo) gives its translation. We read the
// catalogue ourselves rather than through the C library's gettext, so a build needs no
// generated system locale and draws the same pictures on every machine.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace bacsim::pictures {

class Catalogue {
 public:
  // Throws when the file cannot be read or is not a gettext catalogue.
  static Catalogue Read(const std::string& path);

  // The translation of a message id (with "context\x04id" for one with a context); null
  // when the catalogue has none.
  const std::string* Find(std::string_view key) const;
  // Every translated message: key to translation, the header left out.
  const std::map<std::string, std::string, std::less<>>& Messages() const { return messages_; }
  // The header's Language field ("sv"), empty when it has none.
  const std::string& Language() const { return language_; }

 private:
  std::map<std::string, std::string, std::less<>> messages_;
  std::string language_;
};

// From now on the pictures are drawn from this catalogue. Without one the Finnish source
// text is drawn as written.
void UseCatalogue(const Catalogue& catalogue);

// The drawn text of a Finnish message.
std::string Tr(const char* finnish);
// The same with a context, for one Finnish word that other languages say in two ways.
std::string TrCtx(const char* context, const char* finnish);
// A printf-style Finnish format, translated, then filled in.
std::string TrFormat(const char* finnish, ...) __attribute__((format(printf, 1, 2)));

// Marks a Finnish text kept in a table for the catalogue; Tr translates it where it is
// drawn.
constexpr const char* TrMark(const char* finnish) {
  return finnish;
}

// The same with a context.
constexpr const char* TrMarkCtx(const char*, const char* finnish) {
  return finnish;
}

// Messages asked for that the catalogue in use lacks; they were drawn in Finnish.
const std::set<std::string>& MissingMessages();

}  // namespace bacsim::pictures
