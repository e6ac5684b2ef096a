#pragma once

#include "Market/DataProvider/KLineItem.h"

#include <array>
#include <memory>
#include <string>

// A value record's captions, made together on first use: most computed bars are never shown, and
// one empty pointer is all an unshown record costs when the whole series is recomputed.
template <int N>
class LazyTexts {
public:
    LazyTexts() = default;
    LazyTexts(const LazyTexts& other) : m_texts(other.m_texts ? std::make_unique<Texts>(*other.m_texts) : nullptr) {}
    LazyTexts& operator=(const LazyTexts& other)
    {
        m_texts = other.m_texts ? std::make_unique<Texts>(*other.m_texts) : nullptr;
        return *this;
    }
    LazyTexts(LazyTexts&&) noexcept = default;
    LazyTexts& operator=(LazyTexts&&) noexcept = default;

    std::string& text(int i)
    {
        if (!m_texts)
            m_texts = std::make_unique<Texts>();
        return (*m_texts)[i];
    }

private:
    using Texts = std::array<std::string, N>;
    std::unique_ptr<Texts> m_texts;
};

class TechPrices;

// Base of the indicator computations redone over the held K-line bars after every answer.
class TechLine {
public:
    virtual ~TechLine() = default;

    // Fills the empty value list with one record per bar, in bar order.
    virtual void calculate(int cycle);
    // The same from columns already filled from m_klines for the cycle; the engine fills them
    // once for all its indicators.
    virtual void compute(const TechPrices& prices) = 0;

    // The bars computed on: the engine's own series, never a copy.
    const KLineSeries* m_klines { nullptr };

    // Day bars of an adjusted stock use the ex-rights prices; everything else the raw ones. The
    // K-line views draw by the same rule.
    static bool useExRightsPrices(int cycle, int stockERType, int stkType)
    {
        return cycle == 7 && stockERType != 2 && stkType != 0 && stkType != 8;
    }
    // The same rule for the engine's open security.
    static bool useExRightsPrices(int cycle);

protected:
    // Bars per block of the computations that work across bars; their scratch lives on the stack.
    static constexpr int kBlock = 256;
    // x < 0.0001 taken as a double, in floats: 0.0001f is the largest float below 0.0001.
    static bool belowTenThousandth(float x) { return x <= 0.0001f; }
};
