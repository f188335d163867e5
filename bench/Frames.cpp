/*
 * Builds the benchmark's texts as plain functions of a letter and a few numbers, with no state
 * kept between calls. The report data, the injection request and the expected event share funIdOf
 * and the batch number, so an injected report and its event can be matched by text. nlohmann's
 * dump() writes compact JSON with sorted keys, whatever order the lists here use.
 */
#include "Frames.h"

#include <cstdio>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace {
constexpr int kBaseId = 1;
constexpr int kDeviceErrorReport = 500;

std::string funIdOf(char prefix, int lane) { return std::string(1, prefix) + std::to_string(lane); }
}  // namespace

std::string commandFrame(char run, size_t seq)
{
    // Written in the bridge's own form (compact, keys sorted), so the answer
    // of the bridge equals the frame sent.
    const std::string head = "{\"fun\":\"heartBeat\",\"packetTag\":\"";
    const std::string tail = "\"}";
    char tag[32];
    std::snprintf(tag, sizeof tag, "%c-%08zu-", run, seq);
    std::string text = head + tag;
    // For run 'A' and seq 7 the head has 32 characters, the tag "A-00000007-" 11 and the tail 2,
    // which leaves 55 of padding. A seq of more than eight digits lengthens the tag and shortens
    // the padding, so the size stays 100.
    text.append(kFrameBytes - text.size() - tail.size(), 'x');
    return text + tail;
}

std::string crcCommand(size_t seq)
{
    return json{{"fun", "readBaseStationCRC"},
                {"baseId", kBaseId},
                {"packetTag", "crc-" + std::to_string(seq)}}
        .dump();
}

std::string deviceErrorData(char prefix, int lane, size_t batch)
{
    return funIdOf(prefix, lane) + "," + std::to_string(batch);
}

std::string deviceErrorEvent(char prefix, int lane, size_t batch)
{
    return json{{"baseId", kBaseId},
                {"fun", "error"},
                {"infos", {{"code", std::to_string(batch)}, {"funId", funIdOf(prefix, lane)}}},
                {"packetTag", "0"}}
        .dump();
}

std::string injectDeviceError(char prefix, int lane, size_t batch, size_t count)
{
    return json{{"op", "inject"},
                {"callback", "param"},
                {"baseId", kBaseId},
                {"type", kDeviceErrorReport},
                {"data", deviceErrorData(prefix, lane, batch)},
                {"lane", lane},
                {"count", count}}
        .dump();
}

std::string exitCommand() { return json{{"fun", "exit"}, {"packetTag", "bench"}}.dump(); }
