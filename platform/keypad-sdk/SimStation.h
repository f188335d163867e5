// The simulated base station behind the SDK functions: its state, the record
// of requests, the results tests set, and the lanes (threads) that deliver
// callbacks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimAnswers.h"
#include "SimOnLineKeypads.h"
#include "VX_SDK.h"

namespace vxsim {

using json = nlohmann::json;

// Hex text of raw bytes, so that texts that are not UTF-8 survive JSON.
std::string toHex(const std::string& bytes);
std::string fromHex(const std::string& hex);

// One recorded argument: integers as numbers, texts as their bytes in hex.
inline json argValue(const char* text)
{
    if (text == nullptr) return nullptr;
    return json{{"bytes", toHex(text)}};
}
template <typename T>
json argValue(T value)
{
    static_assert(std::is_arithmetic<T>::value, "unsupported SDK argument type");
    return value;
}
template <typename... Args>
json argList(Args... args)
{
    json list = json::array();
    (list.push_back(argValue(args)), ...);
    return list;
}

struct BaseStation {
    int id = 0;
    std::string sn;
    std::string model;
    std::string version;
    BaseSettings settings;
};

// A thread that runs posted work in order.
class Lane {
public:
    Lane();
    ~Lane();
    void post(std::function<void()> work);
    void waitIdle();
    void stop();

private:
    void run();
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_work;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

class Station {
public:
    static Station& instance();

    // Requests from the bridge: recorded, answered later, result returned now.
    bool requestBool(const char* fn, json args);
    int requestCount(const char* fn, json args);
    void record(const char* fn, json args);

    // State reads of the identity functions.
    std::string sdkVersion();
    std::string connectBaseText();
    int baseSnToId(const std::string& sn);
    std::string baseIdToSn(int id);
    // The devices the library sees (one per connected base station), as
    // GetHidList_len and GetHidList_Inif report them.
    int deviceCount();
    std::string deviceListText();

    // Callback registration.
    std::atomic<HDParamCallBack> hdParam{nullptr};
    std::atomic<KeyEventCallBack> keyEvent{nullptr};
    std::atomic<KeySnIdEventCallBack> keySnIdEvent{nullptr};
    std::atomic<VoteEventCallBack> voteEvent{nullptr};
    std::atomic<VoiceStreamEventCallBack> voiceStreamEvent{nullptr};

    // Deliver a report from a lane thread (the base station answering), after
    // the radio's latency, so that it arrives after the request returned.
    void answerReport(const ParamReport& report, int lane = 0);

    // The base stations reached by baseId (0: all) start answer mode `mode`
    // (its answer-mode number), whose keypad answers carry the sub-kind
    // eventMode (the options mode of a choice question, else 0); for every
    // keypad when keySn is 0, else for that keypad, which reports the start
    // when it is on line there. Every simulated start request comes here.
    void startAnswerMode(int baseId, unsigned long long keySn, int mode, int eventMode);

    void post(int lane, std::function<void()> work);
    void waitIdle();

    // One control request (see PROTOCOL.md); returns the reply object.
    json control(const json& request);

    void start();
    void stop();

private:
    Station();
    json resultFor(const std::string& fn, json fallback);
    // One record per connected base station, separated by ";".
    std::string baseRecords(std::string (*record)(const BaseStation&));
    // Posts the reports that answer an accepted request (when answering is on).
    void answer(const char* fn, const json& args, int times);
    json inject(const json& request);
    json keypadAnswer(const json& request);
    // Calls the report's callback, on the calling thread.
    void call(const ParamReport& report);
    json calls(const json& request);
    json setState(const json& request);
    void resetState();

    std::mutex m_mutex;  // guards everything below
    std::string m_sdkVersion;
    std::vector<BaseStation> m_bases;
    OnLineKeypads m_keypads;
    std::map<std::string, json> m_results;
    std::deque<json> m_calls;
    uint64_t m_firstCallIndex = 0;
    bool m_answering = true;
    bool m_stopped = false;
    std::map<int, std::unique_ptr<Lane>> m_lanes;
};

}  // namespace vxsim
