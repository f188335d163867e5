#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PeerLimits.h"
#include "core/RequestQueue.h"

namespace {

using Peers = std::vector<std::string>;

// Texts of one MiB: 32 MiB hold a little under 32 of them.
const std::string kMiBText(peerlimits::kMiB, 'c');

std::vector<RxText> drain(RequestQueue& queue)
{
    std::vector<RxText> taken;
    RxText entry;
    while (queue.pop(entry, 0)) taken.push_back(entry);
    return taken;
}

}  // namespace

TEST(RequestQueue, TextsComeOutInOrderWithTheirPeerAndLeaveNothingCounted)
{
    RequestQueue queue;
    EXPECT_TRUE(queue.push("a", "1").empty());
    EXPECT_TRUE(queue.push("b", "2").empty());
    EXPECT_TRUE(queue.push("a", "3").empty());
    const std::vector<RxText> taken = drain(queue);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].peer + taken[0].text, "a1");
    EXPECT_EQ(taken[1].peer + taken[1].text, "b2");
    EXPECT_EQ(taken[2].peer + taken[2].text, "a3");
    EXPECT_EQ(queue.bytes(), 0u);
}

TEST(RequestQueue, WhenFullThePeerWithTheMostWaitingIsDroppedWithItsTexts)
{
    // flood has 30 MiB waiting, small has one text; the next text of either
    // passes the bound.
    struct Case {
        const char* sender;
        Peers dropped;
        std::vector<std::string> left;  // peers of the texts left, in order
    };
    const Case cases[] = {
        {"small", {"flood"}, {"small", "small"}},  // the other peer pays
        {"flood", {"flood"}, {"small"}},           // the sender pays, its text too
        {"new", {"flood"}, {"small", "new"}},      // a peer not seen before
    };
    for (const Case& c : cases) {
        RequestQueue queue;
        EXPECT_TRUE(queue.push("small", "h").empty());
        for (int i = 0; i < 30; ++i) EXPECT_TRUE(queue.push("flood", kMiBText).empty());
        EXPECT_EQ(queue.push(c.sender, std::string(2 * peerlimits::kMiB, 'x')), c.dropped)
            << c.sender;
        std::vector<std::string> left;
        for (const RxText& entry : drain(queue)) left.push_back(entry.peer);
        EXPECT_EQ(left, c.left) << c.sender;
        EXPECT_EQ(queue.bytes(), 0u);
    }
}

TEST(RequestQueue, AmongEqualsTheSenderIsDroppedAndTheOthersKeepTheirTexts)
{
    RequestQueue queue;
    const std::string half(peerlimits::kMaxQueuedCommandBytes / 2, 'h');
    EXPECT_TRUE(queue.push("p1", half).empty());
    EXPECT_EQ(queue.push("p2", half), Peers{"p2"});
    EXPECT_TRUE(queue.push("p3", "x").empty());
    const std::vector<RxText> taken = drain(queue);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].peer, "p1");
    EXPECT_EQ(taken[1].peer, "p3");
}
