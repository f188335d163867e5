// Locale, application font and language texts.
#pragma once

void InitDefaultLocale();
void InitAppFont();
void OnInitLang();
