/*
 * Looks texts up by source text alone: context, disambiguation and plural count are ignored, so
 * equal texts share one translation.
 */
#include "QTessaryTranslate.h"

#include <Application.h>

QString QTessaryTranslate::translate(const char*, const char* sourceText, const char*, int) const
{
    if (m_lang != nullptr) {
        if (const char* translation = m_lang->Translate(sourceText))
            return QString::fromUtf8(translation);
    }
    return QString::fromUtf8(sourceText);
}
