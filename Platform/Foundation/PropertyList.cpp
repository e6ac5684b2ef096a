#include "Foundation/PropertyList.h"

#include "Foundation/Files.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <plist/plist.h>

namespace fnd::plist {

namespace {

// The property-list epoch, 2001-01-01 00:00:00 UTC, in Unix seconds.
constexpr double kReferenceDate = 978307200.0;
// Deeper nesting than any settings file has is cut off rather than recursed into.
constexpr int kMaxDepth = 128;

struct NodeDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

std::string_view trimmed(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r'))
        ++b;
    s.remove_prefix(b);
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    return s;
}

std::optional<int64_t> parseInt(std::string_view s)
{
    s = trimmed(s);
    int64_t v = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc())
        return std::nullopt;
    return v;
}

std::optional<double> parseReal(std::string_view s)
{
    s = trimmed(s);
    double v = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int64_t clampToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2e18)
        return INT64_MAX;
    if (v <= -9.2e18)
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

Value fromNode(plist_t node, int depth)
{
    if (!node || depth > kMaxDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return Value(v != 0);
    }
    case PLIST_UINT: {
        uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return Value(static_cast<int64_t>(v));  // the library keeps negative integers as two's complement
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return Value(v);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* p = plist_get_string_ptr(node, &length);
        return Value(std::string(p ? p : "", p ? length : 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* p = plist_get_data_ptr(node, &length);
        const auto* bytes = reinterpret_cast<const uint8_t*>(p);
        return Value(Value::Bytes(bytes, bytes ? bytes + length : bytes));
    }
    case PLIST_DATE: {
        int32_t seconds = 0, micro = 0;
        plist_get_date_val(node, &seconds, &micro);
        return Value::date(kReferenceDate + seconds + micro / 1e6);
    }
    case PLIST_ARRAY: {
        Value::Array array;
        uint32_t n = plist_array_get_size(node);
        array.reserve(n);
        for (uint32_t i = 0; i < n; ++i)
            array.push_back(fromNode(plist_array_get_item(node, i), depth + 1));
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        Value::Dictionary dictionary;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            if (key)
                dictionary.insert_or_assign(std::string(key), fromNode(item, depth + 1));
            std::free(key);
        }
        std::free(it);
        return Value(std::move(dictionary));
    }
    default:
        return {};
    }
}

Node toNode(const Value& value)
{
    switch (value.type()) {
    case Value::Type::None:
        return nullptr;
    case Value::Type::Dictionary: {
        Node node(plist_new_dict());
        for (const auto& [key, item] : *value.dict())
            if (Node child = toNode(item))
                plist_dict_set_item(node.get(), key.c_str(), child.release());
        return node;
    }
    case Value::Type::Array: {
        Node node(plist_new_array());
        for (const Value& item : *value.array())
            if (Node child = toNode(item))
                plist_array_append_item(node.get(), child.release());
        return node;
    }
    case Value::Type::String:
        return Node(plist_new_string(value.toString().c_str()));
    case Value::Type::Integer:
        return Node(plist_new_uint(static_cast<uint64_t>(value.toInt())));
    case Value::Type::Real:
        return Node(plist_new_real(value.toReal()));
    case Value::Type::Boolean:
        return Node(plist_new_bool(value.toBool() ? 1 : 0));
    case Value::Type::Data: {
        const Value::Bytes& bytes = *value.data();
        return Node(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Value::Type::Date: {
        double since = value.toDate() - kReferenceDate;
        double whole = std::floor(since);
        if (whole < INT32_MIN || whole > INT32_MAX)
            return nullptr;  // outside what the file format can hold
        auto micro = static_cast<int32_t>(std::lround((since - whole) * 1e6));
        if (micro >= 1000000) {
            whole += 1;
            micro = 0;
        }
        return Node(plist_new_date(static_cast<int32_t>(whole), micro));
    }
    }
    return nullptr;
}

const Value& none()
{
    static const Value value;
    return value;
}

} // namespace

Value Value::date(double unixSeconds)
{
    Value v;
    v.m_value = Date { unixSeconds };
    return v;
}

bool Value::isNumber() const
{
    Type t = type();
    return t == Type::Integer || t == Type::Real || t == Type::Boolean;
}

int64_t Value::toInt(int64_t fallback) const
{
    if (auto v = std::get_if<int64_t>(&m_value))
        return *v;
    if (auto v = std::get_if<double>(&m_value))
        return clampToInt(*v);
    if (auto v = std::get_if<bool>(&m_value))
        return *v ? 1 : 0;
    if (auto v = std::get_if<std::string>(&m_value)) {
        if (auto n = parseInt(*v))
            return *n;
        if (auto r = parseReal(*v))
            return clampToInt(*r);
    }
    return fallback;
}

double Value::toReal(double fallback) const
{
    if (auto v = std::get_if<double>(&m_value))
        return *v;
    if (auto v = std::get_if<int64_t>(&m_value))
        return static_cast<double>(*v);
    if (auto v = std::get_if<bool>(&m_value))
        return *v ? 1 : 0;
    if (auto v = std::get_if<std::string>(&m_value))
        return parseReal(*v).value_or(fallback);
    return fallback;
}

bool Value::toBool(bool fallback) const
{
    if (auto v = std::get_if<bool>(&m_value))
        return *v;
    if (auto v = std::get_if<int64_t>(&m_value))
        return *v != 0;
    if (auto v = std::get_if<double>(&m_value))
        return *v != 0;
    if (auto v = std::get_if<std::string>(&m_value)) {
        std::string_view s = trimmed(*v);
        if (s.empty())
            return fallback;
        if (s[0] == 'Y' || s[0] == 'y' || s[0] == 'T' || s[0] == 't')
            return true;
        if (s[0] == 'N' || s[0] == 'n' || s[0] == 'F' || s[0] == 'f')
            return false;
        if (auto r = parseReal(s))
            return *r != 0;
    }
    return fallback;
}

std::string Value::toString(std::string_view fallback) const
{
    if (auto v = std::get_if<std::string>(&m_value))
        return *v;
    char text[64];
    std::to_chars_result r {};
    if (auto v = std::get_if<int64_t>(&m_value))
        r = std::to_chars(text, text + sizeof text, *v);
    else if (auto v = std::get_if<double>(&m_value))
        r = std::to_chars(text, text + sizeof text, *v);
    else if (auto v = std::get_if<bool>(&m_value))
        return *v ? "1" : "0";
    else
        return std::string(fallback);
    return std::string(text, r.ptr);
}

double Value::toDate(double fallback) const
{
    if (auto v = std::get_if<Date>(&m_value))
        return v->seconds;
    return fallback;
}

size_t Value::size() const
{
    if (auto d = dict())
        return d->size();
    if (auto a = array())
        return a->size();
    return 0;
}

const Value& Value::get(std::string_view key) const
{
    if (auto d = dict()) {
        auto it = d->find(key);
        if (it != d->end())
            return it->second;
    }
    return none();
}

void Value::set(std::string_view key, Value value)
{
    if (!dict())
        m_value = Dictionary {};
    auto& d = *dict();
    auto it = d.find(key);
    if (it != d.end())
        it->second = std::move(value);
    else
        d.emplace(std::string(key), std::move(value));
}

void Value::remove(std::string_view key)
{
    if (auto d = dict()) {
        auto it = d->find(key);
        if (it != d->end())
            d->erase(it);
    }
}

const Value& Value::at(size_t index) const
{
    if (auto a = array(); a && index < a->size())
        return (*a)[index];
    return none();
}

void Value::append(Value value)
{
    if (!array())
        m_value = Array {};
    array()->push_back(std::move(value));
}

Value Value::fromXml(std::string_view xml)
{
    if (xml.empty() || xml.size() > UINT32_MAX)
        return {};
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    Node owner(root);
    return fromNode(root, 0);
}

Value Value::fromMemory(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > UINT32_MAX)
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    Node owner(root);
    return fromNode(root, 0);
}

std::string Value::toXml() const
{
    Node root = toNode(*this);
    if (!root)
        return {};
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::string text(xml ? xml : "", xml ? length : 0);
    plist_to_xml_free(xml);
    return text;
}

Value readFile(const std::string& path)
{
    std::optional<std::string> bytes = readData(path);
    return bytes ? Value::fromMemory(*bytes) : Value();
}

bool writeFile(const std::string& path, const Value& value)
{
    std::string xml = value.toXml();
    return !xml.empty() && writeData(path, xml);
}

} // namespace fnd::plist
