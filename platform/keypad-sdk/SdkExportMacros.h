// Defines an exported SDK request that is recorded with its arguments and
// returns the result tests set (default: true, or a count of 1).
#pragma once

#include "SimStation.h"
#include "VX_SDK.h"

#define VX_BOOL_REQUEST(name, params, ...)                                                         \
    extern "C" VX_SDK_API bool name params                                                         \
    {                                                                                              \
        return vxsim::Station::instance().requestBool(#name, vxsim::argList(__VA_ARGS__));         \
    }

#define VX_COUNT_REQUEST(name, params, ...)                                                        \
    extern "C" VX_SDK_API int name params                                                          \
    {                                                                                              \
        return vxsim::Station::instance().requestCount(#name, vxsim::argList(__VA_ARGS__));        \
    }
