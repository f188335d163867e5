#include "SimStation.h"

#include <chrono>
#include <cmath>
#include <sstream>

#include "SimControlServer.h"
#include "SimKeypads.h"
#include "SimLog.h"

namespace vxsim {

namespace {
// Beyond this many, record drops the oldest request.
constexpr size_t kMaxRecordedCalls = 1000000;
// How long a base station takes to answer a request.
constexpr std::chrono::milliseconds kAnswerLatency(30);
const char* const kHexDigits = "0123456789abcdef";
// How a base station's USB device path begins in the device list.
const char* const kDevicePathPrefix = "usb/vx-base/";

// Accepts both cases; -1 marks any other character, which fromHex turns into an exception.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string threadName()
{
    std::ostringstream out;
    out << std::this_thread::get_id();
    return out.str();
}

// Text of a request field: "data" as UTF-8, or "dataHex" as raw bytes.
std::string dataOf(const json& request, const char* textKey, const char* hexKey)
{
    // The hex field wins when both are present; with neither, the text is empty.
    if (request.contains(hexKey)) return fromHex(request.at(hexKey).get<std::string>());
    return request.value(textKey, std::string());
}

// The serial may be a JSON number or decimal text. A missing field throws, and so does text that
// does not begin with a number or whose number is too large.
unsigned long long keySnOf(const json& request)
{
    const json& sn = request.at("keySn");
    if (sn.is_string()) return std::stoull(sn.get<std::string>());
    return sn.get<unsigned long long>();
}
}  // namespace

std::string toHex(const std::string& bytes)
{
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // Taken as unsigned char so that a byte from 0x80 up cannot give a negative index: 0xE4 gives
    // the indexes 14 and 4, written "e4".
    for (unsigned char c : bytes) {
        hex.push_back(kHexDigits[c >> 4]);
        hex.push_back(kHexDigits[c & 0x0F]);
    }
    return hex;
}

// Undoes toHex and accepts capitals too. Empty text gives empty bytes; an odd length or a
// character that is no hex digit throws std::invalid_argument.
std::string fromHex(const std::string& hex)
{
    if (hex.size() % 2 != 0) throw std::invalid_argument("odd length of hex text");
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = hexValue(hex[i]);
        int lo = hexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) throw std::invalid_argument("not a hex text");
        // For "e4", hi is 14 and lo is 4, so the byte is 14 * 16 + 4 = 228, or 0xE4.
        bytes.push_back(static_cast<char>((hi << 4) | lo));
    }
    return bytes;
}

// ---------------------------------------------------------------- Lane

Lane::Lane() : m_thread(&Lane::run, this) {}

// Relies on stop to join the thread, since destroying a joinable std::thread ends the process.
Lane::~Lane() { stop(); }

void Lane::post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping) return;
        m_work.push_back(std::move(work));
    }
    // run and waitIdle wait on the same condition variable, so waking a single waiter could pick a
    // waitIdle caller and leave the new work unnoticed.
    m_cv.notify_all();
}

void Lane::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough: run takes work out of it before running it, and m_busy covers
    // that time. Work on this lane must not call this, as m_busy stays true until that work
    // returns.
    m_cv.wait(lock, [this] { return m_stopping || (m_work.empty() && !m_busy); });
}

// Discards queued work but lets the work in progress finish. Later posts are dropped, and a second
// call finds nothing left to join.
void Lane::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_work.clear();
    }
    m_cv.notify_all();
    // A thread cannot join itself, so a call from this lane's own work returns without joining.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void Lane::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_stopping || !m_work.empty(); });
        if (m_stopping) break;
        std::function<void()> work = std::move(m_work.front());
        m_work.pop_front();
        m_busy = true;
        // Unlocked while the work runs, so that it and other threads can post to this lane
        // meanwhile. The work must not throw: nothing here catches it, and an exception leaving a
        // thread ends the process.
        lock.unlock();
        work();
        lock.lock();
        m_busy = false;
        m_cv.notify_all();
    }
    m_busy = false;
    m_cv.notify_all();
}

// ---------------------------------------------------------------- Station

Station& Station::instance()
{
    // Never destroyed: callbacks may still run while the process exits.
    static Station* station = new Station();
    return *station;
}

// Needs no lock, as no other thread can reach the object before instance has finished building it.
Station::Station() { resetState(); }

