/*
 * Turns property lists, XML or binary, into trees of Value and back, with libplist doing the
 * parsing and XML writing. Bytes from outside first pass a nesting check, a flat tag scan for XML
 * or a graph walk for binary, because both the parse and the conversion follow the nesting. The
 * parsed nodes are then copied into a Value that owns its data, and the library's tree is freed.
 * Writing goes the other way: Value to nodes, nodes to XML text, text to the file. Failures come
 * back as a none Value, an empty string, false or a status.
 */
#include "Foundation/PropertyList.h"

#include "Foundation/Files.h"

#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <plist/plist.h>

namespace fnd::plist {

namespace {

// The property-list epoch, 2001-01-01 00:00:00 UTC, in Unix seconds.
constexpr double kReferenceDate = 978307200.0;
// Bounds the recursion of fromNode, which starts at depth 0. With 128 nested containers the
// innermost is at depth 127 and a leaf in it at 128, the last depth still converted.
constexpr int kMaxDepth = kMaxNesting;
// A binary list may name one object from many places; the parser copies it each time, so the
// expanded size is bounded too.
constexpr uint64_t kMaxExpandedObjects = 1u << 20;

// plist_free releases a node with everything below it, so one Node at the root owns a whole tree.
struct NodeDeleter {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// std::from_chars accepts neither leading white space nor a plus sign, so both go first: " +42"
// becomes "42". Trailing characters stay, since the parse stops at them.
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

// Reads the number at the front and ignores what follows: "12abc" gives 12 and "3.7" gives 3. No
// digits, or a value outside 64 bits, gives nullopt, which lets toInt try the text as a real.
std::optional<int64_t> parseInt(std::string_view s)
{
    s = trimmed(s);
    int64_t v = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc())
        return std::nullopt;
    return v;
}

// Takes a numeric prefix as parseInt does. from_chars also accepts "inf" and "nan"; the finite
// test turns those into nullopt.
std::optional<double> parseReal(std::string_view s)
{
    s = trimmed(s);
    double v = 0;
    auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Casting a double outside the int64_t range is undefined, so large values saturate first. The
// bound of 9.2e18 lies a little under 2^63 (about 9.223e18), so values between the two saturate as
// well. NaN needs its own test because it fails both comparisons.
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

// Element depth of an XML text, counted without parsing: comments, CDATA, declarations and
// processing instructions are skipped; quoted attribute values may hold '>'.
bool xmlWithinLimit(std::string_view x)
{
    // <plist> and a leaf element come on top of the containers.
    constexpr int kMaxElements = kMaxNesting + 2;
    int depth = 0;
    size_t i = 0;
    // Expects i to be past the opening mark already, so that the two marks cannot overlap: in
    // "<!-->" the search begins at ">" and does not take the opener's own dashes for the end.
    // Without an end mark i goes to the end of the text and the scan stops.
    auto skipPast = [&](std::string_view end) {
        size_t at = x.find(end, i);
        i = at == std::string_view::npos ? x.size() : at + end.size();
    };
    while ((i = x.find('<', i)) != std::string_view::npos) {
        std::string_view rest = x.substr(i);
        // Comments and CDATA are tested before the general "<!" case, which would stop at the
        // first '>' inside them and count the tags they quote.
        if (rest.starts_with("<!--")) {
            i += 4;
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i += 9;
            skipPast("]]>");
        } else if (rest.starts_with("<?")) {
            i += 2;
            skipPast("?>");
        } else if (rest.starts_with("<!")) {
            i += 2;
            skipPast(">");
        } else if (rest.starts_with("</")) {
            i += 2;
            skipPast(">");
            // A stray closing tag must not take the count below zero, or the elements after it
            // could nest deeper than the limit.
            if (depth > 0)
                --depth;
        } else {
            // Remembers which quote opened the attribute value, so the '>' in a="x>y" or the
            // apostrophe in a="it's" does not end it.
            char quote = 0;
            size_t j = i + 1;
            for (; j < x.size(); ++j) {
                char c = x[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            // A tag such as <array/> opens and closes at once and leaves the depth alone. j is at
            // least i + 1, so x[j - 1] stays inside the tag.
            bool selfClosing = j < x.size() && x[j - 1] == '/';
            i = j < x.size() ? j + 1 : x.size();
            if (!selfClosing && ++depth > kMaxElements)
                return false;
        }
    }
    // True speaks for the depth alone; unclosed or mismatched tags are left to the parser.
    return true;
}

// The binary form: a trailer at the end, an offset table, objects that refer to each other by
// index. The reference graph is walked without recursion; anything malformed is refused here
// rather than left to the parser.
class BinaryList {
public:
    // Keeps a view, so the bytes must outlive this object.
    explicit BinaryList(std::string_view bytes) : m_b(bytes) {}

    // Reads the trailer, checks that its numbers fit the buffer, then walks the graph from the top
    // object. The later reads rely on these checks.
    bool withinLimit()
    {
        // Eight bytes of header and 32 of trailer are the least there can be; the subtraction
        // below would wrap on less.
        if (m_b.size() < 8 + 32)
            return false;
        const size_t t = m_b.size() - 32;
        m_offsetSize = byte(t + 6);
        m_refSize = byte(t + 7);
        m_count = number(t + 8, 8);
        const uint64_t top = number(t + 16, 8);
        m_table = number(t + 24, 8);
        // The order matters: the offset size is known not to be zero before it divides, and the
        // table to start before the trailer before the subtraction. Dividing avoids the overflow
        // that m_count * m_offsetSize could have. With 100 bytes of table and 2-byte offsets, at
        // most 50 objects pass. Holding m_count to the buffer size also bounds the vectors that
        // walk allocates.
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_count == 0
            || m_count > m_b.size() || top >= m_count || m_table >= t || (t - m_table) / m_offsetSize < m_count)
            return false;
        return walk(top);
    }

private:
    // One object on the path from the top to where the walk stands, with the totals of the
    // children finished so far.
    struct Frame {
        uint64_t object;
        uint64_t next;     // child to visit next
        uint64_t children;
        size_t refs;       // where the references start
        int height;
        // Objects in the expanded tree, this one included; a shared child counts once for each
        // reference.
        uint64_t weight;
    };

    unsigned byte(size_t at) const { return static_cast<unsigned char>(m_b[at]); }
    // Reads a big-endian number: bytes 01 02 give 258. There is no bounds check here, so callers
    // must have made sure that size bytes from at lie in the buffer.
    uint64_t number(size_t at, unsigned size) const
    {
        uint64_t v = 0;
        for (unsigned k = 0; k < size; ++k)
            v = (v << 8) | byte(at + k);
        return v;
    }

    // The container's references (a dictionary's keys and values), or 0 children for a leaf.
    bool children(uint64_t object, uint64_t& count, size_t& refs) const
    {
        const size_t t = m_b.size() - 32;
        // The object number must be below m_count, which walk and withinLimit check before they
        // pass one in.
        const uint64_t offset = number(size_t(m_table + object * m_offsetSize), m_offsetSize);
        // An object must lie between the 8-byte header and the offset table.
        if (offset < 8 || offset >= m_table)
            return false;
        const unsigned marker = byte(size_t(offset));
        const unsigned kind = marker >> 4;
        count = 0;
        refs = 0;
        if (kind != 0xA && kind != 0xC && kind != 0xD)
            return true;
        uint64_t n = marker & 0xF;
        size_t at = size_t(offset) + 1;
        // A low half of 0xF means the count follows as an integer object, whose marker 0x1s
        // announces 2^s bytes. AF 10 14 is an array of 20: one count byte, value 0x14. An s above
        // 3 would need more than the 8 bytes number can hold.
        if (n == 0xF) {
            if (at >= t || (byte(at) >> 4) != 0x1 || (byte(at) & 0xF) > 3)
                return false;
            const unsigned size = 1u << (byte(at) & 0xF);
            if (at + 1 + size > t)
                return false;
            n = number(at + 1, size);
            at += 1 + size;
        }
        // Each dictionary entry has a key reference and a value reference, so marker 0xD3 stands
        // for six references.
        if (kind == 0xD)
            n *= 2;
        // Compared by division, since n comes from the file and n * m_refSize could overflow.
        if (n > (t - at) / m_refSize)
            return false;
        count = n;
        refs = at;
        return true;
    }

    // Depth-first walk with its own stack. An object's height and weight are stored when its last
    // child is done, so a shared object is walked once and its totals are reused at every further
    // reference.
    bool walk(uint64_t top)
    {
        // 0 not seen, 1 on the path (seen again: a cycle), 2 done.
        std::vector<uint8_t> state(size_t(m_count), 0);
        std::vector<int> height(size_t(m_count), 0);
        std::vector<uint64_t> weight(size_t(m_count), 0);
        std::vector<Frame> path;
        auto enter = [&](uint64_t object) {
            Frame f { object, 0, 0, 0, 0, 1 };
            if (!children(object, f.children, f.refs))
                return false;
            state[size_t(object)] = 1;
            path.push_back(f);
            // Room for kMaxNesting containers and a leaf in the innermost.
            return path.size() <= size_t(kMaxNesting) + 1;
        };
        if (!enter(top))
            return false;
        while (!path.empty()) {
            // This reference dies when enter or pop_back changes path, which is why the weight is
            // copied before the pop and f is not touched after enter.
            Frame& f = path.back();
            if (f.next == f.children) {
                // Leaves and empty containers have height 0; a container has one more than its
                // tallest child.
                const int h = f.children > 0 ? f.height + 1 : 0;
                state[size_t(f.object)] = 2;
                height[size_t(f.object)] = h;
                weight[size_t(f.object)] = f.weight;
                const uint64_t w = f.weight;
                path.pop_back();
                if (!path.empty()) {
                    Frame& parent = path.back();
                    parent.height = std::max(parent.height, h);
                    parent.weight += w;
                    // Checking after each addition also keeps the sums far from overflow. Take
                    // arrays that each name the one below twice, over a single leaf: the weights
                    // run 1, 3, 7 and so on. Nineteen arrays weigh 1048575 and pass; a twentieth
                    // is refused.
                    if (parent.weight > kMaxExpandedObjects)
                        return false;
                }
                continue;
            }
            const uint64_t child = number(f.refs + size_t(f.next) * m_refSize, m_refSize);
            // Advanced before enter, so that the walk goes on with the next child when this one is
            // finished.
            ++f.next;
            // The range test must come first, because child indexes the state vector.
            if (child >= m_count || state[size_t(child)] == 1)
                return false;
            if (state[size_t(child)] == 2) {
                f.height = std::max(f.height, height[size_t(child)]);
                f.weight += weight[size_t(child)];
                if (f.weight > kMaxExpandedObjects)
                    return false;
                continue;
            }
            if (!enter(child))
                return false;
        }
        // The path length alone misses shared objects. A subtree 100 high, first walked near the
        // top and then named again under 60 more containers, never makes a path of 129, but its
        // stored height brings the total over the limit.
        return height[size_t(top)] <= kMaxNesting;
    }

    std::string_view m_b;
    unsigned m_offsetSize { 0 };
    unsigned m_refSize { 0 };
    uint64_t m_count { 0 };
    uint64_t m_table { 0 };
};

bool isBinary(std::string_view bytes)
{
    return bytes.size() >= 8 && bytes.substr(0, 8) == "bplist00";
}

// Copies a node and everything below it, so the result stays valid when the library's tree is
// freed. A null node, one too deep or one of a kind Value lacks reads as none.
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
        // A null pointer gives an empty range, without adding the length to it.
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
            // A null item marks the end of the iteration. The key is a heap copy that belongs to
            // the caller, so it is freed on this way out and after each entry; the iterator is
            // freed after the loop.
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

// Builds a tree that the caller owns. None, and a date out of range, give null, and containers
// leave such children out: the array 1, none, 3 is written as 1, 3. release() hands each child to
// its container, which frees it from then on.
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
        // The cast keeps the bit pattern: -1 goes in as 2^64 - 1, and the cast in fromNode makes
        // it -1 again.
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
        // Rounding down keeps the microseconds from being negative: a quarter second before the
        // epoch is -0.25, stored as second -1 and 750000 microseconds.
        double whole = std::floor(since);
        if (whole < INT32_MIN || whole > INT32_MAX)
            return nullptr;  // outside what the file format can hold
        auto micro = static_cast<int32_t>(std::lround((since - whole) * 1e6));
        // Rounding can reach a full second, as 0.9999999 does, which is carried into the seconds.
        if (micro >= 1000000) {
            whole += 1;
            micro = 0;
        }
        return Node(plist_new_date(static_cast<int32_t>(whole), micro));
    }
    }
    return nullptr;
}

// get and at return references, so a miss needs an object that outlives the call; all misses share
// this one.
const Value& none()
{
    static const Value value;
    return value;
}

} // namespace

