/*
 * Checks how a comma-separated setting becomes an origin policy: a blank setting accepts
 * everything, and any other setting limits requests to the listed origins and those that send
 * none.
 */
#include <gtest/gtest.h>

#include "transport/OriginPolicy.h"

TEST(OriginPolicy, UnsetAcceptsEveryOrigin)
{
    for (const char* setting : {"", "  "}) {
        const OriginPolicy policy = OriginPolicy::fromSetting(setting);
        EXPECT_FALSE(policy.restricted());
        EXPECT_TRUE(policy.accepts("https://anywhere.example"));
        EXPECT_TRUE(policy.accepts(""));
    }
}

TEST(OriginPolicy, ListedOriginsAndNoOriginOnly)
{
    // Blanks around entries are trimmed and the empty entry between the two commas is dropped,
    // leaving two origins in their original spelling.
    const OriginPolicy policy =
        OriginPolicy::fromSetting(" http://localhost:8080 ,, https://App.Example ");
    EXPECT_TRUE(policy.restricted());
    EXPECT_EQ(policy.origins(), (QStringList{"http://localhost:8080", "https://App.Example"}));
    struct Case {
        const char* origin;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},  // not a browser
        {"http://localhost:8080", true},
        {"https://app.example", true},  // letter case of scheme and host
        {"http://localhost:8081", false},
        {"http://localhost", false},
        {"https://app.example.evil", false},
        {"null", false},  // a sandboxed page or a local file
        {"http://localhost:8080/", false},
    };
    // Apart from letter case the whole origin must match, so another port, a missing port or a
    // trailing slash is refused.
    for (const Case& c : cases) EXPECT_EQ(policy.accepts(c.origin), c.accepted) << c.origin;
}

TEST(OriginPolicy, ASettingThatListsNothingRefusesEveryBrowser)
{
    // The comma makes the setting non-blank, so the policy is restricted with an empty list.
    const OriginPolicy policy = OriginPolicy::fromSetting(" , ");
    EXPECT_TRUE(policy.restricted());
    EXPECT_FALSE(policy.accepts("http://localhost:8080"));
    EXPECT_TRUE(policy.accepts(""));
}