void Station::resetState()
{
    m_sdkVersion = "VX_SDK_V4 4.2.0 (simulated)";
    m_bases = {{1, "2100000001", "VX-B200", "V4.2.0", {}}};
    m_bases[0].settings.pathAdd = 1;
    m_keypads = OnLineKeypads({{1, "1000000001", 1}, {1, "1000000002", 2}, {1, "1000000003", 3}});
    m_results.clear();
    m_answering = true;
}

void Station::start() { startControlServer(); }

void Station::stop()
{
    stopControlServer();
    std::map<int, std::unique_ptr<Lane>> lanes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        // The lanes are taken out under the lock but stopped without it: stop joins their threads,
        // and work still running there may need m_mutex to finish. m_stopped keeps post from
        // creating new ones.
        lanes.swap(m_lanes);
    }
    for (auto& lane : lanes) lane.second->stop();
}

void Station::record(const char* fn, json args)
{
    json call = {{"fn", fn}, {"args", std::move(args)}, {"thread", threadName()}};
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
    if (m_calls.size() > kMaxRecordedCalls) {
        m_calls.pop_front();
        // Moves on with each dropped call, so that every remaining call keeps its index: once
        // 1000001 calls have been recorded, the oldest one left has index 1.
        ++m_firstCallIndex;
    }
}

json Station::resultFor(const std::string& fn, json fallback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_results.find(fn);
    return it == m_results.end() ? fallback : it->second;
}

// The request is recorded even if it is refused. A result stored by setResult may be a boolean or
// a number, where 0 means refused; a refused request never reaches answer, so it changes no base
// station and brings no reports.
bool Station::requestBool(const char* fn, json args)
{
    record(fn, args);
    json result = resultFor(fn, true);
    const bool accepted = result.is_boolean() ? result.get<bool>() : result.get<int>() != 0;
    if (accepted) answer(fn, args, 1);
    return accepted;
}

// The count serves both as the returned value and as the times handed to answersTo; a stored true
// counts as 1. Zero or a negative count is returned as it is, without an answer.
int Station::requestCount(const char* fn, json args)
{
    record(fn, args);
    json result = resultFor(fn, 1);
    const int count = result.is_boolean() ? (result.get<bool>() ? 1 : 0) : result.get<int>();
    if (count > 0) answer(fn, args, count);
    return count;
}

void Station::answer(const char* fn, const json& args, int times)
{
    std::vector<ParamReport> reports;
    try {
        // The station carries the request out either way; answering only
        // decides whether its reports are sent.
        std::lock_guard<std::mutex> lock(m_mutex);
        reports = answersTo(fn, args, times, m_bases, m_keypads);
        if (!m_answering) return;
    } catch (const std::exception& e) {
        // A failure while working out the answer ends as a log line; the caller still gets the
        // accepted result.
        logInfo((std::string("no answer to ") + fn + ": " + e.what()).c_str());
        return;
    }
    // Sent after the lock is released, because answerReport locks m_mutex again and a std::mutex
    // cannot be locked twice by one thread.
    for (const ParamReport& report : reports) answerReport(report);
}

std::string Station::sdkVersion()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sdkVersion;
}

// The record function runs with m_mutex held, so it must not call Station methods that lock it.
// Without base stations the text is empty.
std::string Station::baseRecords(std::string (*record)(const BaseStation&))
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string text;
    for (const BaseStation& base : m_bases) {
        if (!text.empty()) text += ";";
        text += record(base);
    }
    return text;
}

std::string Station::connectBaseText()
{
    // The default state gives "1,2100000001,VX-B200,V4.2.0".
    return baseRecords([](const BaseStation& base) {
        return std::to_string(base.id) + "," + base.sn + "," + base.model + "," + base.version;
    });
}

int Station::baseSnToId(const std::string& sn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const BaseStation& base : m_bases)
        if (base.sn == sn) return base.id;
    // 0 tells the caller that no base station has this serial.
    return 0;
}

std::string Station::baseIdToSn(int id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const BaseStation& base : m_bases)
        if (base.id == id) return base.sn;
    return std::string();
}

int Station::deviceCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_bases.size());
}

std::string Station::deviceListText()
{
    return baseRecords(
        [](const BaseStation& base) { return kDevicePathPrefix + base.sn + "," + base.model; });
}

