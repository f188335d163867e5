/*
 * Sets up language and font: it settles the default locale, loads the matching texts into the
 * framework's language interface and installs a Qt translator built on that interface.
 * InitDefaultLocale has to run before OnInitLang, because the choice of files reads the default
 * locale it sets. The translator stays installed until either the application's quit signal or a
 * bus message removes it.
 */
#include "Lang.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLocale>

#include <Application.h>
#include <InstUtils.h>

#include "QTessaryTranslate.h"
#include "ResourceText.h"
#include "RunInMainThread.h"
#include "StartupSetting.h"

namespace {

// Resource paths of the general text and the specific one, which is loaded after it.
struct LangFiles {
    const char* defaultText;
    const char* specificText;
};

LangFiles langFiles()
{
    // A default-constructed QLocale is the application's default locale, not necessarily that of
    // the system.
    if (QLocale().language() == QLocale::Chinese)
        return {":/Res2.0/Lang/lang_default_zh_cn.txt", ":/Res2.0/Lang/lang_zh_cn.txt"};
    return {":/Res2.0/Lang/lang_default_en_us.txt", ":/Res2.0/Lang/lang_en_us.txt"};
}

// Removes the translator from the application and deletes it; runs on the main
// thread, and only the first time.
void removeTranslator(QTessaryTranslate* translator)
{
    RunInMainThread([translator] {
        // One flag for the whole program, so repeated requests cannot delete the translator twice.
        // It needs no lock, because this body runs only on the main thread.
        static bool removed = false;
        if (removed) return;
        removed = true;
        // Taken out of Qt's list before deletion, so that no lookup reaches a dying object.
        QCoreApplication::removeTranslator(translator);
        translator->deleteLater();
    });
}

}  // namespace

void InitDefaultLocale()
{
    // Reduces the system's language to the two that have texts: a French system, for example,
    // becomes English.
    const bool chinese = QLocale().language() == QLocale::Chinese;
    QLocale::setDefault(
        QLocale(chinese ? QLocale::Chinese : QLocale::English, QLocale::AnyCountry));
    QtTimeTask::GetInstance();
}

void InitAppFont()
{
    // This is a copy; the changes take effect only through setFont below.
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setFamily(QStringLiteral("PingFang SC"));
    QApplication::setFont(font);
}

void LoadLangFile(const char* path)
{
    QByteArray bytes;
    // A file that cannot be read is skipped, and whatever was loaded before stays.
    if (!ReadUpToNul(QString::fromUtf8(path), bytes)) return;
    // Decoding replaces invalid UTF-8 sequences.
    const QByteArray text = QString::fromUtf8(bytes).toUtf8();
    Application::App().GetLangInterface()->LoadLangText(text.constData());
}

void OnInitLang()
{
    const LangFiles files = langFiles();
    LoadLangFile(files.defaultText);
    LoadLangFile(files.specificText);

    Application::AppObject& app = Application::App();
    auto* translator = new QTessaryTranslate(app.GetLangInterface());

    if (!ReadSetting("removeTranslator").empty()) {
        QCoreApplication* application = QCoreApplication::instance();
        // A direct connection runs the removal while aboutToQuit is being emitted; a queued one
        // might never run, as the event loop is ending.
        QObject::connect(
            application, &QCoreApplication::aboutToQuit, application,
            [translator] { removeTranslator(translator); }, Qt::DirectConnection);
    } else {
        app.GetMessageBus()->Subscribe(
            app.GetClientId(), kRemoveTranslatorMessage,
            [translator](int, const char*, int) { removeTranslator(translator); });
    }
    // Needs an existing application object, which the settings stage creates. Both texts are
    // loaded by now, so the first lookups already find them.
    QCoreApplication::installTranslator(translator);
}
