// tvornel_bench: the bridge's throughput and latency against the bare
// WebSocket transport, measured in one run on this machine.
//   tvornel_bench [--quick] [--bin DIR]
// DIR holds TVornel, libVX_SDK_V4.so and log.properties (default: the
// benchmark's own folder, which is the build's bin folder).
// Exit status: 0 every run clean; 1 a run lost, reordered, doubled or changed
// a message, or texts were still owed at the end; 2 nothing failed but a part
// could not be measured (the notes say why); 64 bad arguments.
#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

#include "Benchmark.h"
#include "Report.h"

namespace {

struct Options {
    bool quick = false;
    QString binDir;
    bool valid = true;
};

Options parseOptions(const QStringList& args)
{
    Options options;
    options.binDir = QCoreApplication::applicationDirPath();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--quick")) {
            options.quick = true;
        } else if (args[i] == QLatin1String("--bin") && i + 1 < args.size()) {
            options.binDir = args[++i];
        } else {
            options.valid = false;
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options = parseOptions(app.arguments());
    if (!options.valid) {
        std::fprintf(stderr, "usage: tvornel_bench [--quick] [--bin DIR]\n");
        return 64;
    }
    QTemporaryDir logDir;
    const Sizes sizes = options.quick ? quickSizes() : fullSizes();
    std::printf("measuring the bare echo ...\n");
    std::fflush(stdout);
    const BaselineFigures bare =
        measureBaseline(false, sizes, options.binDir, logDir.path().toStdString());
    std::printf("measuring the echo with a traffic log ...\n");
    std::fflush(stdout);
    const BaselineFigures logged =
        measureBaseline(true, sizes, options.binDir, logDir.path().toStdString());
    std::printf("measuring the bridge ...\n");
    std::fflush(stdout);
    const BridgeFigures bridge = measureBridge(sizes, options.binDir);
    printReport(sizes, options.quick, bare, logged, bridge);
    return exitStatus(bare, logged, bridge);
}
