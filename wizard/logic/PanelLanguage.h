#pragma once
// The system language as the panels' default tables know it. On this toolkit a system in
// "fr_FR" reports wxLANGUAGE_FRENCH_FRANCE, while wxLANGUAGE_FRENCH means the language alone
// ("fr"); the tables were made when the plain name stood for the main country. So each
// language's main-country id is taken as the plain one; every other regional variant
// (French (Canada), German (Austria), ...) stays as it is and falls to the tables' default.
int PanelLanguageOf(int systemLanguage);
