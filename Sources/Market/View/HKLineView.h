#pragma once

#include "Market/View/LandscapeKLine.h"
#include "Market/View/KLineView.h"

// The landscape stock chart of the landscape K-line screen.
class HKLineView : public LandscapeKLine<KLineView> {
public:
    using LandscapeKLine<KLineView>::LandscapeKLine;
};
