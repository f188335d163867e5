// The test-control side of the simulated SDK: JSON lines over a Unix socket
// whose path is given by the environment variable VX_SIM_CONTROL.
#pragma once

#include <string>

namespace vxsim {

void startControlServer();
void stopControlServer();

// Handles one request line and returns the reply line (without newline).
std::string handleControlLine(const std::string& line);

}  // namespace vxsim
