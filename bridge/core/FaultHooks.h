// Allocation failures on demand, for the tests of what the bridge does when
// memory runs out. Only a build with TVORNEL_TEST_HOOKS has them; there the
// environment variable TVORNEL_FAIL_ALLOC="site:n[,site:n...]" (sites
// intake, dispatch, report, send, handover) makes the n-th pass of that site
// throw std::bad_alloc, once. Other builds ignore the variable.
#pragma once

enum class FaultSite { Intake, Dispatch, Report, Send, HandOver };

#ifdef TVORNEL_TEST_HOOKS
// Reads TVORNEL_FAIL_ALLOC and prints what it arms.
void armFaultHooks();
// Makes the pass-th pass of site from now on fail (0: none).
void armFaultHook(FaultSite site, long pass);
void failAllocationHere(FaultSite site);
#else
inline void armFaultHooks() {}
inline void failAllocationHere(FaultSite) {}
#endif