// Date is a private type, and a plain double would be stored as a Real; this is how callers make a
// date.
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
        // Tried as an integer first, because a double cannot hold every integer above 2^53. Text
        // too large for 64 bits falls through to the real and saturates: "99999999999999999999"
        // gives INT64_MAX.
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

// Text is judged by its first letter, Y or T for true and N or F for false in either case, then as
// a number: "0.0" is false, "2" is true, and "on" gives the fallback.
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
    // Large enough for the longest int64_t (20 characters) and the shortest exact form of a
    // double, so the conversion's error code is not looked at.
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
    // to_chars writes no terminating NUL, so the end comes from r.ptr.
    return std::string(text, r.ptr);
}

// Numbers and text are not taken for dates; they give the fallback.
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

// The reference lasts until that entry is removed or the dictionary goes away.
const Value& Value::get(std::string_view key) const
{
    if (auto d = dict()) {
        auto it = d->find(key);
        if (it != d->end())
            return it->second;
    }
    return none();
}

// The value arrives as its own copy, so it may come from inside this same Value, even when the old
// content is dropped here.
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

// Unlike set, leaves a Value that is no dictionary as it is.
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

// Growing the array can move its items, so references from at do not outlast this call.
void Value::append(Value value)
{
    if (!array())
        m_value = Array {};
    array()->push_back(std::move(value));
}

