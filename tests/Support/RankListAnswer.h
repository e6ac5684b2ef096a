/*
 * Builds the payload of a list answer: a header of four 16-bit values, then for each row a fixed
 * head followed by the field groups whose mask bits are set. wireRows makes numbered rows to feed
 * listPayload. Fields without a member in WireRow go out as zeros or constants, so they take up
 * their place on the wire without carrying test data.
 */
#pragma once

#include "tests/Support/MarketWire.h"

#include <cstdio>
#include <string>
#include <vector>

// One row of a list answer; the field mask of the answer decides which fields go on the wire.
struct WireRow {
    std::string code, name;
    int close { 1000 }, price { 1000 };
    int vol { 100 };
    int bulletin { 0 };
    int type { 1 };  // security type
    int pid { 0 };   // a sector's id (sector overview list 105 only)
    int zf7 { 0 }, hs7 { 0 }, zf30 { 0 }, hs30 { 0 };
    int ddx { 0 }, ddy { 0 }, ddz { 0 }, ddx60 { 0 }, ddy60 { 0 }, red10 { 0 }, redRun { 0 };
};

inline Bytes listPayload(int row, int mask, int total, const std::vector<WireRow>& rows)
{
    Bytes p;
    put16(p, row);
    put16(p, mask);
    put16(p, total);
    put16(p, int(rows.size()));
    for (const WireRow& r : rows) {
        putString(p, r.code);
        putString(p, r.name);
        put8(p, 2);
        put8(p, r.type);
        put32(p, r.close);
        put32(p, r.close);
        put32(p, r.price);
        put32(p, r.price + 10);
        put32(p, r.price - 10);
        put32(p, 5000);
        // The sector id depends on the list number, not on the mask, and sits ahead of the masked
        // fields.
        if (row == 105)
            put16(p, r.pid);
        // Groups follow in rising bit order, and a clear bit leaves no gap. Mask 129 (1 and 128)
        // adds 2 + 4 + 1 = 7 bytes to a row.
        if (mask & 1) {
            put16(p, 100);
            put32(p, r.vol);
        }
        for (int bit : { 2, 4 })
            if (mask & bit)
                put32(p, 0);
        for (int bit : { 8, 16, 32, 64 })
            if (mask & bit)
                put16(p, 0);
        if (mask & 128)
            put8(p, r.bulletin);
        for (int bit : { 256, 512 })
            if (mask & bit) {
                put32(p, 0);
                put32(p, 0);
            }
        if (mask & 1024)
            for (int v : { r.zf7, r.hs7, r.zf30, r.hs30 })
                put32(p, v);
        if (mask & 2048) {
            put16(p, r.ddx);
            put16(p, r.ddy);
            put32(p, r.ddz);
            put32(p, r.ddx60);
            put32(p, r.ddy60);
            put8(p, r.red10);
            put8(p, r.redRun);
        }
    }
    return p;
}

// n rows "股票k" / SZ00000k from k = first + 1, prices falling down the list.
inline std::vector<WireRow> wireRows(int n, int first = 0)
{
    std::vector<WireRow> rows;
    for (int i = first; i < first + n; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "SZ%06d", i + 1);
        WireRow& r = rows.emplace_back();
        r.code = code;
        r.name = "股票" + std::to_string(i + 1);
        // Against the default close of 1000, rows before i = 10 are up, that one is level at 1050
        // - 50, and later ones are down.
        r.price = 1050 - i * 5;
        r.vol = 100 + i;
    }
    return rows;
}
