#pragma once

// The engine fields the quote info bars read that the product-market and open-fund answers
// bring (securitydynamiclist, openfundstocklist, stockfunc_curIndex). Until those answers are
// part of the engine they read as absent, and the bars show what they show without a quote.

#include "Market/DataProvider/DataEngine.h"
#include "Market/DataProvider/SecurityDynamic.h"

#include <optional>
#include <string>

namespace engine_fields {

template <class T>
auto* pointee(T& holder)
{
    if constexpr (requires { holder.get(); })
        return holder.get();
    else
        return &holder;
}

template <class Engine>
SecurityDynamic* securityDynamic(Engine& engine)
{
    if constexpr (requires { engine.securitydynamiclist.get(); })
        return engine.securitydynamiclist.get();
    else
        return nullptr;
}

// The net value text of the current fund, or none when the list or the index says so.
template <class Engine>
std::optional<std::string> currentFundValue(Engine& engine)
{
    if constexpr (requires { engine.openfundstocklist; engine.stockfunc_curIndex; }) {
        auto* list = pointee(engine.openfundstocklist);
        if (!list || list->empty())
            return std::nullopt;
        const long index = engine.stockfunc_curIndex;
        if (index < 0 || index >= static_cast<long>(list->size()))
            return std::nullopt;
        auto* row = pointee((*list)[static_cast<size_t>(index)]);
        if (!row)
            return std::nullopt;
        return std::string(row->getValueString());
    } else {
        return std::nullopt;
    }
}

} // namespace engine_fields
