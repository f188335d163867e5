// Keypad SDK requests of the base-station configuration commands (included by VX_SDK.h).
#pragma once

#include <cstdint>

extern "C" {

}  // extern "C"
