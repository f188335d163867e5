/*
 * Keeps the most recent recorded calls in memory so that a reader can poll for new ones. Record()
 * appends under the lock and drops the oldest entry beyond the limit, while recordSince() copies
 * entries from a given index on and reports the index to ask for next. Indexes keep growing
 * through trimming and clearing, so a reader's position stays meaningful.
 */
#include <deque>
#include <mutex>

#include "AppControl.h"
#include "Framework.h"

namespace appfw {

namespace {

constexpr size_t kKeptEntries = 8192;

struct CallRecord {
    std::mutex mutex;
    std::deque<nlohmann::json> entries;
    uint64_t firstIndex = 0;  // index of entries.front()
};

CallRecord& record()
{
    static CallRecord* instance = new CallRecord();
    return *instance;
}

}  // namespace

nlohmann::json recordSince(uint64_t since, uint64_t& next)
{
    CallRecord& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    nlohmann::json calls = nlohmann::json::array();
    // With firstIndex 100 and five entries, asking since 98 copies 100 to 104 and sets next to
    // 105; asking since 105 gives an empty array.
    uint64_t index = std::max(since, r.firstIndex);
    for (; index < r.firstIndex + r.entries.size(); ++index)
        calls.push_back(r.entries[index - r.firstIndex]);
    next = r.firstIndex + r.entries.size();
    return calls;
}

void clearRecord()
{
    CallRecord& r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.firstIndex += r.entries.size();
    r.entries.clear();
}

}  // namespace appfw

namespace Application::Control {

void Record(const char* fn, nlohmann::json args)
{
    nlohmann::json entry = {{"fn", fn},
                            {"args", std::move(args)},
                            {"thread", appfw::isMainThread() ? "main" : "other"}};
    appfw::CallRecord& r = appfw::record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.entries.push_back(std::move(entry));
    if (r.entries.size() > appfw::kKeptEntries) {
        r.entries.pop_front();
        ++r.firstIndex;
    }
}

}  // namespace Application::Control
