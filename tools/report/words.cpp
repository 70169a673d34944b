// Choosing the report's words by language.
#include "words.h"

#include "imaging/edition.h"

namespace bacsim::report {

bool UseReportWords(const std::string& language) {
  for (const EmbeddedWords& w : AllEmbeddedWords()) {
    if (w.language != language) continue;
    edition::Catalogue catalogue;
    // A catalogue that fails to parse ends the search and falls back like an unknown language.
    if (!edition::ParseCatalogue(w.catalogue, &catalogue, nullptr)) break;
    edition::Use(catalogue);
    return true;
  }
  // Set explicitly, so no language from an earlier call stays in use.
  edition::UseFinnish();
  return false;
}

}  // namespace bacsim::report
