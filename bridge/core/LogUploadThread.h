// What the log-upload thread says about the host it runs on.
#pragma once

#include <QString>

struct HostDescription {
    QString hostName;
    QString hardwareAddress;  // the first that is neither empty nor all zero; empty when none
    QString osName;
    QString architectures;  // the running CPU's, then the one the program was built for
};

HostDescription describeHost();
