#include "LegacyLanguages.h"

#include <wx/intl.h>

namespace legacy_lang {
namespace {

// Index = old language number. Empty: no canonical name in the old table.
// clang-format off
const char* const kNames[] = {
    "",      "",      "ab",    "aa",    "af_ZA", "sq_AL", "am",    "ar",    "ar_DZ", "ar_BH",  // 0
    "ar_EG", "ar_IQ", "ar_JO", "ar_KW", "ar_LB", "ar_LY", "ar_MA", "ar_OM", "ar_QA", "ar_SA",  // 10
    "ar_SD", "ar_SY", "ar_TN", "ar_AE", "ar_YE", "hy",    "as",    "ay",    "az",    "az",     // 20
    "az",    "ba",    "eu_ES", "be_BY", "bn",    "dz",    "bh",    "bi",    "br",    "bg_BG",  // 30
    "my",    "km",    "ca_ES", "zh_TW", "zh_CN", "zh_TW", "zh_HK", "zh_MO", "zh_SG", "zh_TW",  // 40
    "co",    "hr_HR", "cs_CZ", "da_DK", "nl_NL", "nl_BE", "en_GB", "en_GB", "en_US", "en_AU",  // 50
    "en_BZ", "en_BW", "en_CA", "en_CB", "en_DK", "en_IE", "en_JM", "en_NZ", "en_PH", "en_ZA",  // 60
    "en_TT", "en_ZW", "eo",    "et_EE", "fo_FO", "fa_IR", "fj",    "fi_FI", "fr_FR", "fr_BE",  // 70
    "fr_CA", "fr_LU", "fr_MC", "fr_CH", "fy",    "gl_ES", "ka",    "de_DE", "de_AT", "de_BE",  // 80
    "de_LI", "de_LU", "de_CH", "el_GR", "kl_GL", "gn",    "gu",    "ha",    "he_IL", "hi_IN",  // 90
    "hu_HU", "is_IS", "id_ID", "ia",    "ie",    "iu",    "ik",    "ga_IE", "it_IT", "it_CH",  // 100
    "ja_JP", "jw",    "kn",    "ks",    "ks_IN", "kk",    "kw_GB", "rw",    "ky",    "rn",     // 110
    "",      "ko_KR", "ku_TR", "lo",    "la",    "lv_LV", "ln",    "lt_LT", "mk_MK", "mg",     // 120
    "ms_MY", "ml",    "ms_BN", "ms_MY", "mt_MT", "",      "mi",    "mr_IN", "mo",    "mn",     // 130
    "na",    "ne_NP", "ne_IN", "nb_NO", "nn_NO", "oc",    "or",    "om",    "ps",    "pl_PL",  // 140
    "pt_PT", "pt_BR", "pa",    "qu",    "rm",    "ro_RO", "ru_RU", "ru_UA", "sm",    "sg",     // 150
    "sa",    "gd",    "sr_YU", "sr_YU", "sr_YU", "sh",    "st",    "tn",    "sn",    "sd",     // 160
    "si",    "ss",    "sk_SK", "sl_SI", "so",    "es_ES", "es_AR", "es_BO", "es_CL", "es_CO",  // 170
    "es_CR", "es_DO", "es_EC", "es_SV", "es_GT", "es_HN", "es_MX", "es_ES", "es_NI", "es_PA",  // 180
    "es_PY", "es_PE", "es_PR", "es_UY", "es_US", "es_VE", "su",    "sw_KE", "sv_SE", "sv_FI",  // 190
    "tl_PH", "tg",    "ta",    "tt",    "te",    "th_TH", "bo",    "ti",    "to",    "ts",     // 200
    "tr_TR", "tk",    "tw",    "ug",    "uk_UA", "ur",    "ur_IN", "ur_PK", "uz",    "uz",     // 210
    "uz",    "vi_VN", "vo",    "cy",    "wo",    "xh",    "yi",    "yo",    "za",    "zu",     // 220
    "ca_ES@valencia", "se_NO",                                                                // 230
};
// clang-format on

}  // namespace

// The table has 232 entries, so valid numbers run from 0 to 231.
int Count() { return static_cast<int>(sizeof(kNames) / sizeof(kNames[0])); }

wxString CanonicalName(int oldNumber) {
    if (oldNumber < 0 || oldNumber >= Count()) return wxString();
    return wxString::FromAscii(kNames[oldNumber]);
}

int ToToolkit(int oldNumber) {
    if (oldNumber == DEFAULT) return wxLANGUAGE_DEFAULT;
    const wxString name = CanonicalName(oldNumber);
    if (name.empty()) return -1;
    // Names the old table spelt differently from today's.
    wxString lookup = name;
    if (name == "sr_YU") lookup = "sr_RS";
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(lookup);
    return info ? info->Language : -1;
}

int FromToolkit(int toolkitLanguage) {
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(toolkitLanguage);
    if (!info) return -1;
    const wxString canonical = info->CanonicalName;
    if (canonical.StartsWith("en")) return ENGLISH;
    for (int i = 2; i < Count(); ++i)
        if (CanonicalName(i) == canonical) return i;
    const wxString part = canonical.BeforeFirst('_');
    for (int i = 2; i < Count(); ++i)
        if (CanonicalName(i).BeforeFirst('_') == part) return i;
    return -1;
}

}  // namespace legacy_lang
