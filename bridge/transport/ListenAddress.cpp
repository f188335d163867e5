/*
 * Parses the text with QHostAddress, turns down unusual spellings of every interface and keeps the
 * usual form where the text differs.
 */
#include "transport/ListenAddress.h"

std::optional<ListenAddress> listenAddress(const QString& text)
{
    const QHostAddress address(text);
    if (address.isNull()) return std::nullopt;
    // TolerantConversion also takes "::ffff:0.0.0.0" and "::" for 0.0.0.0.
    const bool everyInterface =
        address.isEqual(QHostAddress(QHostAddress::AnyIPv4), QHostAddress::TolerantConversion);
    if (everyInterface && text != "0.0.0.0" && text != "::") return std::nullopt;
    ListenAddress result{address, QString()};
    const QString usual = address.toString();
    if (text.compare(usual, Qt::CaseInsensitive) != 0) result.usualForm = usual;
    return result;
}