// Work on one lane number runs in order on one thread, while different numbers run side by side. A
// lane and its thread come into being with the first work posted to them; after stop, work is
// dropped.
void Station::post(int lane, std::function<void()> work)
{
    Lane* target = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped) return;
        std::unique_ptr<Lane>& slot = m_lanes[lane];
        if (!slot) slot = std::make_unique<Lane>();
        target = slot.get();
    }
    target->post(std::move(work));
}

void Station::waitIdle()
{
    std::vector<Lane*> lanes;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& lane : m_lanes) lanes.push_back(lane.second.get());
    }
    // Waits without m_mutex, which the work being waited for may itself need.
    for (Lane* lane : lanes) lane->waitIdle();
}

void Station::answerReport(const ParamReport& report, int lane)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked here too, because reports from startAnswerMode do not pass the check in answer.
        // A report already posted is still delivered after answering is switched off.
        if (!m_answering) return;
    }
    // Fixed when the report is posted, not when the lane reaches it, so that waits do not add up:
    // three reports posted together are all due after 30 ms, not after 30, 60 and 90.
    const auto due = std::chrono::steady_clock::now() + kAnswerLatency;
    post(lane, [this, report, due] {
        std::this_thread::sleep_until(due);
        call(report);
    });
}

void Station::call(const ParamReport& r)
{
    const char* data = r.data.c_str();
    switch (r.via) {
    case Via::Param:
        // Loaded once into cb, so that a change of registration between the test and the call
        // cannot leave a null pointer to call. With no callback registered the report is dropped.
        if (HDParamCallBack cb = hdParam.load()) cb(r.baseId, r.type, data);
        break;
    case Via::Key:
        if (KeyEventCallBack cb = keyEvent.load())
            cb(r.baseId, r.keySn, r.time, r.type, r.eventMode, data);
        break;
    case Via::KeySnId:
        if (KeySnIdEventCallBack cb = keySnIdEvent.load())
            cb(r.baseId, r.keySn, r.keyId, r.time, r.type, r.eventMode, data);
        break;
    case Via::Vote:
        if (VoteEventCallBack cb = voteEvent.load()) cb(r.baseId, r.type, data);
        break;
    case Via::Voice:
        // Only the base id and the text come from the report; the other arguments are passed as 0.
        if (VoiceStreamEventCallBack cb = voiceStreamEvent.load())
            cb(r.baseId, 0, 0, 0, 0, data, 0, 0, 0, 0, 0);
        break;
    }
}

void Station::startAnswerMode(int baseId, unsigned long long keySn, int mode, int eventMode)
{
    std::vector<ParamReport> reports;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Works on m_bases and so needs the lock. Unlike in answer, an exception goes on to the
        // caller.
        reports = keypadStarts(baseId, keySn, mode, eventMode, m_bases, m_keypads);
    }
    for (const ParamReport& report : reports) answerReport(report);
}

// ---------------------------------------------------------------- control

json Station::inject(const json& request)
{
    // All fields are read before anything is posted, so a request that throws delivers nothing.
    const std::string callback = request.at("callback").get<std::string>();
    const int lane = request.value("lane", 0);
    const int count = request.value("count", 1);
    ParamReport report{request.value("baseId", 0), 0, dataOf(request, "data", "dataHex")};
    if (callback == "param") {
        report.type = request.at("type").get<int>();
    } else if (callback == "key" || callback == "keySnId") {
        report.via = callback == "key" ? Via::Key : Via::KeySnId;
        report.keySn = keySnOf(request);
        report.keyId = request.value("keyId", 0);
        report.time = request.value("time", 0.0f);
        report.type = request.value("eventType", 0);
        report.eventMode = request.value("eventMode", 0);
    } else if (callback == "vote") {
        report.via = Via::Vote;
        report.type = request.at("eventType").get<int>();
    } else if (callback == "voice") {
        report.via = Via::Voice;
    } else {
        throw std::invalid_argument("unknown callback: " + callback);
    }
    // Bypasses answerReport, so injected reports go out without the 30 ms wait and even while
    // answering is off. A count of 0 or less posts none.
    for (int i = 0; i < count; ++i) post(lane, [this, report] { call(report); });
    return json::object();
}

