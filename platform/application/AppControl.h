// The framework's test-control side (see PROTOCOL.md next to this file): the
// record of framework calls, and one request in, one reply out, for tests that
// run in the same process.
#pragma once

#include <nlohmann/json.hpp>

#include "Application.h"

namespace Application::Control {

// Adds one entry to the record of framework calls (kept for the last 8192).
APPFW_API void Record(const char* fn, nlohmann::json args);

// Handles one control request; the reply has "ok".
APPFW_API nlohmann::json Handle(const nlohmann::json& request);

}  // namespace Application::Control

// The same for other languages: JSON text in, JSON text out; the reply stays
// valid until the calling thread's next call.
extern "C" APPFW_API const char* appfw_control(const char* request);
