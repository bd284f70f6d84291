#pragma once
// "LanguageId" in "Tavori.ini" holds the language numbers of the toolkit generation that first
// wrote the file; today's toolkit numbers its languages differently. This table keeps the old
// numbers and their canonical names so stored ids keep meaning what they meant.
#include <wx/string.h>

namespace legacy_lang {

constexpr int DEFAULT = 0;  // the system's language
constexpr int ENGLISH = 56;
constexpr int NORWEGIAN_BOKMAL = 143;
constexpr int GERMAN = 87;
// One past the highest old number with a language behind it.
int Count();

// Canonical name of an old language number ("en_GB", "de_DE", ...); empty for numbers without
// an entry (0, 1, out of range, or languages without a canonical name).
wxString CanonicalName(int oldNumber);

// Today's toolkit language for an old number: wxLANGUAGE_DEFAULT for 0, -1 when the number has
// no entry or today's toolkit does not know the language.
int ToToolkit(int oldNumber);

// The old number whose canonical name is the canonical name of today's language (first match;
// a match of the language part alone when no full match exists); -1 when there is none.
int FromToolkit(int toolkitLanguage);

}  // namespace legacy_lang
