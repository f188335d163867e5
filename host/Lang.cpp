#include "Lang.h"

// Locale, font and language texts come with the language resources; until
// then these steps change nothing.
void InitDefaultLocale() {}
void InitAppFont() {}
void OnInitLang() {}