Value Value::fromXml(std::string_view xml)
{
    // The library takes a 32-bit length, so a larger text is refused rather than cut by the cast.
    if (xml.empty() || xml.size() > UINT32_MAX || !xmlWithinLimit(xml))
        return {};
    plist_t root = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
    Node owner(root);
    return fromNode(root, 0);
}

Value Value::fromMemory(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() > UINT32_MAX || !nestingWithinLimit(bytes))
        return {};
    // Starts null, so that when the parser yields no tree fromNode returns none.
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    Node owner(root);
    return fromNode(root, 0);
}

// Empty when the Value has no node form, which writeFile takes as a failure. The library's buffer
// is copied before it is freed.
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

bool nestingWithinLimit(std::string_view bytes)
{
    return isBinary(bytes) ? BinaryList(bytes).withinLimit() : xmlWithinLimit(bytes);
}

Value readFile(const std::string& path, size_t maxBytes)
{
    std::optional<std::string> bytes = readData(path, maxBytes);
    return bytes ? Value::fromMemory(*bytes) : Value();
}

FileRead readFileChecked(const std::string& path, size_t maxBytes)
{
    FileRead result;
    DataRead read = readDataChecked(path, maxBytes);
    switch (read.status) {
    case ReadStatus::Missing:
        result.status = FileRead::Status::Missing;
        return result;
    case ReadStatus::Denied:
        result.status = FileRead::Status::Denied;
        return result;
    case ReadStatus::TooLarge:
    case ReadStatus::Failed:
        result.status = FileRead::Status::Corrupt;
        return result;
    case ReadStatus::Read:
        break;
    }
    result.value = Value::fromMemory(read.bytes);
    // Bytes that were read but give none, an empty file among them, count as Corrupt.
    result.status = result.value.isNone() ? FileRead::Status::Corrupt : FileRead::Status::Read;
    // Moved out last, since the parse above still reads from them.
    result.bytes = std::move(read.bytes);
    return result;
}

bool writeFile(const std::string& path, const Value& value, Keep keep)
{
    std::string xml = value.toXml();
    // The empty test comes first, so a Value that cannot be written never reaches writeData and
    // does not replace a good file with an empty one.
    return !xml.empty() && writeData(path, xml, keep);
}

} // namespace fnd::plist
