/*
 * Checks how listenAddress reads a listen setting: texts it refuses, usual forms it takes without
 * comment, and other spellings it takes while reporting the usual form.
 */
#include <gtest/gtest.h>

#include "transport/ListenAddress.h"

TEST(ListenAddress, EveryInterfaceOnlyWrittenOut)
{
    for (const char* text :
         {"0", "00", "0x0", "0.0", "000.000.000.000", "0:0::0", "::0.0.0.0", "::ffff:0.0.0.0",
          "0:0:0:0:0:0:0:0", "", " ", "localhost", "127.0.0.1.5", "127.0.0.1:80"})
        EXPECT_FALSE(listenAddress(text)) << text;
}

TEST(ListenAddress, UsualFormsAreTakenAsTheyStand)
{
    for (const char* text : {"0.0.0.0", "::", "127.0.0.1", "::1", "FE80::1", "192.168.1.20"}) {
        const std::optional<ListenAddress> address = listenAddress(text);
        ASSERT_TRUE(address) << text;
        EXPECT_TRUE(address->usualForm.isEmpty()) << text;
    }
}

TEST(ListenAddress, OtherSpellingsAreTakenWithTheAddressTheyMean)
{
    struct Case {
        const char* text;
        const char* usual;
    };
    // 2130706433 is 127 * 2^24 + 1, the single-number spelling of 127.0.0.1.
    const Case cases[] = {
        {"127.1", "127.0.0.1"},           {"2130706433", "127.0.0.1"}, {"0x7f.0.0.1", "127.0.0.1"},
        {"127.000.000.001", "127.0.0.1"}, {"0:0:0:0:0:0:0:1", "::1"},
    };
    for (const Case& c : cases) {
        const std::optional<ListenAddress> address = listenAddress(c.text);
        ASSERT_TRUE(address) << c.text;
        EXPECT_EQ(address->usualForm, QString(c.usual)) << c.text;
        EXPECT_EQ(address->address, QHostAddress(c.usual)) << c.text;
    }
}
