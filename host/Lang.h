// Locale, application font, language texts and the translator.
#pragma once

// Message type that removes the translator (when "removeTranslator" is empty).
constexpr int kRemoveTranslatorMessage = 3;

void InitDefaultLocale();
void InitAppFont();
void OnInitLang();
void LoadLangFile(const char* path);
