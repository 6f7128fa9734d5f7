#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace tvs {

// Token buckets by key (an address, an e-mail): `capacity` attempts at once,
// refilled at one every `refill`. Safe to use from every request thread.
class RateLimit
{
public:
    RateLimit(double capacity, std::chrono::milliseconds refill) : m_capacity(capacity), m_refill(refill) {}

    // Takes one attempt; false when the key has none left.
    bool take(const std::string &key);
    // Gives back an attempt that turned out not to count (a right password).
    void giveBack(const std::string &key);

private:
    using Clock = std::chrono::steady_clock;
    struct Bucket
    {
        double tokens;
        Clock::time_point at;
    };
    void refill(Bucket &b, Clock::time_point now) const;

    const double m_capacity;
    const std::chrono::milliseconds m_refill;
    std::mutex m_mutex;
    std::map<std::string, Bucket> m_buckets;
};

} // namespace tvs
