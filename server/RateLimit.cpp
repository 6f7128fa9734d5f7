#include "RateLimit.h"

#include <algorithm>

namespace tvs {

void RateLimit::refill(Bucket &b, Clock::time_point now) const
{
    const double earned = std::chrono::duration<double>(now - b.at) / m_refill;
    b.tokens = std::min(m_capacity, b.tokens + earned);
    b.at = now;
}

bool RateLimit::take(const std::string &key)
{
    const auto now = Clock::now();
    std::lock_guard lock(m_mutex);
    // Keys that have earned everything back are forgotten, so the table stays small
    // however many addresses or e-mails are tried.
    if (m_buckets.size() > 10000) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            refill(it->second, now);
            it = it->second.tokens >= m_capacity ? m_buckets.erase(it) : std::next(it);
        }
    }
    auto [it, added] = m_buckets.try_emplace(key, Bucket{m_capacity, now});
    refill(it->second, now);
    if (it->second.tokens < 1.0)
        return false;
    it->second.tokens -= 1.0;
    return true;
}

void RateLimit::giveBack(const std::string &key)
{
    std::lock_guard lock(m_mutex);
    auto it = m_buckets.find(key);
    if (it != m_buckets.end())
        it->second.tokens = std::min(m_capacity, it->second.tokens + 1.0);
}

} // namespace tvs
