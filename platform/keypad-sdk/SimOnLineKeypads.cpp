#include "SimOnLineKeypads.h"

#include <cstdlib>

namespace vxsim {

OnLineKeypads::OnLineKeypads(std::vector<Keypad> keypads) : m_keypads(std::move(keypads))
{
    for (size_t i = 0; i < m_keypads.size(); ++i)
        m_bySerial[std::strtoull(m_keypads[i].keySn.c_str(), nullptr, 10)].push_back(i);
}

std::vector<const Keypad*> OnLineKeypads::withSerial(unsigned long long serial) const
{
    std::vector<const Keypad*> found;
    const auto positions = m_bySerial.find(serial);
    if (positions == m_bySerial.end()) return found;
    for (size_t i : positions->second) found.push_back(&m_keypads[i]);
    return found;
}

void OnLineKeypads::moveBase(int from, int to)
{
    for (Keypad& keypad : m_keypads)
        if (keypad.baseId == from) keypad.baseId = to;
}

}  // namespace vxsim
