#include <gtest/gtest.h>

#include <QByteArray>

#include "transport/CloseHandshake.h"

using closehandshake::endsWithCloseFrame;

namespace {

// A close frame as a peer sends it: masked from a client, plain from a server.
QByteArray closeFrame(int code, const QByteArray& reason, bool masked)
{
    QByteArray payload;
    if (code >= 0) {
        payload.append(static_cast<char>(code >> 8));
        payload.append(static_cast<char>(code & 0xff));
        payload.append(reason);
    }
    QByteArray frame;
    frame.append(static_cast<char>(0x88));
    frame.append(static_cast<char>((masked ? 0x80 : 0) | payload.size()));
    if (masked) {
        const QByteArray key("\x12\x34\x56\x78", 4);
        frame.append(key);
        for (int i = 0; i < payload.size(); ++i) payload[i] = payload[i] ^ key[i % 4];
    }
    return frame + payload;
}

}  // namespace

TEST(CloseHandshake, TheBytesEndWithThePeersClose)
{
    const QByteArray before = QByteArray(300, 'x');
    struct Case {
        int code;  // -1: no payload
        const char* reason;
    };
    const Case cases[] = {{-1, ""},
                          {1000, ""},
                          {1001, "going away"},
                          {1009, "too big"},
                          {1012, "restart"},
                          {1013, "too many connections"},
                          {1014, "bad gateway"},
                          {4000, "app"}};
    for (const Case& c : cases) {
        for (const bool masked : {true, false}) {
            const QByteArray frame = closeFrame(c.code, c.reason, masked);
            EXPECT_TRUE(endsWithCloseFrame(frame)) << c.code << masked;
            EXPECT_TRUE(endsWithCloseFrame(before + frame)) << c.code << masked;
        }
    }
    EXPECT_TRUE(endsWithCloseFrame(before + closeFrame(1000, QByteArray(123, 'r'), true)));
}

TEST(CloseHandshake, OtherEndingsAreNotAClose)
{
    const QByteArray frame = closeFrame(1000, "bye", true);
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray(200, 'x'),
        frame.left(frame.size() - 1),                   // not complete yet
        frame + "x",                                    // more after it
        closeFrame(999, "", true),                      // no such code
        closeFrame(1005, "", false),                    // never sent on the wire
        closeFrame(1015, "", true),                     // nor this
        QByteArray("\x88\x81\x00\x00\x00\x00\x03", 7),  // a one-byte payload
        QByteArray("\x89\x80\x00\x00\x00\x00", 6),      // a ping
    };
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(endsWithCloseFrame(bytes)) << bytes.toHex().constData();
}
