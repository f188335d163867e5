#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "core/FaultHooks.h"
#include "core/OverloadDrops.h"
#include "core/PeerLimits.h"
#include "transport/HandOver.h"

namespace {

EventPart partOf(const QStringList& texts)
{
    EventPart part;
    part.texts = texts;
    for (const QString& text : texts) part.bytes += text.size();
    return part;
}

// An outlet on the test's thread, whose posted calls the test runs; its
// peers take the first `taking` texts.
struct Peers {
    int argc = 1;
    char name[11] = "unit_tests";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    QObject owner;
    std::vector<std::string> taken;
    int taking = 1 << 30;
    int thenTaking = 0;  // after the first text refused
    EventOutlet outlet{&owner, [this](const QString& text) {
                           if (taking == 0) {
                               taking = thenTaking;
                               return 0;
                           }
                           --taking;
                           taken.push_back(text.toStdString());
                           return 1;
                       }};
};

std::vector<std::pair<std::string, TxLog>> takeQueued()
{
    std::deque<TxText> batch;
    std::vector<std::pair<std::string, TxLog>> texts;
    if (takeAllTx(batch, 0))
        for (const TxText& queued : batch) texts.emplace_back(queued.text, queued.log);
    return texts;
}

// Runs work on a thread of its own, as the send thread does, while this
// thread runs the calls posted to the peers, then the last of them. The calls
// wait a little first, so that work comes to what it does before a part
// arrives; it must wait for the part either way.
void asSendThread(Peers& peers, const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::thread sender([&] {
        work();
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    while (!done) {
        QCoreApplication::sendPostedEvents(&peers.owner);
        std::this_thread::yield();
    }
    sender.join();
    QCoreApplication::sendPostedEvents(&peers.owner);
}

}  // namespace

TEST(HandOver, AFailedAllocationDropsThePartLeavesNothingOnItsWayAndTheSendingGoesOn)
{
#ifndef TVORNEL_TEST_HOOKS
    GTEST_SKIP() << "built without the test hooks";
#else
    testsupport::ConsoleLines console;
    reportDrops(true);
    Peers peers;
    armFaultHook(FaultSite::HandOver, 1);
    EventPart failing = partOf({"a", "b"});
    handOver(peers.outlet, failing);
    EXPECT_TRUE(failing.texts.isEmpty()) << "kept for a second try";
    EXPECT_EQ(failing.bytes, 0);
    EXPECT_TRUE(partsSettled(0)) << "counted on its way";
    QCoreApplication::sendPostedEvents(&peers.owner);
    EXPECT_TRUE(peers.taken.empty());

    EventPart next = partOf({"c"});
    EXPECT_EQ(mayPass(next.bytes, 0), Passage::Go);
    handOver(peers.outlet, next);
    EXPECT_FALSE(partsSettled(0));
    QCoreApplication::sendPostedEvents(&peers.owner);
    EXPECT_EQ(peers.taken, std::vector<std::string>{"c"});
    EXPECT_TRUE(partsSettled(0));

    reportDrops(true);
    EXPECT_EQ(console.taken(),
              std::vector<std::string>{"Out of memory: dropped 0 commands and 2 events"});
#endif
}

// The peers leave after two texts of a part: the rest goes back, marked as
// ready to go; the part posted behind it goes back whole, though a peer
// came meanwhile, and what the send thread still holds goes back behind
// both before anything goes out again.
TEST(HandOver, WhatNoPeerTakesGoesBackInOrderAheadOfLaterTexts)
{
    takeQueued();
    Peers peers;
    peers.taking = 2;
    peers.thenTaking = 1 << 30;
    EventPart first = partOf({"a", "b", "c"});
    EventPart second = partOf({"d"});
    handOver(peers.outlet, first);
    handOver(peers.outlet, second);
    pushTx("later");
    QCoreApplication::sendPostedEvents(&peers.owner);
    EXPECT_EQ(peers.taken, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(mayPass(1, 0), Passage::GivenBack);
    EXPECT_TRUE(partsSettled(0));

    std::deque<TxText> held{{"f", TxLog::Unknown}};
    giveBack({"e"}, 0, held);
    EXPECT_TRUE(held.empty());
    resumeDelivery();
    EXPECT_EQ(mayPass(1, 0), Passage::Go);
    using Queued = std::vector<std::pair<std::string, TxLog>>;
    EXPECT_EQ(takeQueued(), (Queued{{"c", TxLog::Ready},
                                    {"d", TxLog::Ready},
                                    {"e", TxLog::Ready},
                                    {"f", TxLog::Unknown},
                                    {"later", TxLog::Unknown}}));
}

// A part on its way comes back: the texts the send thread holds go back
// behind it, not ahead of it.
TEST(HandOver, TextsHeldWhileAPartIsOnItsWayGoBehindIt)
{
    takeQueued();
    Peers peers;
    peers.taking = 0;
    EventPart onItsWay = partOf({"a", "b"});
    handOver(peers.outlet, onItsWay);

    asSendThread(peers, [] {
        EventPart none;
        std::deque<TxText> later{{"c", TxLog::Unknown}};
        holdBack(none, later, [] {});
    });
    EXPECT_EQ(mayPass(1, 0), Passage::Go);
    using Queued = std::vector<std::pair<std::string, TxLog>>;
    EXPECT_EQ(takeQueued(),
              (Queued{{"a", TxLog::Ready}, {"b", TxLog::Ready}, {"c", TxLog::Unknown}}));
    resumeDelivery();  // whatever was found, the next test starts with parts going out
}

// A text given back while another part is on its way is taken only once that
// part is back behind it.
TEST(HandOver, NothingIsTakenWhileAPartIsOnItsWay)
{
    takeQueued();
    Peers peers;
    peers.taking = 0;
    EventPart first = partOf({"a"});
    EventPart second = partOf({"b"});
    handOver(peers.outlet, first);
    QCoreApplication::sendPostedEvents(&peers.owner);  // "a" comes back
    handOver(peers.outlet, second);
    pushTx("later");

    std::deque<TxText> batch;
    asSendThread(peers, [&batch] { takeAllSettled(batch, 0, [] {}); });
    std::vector<std::string> texts;
    for (const TxText& queued : batch) texts.push_back(queued.text);
    for (const auto& queued : takeQueued()) texts.push_back(queued.first);
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "b", "later"}));
    resumeDelivery();
}

