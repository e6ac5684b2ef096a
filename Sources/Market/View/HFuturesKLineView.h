#pragma once

#include "Market/View/FuturesKLineView.h"
#include "Market/View/LandscapeKLine.h"

// The landscape futures chart of the landscape futures K-line screen.
class HFuturesKLineView : public LandscapeKLine<FuturesKLineView> {
public:
    using LandscapeKLine<FuturesKLineView>::LandscapeKLine;
};
