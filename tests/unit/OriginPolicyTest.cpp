/*
 * Builds policies from setting texts through OriginPolicy::fromSetting and checks which origins
 * they accept. A blank setting leaves the policy unrestricted, while a text with separators but no
 * entries restricts it. Entries are brought into the form browsers send before they are compared,
 * and a single entry that isn't an origin makes the whole setting fail. An empty origin is
 * accepted with or without a restriction.
 */
#include <gtest/gtest.h>

#include "transport/OriginPolicy.h"

namespace {

OriginPolicy policyOf(const char* setting)
{
    const std::optional<OriginPolicy> policy = OriginPolicy::fromSetting(setting);
    EXPECT_TRUE(policy) << setting;
    // An ASSERT can't be used in a function that returns a value, so a refused setting is recorded
    // as a failure and the test goes on with a default policy.
    return policy.value_or(OriginPolicy());
}

}  // namespace

TEST(OriginPolicy, UnsetAcceptsEveryOrigin)
{
    for (const char* setting : {"", "  "}) {
        const OriginPolicy policy = policyOf(setting);
        EXPECT_FALSE(policy.restricted());
        EXPECT_TRUE(policy.accepts("https://anywhere.example"));
        EXPECT_TRUE(policy.accepts(""));
    }
}

TEST(OriginPolicy, ListedOriginsAndNoOriginOnly)
{
    // Blanks around entries and the empty item between the commas are skipped, and the second
    // entry loses its capitals and its default port.
    const OriginPolicy policy = policyOf(" http://localhost:8080 ,, HTTPS://App.Example:443 ");
    EXPECT_TRUE(policy.restricted());
    EXPECT_EQ(policy.origins(), (QStringList{"http://localhost:8080", "https://app.example"}));
    struct Case {
        const char* origin;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},  // not a browser
        {"http://localhost:8080", true},
        {"https://app.example", true},  // letter case of scheme and host, default port
        {"https://app.example:443", true},
        {"http://localhost:8081", false},
        {"http://localhost", false},
        {"https://app.example.evil", false},
        {"https://app.example:8443", false},
        {"null", false},  // a sandboxed page or a local file
        {"http://localhost:8080/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(policy.accepts(c.origin), c.accepted) << c.origin;
}

TEST(OriginPolicy, EntriesCompareInTheFormBrowsersSend)
{
    struct Case {
        const char* entry;
        const char* form;
    };
    // A port is dropped only when it is the default of its own scheme: 443 goes from https but
    // stays on http. A host with non-ASCII letters takes its punycode form.
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"HTTP://LocalHost", "http://localhost"},
        {"http://localhost:80", "http://localhost"},
        {"https://x.example:443", "https://x.example"},
        {"http://x.example:443", "http://x.example:443"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"http://bücher.example", "http://xn--bcher-kva.example"},
    };
    for (const Case& c : cases) {
        const OriginPolicy policy = policyOf(c.entry);
        EXPECT_EQ(policy.origins(), QStringList{c.form}) << c.entry;
        EXPECT_TRUE(policy.accepts(c.form)) << c.entry;
    }
}

TEST(OriginPolicy, AnEntryThatIsNotAnOriginIsRefused)
{
    for (const char* entry :
         {"http://127.0.0.1:8080/", "127.0.0.1:8080", "localhost", "http://a.example/page",
          "http://a.example?x=1", "http://a.example#x", "http://user@a.example", "http://", "null",
          "http://a.example:99999", "http://a b.example"}) {
        QString invalid;
        // The valid entry comes first to show that it doesn't save the setting, and that the text
        // reported back is the offending entry without the blank before it.
        const QString setting = QString("http://good.example, %1").arg(entry);
        EXPECT_FALSE(OriginPolicy::fromSetting(setting, &invalid)) << entry;
        EXPECT_EQ(invalid, QString(entry));
    }
}

TEST(OriginPolicy, ASettingThatListsNothingRefusesEveryBrowser)
{
    const OriginPolicy policy = policyOf(" , ");
    EXPECT_TRUE(policy.restricted());
    EXPECT_FALSE(policy.accepts("http://localhost:8080"));
    EXPECT_TRUE(policy.accepts(""));
}
