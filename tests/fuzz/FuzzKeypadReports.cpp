// One keypad report through the key, keypad-id or vote callback. The input:
// byte 0 the callback (0 key, 1 keypad-id, 2 vote; taken modulo 3), byte 1
// the base id, bytes 2-3 the selector or report kind and byte 4 the sub-kind
// (event mode), bytes 5-12 the keypad serial, 13-14 the keypad id and 15-18
// the answer time (a float's bits, NaN included), all little endian; then the
// report text up to its first zero byte. Every event queued must be sound
// JSON.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "core/QTVornel.h"

namespace {

constexpr size_t kHeaderBytes = 19;

uint64_t littleEndian(const uint8_t* data, size_t bytes)
{
    uint64_t value = 0;
    for (size_t i = bytes; i-- > 0;) value = value << 8 | data[i];
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::setUpProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes) return 0;
    const int baseId = data[1];
    const int eventType = static_cast<int>(littleEndian(data + 2, 2));
    const int eventMode = data[4];
    const unsigned long long keySn = littleEndian(data + 5, 8);
    const auto keyId = static_cast<unsigned short>(littleEndian(data + 13, 2));
    const auto timeBits = static_cast<uint32_t>(littleEndian(data + 15, 4));
    float time;
    std::memcpy(&time, &timeBits, sizeof(time));
    const std::string text(reinterpret_cast<const char*>(data) + kHeaderBytes, size - kHeaderBytes);
    switch (data[0] % 3) {
    case 0:
        QTVornel::KeyEventCallBackFunc(baseId, keySn, time, eventType, eventMode, text.c_str());
        break;
    case 1:
        QTVornel::KeySnIdEventCallBackFunc(baseId, keySn, keyId, time, eventType, eventMode,
                                           text.c_str());
        break;
    default:
        QTVornel::VoteEventCallBackFunc(baseId, eventType, text.c_str());
        break;
    }
    // What the release thread would do a second later: parked rush answers
    // go out (and are checked) instead of piling up from input to input.
    releaseRushAnswers();
    fuzzsupport::checkQueuedEvents();
    return 0;
}
