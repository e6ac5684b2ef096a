#pragma once

// The indicators' moving average: while fewer than n values were seen it averages all of them.
class RunningAverage {
public:
    explicit RunningAverage(int n) : m_n(n) {}

    // value is bar i's, oldest bar (i - n)'s, read only once i reaches n.
    float next(int i, float value, float oldest)
    {
        m_sum += value;
        if (i >= m_n)
            m_sum -= oldest;
        return i < m_n ? m_sum / static_cast<float>(i + 1) : m_sum / static_cast<float>(m_n);
    }

private:
    int m_n;
    float m_sum { 0.0f };
};
