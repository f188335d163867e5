// Keypad SDK requests of the keypad configuration commands (included by VX_SDK.h).
#pragma once

#include <cstdint>

extern "C" {

}  // extern "C"
