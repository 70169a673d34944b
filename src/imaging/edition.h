// The edition the program runs in: Finnish, Swedish or English, told by the picture library
// beside it. Besides its pictures a library carries the words the program writes itself
// (the sex field, the window's title, its messages, the handout), as a compiled gettext
// catalogue in the member kMessagesMember; a library without one is Finnish. The catalogue
// travels with the pictures, so the program needs no locale, no installed .mo file and no
// setting, and the browser edition gets its words with the library it fetches.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/library.h"

namespace bacsim::edition {

// The member's name in the library; in 8.3 form as every member's.
inline constexpr const char* kMessagesMember = "VIESTIT.MO";

// A compiled gettext catalogue (.mo, either byte order): its messages, key ("context\x04id"
// for one with a context) to translation, and the header's Language field.
struct Catalogue {
  std::map<std::string, std::string, std::less<>> messages;
  std::string language;
};
// False with the reason when the bytes are no catalogue.
bool ParseCatalogue(const std::vector<uint8_t>& data, Catalogue* catalogue, std::string* error);

// Whether the program, which searches a library's catalogue in place, can read these
// bytes: a catalogue ParseCatalogue takes may still have its originals out of order.
// False with the reason.
bool CheckSearchable(const std::vector<uint8_t>& data, std::string* error);

// From now on the program writes this catalogue's words. Its language decides the number
// format; a catalogue without one counts as Finnish.
void Use(const Catalogue& catalogue);
// Back to the Finnish of the sources, with no catalogue.
void UseFinnish();
// Reads the library's messages member and uses it; the Finnish of the sources when the
// library has no such member or it is no catalogue (false then, the reason in error).
bool UseLibrary(kit::ImageLibrary* library, std::string* error = nullptr);

// "fi", "sv" or "en" (a catalogue's own language code for any other).
const std::string& Language();
// The decimal sign of the edition's numbers: a comma in Finnish and Swedish, a point in
// English.
char DecimalSign();

// The edition's text of a Finnish message; the Finnish itself when the catalogue lacks it.
std::string Tr(const char* finnish);
// The same with a context, for one Finnish word that other languages say in two ways.
std::string TrCtx(const char* context, const char* finnish);
// A printf-style Finnish format, translated, then filled in. Numbers with decimals go in
// as text made by Decimal, so that they carry the edition's sign.
std::string TrFormat(const char* finnish, ...) __attribute__((format(printf, 1, 2)));
// A translated format filled in; the picture tool's own lookup formats through it too.
std::string FormatList(const std::string& format, va_list args);

// A value with the given decimals and the edition's decimal sign ("0,56", "0.56"); a value
// that rounds to zero has no minus sign.
std::string Decimal(double value, int decimals);

}  // namespace bacsim::edition
