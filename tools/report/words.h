// The report's own words (the handout's and the curve file's) of every language, built
// into the tool from the catalogues po/<lang>.po. The library beside the tool carries only
// the words the program writes itself, which the browser edition downloads too; it tells
// the report's language, and these give the report's words in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bacsim::report {

struct EmbeddedWords {
  std::string language;
  std::vector<uint8_t> catalogue;  // a compiled gettext catalogue
};
const std::vector<EmbeddedWords>& AllEmbeddedWords();

// From now on the report writes in this language; false (and Finnish) for one it has no
// words of.
bool UseReportWords(const std::string& language);

}  // namespace bacsim::report
