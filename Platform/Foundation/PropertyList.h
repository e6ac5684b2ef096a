#pragma once

#include "Foundation/Files.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fnd::plist {

// A property-list value: dictionary, array, string, integer, real, bool, data, date or none.
// Dates are seconds since 1970-01-01 UTC (the unit of fnd::Dates); the file format's own epoch
// (2001-01-01) stays inside the reader and writer, and XML keeps whole seconds only.
class Value {
public:
    enum class Type { None, Dictionary, Array, String, Integer, Real, Boolean, Data, Date };
    using Dictionary = std::map<std::string, Value, std::less<>>;
    using Array = std::vector<Value>;
    using Bytes = std::vector<uint8_t>;

    Value() = default;
    Value(bool v) : m_value(v) {}
    Value(int v) : m_value(int64_t { v }) {}
    Value(int64_t v) : m_value(v) {}
    Value(unsigned v) : m_value(int64_t { v }) {}
    Value(uint64_t v) : m_value(static_cast<int64_t>(v)) {}
    Value(double v) : m_value(v) {}
    Value(const char* v) : m_value(std::string(v ? v : "")) {}
    Value(std::string v) : m_value(std::move(v)) {}
    Value(std::string_view v) : m_value(std::string(v)) {}
    Value(Bytes v) : m_value(std::move(v)) {}
    Value(Dictionary v) : m_value(std::move(v)) {}
    Value(Array v) : m_value(std::move(v)) {}
    static Value date(double unixSeconds);
    static Value makeDictionary() { return Value(Dictionary {}); }
    static Value makeArray() { return Value(Array {}); }

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNone() const { return type() == Type::None; }
    bool isNumber() const;
    bool operator==(const Value& other) const = default;

    // Conversions in the spirit of the phone's number and string objects: numbers and bools
    // stand for each other, a numeric string reads as a number; anything else gives the default.
    int64_t toInt(int64_t fallback = 0) const;
    double toReal(double fallback = 0) const;
    bool toBool(bool fallback = false) const;
    std::string toString(std::string_view fallback = {}) const;
    double toDate(double fallback = 0) const;
    const Bytes* data() const { return std::get_if<Bytes>(&m_value); }

    const Dictionary* dict() const { return std::get_if<Dictionary>(&m_value); }
    Dictionary* dict() { return std::get_if<Dictionary>(&m_value); }
    const Array* array() const { return std::get_if<Array>(&m_value); }
    Array* array() { return std::get_if<Array>(&m_value); }
    // Entries of a dictionary or an array; 0 for other kinds.
    size_t size() const;

    // Dictionary lookups: a missing key or a non-dictionary gives none / the default.
    const Value& get(std::string_view key) const;
    bool has(std::string_view key) const { return !get(key).isNone(); }
    int64_t getInt(std::string_view key, int64_t fallback = 0) const { return get(key).toInt(fallback); }
    double getReal(std::string_view key, double fallback = 0) const { return get(key).toReal(fallback); }
    bool getBool(std::string_view key, bool fallback = false) const { return get(key).toBool(fallback); }
    std::string getString(std::string_view key, std::string_view fallback = {}) const
    {
        return get(key).toString(fallback);
    }
    // Turns a non-dictionary into an empty dictionary first.
    void set(std::string_view key, Value value);
    void remove(std::string_view key);

    // Array access: out of range gives none; append turns a non-array into an empty array first.
    const Value& at(size_t index) const;
    void append(Value value);

    // XML property-list text; a corrupt text reads as none.
    static Value fromXml(std::string_view xml);
    // XML or binary property list; a corrupt buffer reads as none.
    static Value fromMemory(std::string_view bytes);
    std::string toXml() const;

private:
    struct Date {
        double seconds { 0 };
        bool operator==(const Date&) const = default;
    };

    std::variant<std::monostate, Dictionary, Array, std::string, int64_t, double, bool, Bytes, Date> m_value;
};

// Deeper nesting than this is refused before the parser sees it: a damaged file must not be
// able to exhaust the stack.
constexpr int kMaxNesting = 128;
// What a settings or saved-data file may weigh: far above what the program writes, far below
// what would hold up the start.
constexpr size_t kDefaultMaxFileBytes = 1u << 20;

// A missing, unreadable or corrupt file reads as none.
Value readFile(const std::string& path, size_t maxBytes = kDefaultMaxFileBytes);

// A read that says why nothing came: Read with a value, or a file that is missing, not ours to
// read (left alone), or there but unusable (too large, cut, garbage, nested too deep: Corrupt).
struct FileRead {
    enum class Status { Read, Missing, Denied, Corrupt };
    Status status { Status::Missing };
    Value value;
    std::string bytes;  // what was read, also when it did not parse
};
FileRead readFileChecked(const std::string& path, size_t maxBytes = kDefaultMaxFileBytes);

// False when the text nests containers deeper than kMaxNesting (XML or binary form).
bool nestingWithinLimit(std::string_view bytes);
// Atomic: a temporary file in the same folder, flushed to disk, renamed over path; the old file
// stays as it was when anything fails. New files get mode 0600. keep: as for writeData.
bool writeFile(const std::string& path, const Value& value, Keep keep = Keep::Durable);

} // namespace fnd::plist
