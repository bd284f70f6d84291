/*
 * Maps the main-country variant of seven languages to the plain language through a small table;
 * German (Germany) becomes German.
 */
#include "PanelLanguage.h"

#include <wx/language.h>

int PanelLanguageOf(int systemLanguage) {
    struct Entry {
        int country;
        int plain;
    };
    static const Entry kMainCountry[] = {
        {wxLANGUAGE_FRENCH_FRANCE, wxLANGUAGE_FRENCH},
        {wxLANGUAGE_GERMAN_GERMANY, wxLANGUAGE_GERMAN},
        {wxLANGUAGE_ITALIAN_ITALY, wxLANGUAGE_ITALIAN},
        {wxLANGUAGE_SPANISH_SPAIN, wxLANGUAGE_SPANISH},
        {wxLANGUAGE_JAPANESE_JAPAN, wxLANGUAGE_JAPANESE},
        {wxLANGUAGE_KOREAN_KOREA, wxLANGUAGE_KOREAN},
        {wxLANGUAGE_RUSSIAN_RUSSIA, wxLANGUAGE_RUSSIAN},
    };
    for (const Entry& e : kMainCountry)
        if (e.country == systemLanguage) return e.plain;
    // Other variants, such as German (Austria), and languages that are already plain come back
    // unchanged.
    return systemLanguage;
}
