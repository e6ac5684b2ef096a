#pragma once

// The indicators' moving averages of one price column over several periods: while fewer than n
// values were seen an average takes all of them. The sums run bar after bar, all periods side by
// side; the divisions, independent of each other, then go a block of bars at once.
template <int Periods, int Block>
class RunningAverages {
public:
    RunningAverages(const float* values, const int (&days)[Periods]) : m_values(values)
    {
        for (int p = 0; p < Periods; ++p)
            m_days[p] = days[p];
    }

    // Bars [start, end), at most Block of them and following the previous call's; period p's
    // average of bar i lands in average(p)[i - start].
    void next(int start, int end)
    {
        for (int i = start; i < end; ++i) {
            const float value = m_values[i];
            for (int p = 0; p < Periods; ++p) {
                m_sums[p] += value;
                if (i >= m_days[p])
                    m_sums[p] -= m_values[i - m_days[p]];
                m_out[p][i - start] = m_sums[p];
            }
        }
        for (int p = 0; p < Periods; ++p)
            for (int i = start; i < end; ++i)
                m_out[p][i - start] /= i < m_days[p] ? static_cast<float>(i + 1) : static_cast<float>(m_days[p]);
    }

    float* average(int p) { return m_out[p]; }

private:
    const float* m_values;
    int m_days[Periods] {};
    float m_sums[Periods] {};
    float m_out[Periods][Block];
};
