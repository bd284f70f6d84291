/*
 * Holds the code page rows and the lookups on them. DefaultCodePageFor goes from a language to a
 * code page number through its own list, while GetCodePageName goes from a number to a row and
 * translates its name at the time of the call, so the text follows the catalog loaded then.
 */
#include "CodePageTable.h"

#include <wx/intl.h>
#include <wx/language.h>

#include "PanelLanguage.h"

// Keep CODE_PAGE_ROWS equal to the number of rows: with fewer rows the rest would be zero-filled,
// with a null displayName.
const CodePageRow CodePageTable[CODE_PAGE_ROWS] = {
    {437, wxTRANSLATE("English"), "English"},
    {936, wxTRANSLATE("Simplified Chinese"), "Simplified Chinese"},
    {950, wxTRANSLATE("Traditional Chinese"), "Tranditional Chinese"},
    {866, wxTRANSLATE("Cyrillic"), "Cyrillic"},
    {737, wxTRANSLATE("Greek"), "Greek"},
    {861, wxTRANSLATE("Icelandic"), "Icelandic"},
    {932, wxTRANSLATE("Japanese"), "Japanese"},
    {949, wxTRANSLATE("Korean"), "Korean"},
    {852, wxTRANSLATE("Slavic / Latin 2"), "Slavic/Latin 2"},
    {850, wxTRANSLATE("Western Europe / Latin 1"), "Western Europe/Latin 1"},
};

int CodePageRowOf(int codePage) {
    for (int i = 0; i < CODE_PAGE_ROWS; ++i)
        if (CodePageTable[i].codePage == codePage) return i;
    return -1;
}

int DefaultCodePageFor(int language) {
    // Named constants only: the numbers differ between toolkit versions, and some names are
    // aliases of others (SIMPLIFIED = CHINA, TRADITIONAL = TAIWAN), so no switch.
    struct Entry {
        int language;
        int codePage;
    };
    static const Entry kTable[] = {
        {wxLANGUAGE_CHINESE, 950},
        {wxLANGUAGE_CHINESE_TRADITIONAL, 950},
        {wxLANGUAGE_CHINESE_TRADITIONAL_EXPLICIT, 950},
        {wxLANGUAGE_CHINESE_HONGKONG, 950},
        {wxLANGUAGE_CHINESE_TAIWAN, 950},
        {wxLANGUAGE_CHINESE_SIMPLIFIED, 936},
        {wxLANGUAGE_CHINESE_SIMPLIFIED_EXPLICIT, 936},
        {wxLANGUAGE_CHINESE_MACAU, 437},
        {wxLANGUAGE_CHINESE_SINGAPORE, 437},
        {wxLANGUAGE_FRENCH, 850},
        {wxLANGUAGE_GERMAN, 850},
        {wxLANGUAGE_ITALIAN, 850},
        {wxLANGUAGE_SPANISH, 850},
        {wxLANGUAGE_JAPANESE, 932},
        {wxLANGUAGE_KOREAN, 949},
        {wxLANGUAGE_RUSSIAN, 866},
    };
    // The list is compared with what PanelLanguageOf returns, not with the id passed in.
    const int plain = PanelLanguageOf(language);
    for (const Entry& e : kTable)
        if (e.language == plain) return e.codePage;
    // Languages without an entry get the English page.
    return 437;
}

wxString GetCodePageName(int codePage, wxString& out) {
    // Cleared first, so an unknown code page cannot leave an earlier name in the caller's string.
    out.clear();
    const int row = CodePageRowOf(codePage);
    if (row >= 0) out = wxGetTranslation(CodePageTable[row].displayName);
    return out;
}