// A simulated keypad answers the mode running on its base station.
json Station::keypadAnswer(const json& request)
{
    KeypadAnswer answer;
    answer.value = request.value("value", std::string());
    answer.time = request.value("time", 0.0f);
    answer.seq = request.value("seq", answer.seq);
    const json& sn = request.at("keySn");
    // Keypad serials are kept as text, so a number is turned into its digits: 1000000001 becomes
    // "1000000001".
    const std::string keySn = sn.is_string() ? sn.get<std::string>() : sn.dump();
    ParamReport report;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Throws before anything is posted when the keypad cannot answer, which makes the control
        // request fail.
        report = keypadAnswerReport(keySn, answer, m_bases, m_keypads);
    }
    post(request.value("lane", 0), [this, report] { call(report); });
    return json::object();
}

// Returns the kept calls from index since on, and the index to ask for next time. With
// m_firstCallIndex 5 and three calls kept, since 6 returns calls 6 and 7, and next is 8.
json Station::calls(const json& request)
{
    const uint64_t since = request.value("since", uint64_t(0));
    std::lock_guard<std::mutex> lock(m_mutex);
    json list = json::array();
    uint64_t index = m_firstCallIndex;
    for (const json& call : m_calls) {
        if (index >= since) list.push_back(call);
        ++index;
    }
    return {{"calls", std::move(list)}, {"next", index}};
}

json Station::setState(const json& request)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (request.contains("sdkVersion")) m_sdkVersion = request.at("sdkVersion").get<std::string>();
    if (request.contains("bases")) {
        m_bases.clear();
        for (const json& b : request.at("bases")) {
            m_bases.push_back({b.at("id").get<int>(),
                               b.at("sn").get<std::string>(),
                               b.value("model", std::string()),
                               b.value("version", std::string()),
                               {}});
            m_bases.back().settings.pathAdd = b.value("pathAdd", static_cast<int>(m_bases.size()));
            m_bases.back().settings.keypadIds = b.value("keypadIds", false);
        }
    }
    if (request.contains("keypads")) {
        std::vector<Keypad> keypads;
        for (const json& k : request.at("keypads"))
            keypads.push_back({k.at("baseId").get<int>(), k.at("keySn").get<std::string>(),
                               k.value("keyId", static_cast<int>(keypads.size()) + 1)});
        m_keypads = OnLineKeypads(std::move(keypads));
    }
    return json::object();
}

// Carries out one operation by name; an unknown name or a missing required field throws.
json Station::control(const json& request)
{
    const std::string op = request.at("op").get<std::string>();
    if (op == "ping") return json::object();
    if (op == "calls") return calls(request);
    if (op == "log") {
        TrafficLines traffic = trafficSince(request.value("since", uint64_t(0)));
        json lines = json::array();
        for (std::string& line : traffic.lines) lines.push_back(json{{"bytes", toHex(line)}});
        return {{"lines", std::move(lines)}, {"next", traffic.next}};
    }
    if (op == "clearCalls") {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moves past the cleared calls instead of returning to 0, so that a next value a client
        // already holds stays valid.
        m_firstCallIndex += m_calls.size();
        m_calls.clear();
        return json::object();
    }
    if (op == "setResult") {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stays in force for every later request of that name until it is replaced or a reset
        // clears it.
        m_results[request.at("fn").get<std::string>()] = request.at("value");
        return json::object();
    }
    if (op == "setState") return setState(request);
    if (op == "answering") {
        std::lock_guard<std::mutex> lock(m_mutex);
        // While this is off, requests are still recorded and still change the base stations; their
        // reports are what is left out.
        m_answering = request.at("on").get<bool>();
        return json::object();
    }
    if (op == "reset") {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reports already posted to lanes are not withdrawn and can still arrive after the reset.
        resetState();
        m_firstCallIndex += m_calls.size();
        m_calls.clear();
        return json::object();
    }
    if (op == "inject") return inject(request);
    if (op == "startAnswerMode") {
        // Without keySn the serial is 0, which starts the mode for every keypad.
        startAnswerMode(request.at("baseId").get<int>(),
                        request.contains("keySn") ? keySnOf(request) : 0,
                        request.at("mode").get<int>(), request.value("eventMode", 0));
        return json::object();
    }
    if (op == "keypadAnswer") return keypadAnswer(request);
    if (op == "sync") {
        // Waits out the answer delay as well, so reports posted before this call have been
        // delivered when it returns.
        waitIdle();
        return json::object();
    }
    throw std::invalid_argument("unknown op: " + op);
}

}  // namespace vxsim