// The room the unsent bytes of the live connections leave, shared among them.
TEST(HandOver, APartWaitsForRoomSharedAmongTheLivePeers)
{
    constexpr std::int64_t kPaced = peerlimits::kMaxPacedUnsentBytes;
    publishRoom(0, 40);
    EXPECT_EQ(roomPeers(), 40);
    EXPECT_EQ(partLimit(), peerlimits::kMaxHandedOverBytes / 40);
    EXPECT_TRUE(fitsAtAll(kPaced / 40));
    EXPECT_FALSE(fitsAtAll(kPaced / 40 + 1));

    publishRoom(kPaced - 40, 40);
    EXPECT_EQ(mayPass(1, 0), Passage::Go);
    EXPECT_EQ(mayPass(2, 0), std::nullopt);
    EXPECT_GE(shortOfRoomForMs(), 0);

    // room the main thread makes wakes the wait
    std::thread sender([] { EXPECT_EQ(mayPass(1024, 60000), Passage::Go); });
    while (shortOfRoomForMs() == 0) std::this_thread::yield();
    publishRoom(0, 40);
    sender.join();
    EXPECT_EQ(shortOfRoomForMs(), 0);

    // with no live peer anything goes (to be given back)
    publishRoom(kPaced, 0);
    EXPECT_EQ(mayPass(kPaced, 0), Passage::Go);
    EXPECT_TRUE(fitsAtAll(kPaced * 2));
    EXPECT_EQ(partLimit(), 256 * 1024);
    publishRoom(0, 0);
}

TEST(HandOver, ATextCostsItsFrameHeadersToo)
{
    EXPECT_EQ(wireBytes(0), 14);
    EXPECT_EQ(wireBytes(100), 114);
    EXPECT_EQ(wireBytes(512 * 1024), 512 * 1024 + 2 * 14);
    EXPECT_EQ(wireBytes(4 * 1024 * 1024), 4 * 1024 * 1024 + 9 * 14);
}
