/*
 * Makes a chosen site throw std::bad_alloc once, on a chosen pass: arming stores a countdown per
 * site, and failAllocationHere takes one off at each pass until it runs out.
 */
#include "core/FaultHooks.h"

#ifdef TVORNEL_TEST_HOOKS

#include <array>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <new>

#include <QDebug>
#include <QString>
#include <QStringList>

namespace {

// Same order as FaultSite, since an index into this list is cast to that enum.
constexpr const char* kSiteNames[] = {"intake", "dispatch", "report", "send", "handover"};

// Passes left before each site fails; 0 when it is not armed.
std::array<std::atomic<long>, std::size(kSiteNames)> passesLeft{};

}  // namespace

void armFaultHooks()
{
    const char* setting = std::getenv("TVORNEL_FAIL_ALLOC");
    if (!setting) return;
    for (const QString& item : QString(setting).split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(':');
        for (size_t site = 0; site < passesLeft.size(); ++site) {
            if (parts.size() != 2 || parts[0] != kSiteNames[site]) continue;
            armFaultHook(static_cast<FaultSite>(site), parts[1].toLong());
            qDebug().noquote() << "Allocation failure armed:" << parts[0] << "pass" << parts[1];
        }
    }
}

void armFaultHook(FaultSite site, long pass) { passesLeft[static_cast<size_t>(site)] = pass; }

void failAllocationHere(FaultSite site)
{
    std::atomic<long>& left = passesLeft[static_cast<size_t>(site)];
    // Armed with 2, the first pass leaves 1; the second gets 1 back from fetch_sub and throws,
    // leaving 0, not armed.
    if (left.load() > 0 && left.fetch_sub(1) == 1) throw std::bad_alloc();
}

#endif
