/*
 * Compares the texts a client received with those due and counts the differences. Each checker
 * walks the arrivals in order, starting at index from, and puts each into one class: extra,
 * corrupted, duplicated or matched; a matched one may also count as reordered. What is missing
 * from the expected count is lost. Two checkers read a number from the text and compare it with a
 * rebuilt one, while the third looks up exact texts in a map.
 */
#include "RunCheck.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "Frames.h"

using json = nlohmann::json;

namespace {

// Parsing without exceptions gives a discarded value for broken text; that and anything else but
// an object become null, which callers reject with is_object.
json parsed(const std::string& text)
{
    json value = json::parse(text, nullptr, false);
    return value.is_object() ? value : json();
}

std::string textAt(const json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Order number written after "<run>-" in a heartBeat tag; false when not ours.
bool commandSeq(const std::string& text, char run, size_t& seq)
{
    const json value = parsed(text);
    if (!value.is_object() || textAt(value, "fun") != "heartBeat") return false;
    const std::string tag = textAt(value, "packetTag");
    // Room for the run letter, the dash and the eight characters read below.
    if (tag.size() < 10 || tag[0] != run || tag[1] != '-') return false;
    try {
        seq = std::stoul(tag.substr(2, 8));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Lane and batch of a device error event of this prefix; false when not ours.
bool eventBatch(const std::string& text, char prefix, int& lane, size_t& batch)
{
    const json value = parsed(text);
    if (!value.is_object() || textAt(value, "fun") != "error") return false;
    auto infos = value.find("infos");
    if (infos == value.end() || !infos->is_object()) return false;
    const std::string funId = textAt(*infos, "funId");
    const std::string code = textAt(*infos, "code");
    if (funId.size() < 2 || funId[0] != prefix || code.empty()) return false;
    try {
        lane = std::stoi(funId.substr(1));
        batch = std::stoul(code);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

}  // namespace

RunCheck checkCommands(const std::string& name, const std::vector<Received>& all, size_t from,
                       char run, size_t expected)
{
    RunCheck check;
    check.name = name;
    check.expected = expected;
    std::vector<bool> seen(expected, false);
    size_t highest = 0;
    bool any = false;
    for (size_t i = from; i < all.size(); ++i) {
        size_t seq = 0;
        if (!commandSeq(all[i].text, run, seq)) {
            ++check.extra;
            continue;
        }
        // A right number is not enough: the whole text must equal the frame rebuilt from it.
        if (seq >= expected || all[i].text != commandFrame(run, seq)) {
            ++check.corrupted;
            continue;
        }
        if (seen[seq]) {
            ++check.duplicated;
            continue;
        }
        seen[seq] = true;
        ++check.matched;
        // Arrivals 0, 2, 1, 3 count one reordering: 1 comes behind 2, and highest stays 2.
        if (any && seq < highest) ++check.reordered;
        if (!any || seq > highest) highest = seq;
        any = true;
    }
    // Cannot wrap below zero, as seen lets each number match once.
    check.lost = expected - check.matched;
    return check;
}

RunCheck checkEvents(const std::string& name, const std::vector<Received>& all, size_t from,
                     char prefix, int lanes, size_t batches, size_t batchSize)
{
    RunCheck check;
    check.name = name;
    check.expected = batches * batchSize;
    std::vector<size_t> count(batches, 0);
    std::vector<size_t> lastBatch(static_cast<size_t>(lanes), 0);
    for (size_t i = from; i < all.size(); ++i) {
        int lane = 0;
        size_t batch = 0;
        if (!eventBatch(all[i].text, prefix, lane, batch)) {
            ++check.extra;
            continue;
        }
        // The lane tests come first, so with zero lanes the remainder is never computed. With 4
        // lanes, batch 6 must name lane 2.
        if (lane < 0 || lane >= lanes || batch >= batches || batch % lanes != size_t(lane) ||
            all[i].text != deviceErrorEvent(prefix, lane, batch)) {
            ++check.corrupted;
            continue;
        }
        // Copies are identical, so only their count shows a surplus: of batchSize 3, the fourth is
        // a duplicate.
        if (count[batch] == batchSize) {
            ++check.duplicated;
            continue;
        }
        ++count[batch];
        ++check.matched;
        size_t& last = lastBatch[static_cast<size_t>(lane)];
        // Copies share their batch number, so an equal one is in order.
        if (batch < last) ++check.reordered;
        if (batch > last) last = batch;
    }
    check.lost = check.expected - check.matched;
    return check;
}

RunCheck checkTexts(const std::string& name, const std::vector<Received>& all, size_t from,
                    const std::vector<std::vector<std::string>>& lanes, size_t copies,
                    const std::function<bool(const std::string&)>& ours)
{
    RunCheck check;
    check.name = name;
    std::unordered_map<std::string, std::pair<size_t, size_t>> due;  // text -> lane, place
    for (size_t lane = 0; lane < lanes.size(); ++lane)
        for (size_t place = 0; place < lanes[lane].size(); ++place)
            due.emplace(lanes[lane][place], std::make_pair(lane, place));
    // Counts distinct texts, since emplace ignores a repeated key: ten listed with one repeated,
    // at 2 copies, make 18.
    check.expected = due.size() * copies;
    std::unordered_map<std::string, size_t> seen;
    std::vector<size_t> highest(lanes.size(), 0);
    std::vector<bool> any(lanes.size(), false);
    for (size_t i = from; i < all.size(); ++i) {
        const auto it = due.find(all[i].text);
        if (it == due.end()) {
            ++(ours(all[i].text) ? check.corrupted : check.extra);
            continue;
        }
        if (++seen[all[i].text] > copies) {
            ++check.duplicated;
            continue;
        }
        ++check.matched;
        const auto [lane, place] = it->second;
        // Later copies are held to the order too: A B A B counts one reordering, for the second A.
        if (any[lane] && place < highest[lane]) ++check.reordered;
        if (!any[lane] || place > highest[lane]) highest[lane] = place;
        any[lane] = true;
    }
    check.lost = check.expected - check.matched;
    return check;
}
