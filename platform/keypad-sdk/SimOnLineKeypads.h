// The simulated keypads on line, in their order, with an index from serial
// number to keypads, so that a request for one keypad costs the same however
// many keypads are on line.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace vxsim {

struct Keypad {
    int baseId = 0;
    std::string keySn;
    int keyId = 0;  // the 16-bit id of the keypad-id callback
};

class OnLineKeypads {
public:
    OnLineKeypads() = default;
    explicit OnLineKeypads(std::vector<Keypad> keypads);

    const std::vector<Keypad>& all() const { return m_keypads; }
    // The keypads whose serial text reads as serial (as strtoull does), in
    // list order; the same serial may be on line on several base stations.
    std::vector<const Keypad*> withSerial(unsigned long long serial) const;
    // The keypads of base station `from` are on line on base station `to`.
    void moveBase(int from, int to);

private:
    std::vector<Keypad> m_keypads;
    std::unordered_map<unsigned long long, std::vector<size_t>> m_bySerial;  // positions
};

}  // namespace vxsim
