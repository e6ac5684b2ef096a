// Property-list files in the documents folder can be edited or damaged by anyone with the user's
// access: reading any bytes must never crash. The input also drives a value built field by field
// that must come back equal from its XML form.
#include "Foundation/ByteReader.h"
#include "Foundation/PropertyList.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using fnd::plist::Value;

namespace {

// XML text cannot hold NUL, so the built strings leave it out.
std::string text(fnd::ByteReader& r)
{
    std::string s(r.take(r.u8() % 24));
    std::erase(s, '\0');
    return s;
}

Value build(fnd::ByteReader& r, int depth)
{
    uint8_t kind = r.u8();
    if (depth > 6)
        kind = 3;
    switch (kind % 8) {
    case 0: {
        Value d = Value::makeDictionary();
        for (int n = r.u8() % 4; n > 0 && r.ok(); --n)
            d.set(text(r), build(r, depth + 1));
        return d;
    }
    case 1: {
        Value a = Value::makeArray();
        for (int n = r.u8() % 4; n > 0 && r.ok(); --n)
            a.append(build(r, depth + 1));
        return a;
    }
    case 2: return Value(text(r));
    case 3: return Value(r.i64());
    case 4: {
        double v = r.f64();
        return Value(std::isnan(v) ? 0.0 : v);
    }
    case 5: return Value(r.u8() % 2 == 1);
    case 6: {
        std::string_view bytes = r.take(r.u8() % 24);
        return Value(Value::Bytes(bytes.begin(), bytes.end()));
    }
    default: return Value::date(978307200.0 + r.i32());  // whole seconds: what XML keeps
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Value read = Value::fromMemory(bytes);
    (void)read.getInt("Timer4", 15);
    (void)read.getBool("HTTPEnable");
    (void)read.at(0).toString();
    if (!read.isNone())
        (void)Value::fromXml(read.toXml());

    fnd::ByteReader r(data, size);
    Value built = build(r, 0);
    if (Value::fromXml(built.toXml()) != built)
        __builtin_trap();
    return 0;
}
