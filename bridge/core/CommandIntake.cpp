#include "core/CommandIntake.h"

#include <new>

#include "core/BoundedJson.h"
#include "core/ErrorCodes.h"
#include "core/OverloadDrops.h"
#include "core/PeerLimits.h"
#include "core/Protocol.h"

namespace {

// Count of the commands a "baseSnList" makes.
size_t baseSnCount(const json& list)
{
    return list.is_array() || list.is_object() ? list.size() : 1;
}

// What the copies of perBase with each listed serial would add up to.
size_t splitBytes(const json& perBase, const json& list)
{
    // ,"baseSn":"" around each serial
    constexpr size_t kBaseSnKeyBytes = 12;
    const size_t each = dumpCompact(perBase).size() + kBaseSnKeyBytes;
    size_t total = each * baseSnCount(list);
    if (list.is_array())
        for (const json& entry : list)
            if (entry.is_string()) total += entry.get_ref<const std::string&>().size();
    return total;
}

// One command per listed base station: the command without the list, with
// that station's "baseSn". perBase is reused for every copy, so the work grows
// with the number of entries and the size of one copy, not with the list.
void splitByBase(json& perBase, const json& list, const RxCommandSink& each)
{
    if (baseSnCount(list) > peerlimits::kMaxBaseSnListEntries ||
        splitBytes(perBase, list) > peerlimits::kMaxSplitCommandBytes) {
        SetJsonErr(kErrBadCommand, kNoFunId, "0");
        return;
    }
    for (size_t i = 0, n = baseSnCount(list); i < n; ++i) {
        perBase["baseSn"] = list.at(i).get<std::string>();
        each({dumpCompact(perBase), perBase});
    }
}

}  // namespace

void takeInCommand(const std::string& text, const RxCommandSink& each)
{
    try {
        json command = parseBounded(text);
        const auto fun = command.find("fun");
        if (fun == command.end() || fun->is_null()) {
            SetJsonErr(kErrBadCommand, kNoFunId, "0");
            return;
        }
        const auto list = command.find("baseSnList");
        if (list == command.end() || list->is_null()) {
            each({text, std::move(command)});
            return;
        }
        const json entries = std::move(*list);
        command.erase(list);
        splitByBase(command, entries, each);
    } catch (const std::bad_alloc&) {
        noteOutOfMemory(Dropped::Command);
    } catch (const std::exception&) {
        SetJsonErr(kErrBadCommand, kNoFunId, "0");
    }
}
