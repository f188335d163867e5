// Our application framework layer: bounded value reads, INI helpers, the
// message bus, the executable-path tool.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "HostTestSupport.h"

using namespace hosttest;

namespace {

// Checks four services of the framework through their public calls: value reads into a caller's
// buffer, the INI helper, the message bus and the executable-path tool. Buffers are filled with
// known bytes beforehand, so a write past the given length or a write for a missing key changes a
// byte that is compared. The values read come from the settings file that the test main writes
// before the framework starts. Recorded calls are counted from a mark taken just before the
// action, which keeps earlier tests out of the result.
constexpr char kCanary = '#';

// A buffer of `length` bytes followed by canaries, filled with `fill`.
struct Guarded {
    // The whole array is filled first and its tail overwritten after, so the first `length` bytes
    // hold the fill and the rest canaries. `length` must stay between 0 and 64; with 32, the
    // largest used here, 32 canaries follow.
    explicit Guarded(int length, char fill = 'x') : length(length)
    {
        std::memset(bytes, fill, sizeof(bytes));
        std::memset(bytes + length, kCanary, sizeof(bytes) - length);
    }
    bool canariesIntact() const
    {
        for (size_t i = static_cast<size_t>(length); i < sizeof(bytes); ++i)
            if (bytes[i] != kCanary) return false;
        return true;
    }
    int length;
    char bytes[64];
};

}  // namespace

TEST(Framework, GetValueWritesTerminatedTextWithinTheLength)
{
    struct Case {
        const char* key;
        int length;
        std::string expected;  // the bytes up to and with the NUL, or untouched 'x's
    };
    // The stored value has eight characters, so 9 is the smallest length that takes it whole with
    // its NUL; 8 keeps seven letters and the NUL, and 1 leaves just the NUL. The explicit counts
    // keep the NUL in the expected text, which a plain literal would lose.
    const Case cases[] = {
        {"eight", 32, std::string("abcdefgh\0", 9)},
        {"eight", 9, std::string("abcdefgh\0", 9)},
        {"eight", 8, std::string("abcdefg\0", 8)},
        {"eight", 1, std::string("\0", 1)},
        {"missing", 8, "xxxxxxxx"},
    };
    for (const Case& c : cases) {
        Guarded buffer(c.length);
        Application::App().GetSettingsInterface()->GetValue(c.key, buffer.bytes, c.length);
        EXPECT_EQ(std::string(buffer.bytes, c.expected.size()), c.expected)
            << c.key << " " << c.length;
        EXPECT_TRUE(buffer.canariesIntact()) << c.key << " " << c.length;
    }
}

TEST(Framework, GetAppValueCopiesAtMostTheLength)
{
    struct Case {
        const char* key;
        int length;
        std::string expected;
    };
    // Unlike GetValue, this read gives up the NUL before it gives up a letter: length 6 yields six
    // letters and no terminator, length 10 yields the letters and a NUL as seventh byte. A caller
    // can't rely on terminated text.
    const Case cases[] = {
        {"DisableCrashReport", 1, "1"},          {"six", 3, "abc"},      {"six", 6, "abcdef"},
        {"six", 10, std::string("abcdef\0", 7)}, {"missing", 4, "xxxx"},
    };
    for (const Case& c : cases) {
        Guarded buffer(c.length);
        Application::App().GetAppValue(c.key, buffer.bytes, c.length);
        EXPECT_EQ(std::string(buffer.bytes, c.expected.size()), c.expected)
            << c.key << " " << c.length;
        EXPECT_TRUE(buffer.canariesIntact()) << c.key << " " << c.length;
    }
}

TEST(Framework, IniHelperReadsWritesAndReloadsWhatOthersWrote)
{
    Tools::IniHelper& config = ConfigHelper();
    EXPECT_EQ(config.GetInt("Unit", "missing", 7), 7);
    uint64_t since = mark();
    config.SetInt("Unit", "Index", 3);
    EXPECT_EQ(config.GetInt("Unit", "Index", 1), 3);
    EXPECT_EQ(argsOf("SetInt", since),
              std::vector<json>{json::array({"config.ini", "Unit", "Index", 3})});

    // Another process (here: another QSettings) writes the file.
    QSettings other(
        QDir(QString::fromLocal8Bit(qgetenv("TESSARY_DATA_DIR"))).filePath("config.ini"),
        QSettings::IniFormat);
    // The key before the slash is the INI section. sync() has to come before Reload(), since
    // QSettings may hold a value back in memory until then.
    other.setValue("Unit/Index", 9);
    other.setValue("Unit/text", "not a number");
    other.sync();
    config.Reload();
    EXPECT_EQ(config.GetInt("Unit", "Index", 1), 9);
    // Text that is no number yields the default, just as a missing key does.
    EXPECT_EQ(config.GetInt("Unit", "text", 5), 5);
}

TEST(Framework, MessageBusCallsSubscribersOnThePublishersThreadWithTheExactBytes)
{
    struct Received {
        std::thread::id thread;
        int id;
        std::string data;
    };
    std::vector<Received> received;
    Application::App().GetMessageBus()->Subscribe(1, 77, [&](int id, const char* data, int length) {
        received.push_back(
            {std::this_thread::get_id(), id, std::string(data, static_cast<size_t>(length))});
    });
    std::thread::id publisher;
    std::thread other([&] {
        publisher = std::this_thread::get_id();
        Application::Control::Handle({{"op", "publish"}, {"type", 78}, {"data", "other type"}});
        Application::Control::Handle(
            {{"op", "publish"}, {"type", 77}, {"id", 5}, {"dataHex", "00ff41"}});
    });
    // The vector and `publisher` have no lock; the join is what makes reading them here correct.
    other.join();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].thread, publisher);
    EXPECT_EQ(received[0].id, 5);
    // The zero byte in the middle shows that the length, not a terminator, bounds the data. The
    // literal is split because "\xffA" would be read as one hex escape.
    EXPECT_EQ(received[0].data, std::string("\0\xff"
                                            "A",
                                            3));
}

TEST(Framework, ExecutablePathResolvesAgainstTheExecutablesFolderOrGivesZero)
{
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    const std::string name =
        QFile::encodeName(QFileInfo(QString::fromLocal8Bit(self)).fileName()).toStdString();
    // Counted in encoded bytes, not characters, because the tool's size and result are in bytes.
    const int length = self.size();
    struct Case {
        std::string relative;
        int size;
        int result;
    };
    // clang-format off
    const Case cases[] = {
        {name, length + 1, length},
        {"../" + QDir(QCoreApplication::applicationDirPath()).dirName().toStdString() + "/" + name, 1024, length},
        {self.toStdString(), 1024, length},
        {name, length, 0},  // no room for the NUL: refused, not cut
        {name, 1, 0},
        {"no-such-file", 1024, 0},
        {".", 1024, 0},
        {"", 1024, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Eight bytes more than the tool is told of, so that the refusal check below also sees a
        // write beyond the size.
        std::vector<char> out(static_cast<size_t>(c.size) + 8, 'x');
        EXPECT_EQ(Tools::os_get_executable_path(out.data(), c.size, c.relative.c_str()), c.result)
            << c.relative;
        if (c.result > 0) {
            EXPECT_EQ(std::string(out.data()), self.toStdString());
        } else {
            EXPECT_EQ(std::string(out.begin(), out.end()), std::string(out.size(), 'x'))
                << c.relative;
        }
    }
}
