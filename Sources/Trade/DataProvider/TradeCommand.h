#pragma once

#include "Trade/DataProvider/TradeBusinessRows.h"
#include "Trade/DataProvider/TradeDataEngine.h"
#include "Trade/DataProvider/TradeText.h"

#include <cstddef>

// A case of a reply's parser, the parser's name held to the reply's number.
#define QEL_PARSER(reply, parser)                      \
    case trade_fn::reply:                              \
        QEL_TRADE_NAMED(parser, trade_fn::reply);      \
        return &TradeDataEngine::parser;

// A session command of plain fields: the session text, each tag with its value in order, sent.
template <size_t N>
bool sendFields(TradeDataEngine& engine, int function, bool sohBeforeHead, const int (&tags)[N],
                const char* const (&values)[N])
{
    TradeTextBuilder text;
    engine.beginSessionText(text, function, sohBeforeHead);
    for (size_t i = 0; i < N; ++i)
        text.field(tags[i], trade_rows::arg(values[i]));
    return engine.sendCommandText(text, function);
}
