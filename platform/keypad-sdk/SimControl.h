// In-process access to the simulated SDK's test-control side: one request
// object as JSON text in, the reply object as JSON text out (see PROTOCOL.md).
#pragma once

#include "VX_SDK.h"

extern "C" VX_SDK_API const char* vxsim_control(const char* request);
