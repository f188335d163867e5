// settings-read FILE SECTION/KEY: prints what QSettings reads there as an int,
// or "none"; the host's tests compare the framework's reading with it.
#include <QSettings>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: settings-read FILE SECTION/KEY\n");
        return 2;
    }
    QSettings settings(QString::fromLocal8Bit(argv[1]), QSettings::IniFormat);
    bool ok = false;
    const int value = settings.value(QString::fromLocal8Bit(argv[2])).toInt(&ok);
    if (ok)
        std::printf("%d\n", value);
    else
        std::puts("none");
    return 0;
}
