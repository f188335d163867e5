/*
 * Declares the logger whose printf-style arguments the compiler checks.
 */
#pragma once

#include "Application.h"

namespace appfw {

class FileLogger : public Application::Logger {
public:
    // Index 1 is the implicit this, so the format is 3.
    void Log(int level, const char* format, ...) override __attribute__((format(printf, 3, 4)));
};

}  // namespace appfw
