// The server's listen address as the ip setting writes it. Every interface is
// only "0.0.0.0" or "::" written out, so that no other spelling opens the
// bridge to the network by mistake.
#pragma once

#include <optional>

#include <QHostAddress>
#include <QString>

struct ListenAddress {
    QHostAddress address;
    // Set when the text is not the usual form of the address it means
    // ("127.1"): that form, for a warning.
    QString usualForm;
};

// Nothing for a text that is no address, or that means every interface
// without being written "0.0.0.0" or "::".
std::optional<ListenAddress> listenAddress(const QString& text);
