// A plugin for the host's tests: reports what a plugin sees of its host, as one
// JSON line per report appended to the file named by TESSARY_PROBE_REPORT.
// It reports when it is loaded, once the main thread's tasks run, on each
// message of type 1000 (payload: a source text to translate) and when the
// application is about to quit (with the last such text); a message of type
// 1001 makes the process crash (Crash.h: the kinds of crash and the threads).
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <Application.h>
#include <nlohmann/json.hpp>

#include "Crash.h"

namespace {

using json = nlohmann::json;

constexpr int kReportType = 1000;
constexpr int kCrashType = 1001;

const char* const kResources[] = {
    ":/Res2.0/Qss/Comstyle.qss",    ":/Res2.0/Skin/name.txt",
    ":/Res2.0/Common/name.txt",     ":/Res2.0/Lang/lang_default_zh_cn.txt",
    ":/Res2.0/Lang/lang_zh_cn.txt", ":/Res2.0/Lang/lang_default_en_us.txt",
    ":/Res2.0/Lang/lang_en_us.txt",
};

const char* policyName(Qt::HighDpiScaleFactorRoundingPolicy policy)
{
    switch (policy) {
    case Qt::HighDpiScaleFactorRoundingPolicy::Round:
        return "Round";
    case Qt::HighDpiScaleFactorRoundingPolicy::Ceil:
        return "Ceil";
    case Qt::HighDpiScaleFactorRoundingPolicy::RoundPreferFloor:
        return "RoundPreferFloor";
    case Qt::HighDpiScaleFactorRoundingPolicy::Floor:
        return "Floor";
    case Qt::HighDpiScaleFactorRoundingPolicy::PassThrough:
        return "PassThrough";
    default:
        return "Unset";
    }
}

bool onMainThread() { return Application::App().GetMainThread()->IsInMainThread(); }

json resources()
{
    json found = json::object();
    for (const char* path : kResources) {
        QFile file(QString::fromUtf8(path));
        found[path] =
            file.open(QIODevice::ReadOnly) ? json(file.readAll().toStdString()) : json(nullptr);
    }
    return found;
}

// Every file under ":/Res2.0/Skin", across the registered resource files.
json skinFiles()
{
    json names = json::array();
    for (const QString& name :
         QDir(QStringLiteral(":/Res2.0/Skin")).entryList(QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

void report(const std::string& when, const std::string& source, bool requestedOnMain)
{
    QCoreApplication* app = QCoreApplication::instance();
    auto* widgets = qobject_cast<QApplication*>(app);
    // clang-format off
    json line = {
        {"when", when},
        {"thread", onMainThread() ? "main" : "other"},
        {"requestThread", requestedOnMain ? "main" : "other"},
        {"app", widgets ? "QApplication" : app ? "QCoreApplication" : "none"},
        {"attributes",
         {{"AA_EnableHighDpiScaling", QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling)},
          {"AA_UseHighDpiPixmaps", QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps)},
          {"AA_DontShowIconsInMenus", QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus)},
          {"AA_DontUseNativeMenuBar", QCoreApplication::testAttribute(Qt::AA_DontUseNativeMenuBar)}}},
        {"roundingPolicy", policyName(QGuiApplication::highDpiScaleFactorRoundingPolicy())},
        {"locale", QLocale().name().toStdString()},
        {"resources", resources()},
        {"skinFiles", skinFiles()},
    };
    // clang-format on
    if (widgets) {
        QFont font = QApplication::font();
        line["font"] = {{"family", font.family().toStdString()},
                        {"preferAntialias", (font.styleStrategy() & QFont::PreferAntialias) != 0}};
        line["styleSheet"] = widgets->styleSheet().toStdString();
        line["comboAnimation"] = QApplication::isEffectEnabled(Qt::UI_AnimateCombo);
    }
    if (!source.empty())
        line["translate"] = {
            {"source", source},
            {"result", QCoreApplication::translate("Probe", source.c_str()).toStdString()}};

    const char* path = std::getenv("TESSARY_PROBE_REPORT");
    if (path == nullptr || *path == '\0') return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fputs((line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n").c_str(),
                   file);
        std::fclose(file);
    }
}

// The main thread's: the last text asked for.
std::string& lastSource()
{
    static std::string source;
    return source;
}

void postToMain(Application::Task task)
{
    Application::App().GetMainThread()->PostTask(std::move(task), 0);
}

struct Probe {
    Probe()
    {
        report("load", std::string(), onMainThread());
        Application::AppObject& app = Application::App();
        Application::MessageBus* bus = app.GetMessageBus();
        bus->Subscribe(app.GetClientId(), kReportType, [](int, const char* data, int length) {
            std::string source(data, static_cast<size_t>(length));
            bool requestedOnMain = onMainThread();
            postToMain([source, requestedOnMain] {
                lastSource() = source;
                report("request", source, requestedOnMain);
            });
        });
        bus->Subscribe(app.GetClientId(), kCrashType, [](int, const char* data, int length) {
            std::string how(data, static_cast<size_t>(length));
            postToMain([how] { Crash(how); });
        });
        postToMain([] { report("running", std::string(), true); });
        // At the end, translate the last requested text once more.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { report("quit", lastSource(), true); });
    }
};

const Probe probe;

}  // namespace
