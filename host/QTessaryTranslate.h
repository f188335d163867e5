// The translator that answers every lookup of the process from the
// framework's language texts, or with the source text itself.
#pragma once

#include <QTranslator>

namespace Application {
class LangInterface;
}

class QTessaryTranslate : public QTranslator {
public:
    explicit QTessaryTranslate(Application::LangInterface* lang)
        : QTranslator(nullptr), m_lang(lang)
    {
    }
    ~QTessaryTranslate() override = default;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    // Never empty, so Qt always asks it.
    bool isEmpty() const override { return false; }

private:
    Application::LangInterface* m_lang;
};
